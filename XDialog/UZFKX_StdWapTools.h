#pragma once
// Small helpers the framework's standard dialog controllers share: finding their items and
// reporting a description that lacks one, and putting a module bitmap into a picture or
// picture button.
#include <initializer_list>
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni.h"

// True when the dialog has every item; otherwise "Error WAP Initalize ( Item is nil )" is
// shown as a message of kind 258 and the answer is false.
bool ZFK_WapHasItems(COS_Dlog* fDlog, std::initializer_list<int32> fItemIDs);
// The item with that id as the kind the caller knows it to be; null when missing.
template <class T> T* ZFK_WapItem(COS_Dlog* fDlog, int32 fItemID) {
  return static_cast<T*>(fDlog->FindItem(fItemID));
}
// Bitmap resource fBitmapID into a picture item or an owner-drawn button; nothing for others.
void ZFK_WapSetBitmap(COS_Dlog* fDlog, int32 fItemID, int32 fBitmapID);
// The entry of a string table in the current language; empty when it is missing.
void ZFK_WapString(CString& fOut, int32 fTableID, int32 fIndex);
