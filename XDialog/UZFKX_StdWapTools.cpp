/*
 * Gives the standard dialogs checked access to their items, bitmaps and string tables.
 */
#include "UZFKX_StdWapTools.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_DlogItem_Uni_Simple.h"

bool ZFK_WapHasItems(COS_Dlog* fDlog, std::initializer_list<int32> fItemIDs) {
  // The search stops at the first missing item, so the message comes once however many are absent.
  for (int32 id : fItemIDs) {
    if (fDlog->FindItem(id)) continue;
    if (COS_DlogMgr* mgr = ZFK_GetDlogMgr()) mgr->Alert(258, "Error WAP Initalize ( Item is nil )", "Message");
    return false;
  }
  return true;
}

void ZFK_WapSetBitmap(COS_Dlog* fDlog, int32 fItemID, int32 fBitmapID) {
  COS_DlogItem_Uni* item = fDlog->FindItem(fItemID);
  if (!item) return;
  if (item->GetType() == kItemPicture) static_cast<COS_DlogItem_Uni_Picture*>(item)->SetPictureID(fBitmapID);
  else if (item->GetType() == kItemButton) static_cast<COS_DlogItem_Uni_Btn*>(item)->SetPicture(fBitmapID);
}

void ZFK_WapString(CString& fOut, int32 fTableID, int32 fIndex) {
  // Cleared first, so a table that fails to load leaves an empty text, not the old one.
  fOut.Clear();
  COS_StrRes table;
  if (table.LoadFromResource(fTableID) == 0) table.GetString(fIndex, fOut, 1);
}
