#pragma once
// CSearchCfgTab: the search-folder page of the settings dialog (dialog 20003). It shows the
// current settings set's search folders in a tree list (path and valid flag) and its
// name-matching options, and writes every change straight into PREFSET's current values,
// setting its modified flag. The folder list item holds the rows; the page owns nothing else.
// Its change tests tell the settings dialog what the edits made stale.
#include "UOS_Dlog.h"

class COS_DlogItem_Uni_TreeList;
class CPrefSettings;

class CSearchCfgTab : public COS_Dlog {
public:
  enum {
    kList = 1, kUp = 2, kDown = 3, kRemovePath = 4, kAddPath = 5, kIgnoreSuffix = 6,
    kFirstDotIsSuffixBegin = 7, kCaseSensitive_Chk = 8, kWildcardSearchChk = 9, kWildcardMatchCnt = 10,
    kWildcardEdit = 11, kWildcardMatchCntText = 12, kWildcardEditText = 13, kWildcardGrp = 15
  };
  // Icons of the valid column; bitmaps of the four buttons.
  enum { kValidIcon = 20017, kInvalidIcon = 20018 };
  enum { kUpBitmap = 20009, kDownBitmap = 20010, kRemoveBitmap = 20008, kAddBitmap = 20013 };

  CSearchCfgTab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }
  // Folders and files dropped on the list are added (a file by the folder it lies in).
  void WAPDragFileOW(int32 fItemID, CWString& fNames) override;

  void UpdateDialog();
  void WritePathListToSet();
  // Adds a folder row unless the path is empty or listed already. A folder that is not found
  // (missing, or not answering within a second) is kept as given and marked invalid.
  void AddPathArrayW(CWString& fPath);
  int16 ContainsPath(CWString& fPath);
  void MoveSelectedUp() { MoveSelected(true); }
  void MoveSelectedDown() { MoveSelected(false); }

  // 1 when a name-matching box differs from its value when the page was filled.
  int16 SearchOptionsChanged();
  // 1 when wildcard search is on and its mask or character count was changed.
  int16 WildcardChanged();

private:
  COS_DlogItem_Uni_TreeList* List();
  void AddRow(const uchar16* fPath, int32 fValid);
  void MoveSelected(bool fUp);
  void DeleteSelectedRows();
  void BrowseForFolder();
};

// The tool's settings (null without the application object).
CPrefSettings* CfgSettings();
