// The search-and-replace dialog in the test host, opened from the tool's menu and driven by
// window messages: the listing of distinct paths, plain, case-insensitive and wildcard
// replacement, a path edited in place, the relink of every frame of the marked rows with
// failures counted, and two long paths that share their beginning kept apart.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "PixtrovarStage.h"
#include "ToolDialogs.h"
#include "UFindReplaceListWap.h"
#include "UITestKit.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UPixtrovarMain.h"

namespace {

using W = CFindReplaceListWap;

void Touch(const std::wstring& fPath) {
  CloseHandle(CreateFileW((L"\\\\?\\" + fPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

// The rows of the list as "path | valid", in list order.
std::vector<std::wstring> Rows(HWND fDialog) {
  HWND list = UIItem(fDialog, W::kListe);
  std::vector<std::wstring> rows;
  int32 count = (int32)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (int32 i = 0; i < count; ++i) {
    std::wstring row;
    for (int32 column = 0; column < 2; ++column) {
      wchar_t text[1024] = L"";
      LVITEMW item = {};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 1024;
      SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)&item);
      row += column ? std::wstring(L" | ") + text : std::wstring(text);
    }
    rows.push_back(row);
  }
  return rows;
}

class FindReplaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    mRoot = TestWideText(mFiles.Path());
    for (const wchar_t* folder : {L"\\New", L"\\Old"}) CreateDirectoryW((mRoot + folder).c_str(), nullptr);
    for (const wchar_t* file : {L"\\New\\photo.tif", L"\\New\\Logo.tif", L"\\New\\master.tif"}) Touch(mRoot + file);
    // Two paths whose first 300 characters are the same, both there.
    mDeep = TestWideText(TestMakeDeepFolder(mFiles.File("Deep"), 300));
    for (const wchar_t* file : {L"\\x1.tif", L"\\x2.tif", L"\\x3.tif"}) Touch(mDeep + file);

    TestDocument doc{1, 2, 1, {{"Layer 1", true, false}}, {}};
    auto frame = [&](int32 fUID, bool fMaster, const std::wstring& fLink) {
      doc.mFrames.push_back({fUID, 1, fMaster, "Layer 1", fLink, false, 300, 1, 10, 20, 20});
    };
    frame(201, false, mRoot + L"\\Old\\photo.tif");
    frame(202, false, mRoot + L"\\Old\\photo.tif");  // the same file: one row, both relinked
    frame(203, false, mRoot + L"\\OLD\\Logo.tif");
    frame(204, true, mRoot + L"\\Old\\master.tif");
    frame(205, false, mDeep + L"\\x1.tif");
    frame(206, false, mDeep + L"\\x2.tif");
    mSession.mHost.mDocuments.push_back(doc);
    mSession.mHost.mFrontDocument = 1;
    mApp = mSession.Load();
    ASSERT_NE(mApp, nullptr);
  }

  // Opens the dialog from the tool's menu and runs the action once it is shown; then closes it.
  void Run(std::function<void(HWND)> fAction) {
    bool ran = false;
    UIWhenOpen(CPixtrovarMain::kFindReplaceDlog, [&](HWND fDialog) {
      fAction(fDialog);
      ran = true;
      UIClick(fDialog, W::kCloseBtn);
    });
    mApp->DoMenuCommand(mApp->GetFindReplaceItem(), 0);
    EXPECT_TRUE(ran);
  }
  std::wstring Link(int32 fUID) { return mSession.mHost.FindFrame(fUID)->mLink; }
  std::wstring Short(const std::wstring& fRow) {
    std::wstring row = fRow;
    if (row.compare(0, mRoot.size(), mRoot) == 0) row = row.substr(mRoot.size());
    return row;
  }
  std::vector<std::wstring> ShortRows(HWND fDialog, size_t fCount = 2) {
    std::vector<std::wstring> rows = Rows(fDialog);
    rows.resize(std::min(rows.size(), fCount));
    for (std::wstring& row : rows) row = Short(row);
    return rows;
  }
  // Replaces in every row from a fresh listing, with the options given.
  void ReplaceAll(HWND fDialog, const wchar_t* fFind, const wchar_t* fReplace, bool fWildcard, bool fCase) {
    UIClick(fDialog, W::kReloadPathListBtn);
    if ((SendMessageW(UIItem(fDialog, W::kWildcard), BM_GETCHECK, 0, 0) == BST_CHECKED) != fWildcard)
      UIClick(fDialog, W::kWildcard);
    if ((SendMessageW(UIItem(fDialog, W::kCaseSensitive), BM_GETCHECK, 0, 0) == BST_CHECKED) != fCase)
      UIClick(fDialog, W::kCaseSensitive);
    UIType(fDialog, W::kFindETxt, fFind);
    UIType(fDialog, W::kReplaceETxt, fReplace);
    UIClick(fDialog, W::kReplaceAll);
  }
  // Pumps until that many message boxes were answered (the relink's end shows one).
  void WaitForBoxes(const BoxAnswerer& fAnswer, int32 fCount) {
    DWORD end = GetTickCount() + 10000;
    while (fAnswer.Boxes().mCount < fCount && (int32)(end - GetTickCount()) > 0) UIPump(20);
  }

  ToolSession mSession;
  TestTempDir mFiles;
  CPixtrovarMain* mApp = nullptr;
  std::wstring mRoot, mDeep;
};

}  // namespace

