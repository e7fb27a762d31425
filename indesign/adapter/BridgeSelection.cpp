// The bridge helpers of the selection and of the module's item lists.
#include "BridgeSelection.h"

#include <cstdint>

#include "IUNI_PointerList.h"
#include "sdk/select/Selection.h"

int16 SelectItems(const UIDList& fItems, int16 fFlag) {
  if (!fItems.mDataBase) return -1;
  return SelectionUtils::SelectItems(fItems, fFlag ? kSelectReplace : kSelectReplaceAndShow) ? 0 : -1;
}

int16 SelectItem(UID fUID) {
  // With no document open the list has no database, and SelectItems then answers -1.
  UIDList items(FrontDocumentDataBase());
  items.mUIDs.push_back(fUID);
  return SelectItems(items, 1);
}

void DeselectAll() {
  if (IDataBase* db = FrontDocumentDataBase()) SelectionUtils::DeselectAll(db);
}

void ListObjectToUIDList(IUNI_PointerList* fList, UIDList& fOut) {
  // The output is replaced before the null test, so a null list leaves it empty and not with its
  // former entries.
  fOut = UIDList(FrontDocumentDataBase());
  if (!fList) return;
  fList->ResetCursor();
  while (fList->Next() == 1) fOut.mUIDs.push_back(static_cast<UID>(reinterpret_cast<uintptr_t>(fList->GetAt(-1))));
}

void UIDListToListObject(const UIDList& fItems, IUNI_PointerList* fList) {
  if (!fList) return;
  fList->RemoveAll();
  // The UID itself is stored as the pointer value; such an entry must never be dereferenced or
  // freed.
  for (UID uid : fItems.mUIDs) fList->Append(reinterpret_cast<void*>(static_cast<uintptr_t>(uid)));
}
