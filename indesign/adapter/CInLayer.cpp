/*
 * Each answer is read afresh from the layer list and layer objects of the document that is in
 * front at the time of the call. ResetLayerIteration and GetNextLayerName share mCursor, so a
 * second walk over the names needs a reset first. The visibility and lock queries find their layer
 * through FindLayerByName.
 */
#include "CInLayer.h"

#include "BridgeTexts.h"
#include "CInTable.h"
#include "UString.h"
#include "sdk/doc/Document.h"

UIDRef CInLayer::FindLayerByName(const char* fName) {
  UIDRef doc = FrontDocumentRef();
  InterfacePtr<ILayerList> layers(QueryOn<ILayerList>(doc, hostdociid::kLayerList));
  UID uid = layers ? layers->FindByName(PMString(NonNullText(fName))) : kInvalidUID;
  return uid != kInvalidUID ? UIDRef{doc.mDataBase, uid} : UIDRef();
}

int16 CInLayer::ResetLayerIteration() {
  mCursor = 0;
  return 0;
}

int16 CInLayer::GetNextLayerName(CString* fName) {
  UIDRef doc = FrontDocumentRef();
  InterfacePtr<ILayerList> layers(QueryOn<ILayerList>(doc, hostdociid::kLayerList));
  if (!layers) return -1;
  // The cursor moves on before the layer is tested, so a skipped layer is not visited twice. If
  // layers 0 and 2 are content layers and 1 is not, the second call passes over 1 and leaves
  // mCursor at 3.
  while (mCursor < layers->Count()) {
    InterfacePtr<IDocumentLayer> layer(QueryOn<IDocumentLayer>({doc.mDataBase, layers->At(mCursor++)}, hostlayoutiid::kDocumentLayer));
    if (!layer) return -1;
    if (!layer->IsContentLayer()) continue;
    AssignToString(fName, layer->GetName());
    return 0;
  }
  return -1;
}

int16 CInLayer::GetLayerOfItem(int32 fUID, CString* fName) {
  UIDRef item = CInTable::ItemOrTableFrame(fUID);
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(item, hostlayoutiid::kHierarchy));
  if (!hierarchy) return -1;
  InterfacePtr<ISpreadLayer> layer(QueryOn<ISpreadLayer>({item.mDataBase, hierarchy->GetSpreadLayerUID()}, hostlayoutiid::kSpreadLayer));
  if (!layer) return -1;
  AssignToString(fName, layer->GetLayerName());
  return 0;
}

int16 CInLayer::IsLayerVisible(const char* fName) {
  InterfacePtr<IDocumentLayer> layer(QueryOn<IDocumentLayer>(FindLayerByName(fName), hostlayoutiid::kDocumentLayer));
  // A layer that cannot be queried gives 0, the same answer as a hidden one.
  return layer ? layer->IsVisible() : 0;
}

int16 CInLayer::IsLayerLocked(const char* fName) {
  InterfacePtr<IDocumentLayer> layer(QueryOn<IDocumentLayer>(FindLayerByName(fName), hostlayoutiid::kDocumentLayer));
  return layer ? layer->IsLocked() : 0;
}
