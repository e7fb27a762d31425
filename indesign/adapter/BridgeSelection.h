#pragma once
// The bridge helpers of the selection and of the module's item lists.
#include "BridgeDocument.h"

class IUNI_PointerList;

// Replaces the active selection with the items: selection mode 0 for flag 1, mode 2 (the
// window also shows the first item) for flag 0. 0, or -1 without a database or when the
// program refuses the list (something in it is not a page item).
int16 SelectItems(const UIDList& fItems, int16 fFlag);
int16 SelectItem(UID fUID);  // the front document's item, flag 1
void DeselectAll();
// The entries of a module pointer list (UIDs) as a list of the front document's items, and back.
void ListObjectToUIDList(IUNI_PointerList* fList, UIDList& fOut);
void UIDListToListObject(const UIDList& fItems, IUNI_PointerList* fList);
