#pragma once
// CFindReplaceListWap: the search-and-replace dialog (dialog 20001). It lists every distinct
// picture path of the frames (front document or all open ones, master pages and embedded
// pictures on request), one row per path with a validity column; the user rewrites the paths
// by plain or wildcard replacement or edits them in place, then assigns: every frame whose
// path belongs to a marked row is relinked to the row's new path, one frame per timer tick.
// The dialog owns its picture records, keyed by the whole path text; rows point at them.
#include <memory>
#include <string>
#include <unordered_map>

#include "UOS_Dlog.h"

class COS_BoxIterator;
class COS_DlogItem_Uni_TreeList;
class CPictureArray;

class CFindReplaceListWap : public COS_Dlog {
public:
  enum {
    kFindETxt = 1, kReplaceETxt = 2, kUseEmbedded = 3, kUseMasterpages = 4, kAllOpenDocu = 5, kWildcard = 8,
    kCaseSensitive = 9, kReloadPathListBtn = 10, kReplaceRow = 11, kReplaceAll = 12, kListe = 13,
    kProgress = 14, kLoadSelected = 15, kLoadPict = 16, kCloseBtn = 17
  };
  enum { kProgressLimit = 32767 };

  // A listed path: its record and whether the next assignment relinks its frames.
  struct Entry {
    std::unique_ptr<CPictureArray> mRecord;
    int16 mRelinkMark = 0;
  };

  CFindReplaceListWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
  ~CFindReplaceListWap() override;

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }
  void WAPTimer(int32 fTimerID) override;
  void WAPDragFileOW(int32 fItemID, CWString& fNames) override;
  int16 WAPCellTextEdited(int32 fListID, intptr_t fValue, COS_TreeListNode* fRow, int32 fColumn,
                          CWString& fText) override;
  int32 WAPListQuery(int32 fKind, COS_DlogItem_Uni* fList, COS_DlogItem_Uni* fList2, COS_TreeListNode* fRow,
                     COS_TreeListNode* fRow2, int32 fReserved, void* fP1, void* fP2) override;
  int32 WAPListSelect(int32 fListID, COS_TreeListNode* fRow, int32 fColumn, int32 fDoubleClick,
                      int32 fReserved) override;
  int16 WAPCompareRows(int32 fListID, COS_TreeListNode* fRowA, COS_TreeListNode* fRowB, int32 fColumn) override;

  void LoadList(int16 fAllOpenDocs, int16 fMasterPages, int16 fEmbeddedPictures);
  void ReplaceInRow(COS_TreeListNode* fRow);
  void StartRelink();
  [[nodiscard]] ZFKErr RelinkBox(int32 fFrame);

  // A wildcard mask the replacement can use: not empty, every "[" closed by a "]" with
  // something between them.
  static bool IsUsableMask(const uchar16* fMask);
  // The progress bar takes ranges up to kProgressLimit: a larger count is shown scaled, so the
  // bar reaches its end with the last frame only.
  static void ScaleProgress(int32 fValue, int32 fMaximum, int32& fBarMaximum, int32& fBarValue);

private:
  COS_DlogItem_Uni_TreeList* List();
  Entry* EntryOf(COS_TreeListNode* fRow);
  void SetValidText(COS_TreeListNode* fRow, int16 fExists);
  void ReplaceRows(bool fSelectedOnly);
  void Assign(bool fSelectedOnly);
  void GoToFrame();
  void EndRelink();
  void ShowProgress();
  void EnableRelinkItems(bool fOn);

  CString mYes, mNo;
  const int16 mNoPreview = 0;       // records are made without preview ...
  const int16 mNoInformation = 0;   // ... and without picture information
  std::unordered_map<std::wstring, Entry> mPictures;
  std::unique_ptr<COS_BoxIterator> mListIterator;
  std::unique_ptr<COS_BoxIterator> mRelinkIterator;
  int32 mFrameCount;
  int16 mUseEmbedded;
  int32 mRunning;
  int16 mTimerID;
  int32 mProgressValue;
  int32 mRelinked;
  int32 mRelinkFailed;
};
