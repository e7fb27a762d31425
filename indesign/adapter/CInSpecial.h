#pragma once
// CInSpecial (host object kind 2): the page items of the front document, one page range at a
// time, with groups expanded, frame contents and frames anchored in text before their frame,
// filtered by the flag word. The document and the master-page mode are taken at start.
// Owned by its caller.
#include "BridgeDocument.h"
#include "IOS_Application.h"

enum {
  kIterTextFrames = 0x1,
  kIterGraphicFrames = 0x2,
  kIterTextFlagSet = 0x20,
  kIterTextFlagClear = 0x40,
  kIterAllFramed = 0x800,
  kIterMasterItems = 0x1000,
  kIterTables = 0x4000,
  kIterEverything = 0x8000
};

class CInSpecial : public IOS_Special {
public:
  void Release() override { delete this; }
  int16 StartPageItems(int32 fFirstPage, int32 fLastPage, int32 fOption, int32 fFlags) override;
  int16 NextPageItem() override;
  int32 GetPageItem() override { return static_cast<int32>(mCurrent); }

  // Groups replaced by their members, each item preceded by the frames anchored in its
  // text (with fWithAnchored), then by its content.
  static void ExpandItemList(UIDList& fList, int16 fWithAnchored);
  // Whether the filter of the flag word takes the item.
  static bool Accepts(const UIDRef& fItem, int32 fFlags);

private:
  // Where the last page was found: the spread's place in the list, its UID, its first page and
  // its page count.
  struct SpreadCursor {
    int32 mSpread = 0;
    UID mUID = kInvalidUID;
    int32 mFirstPage = 0;
    int32 mPages = 0;
  };
  bool LoadPage(int32 fIndex);
  bool FindPage(IUIDListData* fSpreads, int32 fPage, UID& fSpread, int32& fIndex);
  bool AcceptItem(UID fUID) const { return Accepts({mDataBase, fUID}, mFlags); }

  UIDList mPending;
  UID mCurrent = kInvalidUID;
  int32 mNextPage = 0;
  int32 mLastPage = -1;
  int32 mFlags = 0;
  int16 mOption = 1;
  int16 mMasterMode = 0;
  IDataBase* mDataBase = nullptr;
  SpreadCursor mCursor;
};

// The process-wide master-page mode of the layout helpers.
extern int16 gMasterPageMode;
