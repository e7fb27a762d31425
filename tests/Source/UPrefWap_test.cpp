// The settings dialog in the test host, driven by window messages on its four pages: what the
// result code tells the main dialog for each kind of change, the save question, the folder list
// (browser, drops, removal, order, invalid folders) and the pages' enabling.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>

#include "PixtrovarStage.h"
#include "ToolDialogs.h"
#include "UITestKit.h"
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UPixtrovarMain.h"

namespace {

enum { kSearchPage = 20003, kDocPage = 20004, kAutomationPage = 20005, kMiscPage = 20006 };
enum { kSearchBtn = 3, kDocBtn = 4, kAutomationBtn = 5, kMiscBtn = 6 };
// Items of the pages.
enum { kFolders = 1, kUp = 2, kDown = 3, kRemove = 4, kAdd = 5, kUseSuffix = 6, kFirstDot = 7, kCase = 8,
       kWildcard = 9, kMatchCount = 10, kMask = 11 };
enum { kMasterPages = 1, kAllDocuments = 2, kEmbedded = 6 };
enum { kNewest = 1, kCompleteSearch = 2, kAutoSelect = 3, kRulePopup = 4, kModelPopup = 5, kDPIOperator = 6,
       kDPIField = 7, kAutoClose = 9 };
enum { kPreview = 1, kInformation = 2, kAskAssign = 3, kEmbedPopup = 4 };

class SettingsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    mSession.mHost.mDocuments.push_back({1, 2, 1, {{"Layer 1", true, false}}, {}});
    mSession.mHost.mFrontDocument = 1;
    mApp = mSession.Load();
    ASSERT_NE(mApp, nullptr);
    mFolderA = TestWideText(mFiles.Path()) + L"\\Alpha";
    mFolderB = TestWideText(mFiles.Path()) + L"\\Beta";
    CreateDirectoryW(mFolderA.c_str(), nullptr);
    CreateDirectoryW(mFolderB.c_str(), nullptr);
    Set().AddPath(mFolderA.c_str(), 1);
    Set().AddPath(mFolderB.c_str(), 1);
    Set().mShowPictureInformation = 1;
    Set().mShowPicturePreview = 0;
    Store();
  }
  // The current values become the stored set, as the main dialog leaves them.
  void Store() {
    ASSERT_EQ(Set().SaveToSet(Set().mCurSet), 0);
    Set().SetModified(0);
  }

  CPrefSettings& Set() { return mApp->PREFSET; }
  std::vector<std::wstring> Folders() {
    std::vector<std::wstring> paths;
    CWString path;
    int32 valid = 0;
    Set().RewindPaths();
    while (Set().NextPath(path, valid)) paths.push_back(std::wstring(path.Get()) + (valid ? L"" : L" (invalid)"));
    return paths;
  }
  COS_Dlog* Page(int32 fResID) { return mApp->GetDlogMgr().FindDlogByResID(fResID); }
  COS_DlogItem_Uni_TreeList* FolderList() {
    COS_Dlog* page = Page(kSearchPage);
    return page ? static_cast<COS_DlogItem_Uni_TreeList*>(page->FindTreeListItem(kFolders)) : nullptr;
  }
  void SelectFolder(int32 fRow) {
    UIChooseRow(UIDialogWindow(kSearchPage), kFolders, fRow, false);
    UIPump(50);  // the list's selection notice
  }

  ToolSession mSession;
  TestTempDir mFiles;
  CPixtrovarMain* mApp = nullptr;
  std::wstring mFolderA, mFolderB;
};

// A change on a page: the page button to show it, then the edit on the page's window.
struct Change {
  const char* mName;
  int32 mButton;
  std::function<void(HWND)> mEdit;
};

// The page is edited once it shows: on a fresh system the first pages come up late.
void OnPage(HWND fDialog, int32 fButton, int32 fPage, std::function<void(HWND)> fEdit) {
  UIClick(fDialog, fButton);
  HWND page = UIDialogWindow(fPage);
  for (int32 waited = 0; (!page || !IsWindowVisible(page)) && waited < 5000; waited += 20) {
    UIPump(20);
    page = UIDialogWindow(fPage);
  }
  UIPump(50);
  fEdit(page);
}

}  // namespace

