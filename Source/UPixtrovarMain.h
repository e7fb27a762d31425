#pragma once
// CPixtrovarMain: the tool's application object, one per module, created by the module's entry
// on its first call and reached through the framework's process-wide pointer. It owns the
// settings sets (PREFSET), builds the tool's menu in the host, opens the tool's dialogs from
// menu commands and makes their controllers by dialog id. Without the image module it lives on
// with the image-missing bit set and builds no menu.
#include "UAppMain.h"
#include "UPrefSettings.h"

class CWString;

class CPixtrovarMain : public CAppMain {
public:
  enum { kDevID = 33, kImageModuleMissing = 0x80000 };
  // Resource ids: menu texts, messages, the tool's dialogs.
  enum { kMenuStrings = 20000, kStrings = 20001, kAboutVideo = 20000 };
  enum { kFindReplaceDlog = 20001, kPixtrovarDlog = 20002, kAboutDlog = 30012 };
  // The settings dialog and its four pages.
  enum { kPrefDlog = 20000, kSearchCfgPage = 20003, kDocCfgPage = 20004, kAutomationCfgPage = 20005, kMiscCfgPage = 20006 };

  explicit CPixtrovarMain(HINSTANCE fInst);
  ~CPixtrovarMain() override;

  int16 Terminate(int32 fMode) override;
  int16 Start(int32 fReserved) override;
  int16 UpdateMenus(int32 fReserved) override;
  int16 DoMenuCommand(int32 fActionID, int32 fReserved) override;
  int32 GetAboutVideoID() override;
  int16 WantsLogging() override;
  // The controllers of the tool's dialogs, by dialog id; null for any other id.
  COS_Dlog* NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) override;

  // Offered to the settings dialog after OK: asks whether to save a modified set; 1 when saved.
  int16 AskAndSaveSet();

  // Helpers of the scanners: the frame's picture path and state (29003 for an embedded picture
  // that is not allowed) and the record name of a picture path.
  [[nodiscard]] static ZFKErr GetBoxPicturePath(int32 fFrame, CWString& fPath, int16 fEmbeddedAllowed, int32* fStatus = nullptr);
  static void MakeBoxLookupName(CPrefSettings& fSettings, CWString& fPath, CWString& fName);
  // Where the suffix of a file name begins under the settings: fLength when names keep it.
  static int32 SuffixStart(CPrefSettings& fSettings, const uchar16* fName, int32 fLength);

  int32 GetShowToolItem() const { return mShowToolItem; }
  int32 GetFindReplaceItem() const { return mFindReplaceItem; }
  int32 GetDocumentationItem() const { return mDocumentationItem; }
  int32 GetAboutItem() const { return mAboutItem; }
  CString& GetManualPath() { return mManualPath; }

  CPrefSettings PREFSET;

private:
  void BuildMenu();
  void MakeManualPath();

  CString mManualPath;
  OS_MenuRef mToolMenu;
  OS_MenuRef mMenuRoot;
  int32 mShowToolItem;
  int32 mFindReplaceItem;
  int32 mDocumentationItem;
  int32 mAboutItem;
};

// The tool's application object, or null when the module has none (or another kind).
CPixtrovarMain* GetPixtrovarMain();