TEST_F(FindReplaceTest, ListsEachPathOnceAndReplacesByEachRule) {
  Run([&](HWND d) {
    // The front document without master pages: one row per distinct path, none of them there.
    std::vector<std::wstring> rows = Rows(d);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(ShortRows(d), std::vector<std::wstring>({L"\\Old\\photo.tif | No", L"\\OLD\\Logo.tif | No"}));
    EXPECT_EQ(rows[2], mDeep + L"\\x1.tif | Yes");
    EXPECT_EQ(rows[3], mDeep + L"\\x2.tif | Yes");
    EXPECT_TRUE(UIScreenshot("find-replace-listed", d));
    // A double click shows the row's frame.
    UIChooseRow(d, W::kListe, 1, true);
    EXPECT_EQ(mSession.mHost.mSelection, 203);

    struct Case {
      const wchar_t *mFind, *mReplace;
      bool mWildcard, mCase;
      std::vector<std::wstring> mRows;
    };
    const Case cases[] = {
        {L"\\old\\", L"\\New\\", false, false, {L"\\New\\photo.tif | Yes", L"\\New\\Logo.tif | Yes"}},
        {L"\\Old\\", L"\\New\\", false, true, {L"\\New\\photo.tif | Yes", L"\\OLD\\Logo.tif | No"}},
        {L"\\O??\\", L"\\New\\", true, true, {L"\\New\\photo.tif | Yes", L"\\New\\Logo.tif | Yes"}},
        {L"Ol[a-d]", L"New", true, false, {L"\\New\\photo.tif | Yes", L"\\OLD\\Logo.tif | No"}},
        {L"", L"\\New\\", false, false, {L"\\Old\\photo.tif | No", L"\\OLD\\Logo.tif | No"}},  // nothing found
    };
    for (const Case& c : cases) {
      ReplaceAll(d, c.mFind, c.mReplace, c.mWildcard, c.mCase);
      EXPECT_EQ(ShortRows(d), c.mRows) << std::string(CWString(c.mFind).GetUTF8());
      if (&c == cases) {
        EXPECT_TRUE(UIScreenshot("find-replace-replaced", d));
      }
    }
    // Case sensitivity is the mask's own business.
    EXPECT_TRUE(IsWindowEnabled(UIItem(d, W::kCaseSensitive)));
    UIClick(d, W::kWildcard);
    EXPECT_FALSE(IsWindowEnabled(UIItem(d, W::kCaseSensitive)));

    // With master pages their frames come in as well.
    UIClick(d, W::kUseMasterpages);
    EXPECT_EQ(Rows(d).size(), 5u);
  });
}

TEST_F(FindReplaceTest, ABadMaskIsSaidAndChangesNothing) {
  BoxAnswerer answer(L"OK", 20000);
  Run([&](HWND d) {
    for (const wchar_t* mask : {L"[Old", L"\\[]\\"}) {
      ReplaceAll(d, mask, L"New", true, true);
      EXPECT_EQ(ShortRows(d), std::vector<std::wstring>({L"\\Old\\photo.tif | No", L"\\OLD\\Logo.tif | No"}));
    }
  });
  EXPECT_EQ(answer.Boxes().mCount, 2);
  EXPECT_NE(answer.Boxes().mTexts.find("The mask is not valid"), std::string::npos) << answer.Boxes().mTexts;
}