// Each kind of change, and combinations, against the code the main dialog acts on: 1 rescan the
// frames, 2 search again, 3 nothing stale. Boxes toggled twice count as unchanged, although the
// set was marked modified and so the question comes.
TEST_F(SettingsDialogTest, TheResultCodeTellsWhatTheSavedChangesMadeStale) {
  const int32 kPages[] = {0, 0, 0, kSearchPage, kDocPage, kAutomationPage, kMiscPage};
  struct Case {
    const char* mName;
    std::function<void(HWND)> mEdit;  // on the dialog's window
    int32 mExpected;
  };
  auto page = [&](int32 fButton, std::function<void(HWND)> fEdit) {
    return [=](HWND fDialog) { OnPage(fDialog, fButton, kPages[fButton], fEdit); };
  };
  auto click = [](std::initializer_list<int32> fItems) {
    std::vector<int32> items(fItems);
    return [items](HWND fPage) { for (int32 id : items) UIClick(fPage, id); };
  };
  const Case cases[] = {
      {"use suffix", page(kSearchBtn, click({kUseSuffix})), 1},
      {"case sensitive toggled twice", page(kSearchBtn, click({kCase, kCase})), 3},
      {"wildcard search switched on with a count", page(kSearchBtn, [](HWND p) {
         UIClick(p, kWildcard);
         UIType(p, kMatchCount, L"4");
       }), 1},
      {"folder order", [&](HWND d) {
         OnPage(d, kSearchBtn, kSearchPage, [&](HWND p) {
           SelectFolder(1);
           UIClick(p, kUp);
         });
       }, 2},
      {"folder removed", [&](HWND d) {
         OnPage(d, kSearchBtn, kSearchPage, [&](HWND p) {
           SelectFolder(0);
           UIClick(p, kRemove);
         });
       }, 2},
      {"master pages", page(kDocBtn, click({kMasterPages})), 1},
      {"all documents with one document open", page(kDocBtn, click({kAllDocuments})), 3},
      {"newest file", page(kAutomationBtn, click({kNewest})), 2},
      {"complete search toggled twice", page(kAutomationBtn, click({kCompleteSearch, kCompleteSearch})), 3},
      {"automatic selection and close", page(kAutomationBtn, click({kAutoSelect, kAutoClose})), 3},
      {"selection rule", page(kAutomationBtn, [](HWND p) { UIChoosePopup(p, kRulePopup, 1); }), 3},
      {"ask before assigning", page(kMiscBtn, click({kAskAssign})), 3},
      {"previews switched on", page(kMiscBtn, click({kPreview})), 1},
      {"newest file and master pages", [&](HWND d) {
         OnPage(d, kAutomationBtn, kAutomationPage, click({kNewest}));
         OnPage(d, kDocBtn, kDocPage, click({kMasterPages}));
       }, 1},
  };
  for (const Case& c : cases) {
    Store();
    SettingsRun run = RunSettingsDialog(mApp, c.mEdit, L"Yes");
    EXPECT_EQ(run.mResult, c.mExpected) << c.mName;
    EXPECT_EQ(run.mBoxes.mCount, 1) << c.mName << "\n" << run.mBoxes.mTexts;
    EXPECT_FALSE(Set().IsModified()) << c.mName;
  }
}

TEST_F(SettingsDialogTest, OnlyChangesTheUserKeepsAreSavedAndReported) {
  // No change: no question, the opener's variable keeps 0.
  SettingsRun run = RunSettingsDialog(mApp, [](HWND) {});
  EXPECT_EQ(run.mResult, 0);
  EXPECT_EQ(run.mBoxes.mCount, 0);

  // Answered No: the set is reloaded, the change is gone, the result stays 0.
  run = RunSettingsDialog(mApp, [](HWND d) { OnPage(d, kSearchBtn, kSearchPage, [](HWND p) { UIClick(p, kUseSuffix); }); },
                          L"No");
  EXPECT_EQ(run.mResult, 0);
  EXPECT_NE(run.mBoxes.mTexts.find("Do you want to save the actual set?"), std::string::npos) << run.mBoxes.mTexts;
  EXPECT_EQ(Set().mIgnoreSuffix, 1);

  // A box toggled and the mask typed and restored: still asked, and saved as it now stands.
  run = RunSettingsDialog(mApp, [](HWND d) {
    OnPage(d, kSearchBtn, kSearchPage, [](HWND p) {
      UIClick(p, kFirstDot);
      UIClick(p, kFirstDot);
      UIType(p, kMask, L"x");
      UIType(p, kMask, L"");
    });
  });
  EXPECT_EQ(run.mBoxes.mCount, 1);
  EXPECT_EQ(run.mResult, 3);
}

