/*
 * Draws a red cross over marked frames as the program finishes drawing each shape. The provider
 * names the service as a draw-event service; the handler registers for its list of events, and
 * OnDrawEvent filters them and paints.
 */
#include "InDrawEventService.h"

#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "CInLayoutHelpers.h"
#include "PluginInterfaces.h"
#include "PluginIDs.h"
#include "sdk/layout/Layout.h"

namespace {

const int32_t kRegistrationPriority = 1;
const double kCrossLineWidth = 1.0, kCrossMiterLimit = 2.0;

// A text frame whose story's first table carries the marker is marked by its table.
bool FrameIsMarked(IDataBase* fDoc, UID fFrame) {
  // The table is asked first; without a marker there, the frame's own key-value data decides.
  UID table = FirstTableOfItemStory({fDoc, fFrame});
  if (table != kInvalidUID && TableHasMarkerRecord({fDoc, table})) return true;
  InterfacePtr<IKVData> data(QueryOn<IKVData>({fDoc, fFrame}, pixiid::kKVData));
  return data && HasMarkerRecord(data);
}

}  // namespace

InDrawEventService::InDrawEventService(IBoss* fBoss) : CPMUnknown<IDrwEvtHandler>(fBoss) {
  mEvents.push_back({kEndShapeMessage, PMString("kEndShapeMessage")});
}

// Attaching and detaching walk the same list, so an event added in the constructor is both
// registered and removed.
void InDrawEventService::AttachToDispatcher(IDrwEvtDispatcher* fDispatcher) {
  for (const auto& e : mEvents) fDispatcher->RegisterHandler(e.first, this, kRegistrationPriority);
}

void InDrawEventService::DetachFromDispatcher(IDrwEvtDispatcher* fDispatcher) {
  for (const auto& e : mEvents) fDispatcher->UnRegisterHandler(e.first, this);
}

bool16 InDrawEventService::OnDrawEvent(int32_t fEventID, DrawEventData* fData) {
  // The cheap tests come first, since this runs for every shape drawn and FrameIsMarked has to
  // look into the story. Printing is left out so the cross stays on screen.
  if (!MarkersShown() || fEventID != kEndShapeMessage || !fData || (fData->mFlags & kDrawEventPrinting) || !fData->mDataBase ||
      fData->mItem == kInvalidUID || fData->mDataBase->GetClass(fData->mItem) != hostlayoutclass::kFrame)
    return 0;
  PMRect box;
  if (!FrameIsMarked(fData->mDataBase, fData->mItem) || !fData->mPort || !GetItemBounds({fData->mDataBase, fData->mItem}, box)) return 0;
  IGraphicsPort& port = *fData->mPort;
  // Saved and restored around the cross so that its colour, line width and miter limit do not
  // carry over into later drawing.
  port.GSave();
  port.SetRGBColor(1, 0, 0);
  port.SetLineWidth(kCrossLineWidth);
  port.SetMiterLimit(kCrossMiterLimit);
  port.DrawLine({box.mLeft, box.mTop}, {box.mRight, box.mBottom});
  port.DrawLine({box.mLeft, box.mBottom}, {box.mRight, box.mTop});
  port.GRestore();
  return 0;
}

void InDrawEventServiceProvider::GetName(PMString* fName) {
  if (fName) *fName = PMString("InDrawEventServiceProvider");
}

ServiceID InDrawEventServiceProvider::GetServiceID() { return hostservice::kDrawEventService; }