// Every frame of a marked row follows it, the frames that shared a path too; a failed relink
// is counted and said so instead of "finished".
TEST_F(FindReplaceTest, AssignRelinksEveryFrameOfTheRowsAndReportsFailures) {
  mSession.mHost.mRefusePlacePath = mRoot + L"\\New\\Logo.tif";
  BoxAnswerer answer(L"OK", 20000);
  Run([&](HWND d) {
    UIClick(d, W::kLoadPict);  // rows that are not there: refused
    EXPECT_NE(answer.Boxes().mTexts.find("Selection contains invalid folders!"), std::string::npos);
    ReplaceAll(d, L"\\old\\", L"\\New\\", false, false);
    UIClick(d, W::kLoadPict);
    EXPECT_FALSE(IsWindowEnabled(UIItem(d, W::kCloseBtn)));  // while the frames are relinked
    WaitForBoxes(answer, 2);
    EXPECT_TRUE(IsWindowEnabled(UIItem(d, W::kCloseBtn)));
    // The fresh listing shows the frames' new paths.
    EXPECT_EQ(ShortRows(d), std::vector<std::wstring>({L"\\New\\photo.tif | Yes", L"\\OLD\\Logo.tif | No"}));
  });
  EXPECT_EQ(Link(201), mRoot + L"\\New\\photo.tif");
  EXPECT_EQ(Link(202), mRoot + L"\\New\\photo.tif");
  EXPECT_EQ(Link(203), mRoot + L"\\OLD\\Logo.tif");
  EXPECT_EQ(Link(204), mRoot + L"\\Old\\master.tif");  // master pages were not asked for
  EXPECT_NE(answer.Boxes().mTexts.find("1 of 5 frames could not be relinked"), std::string::npos)
      << answer.Boxes().mTexts;
  EXPECT_EQ(answer.Boxes().mTexts.find("Picture assignment finished!"), std::string::npos);
}

// Paths are told apart by their whole text: of two long paths with the same beginning only the
// selected one is relinked, to the path edited into its row.
TEST_F(FindReplaceTest, AnEditedRowRelinksOnlyItsOwnFrames) {
  BoxAnswerer answer(L"OK", 20000);
  Run([&](HWND d) {
    COS_Dlog* dialog = mApp->GetDlogMgr().FindDlogByResID(CPixtrovarMain::kFindReplaceDlog);
    auto* list = static_cast<COS_DlogItem_Uni_TreeList*>(dialog->FindTreeListItem(W::kListe));
    CWString gone((mDeep + L"\\gone.tif").c_str());
    CWString edited((mDeep + L"\\x3.tif").c_str());
    EXPECT_EQ(dialog->WAPCellTextEdited(W::kListe, 0, list->RowAt(3), 0, gone), 1);
    EXPECT_EQ(Rows(d)[3], mDeep + L"\\x2.tif | No");
    dialog->WAPCellTextEdited(W::kListe, 0, list->RowAt(3), 0, edited);
    EXPECT_EQ(Rows(d)[3], mDeep + L"\\x2.tif | Yes");
    UIChooseRow(d, W::kListe, 3, false);
    UIPump(50);
    UIClick(d, W::kLoadSelected);
    WaitForBoxes(answer, 1);
  });
  EXPECT_NE(answer.Boxes().mTexts.find("Picture assignment finished!"), std::string::npos) << answer.Boxes().mTexts;
  EXPECT_EQ(Link(206), mDeep + L"\\x3.tif");
  EXPECT_EQ(Link(205), mDeep + L"\\x1.tif");
  EXPECT_EQ(Link(201), mRoot + L"\\Old\\photo.tif");
}

TEST(FindReplaceParts, MasksAndTheProgressScale) {
  struct Mask {
    const wchar_t* mMask;
    bool mUsable;
  };
  for (const Mask& m : {Mask{L"\\Old\\", true}, Mask{L"*.tif", true}, Mask{L"[a-c]x", true}, Mask{L"", false},
                        Mask{L"[abc", false}, Mask{L"a[]b", false}, Mask{L"[a]]", true}})
    EXPECT_EQ(CFindReplaceListWap::IsUsableMask(m.mMask), m.mUsable) << CWString(m.mMask).GetUTF8();
  // value, frames: the bar's range and position
  const int32 steps[][4] = {{0, 10, 10, 0},          {10, 10, 10, 10},        {32767, 32767, 32767, 32767},
                            {1, 40000, 32767, 0},    {39999, 40000, 32767, 32766}, {40000, 40000, 32767, 32767}};
  for (const auto& s : steps) {
    int32 maximum = -1, value = -1;
    CFindReplaceListWap::ScaleProgress(s[0], s[1], maximum, value);
    EXPECT_EQ(maximum, s[2]) << s[0] << " of " << s[1];
    EXPECT_EQ(value, s[3]) << s[0] << " of " << s[1];
  }
}