// With wildcard search on, the character count is required before the page is left or the
// dialog closed; a changed count alone only makes the search results stale.
TEST_F(SettingsDialogTest, WildcardSearchNeedsACharacterCount) {
  Set().mWildcardSearchChk = 1;
  Set().mWildcardMatchCnt = 3;
  Set().mWildcardEdit.Assign(L"IMG_*");
  Store();
  SettingsRun run = RunSettingsDialog(mApp, [&](HWND d) {
    HWND search = UIDialogWindow(kSearchPage);
    EXPECT_EQ(UIText(search, kMatchCount), "3");
    EXPECT_FALSE(IsWindowEnabled(UIItem(search, kCase)));
    UIType(search, kMatchCount, L"none");
    UIClick(d, kDocBtn);  // refused with a message: the search page stays
    EXPECT_TRUE(IsWindowVisible(search));
    UICloseBox(d);        // refused too
    EXPECT_NE(UIDialogWindow(CPixtrovarMain::kPrefDlog), nullptr);
    UIType(search, kMatchCount, L"5");
  });
  EXPECT_EQ(run.mBoxes.mCount, 3) << run.mBoxes.mTexts;
  EXPECT_NE(run.mBoxes.mTexts.find("number of characters that must match"), std::string::npos);
  EXPECT_EQ(run.mResult, 2);
  EXPECT_EQ(Set().mWildcardMatchCnt, 5);
}

