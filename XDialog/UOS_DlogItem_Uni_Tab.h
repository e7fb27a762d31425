#pragma once
// The tab item's operations (item type 10): a set of pages, each a child-page dialog of its
// own with its own controller. The item owns nothing of the pages: they are dialogs of the
// dialog manager and close with their owning dialog. The defaults report "Not Implemted".
#include "UOS_DlogItem_Uni.h"

enum { kTabPageStack = 0x1, kTabPageStackNoBorder = 0x2 };
// Description: one key-23 entry per page inside the item's property list, its key 24 the
// page's resource id.
enum { kTabKeyPage = 23, kTabKeyPageID = 24 };
// The question the item asks its dialog for every page (dialog message 10): parameter 0 the
// address of an int16 preset to 1 (a controller clears it to leave the page out), 1 the id.
enum { kDlogMsgMayShowPage = 10 };

class COS_DlogItem_Uni_Tab : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Tab(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}

  virtual COS_Dlog* AddPage(int32 fPageResID, int32 fOpenFlags);   // 34
  virtual int32 GetPageCount();                                    // 35
  virtual int32 SelectPage(int32 fIndex);                          // 36: the previous index
  virtual int32 GetCurrentPage();                                  // 37
  virtual COS_Dlog* GetPage(int32 fIndex);                         // 38: none without pages
};