// Folders come from the folder browser (answered here from a timer; this system's browser
// starts on the desktop folder) and from drops of folders and files; a listed folder, also with
// a trailing backslash, is not added twice; a folder that is not there stays as given, marked
// invalid, and is never widened to its parent.
TEST_F(SettingsDialogTest, FoldersAreAddedAsGivenAndNeverWidened) {
  std::wstring gamma = TestWideText(mFiles.Path()) + L"\\Gamma";
  CreateDirectoryW(gamma.c_str(), nullptr);
  std::wstring file = mFolderB + L"\\photo.tif";
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  std::wstring missing = TestWideText(mFiles.Path()) + L"\\Gone\\Deeper";
  wchar_t desktop[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
  SettingsRun run = RunSettingsDialog(mApp, [&](HWND) {
    HWND search = UIDialogWindow(kSearchPage);
    auto browser = [] { return FindWindowW(nullptr, L"Browse for Folder"); };
    for (WPARAM button : {IDCANCEL, IDOK}) {
      UIWhen(browser, [button](HWND fBrowser) { SendMessageW(fBrowser, WM_COMMAND, button, 0); });
      UIClick(search, kAdd);
    }
    CWString dropped((mFolderA + L"\\\r" + file + L"\r" + missing + L"\r" + gamma + L"\r" + gamma).c_str());
    Page(kSearchPage)->DlogDragFileW(kFolders, dropped);
  });
  EXPECT_EQ(run.mResult, 2);
  EXPECT_EQ(Folders(), std::vector<std::wstring>({mFolderA, mFolderB, desktop, missing + L" (invalid)", gamma}));
}

TEST_F(SettingsDialogTest, UpAndDownFollowTheSelectionAndMoveOneRow) {
  std::wstring gamma = TestWideText(mFiles.Path()) + L"\\Gamma";
  Set().AddPath(gamma.c_str(), 0);
  Store();
  RunSettingsDialog(mApp, [&](HWND) {
    HWND search = UIDialogWindow(kSearchPage);
    EXPECT_FALSE(IsWindowEnabled(UIItem(search, kUp)));
    EXPECT_FALSE(IsWindowEnabled(UIItem(search, kRemove)));
    SelectFolder(0);
    EXPECT_FALSE(IsWindowEnabled(UIItem(search, kUp)));
    EXPECT_TRUE(IsWindowEnabled(UIItem(search, kDown)));
    UIClick(search, kDown);  // Alpha below Beta, still selected
    UIClick(search, kDown);  // and below Gamma: now the last row
    EXPECT_TRUE(FolderList()->IsRowSelected(FolderList()->RowAt(2)));
    EXPECT_FALSE(IsWindowEnabled(UIItem(search, kDown)));
    EXPECT_TRUE(IsWindowEnabled(UIItem(search, kUp)));
  });
  // The invalid flag travels with its folder.
  EXPECT_EQ(Folders(), std::vector<std::wstring>({mFolderB, gamma + L" (invalid)", mFolderA}));
}

// The pages' enabling reads the current values, so it follows changes made on other pages.
TEST_F(SettingsDialogTest, ThePagesEnableWhatTheSettingsAllow) {
  Set().mShowPictureInformation = 0;
  Set().mUseLastModified = 0;
  Set().mAutoAssign = 1;
  Set().mAutoAssignRowData = 0;
  Store();
  RunSettingsDialog(mApp, [&](HWND d) {
    HWND automation = UIDialogWindow(kAutomationPage);
    HWND misc = UIDialogWindow(kMiscPage);
    UIClick(d, kAutomationBtn);
    EXPECT_FALSE(IsWindowEnabled(UIItem(automation, kAutoSelect)));
    EXPECT_TRUE(UIVisible(automation, kModelPopup));
    EXPECT_FALSE(UIVisible(automation, kDPIOperator));
    OnPage(d, kMiscBtn, kMiscPage, [](HWND p) { UIClick(p, kInformation); });
    UIClick(d, kAutomationBtn);
    EXPECT_TRUE(IsWindowEnabled(UIItem(automation, kAutoSelect)));
    UIChoosePopup(automation, kRulePopup, 1);  // by resolution: operator and value instead of the model
    EXPECT_TRUE(UIVisible(automation, kDPIOperator));
    EXPECT_TRUE(UIVisible(automation, kDPIField));
    EXPECT_FALSE(UIVisible(automation, kModelPopup));
    UIChoosePopup(automation, kDPIOperator, 3);  // "as document": no value
    EXPECT_FALSE(UIVisible(automation, kDPIField));
    UIClick(automation, kNewest);
    EXPECT_FALSE(IsWindowEnabled(UIItem(automation, kCompleteSearch)));
    // The layout program knows embedded pictures: its box and the embedding popup are shown.
    OnPage(d, kDocBtn, kDocPage, [](HWND p) {
      EXPECT_TRUE(UIVisible(p, kEmbedded));
      UIClick(p, kAllDocuments);
    });
    UIClick(d, kMiscBtn);
    EXPECT_FALSE(IsWindowEnabled(UIItem(misc, kAskAssign)));
    EXPECT_TRUE(UIVisible(misc, kEmbedPopup));
  });
  EXPECT_EQ(Set().mAutoAssignRowData, 1);
  EXPECT_EQ(Set().mDPICompareOperatorRowData, 3);
}

// At the dialog's size every column title of the folder list reads whole, and more folders than
// the list shows bring the vertical scroll bar only: the columns leave room for it.
TEST_F(SettingsDialogTest, FolderListTitlesFitTheirColumns) {
  for (int i = 0; i < 20; ++i) Set().AddPath((TestWideText(mFiles.Path()) + L"\\Folder " + std::to_wstring(i)).c_str(), 0);
  Store();
  RunSettingsDialog(mApp, [&](HWND) {
    HWND list = UIItem(UIDialogWindow(kSearchPage), kFolders);
    EXPECT_EQ(UICutColumnTitles(list), std::vector<std::wstring>());
    LONG style = GetWindowLongW(list, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
  });
}

TEST_F(SettingsDialogTest, ScreenshotsOfEveryPage) {
  Set().mWildcardSearchChk = 1;
  Set().mWildcardMatchCnt = 4;
  Set().mWildcardEdit.Assign(L"IMG_*");
  Set().AddPath((TestWideText(mFiles.Path()) + L"\\Gone").c_str(), 0);
  Store();
  RunSettingsDialog(mApp, [&](HWND d) {
    const struct {
      int32 mButton;
      const char* mShot;
    } pages[] = {{kSearchBtn, "settings-search-folders"}, {kDocBtn, "settings-documents"},
                 {kAutomationBtn, "settings-automation"}, {kMiscBtn, "settings-miscellaneous"}};
    for (const auto& p : pages) {
      UIClick(d, p.mButton);
      EXPECT_TRUE(UIScreenshot(p.mShot, d));
    }
    UIClick(d, kSearchBtn);
  });
}

