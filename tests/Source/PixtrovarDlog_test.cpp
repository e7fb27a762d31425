// The tool's main dialog in the test host, opened from the tool's menu and driven by window
// messages through its phases: the automatic run, the manual run with hand-checked candidates,
// go-to-frame and dropped files, stopping and closing in each phase, a rescan after changed
// settings, failures that are told, and the responsiveness of the disk search on 10^5 files.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "DialogDriver.h"
#include "PixtrovarStage.h"
#include "TestPictures.h"
#include "UCfgTabs.h"
#include "UITestKit.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UPrefWap.h"
#include "UTickBudget.h"
#include "UnixSide.h"

namespace {

typedef CDlogControl C;
typedef CPixtrovarDlog D;

std::wstring Wide(const std::string& fText) { return TestWideText(fText); }

bool FolderExists(const std::string& fPath) {
  DWORD attributes = GetFileAttributesA(fPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

COS_DlogItem_Uni_TreeList* List() { return DialogDriver::Dlog()->PictureList(); }

std::vector<COS_TreeListNode*> Rows(COS_TreeListNode* fParent = nullptr) {
  std::vector<COS_TreeListNode*> rows;
  List()->BeginRows(fParent, 0);
  while (COS_TreeListNode* row = List()->NextRow()) rows.push_back(row);
  return rows;
}

std::wstring Cell(COS_TreeListNode* fRow, int32 fColumn) {
  CWString text;
  List()->GetCellTextW(text, fRow, fColumn);
  return text.Get() ? text.Get() : L"";
}

COS_TreeListNode* RowNamed(const wchar_t* fName, COS_TreeListNode* fParent = nullptr) {
  for (COS_TreeListNode* row : Rows(fParent))
    if (Cell(row, D::kColName) == fName) return row;
  return nullptr;
}

CPictureArray* RecordOf(COS_TreeListNode* fRow) { return reinterpret_cast<CPictureArray*>(List()->GetRowData(fRow)); }

POINT CellCentre(COS_TreeListNode* fRow, int32 fColumn) {
  RECT cell = {LVIR_BOUNDS, fColumn, 0, 0};
  SendMessageW(List()->GetWindow(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(List()->ViewIndexOf(fRow)),
               reinterpret_cast<LPARAM>(&cell));
  return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

// A click on the row's check box, as the mouse gives it; the list acts after its click delay.
void ClickCheck(COS_TreeListNode* fRow) {
  POINT p = CellCentre(fRow, D::kColCheck);
  SendMessageW(List()->GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageW(List()->GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// The double-click the list reports to the dialog, on the row's name.
void DoubleClick(COS_TreeListNode* fRow) {
  NMITEMACTIVATE click = {};
  click.hdr.hwndFrom = List()->GetWindow();
  click.hdr.idFrom = D::kPicTreeList;
  click.hdr.code = NM_DBLCLK;
  click.iItem = List()->ViewIndexOf(fRow);
  click.ptAction = CellCentre(fRow, D::kColStatus);
  SendMessageW(DialogDriver::Window(), WM_NOTIFY, D::kPicTreeList, reinterpret_cast<LPARAM>(&click));
}

bool InState(int32 fState) { return DialogDriver::State() == fState; }
bool Idle(int32 fPhase) {
  return DialogDriver::State() == C::kIdle && DialogDriver::Dlog()->Control().GetSecondaryState() == fPhase;
}

// Start/Stop takes a press only a second after the previous one.
std::function<bool()> After(DWORD& fSince, DWORD fMs, std::function<bool()> fAnd) {
  return [&fSince, fMs, fAnd] { return GetTickCount() - fSince >= fMs && fAnd(); };
}

// The row of frames 101 and 104 says that it stands for both.
const wchar_t kPhotoRow[] = L"photo.tif (2 frames)";

// A document of missing links and a folder of matching files: photo twice (the newer one is
// chosen), logo once, nothere nowhere.
class MainDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    mApp = mSession.Load();
    ASSERT_NE(mApp, nullptr);
    mRoot = Wide(mFiles.Path());
    CreateDirectoryW((mRoot + L"\\Pics").c_str(), nullptr);
    CreateDirectoryW((mRoot + L"\\Pics\\Sub").c_str(), nullptr);
    Picture("Pics\\photo.tif", TestPicFormat::Tiff, 200, 100, 300, 30);
    Picture("Pics\\Sub\\photo.tif", TestPicFormat::Tiff, 200, 100, 150, 2);
    Picture("Pics\\logo.png", TestPicFormat::Png, 60, 30, 72, 5);
    Picture("dropped.jpg", TestPicFormat::Jpeg, 40, 40, 72, 1);
    TestDocument doc{1, 2, 1, {{"Layer 1", true, false}}, {}};
    Frame(doc, 101, L"Old\\photo.tif");
    Frame(doc, 102, L"Old\\logo.png");
    Frame(doc, 103, L"Old\\nothere.jpg");
    Frame(doc, 104, L"Old\\photo.tif");
    Host().mDocuments.push_back(doc);
    Host().mFrontDocument = 1;
    Set().ClearPaths();
    Set().AddPath((mRoot + L"\\Pics").c_str(), 1);
    Set().mIgnoreSuffix = 0;
  }

  void Picture(const std::string& fLeaf, TestPicFormat fFormat, unsigned fW, unsigned fH, double fDpi, int fHoursAgo) {
    std::string path = mFiles.File(fLeaf);
    ASSERT_TRUE(TestWritePicture(path, fFormat, TestPicPixels::Rgb, fW, fH, fDpi));
    ASSERT_TRUE(TestSetHoursAgo(TestWideText(path), fHoursAgo));
  }
  void Frame(TestDocument& fDoc, int32 fUID, const std::wstring& fLink) {
    fDoc.mFrames.push_back({fUID, 1, false, "Layer 1", mRoot + L"\\" + fLink, false, 300, 1, 10, 200, 100});
  }
  // The values as the dialog finds them: the set is reloaded when it opens.
  void Save() { ASSERT_EQ(Set().SaveToSet(Set().mCurSet), 0); }
  // The module started again from its saved preferences with its log on, the tool's own lines
  // included (the log: Temp("LOGGING.csv")).
  void ReloadWithLog() {
    ASSERT_EQ(mApp->WriteXTPref(), 0);
    const std::string logConfig = ToolPrefFolder() + "\\LOGGING.config";
    ASSERT_TRUE(TestWriteText(logConfig, "[OUTPUT]\nACTIVE=YES\nMODUS=INFO\n[SOURCETYPE]\nUSERTYPE1=YES\n"));
    mSession.End();
    mApp = mSession.Load(false);
    DeleteFileA(logConfig.c_str());
    ASSERT_NE(mApp, nullptr);
  }
  std::wstring Link(int32 fUID) { return Host().FindFrame(fUID)->mLink; }
  std::wstring File(const char* fLeaf) { return mRoot + L"\\" + Wide(fLeaf); }
  std::string Temp(const char* fLeaf) { return std::string(mApp->GetTempFolder().Get()) + "\\" + fLeaf; }

  CPrefSettings& Set() { return mApp->PREFSET; }
  TestHost& Host() { return mSession.mHost; }

  ToolSession mSession;
  CPixtrovarMain* mApp = nullptr;
  TestTempDir mFiles;
  std::wstring mRoot;
};

}  // namespace

TEST_F(MainDialogTest, TheAutomaticRunScansSearchesAssignsAndClosesWithoutAMessage) {
  Host().mDocuments[0].mFrames.pop_back();  // no frame without a file
  Host().mDocuments[0].mFrames.erase(Host().mDocuments[0].mFrames.begin() + 2);
  Set().mAutoSearchAndAssign = 1;
  Set().mAutoClose = 1;
  Save();
  DialogDriver driver;
  bool htmlMade = false;
  driver.Then("the frame scan", [] { return DialogDriver::State() >= C::kStartDiskSearch; },
              [&] { htmlMade = FolderExists(Temp("HTML")) && TestFileExists(Temp("HTML\\verlauf_Hintergrund.jpg")); });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  EXPECT_EQ(driver.mMessages, std::vector<std::string>());
  EXPECT_TRUE(htmlMade);
  EXPECT_EQ(Link(101), File("Pics\\Sub\\photo.tif"));  // the newest
  EXPECT_EQ(Link(102), File("Pics\\logo.png"));
  // Previews and pages go with the dialog.
  EXPECT_FALSE(FolderExists(Temp("TmpFiles")));
  EXPECT_FALSE(FolderExists(Temp("HTML")));
}

// The automatic run on a document without picture frames meets an empty list: it ends as a
// stopped frame scan, idle with a rescan pending and the dialog open (it used to close as if it
// had relinked everything), logs it so, and tells nothing.
TEST_F(MainDialogTest, TheAutomaticRunWithoutFramesEndsAsAStoppedFrameScanAndStaysOpen) {
  Host().mDocuments[0].mFrames.clear();
  Set().mAutoSearchAndAssign = 1;
  Set().mAutoClose = 1;
  Save();
  ReloadWithLog();
  DialogDriver driver;
  bool rescan = false, startStop = true;
  DWORD idleAt = 0;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    idleAt = GetTickCount();
    rescan = DialogDriver::Dlog()->IsRescanPending() != 0;
    startStop = DialogDriver::Enabled(D::kSearchBtn);
  });
  driver.Then("still open a second later", After(idleAt, 1000, [] { return Idle(C::kBoxScanDone); }),
              [] { DialogDriver::Close(); });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  EXPECT_EQ(driver.mMessages, std::vector<std::string>());
  EXPECT_TRUE(rescan);
  EXPECT_FALSE(startStop);
  EXPECT_NE(TestReadTextW(Wide(Temp("LOGGING.csv"))).find("User Abort BoxScan"), std::string::npos);
}

// A named set of its own steers the automatic run, and the set box shows it the whole run. With
// the log on, logging the named set at the search's start used to leave its folder list at the
// end: the search walked no folder and found nothing.
TEST_F(MainDialogTest, TheSetBoxShowsTheNamedSetOfTheAutomaticRun) {
  Host().mDocuments[0].mFrames.pop_back();
  Host().mDocuments[0].mFrames.erase(Host().mDocuments[0].mFrames.begin() + 2);
  Set().mAutoSearchAndAssign = 1;
  Set().mAutoClose = 1;
  Set().mSetName.Assign(L"Automatic job");
  const int32 index = Set().AddSet(L"Automatic job");
  ASSERT_GT(index, 0);
  ASSERT_EQ(Set().SaveToSet(index), 0);
  ASSERT_EQ(Set().SelectSetOrManual(index), index);
  ReloadWithLog();
  ASSERT_EQ(Set().mCurSet, index);
  DialogDriver driver;
  std::wstring scanning, searching;
  driver.Then("the frame scan", [] { return DialogDriver::State() >= C::kBoxScan; },
              [&] { scanning = UITextW(DialogDriver::Window(), D::kPrefPopup); });
  driver.Then("the search", [] { return DialogDriver::State() >= C::kStartDiskSearch; }, [&] {
    searching = UITextW(DialogDriver::Window(), D::kPrefPopup);
    UIScreenshot("maindlg_named_set_run", DialogDriver::Window());
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  EXPECT_EQ(driver.mMessages, std::vector<std::string>());
  EXPECT_EQ(scanning, L"Automatic job");
  EXPECT_EQ(searching, L"Automatic job");
  EXPECT_EQ(Set().mCurSet, index);
  EXPECT_EQ(Link(101), File("Pics\\Sub\\photo.tif"));
  EXPECT_EQ(Link(102), File("Pics\\logo.png"));
}

namespace {

// The popup's entries, as the combo box holds them.
std::vector<std::wstring> PopupEntries() {
  HWND popup = UIItem(DialogDriver::Window(), D::kPrefPopup);
  std::vector<std::wstring> entries;
  for (LRESULT i = 0, n = SendMessageW(popup, CB_GETCOUNT, 0, 0); i < n; ++i) {
    std::wstring text(static_cast<size_t>(SendMessageW(popup, CB_GETLBTEXTLEN, i, 0)), L'\0');
    SendMessageW(popup, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
    entries.push_back(text);
  }
  return entries;
}

}  // namespace

// A set named in any script keeps its name: typed into the name box by window messages, it is
// the popup's entry, the preference file's and, after the module started again, the popup's
// again. Through the code page "Ελλάδα" became "????da", "日本" "??" and e with U+0301 "e´".
TEST_F(MainDialogTest, SetNamesInAnyScriptAreKeptWhole) {
  const std::wstring names[] = {L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1", L"\u65E5\u672C \u5199\u771F",
                                L"\U0001F600 set", L"e\u0301te", L"\u05E9\u05DC\u05D5\u05DD \u0410\u0431"};
  for (const std::wstring& name : names) {
    DialogDriver driver;
    auto box = [] { return UIDialogWindow(kZFKX_AskTextDlogID); };
    driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [] { DialogDriver::Press(D::kAddCfgBtn); });
    driver.Then("the name box", [&] { return box() && IsWindowVisible(box()); }, [&] {
      for (wchar_t c : name) SendMessageW(UIItem(box(), 1), WM_CHAR, c, 0);
      if (&name == &names[0]) UIScreenshot("maindlg_set_name_box", box());
      UIClick(box(), 4);
    });
    driver.Then("the new set in the popup", [&] { return !box() && UITextW(DialogDriver::Window(), D::kPrefPopup) == name; },
                [] { DialogDriver::Close(); });
    ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
    EXPECT_TRUE(Set().mSetName.Get() == name);
  }
  ASSERT_EQ(mApp->WriteXTPref(), 0);
  mSession.End();
  CB_LLArray tree;
  CB_LLArray* node = StoredToolNode(tree, mSession.PrefFile());
  ASSERT_NE(node, nullptr);
  std::vector<std::wstring> stored;
  CB_LLArray* all = node->GetCB_LLArray(CPrefSettings::kAllSets);
  for (CB_LLItem* it = all ? all->GetFirst() : nullptr; it; it = it->GetNext())
    stored.push_back(static_cast<CB_LLArray*>(static_cast<CB_LLArrayItem*>(it)->GetValue()->GetData())
                         ->GetCWStringText(CPrefSettings::kSetNameWString));
  EXPECT_EQ(stored, std::vector<std::wstring>(std::begin(names), std::end(names)));

  mApp = mSession.Load(false);
  ASSERT_NE(mApp, nullptr);
  std::vector<std::wstring> shown;
  DialogDriver driver;
  driver.Then("the dialog", [] { return Idle(C::kBoxScanDone); }, [&] {
    shown = PopupEntries();
    UIScreenshot("maindlg_set_names", DialogDriver::Window());
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  std::vector<std::wstring> expected = {L"Manual selection"};
  expected.insert(expected.end(), std::begin(names), std::end(names));
  EXPECT_EQ(shown, expected);
}

// One checked candidate per picture, go-to-frame (also for a record of the front document) and
// dropped files, then the assignment of what the user chose.
TEST_F(MainDialogTest, TheManualRunAssignsTheCandidatesCheckedByHand) {
  Set().mShowPicturePreview = 1;
  Save();
  DialogDriver driver;
  DWORD pressed = 0;
  COS_TreeListNode *photo = nullptr, *older = nullptr, *newer = nullptr, *nothere = nullptr;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    UIScreenshot("maindlg_after_framescan", DialogDriver::Window());
    EXPECT_EQ(Rows().size(), 3u);
    photo = RowNamed(kPhotoRow);
    nothere = RowNamed(L"nothere.jpg");
    ASSERT_TRUE(photo && nothere);
    EXPECT_EQ(Cell(photo, D::kColStatus), L"missing");
    EXPECT_EQ(Cell(photo, D::kColDPI), L"300");
    EXPECT_TRUE(DialogDriver::Enabled(D::kSearchBtn));
    EXPECT_FALSE(DialogDriver::Enabled(D::kReassignPicturesBtn));
    DoubleClick(photo);
  });
  driver.Then("the frame selected", [&] { return Host().mSelection == 101; }, [&] {
    // A record of the front document may carry -1: the frame is selected where the host stands.
    RecordOf(nothere)->mDocuId = -1;
    DoubleClick(nothere);
  });
  driver.Then("the front document's frame selected", [&] { return Host().mSelection == 103; }, [&] {
    pressed = GetTickCount();
    DialogDriver::Press(D::kSearchBtn);
  });
  driver.Then("idle after the search", [] { return Idle(C::kSearchDone); }, [&] {
    ASSERT_EQ(driver.mMessages.size(), 1u);
    EXPECT_NE(driver.mMessages[0].find("1 picture(s) could not be found"), std::string::npos) << driver.mMessages[0];
    // The search page said "Scanning folder" for ever after: it tells what the search walked.
    std::string page = TestReadTextW(Wide(Temp("HTML\\HDSearchInfo.html")));
    EXPECT_NE(page.find("Search done:"), std::string::npos) << page;
    EXPECT_NE(page.find("2 folder(s) and 3 file(s) searched"), std::string::npos) << page;
    EXPECT_EQ(page.find("Scanning folder"), std::string::npos) << page;
    EXPECT_EQ(Cell(photo, D::kColCount), L"2");
    older = RowNamed(L"photo.tif", photo);
    for (COS_TreeListNode* child : Rows(photo))
      if (child != older) newer = child;
    ASSERT_TRUE(older && newer);
    EXPECT_EQ(List()->GetCellValue(newer, D::kColCheck), 1);  // the automatic choice: the newest
    // Every candidate row in sight shows its preview before any row is selected (only the
    // selected row's was made).
    for (int32 i = 0; i < List()->GetRowCount(); ++i) {
      COS_TreeListNode* row = List()->RowAt(i);
      if (!row->mParent) continue;  // the test host has no previews of frames
      COS_TreeListImage* image = List()->CellImage(row, D::kColPreview);
      EXPECT_TRUE(image && TestFileExists(image->mText.Get())) << TestUTF8(Cell(row, D::kColName));
    }
    // Selecting a row shows its own preview, the one its cell shows.
    for (COS_TreeListNode* row : {older, newer}) {
      List()->DeselectAll();
      List()->SelectRow(row);
      DialogDriver::Dlog()->Control().UpdatePreviewAndInfo();
    }
    COS_TreeListImage* olderImage = List()->CellImage(older, D::kColPreview);
    COS_TreeListImage* newerImage = List()->CellImage(newer, D::kColPreview);
    ASSERT_TRUE(olderImage && newerImage);
    EXPECT_NE(olderImage, newerImage);
    EXPECT_STREQ(olderImage->mText.Get(), reinterpret_cast<CPictureCandidate*>(List()->GetRowData(older))->Text(CPictureCandidate::kPreview));
    EXPECT_TRUE(TestFileExists(olderImage->mText.Get()));
    ClickCheck(older);
  });
  driver.Then("the older one chosen by hand", [&] {
    return RecordOf(photo)->mCurUsedPic == reinterpret_cast<CPictureCandidate*>(List()->GetRowData(older));
  }, [&] {
    EXPECT_EQ(List()->GetCellValue(older, D::kColCheck), 1);
    EXPECT_EQ(List()->GetCellValue(newer, D::kColCheck), 0);
    List()->DeselectAll();
    List()->SelectRow(nothere);
    CWString dropped(File("dropped.jpg").c_str());
    dropped.Append(L"\r");
    DialogDriver::Dlog()->DlogDragFileW(D::kPicTreeList, dropped);
  });
  driver.Then("the dropped file chosen", [&] { return RecordOf(nothere)->mCurUsedPic != nullptr; }, [&] {
    EXPECT_EQ(Rows(nothere).size(), 1u);
    EXPECT_EQ(List()->GetCellValue(Rows(nothere)[0], D::kColCheck), 1);
    EXPECT_TRUE(List()->CellImage(Rows(nothere)[0], D::kColPreview));  // shown with the row
    UIScreenshot("maindlg_after_choice", DialogDriver::Window());
    DialogDriver::Press(D::kReassignPicturesBtn);
  });
  // "Picture assignment finished!" and the dialog closes.
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  ASSERT_EQ(driver.mMessages.size(), 2u);
  EXPECT_EQ(driver.mMessages[1], "Picture assignment finished!");
  EXPECT_EQ(Link(101), File("Pics\\photo.tif"));
  EXPECT_EQ(Link(104), File("Pics\\photo.tif"));
  EXPECT_EQ(Link(102), File("Pics\\logo.png"));
  EXPECT_EQ(Link(103), File("dropped.jpg"));
}

// A file's information and preview taking longer than a tick (a slow disk): every row still gets
// its preview and the search ends. The rows' previews used to wait for a tick with room for the
// last one's time, which never came, and no step ran again.
TEST_F(MainDialogTest, APreviewLongerThanATickHoldsNothingUp) {
  Set().mShowPicturePreview = 1;
  Save();
  Host().mFileInfoMs = 2 * CTickBudget::kTickMs;
  DialogDriver driver;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [] { DialogDriver::Press(D::kSearchBtn); });
  driver.Then("idle after the search", [] { return Idle(C::kSearchDone) && !DialogDriver::Dlog()->IsTicking(); }, [&] {
    for (int32 i = 0; i < List()->GetRowCount(); ++i) {
      COS_TreeListNode* row = List()->RowAt(i);
      if (!row->mParent) continue;  // the test host has no previews of frames
      EXPECT_TRUE(List()->CellImage(row, D::kColPreview)) << TestUTF8(Cell(row, D::kColName));
    }
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
}

// The names a tree row's text does not get whole: its cell loses the tree's indent and margins
// (a candidate row's more than a picture row's) before the text.
std::vector<std::wstring> CutNames() {
  const int32 kPictureIndent = 26, kCandidateIndent = 33;
  HWND list = List()->GetWindow();
  const int32 width = static_cast<int32>(SendMessageW(list, LVM_GETCOLUMNWIDTH, D::kColName, 0));
  std::vector<std::wstring> cut;
  auto check = [&](COS_TreeListNode* fRow, int32 fIndent) {
    std::wstring name = Cell(fRow, D::kColName);
    int32 needed = static_cast<int32>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(name.c_str())));
    if (needed + fIndent > width) cut.push_back(name + L": " + std::to_wstring(needed + fIndent) + L" of " + std::to_wstring(width) + L" px");
  };
  for (COS_TreeListNode* picture : Rows()) {
    check(picture, kPictureIndent);
    for (COS_TreeListNode* row : Rows(picture)) check(row, kCandidateIndent);
  }
  return cut;
}

// At the dialog's size every column title reads whole in both languages, and so do names as long
// as a large job's ("Paar Bild Nr. 0-1006.png" was shown cut), the frame count included.
TEST_F(MainDialogTest, ColumnTitlesAndLongNamesReadWholeInBothLanguages) {
  Picture("Pics\\Paar Bild Nr. 0-1006.png", TestPicFormat::Png, 60, 30, 72, 5);
  Frame(Host().mDocuments[0], 105, L"Old\\Paar Bild Nr. 0-1006.png");
  Frame(Host().mDocuments[0], 106, L"Old\\Paar Bild Nr. 0-1006.png");
  Save();
  for (int16 language : {2, 1}) {
    SCOPED_TRACE(language == 1 ? "German" : "English");
    mApp->SetLanguage(language, 0);
    DialogDriver driver;
    driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [] { DialogDriver::Press(D::kSearchBtn); });
    driver.Then("idle after the search", [] { return Idle(C::kSearchDone); }, [&] {
      for (COS_TreeListNode* picture : Rows()) List()->ExpandChildren(picture);
      EXPECT_EQ(UICutColumnTitles(List()->GetWindow()), std::vector<std::wstring>());
      EXPECT_EQ(CutNames(), std::vector<std::wstring>());
      UIScreenshot(language == 1 ? "maindlg_columns_german" : "maindlg_columns_english", DialogDriver::Window());
      DialogDriver::Close();
    });
    ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  }
}

// The two big buttons show only their arrows; what they do is their tooltip, from the dialog's
// tables, in the language of the tool.
TEST_F(MainDialogTest, TheBigButtonsTellWhatTheyDoInTheirTooltips) {
  Save();
  // The tooltip window is the dialog module's own: each tooltip window of the thread is asked.
  auto tip = [](int32 fItem) {
    struct Ask {
      TOOLINFOA info = {};
      char text[128] = "";
    } ask;
    ask.info.cbSize = sizeof ask.info;
    ask.info.hwnd = UIItem(DialogDriver::Window(), fItem);
    ask.info.lpszText = ask.text;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND fWindow, LPARAM fAsk) -> BOOL {
          char name[64] = "";
          GetClassNameA(fWindow, name, sizeof name);
          Ask& a = *reinterpret_cast<Ask*>(fAsk);
          if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) SendMessageA(fWindow, TTM_GETTEXTA, sizeof a.text, reinterpret_cast<LPARAM>(&a.info));
          return a.text[0] == 0 ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&ask));
    return std::string(ask.text);
  };
  struct Case {
    int16 mLanguage;
    const char* mSearch;
    const char* mAssign;
  } cases[] = {{2, "Start / stop the search", "Assign pictures"}, {1, "Suche starten / anhalten", "Bilder zuordnen"}};
  for (const Case& c : cases) {
    mApp->SetLanguage(c.mLanguage, 0);
    DialogDriver driver;
    driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
      EXPECT_EQ(tip(D::kSearchBtn), c.mSearch);
      EXPECT_EQ(tip(D::kReassignPicturesBtn), c.mAssign);
      DialogDriver::Close();
    });
    ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  }
}

// A selected picture row shows that picture's information page (the test host stores no
// previews: the preview says so).
TEST_F(MainDialogTest, APictureRowShowsItsInformationPage) {
  Save();
  DialogDriver driver;
  const std::string page = Temp("HTML\\PicInfo.html");
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    DeleteFileA(page.c_str());
    // The row selected, and the selection reported as the list reports a click.
    COS_TreeListNode* logo = RowNamed(L"logo.png");
    List()->DeselectAll();
    List()->SelectRow(logo);
    DialogDriver::Dlog()->WAPListSelect(D::kPicTreeList, logo, D::kColName, 0, 0);
  });
  driver.Then("the picture's page", [&] { return TestFileExists(page); }, [&] {
    std::vector<unsigned char> bytes = TestReadFile(page);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("logo.png"), std::string::npos);
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
}

// The items among fItems that wait for a paint.
std::vector<int32> Unpainted(const std::vector<int32>& fItems) {
  std::vector<int32> waiting;
  for (int32 id : fItems)
    if (GetUpdateRect(GetDlgItem(DialogDriver::Window(), id), nullptr, FALSE)) waiting.push_back(id);
  return waiting;
}

// A new preview and the switch to the running look repaint what they change and leave the rest
// of the dialog painted: they used to redraw the whole dialog, and its group boxes, painted
// after every other item, stayed blank while the run kept the items busy.
TEST_F(MainDialogTest, APreviewAndTheRunningLookRepaintOnlyWhatTheyChange) {
  Set().mShowPicturePreview = 1;
  Save();
  DialogDriver driver;
  const std::vector<int32> untouched = {D::kLogoLinePic, D::kNumDocs, D::kNumPages, D::kNumPics, D::kInfoTextGrp};
  auto paintAll = [] { RedrawWindow(DialogDriver::Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    paintAll();
    ASSERT_EQ(Unpainted(untouched), std::vector<int32>());
    List()->DeselectAll();
    List()->SelectRow(RowNamed(L"logo.png"));
    DialogDriver::Dlog()->Control().UpdatePreviewAndInfo();
    EXPECT_EQ(Unpainted(untouched), std::vector<int32>()) << "after the preview";
    EXPECT_EQ(Unpainted({D::kPicturePreviewPic}).size(), 1u);
    paintAll();
    DialogDriver::Dlog()->StartStop();
    EXPECT_TRUE(DialogDriver::Dlog()->IsRunning());
    EXPECT_EQ(Unpainted(untouched), std::vector<int32>()) << "after the running look";
    EXPECT_EQ(Unpainted({D::kSearchBtn}).size(), 1u);
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
}

// A temporary folder the module cannot write (a full disk) is told once, with the folder, when
// the dialog opens; the frames are still listed. (Before, nothing was said and nothing relinked.)
TEST_F(MainDialogTest, ATemporaryFolderThatCannotBeWrittenIsToldOnce) {
  Save();
  const std::wstring temp = Wide(mApp->GetTempFolder().Get()), aside = temp + L".aside";
  ASSERT_TRUE(MoveFileW(temp.c_str(), aside.c_str()));
  ASSERT_TRUE(TestWriteTextW(temp, "a file where the folder was"));
  DialogDriver driver;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    EXPECT_EQ(Rows().size(), 3u);
    DialogDriver::Dlog()->ApplyChangedSettings(2);  // the folders are checked again: no second alert
  });
  driver.Then("idle after the folder check", [] { return Idle(C::kBoxScanDone); }, [] { DialogDriver::Close(); });
  bool ran = driver.Run(mApp, 30000);
  DeleteFileW(temp.c_str());
  ASSERT_TRUE(MoveFileW(aside.c_str(), temp.c_str()));
  ASSERT_TRUE(ran) << driver.Failure();
  ASSERT_EQ(driver.mMessages.size(), 1u);
  EXPECT_EQ(driver.mMessages[0], "The temporary folder " + std::string(mApp->GetTempFolder().Get()) +
                                     " cannot be written (is the disk full?). Without it there are no previews, picture "
                                     "information or report pages: pictures are then not found or relinked.");
}

// Whether the display shows a drawn box in the row's check cell: its frame is the only dark
// thing there, on the row's light ground.
bool CheckBoxOnDisplay(const UIShot& fShot, COS_TreeListNode* fRow) {
  HWND list = List()->GetWindow();
  RECT cell = {LVIR_BOUNDS, D::kColCheck, 0, 0}, window = {};
  SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(List()->ViewIndexOf(fRow)), reinterpret_cast<LPARAM>(&cell));
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
  GetWindowRect(list, &window);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, static_cast<HBITMAP>(fShot.mBitmap.get()));
  bool dark = false;
  for (LONG y = cell.top; y < cell.bottom && !dark; ++y)
    for (LONG x = cell.left; x < cell.right && !dark; ++x) {
      COLORREF c = GetPixel(dc, x - window.left, y - window.top);
      dark = GetRValue(c) < 120 && GetGValue(c) < 120 && GetBValue(c) < 120;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  return dark;
}

// Regression: the check boxes come with the state after the search, and nothing painted the list
// then, so the user deciding on the choice saw rows without check boxes until something else
// happened to repaint them.
TEST_F(MainDialogTest, TheCheckBoxesAreOnTheDisplayOnceTheSearchIsOver) {
  Save();
  DialogDriver driver;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [] {
    // In front of any other program's window and painted whole before the search, while no row
    // shows a check box: what the move uncovers reaches the dialog from the display later, so a
    // move just before the shot showed the windows that had been over it.
    SetWindowPos(DialogDriver::Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(DialogDriver::Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DialogDriver::Press(D::kSearchBtn);
  });
  // Only what waits to be painted: a repaint of the whole list would draw the boxes whether or
  // not the dialog asked for it.
  driver.Then("idle after the search, done painting", [] { return Idle(C::kSearchDone) && !DialogDriver::Dlog()->IsTicking(); },
              [] { RedrawWindow(DialogDriver::Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); });
  // At the next look, once the dialog's loop has waited for a message: what a window paints
  // reaches the display when its thread goes idle, and a shot taken at once showed the rows as
  // they were before.
  driver.Then("the paint on the display", [] { return true; }, [&] {
    UIShot shot = UITakeShot(List()->GetWindow());
    ASSERT_TRUE(shot.mBitmap);
    std::vector<COS_TreeListNode*> rows;
    for (COS_TreeListNode* row : Rows()) {
      rows.push_back(row);
      for (COS_TreeListNode* child : Rows(row)) rows.push_back(child);
    }
    ASSERT_GE(rows.size(), 5u);  // three pictures, two of them with candidates
    for (COS_TreeListNode* row : rows) EXPECT_TRUE(CheckBoxOnDisplay(shot, row)) << TestUTF8(Cell(row, D::kColName));
    SetWindowPos(DialogDriver::Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
}

// A check box toggled while the machine is not idle is undone at once.
TEST_F(MainDialogTest, ChecksAreRefusedUntilTheSearchIsOver) {
  Save();
  DialogDriver driver;
  COS_TreeListNode* photo = nullptr;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    photo = RowNamed(kPhotoRow);
    // The check boxes are hidden until the search ends: ask the list directly.
    int32 value = 1;
    EXPECT_EQ(DialogDriver::Dlog()->WAPListQuery(kQueryChecked, List(), nullptr, photo, nullptr, 0, &value, nullptr), 0);
    DialogDriver::Press(D::kSearchBtn);
  });
  driver.Then("searching", [] { return DialogDriver::State() == C::kDiskSearch || Idle(C::kSearchDone); }, [&] {
    intptr_t value = 1;
    if (DialogDriver::State() == C::kDiskSearch) {
      EXPECT_EQ(DialogDriver::Dlog()->WAPListQuery(kQueryChecked, List(), nullptr, photo, nullptr, 0, &value, nullptr), 1);
      EXPECT_EQ(value, 0);
    }
  });
  driver.Then("idle", [] { return Idle(C::kSearchDone); }, [] { DialogDriver::Close(); });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
}

// A folder that is not there and a relink the host refuses: both are told, and the dialog stays
// open after the assignment, its rows saying which picture was relinked and which failed (every
// row said "missing" still) and its Information box keeping the count of the files found (it
// went). Then changed settings of kind 2 drop the candidates, keep the frames.
TEST_F(MainDialogTest, AMissingFolderAndAFailedRelinkAreToldAndTheDialogStaysOpen) {
  Host().mDocuments[0].mFrames.erase(Host().mDocuments[0].mFrames.begin() + 2);
  Set().AddPath((mRoot + L"\\Gone").c_str(), 1);
  Set().mAutoClose = 1;
  Host().mRefusePlacePath = File("Pics\\logo.png");
  Save();
  DialogDriver driver;
  DWORD pressed = 0;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    pressed = GetTickCount();
    DialogDriver::Press(D::kSearchBtn);
  });
  driver.Then("idle after the search", [] { return Idle(C::kSearchDone); }, [&] {
    EXPECT_TRUE(DialogDriver::Enabled(D::kReassignPicturesBtn));  // what it found can be assigned
    DialogDriver::Press(D::kReassignPicturesBtn);
  });
  driver.Then("idle after the assignment", [] { return Idle(C::kSwapFinished) && !DialogDriver::Dlog()->IsTicking(); }, [&] {
    EXPECT_TRUE(DialogDriver::Window() != nullptr);
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Cell(RowNamed(kPhotoRow), D::kColStatus), L"available");
    EXPECT_EQ(Cell(RowNamed(L"logo.png"), D::kColStatus), L"failed");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(DialogDriver::Window(), D::kNumFound)));
    RedrawWindow(DialogDriver::Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UISaveShot(UITakeShot(DialogDriver::Window()), "pixtrovardlog_relink_failed");
    DialogDriver::Dlog()->ApplyChangedSettings(2);
  });
  driver.Then("idle after the folder check", [&] { return Idle(C::kBoxScanDone); }, [&] {
    EXPECT_EQ(Rows().size(), 2u);  // the frames are kept
    for (COS_TreeListNode* row : Rows()) EXPECT_EQ(Rows(row).size(), 0u);
    EXPECT_EQ(Cell(RowNamed(kPhotoRow), D::kColCount), L"0");
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  ASSERT_EQ(driver.mMessages.size(), 2u);
  EXPECT_EQ(driver.mMessages[0], "1 folder(s) could not be searched.");
  EXPECT_EQ(driver.mMessages[1], "1 of 3 frames could not be relinked.");
  EXPECT_EQ(Link(101), File("Pics\\Sub\\photo.tif"));
  EXPECT_EQ(Link(102), File("Old\\logo.png"));
}

// 300 frames of one picture on a host that takes 10 ms a relink: the assignment relinks for a
// tick's time each tick, so it runs for seconds, and can be stopped.
TEST_F(MainDialogTest, StoppingTheAssignmentLeavesTheRestOfTheFrames) {
  for (int32 uid = 1000; uid < 1300; ++uid) Frame(Host().mDocuments[0], uid, L"Old\\photo.tif");
  Save();
  Host().mPlaceMs = 10;
  DialogDriver driver;
  DWORD pressed = 0;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [] { DialogDriver::Press(D::kSearchBtn); });
  driver.Then("idle after the search", [] { return Idle(C::kSearchDone); }, [&] {
    pressed = GetTickCount();
    DialogDriver::Press(D::kReassignPicturesBtn);
  });
  driver.Then("relinking", After(pressed, 1200, [] { return InState(C::kSwap); }), [] { DialogDriver::Press(D::kSearchBtn); });
  driver.Then("stopped", [] { return Idle(C::kSwapFinished); }, [] { DialogDriver::Close(); });
  ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
  int32 relinked = 0;
  for (int32 uid = 1000; uid < 1300; ++uid) relinked += Link(uid) != File("Old\\photo.tif");
  EXPECT_GT(relinked, 0);
  EXPECT_LT(relinked, 300);
}

// 2 x 10^4 frames of one picture: the frames to relink are counted in the assignment's first
// ticks. Stop meanwhile ends the assignment before any frame is relinked; Assign again counts
// anew and relinks every frame.
TEST_F(MainDialogTest, StopWhileTheFramesToRelinkAreCountedRelinksNothing) {
  const int32 kFirst = 1000, kFrames = 20000;
  for (int32 uid = kFirst; uid < kFirst + kFrames; ++uid) Frame(Host().mDocuments[0], uid, L"Old\\photo.tif");
  Save();
  auto relinked = [&] {
    int32 count = 0;
    for (int32 uid = kFirst; uid < kFirst + kFrames; ++uid) count += Link(uid) != File("Old\\photo.tif");
    return count;
  };
  DialogDriver driver;
  DWORD pressed = 0;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    pressed = GetTickCount();
    DialogDriver::Press(D::kSearchBtn);
  });
  driver.Then("idle after the search", After(pressed, 1200, [] { return Idle(C::kSearchDone); }),
              [] { DialogDriver::Press(D::kReassignPicturesBtn); });
  driver.Then("counting", [] { return InState(C::kStartSwap); }, [] { DialogDriver::Press(D::kSearchBtn); });
  driver.Then("stopped", [] { return Idle(C::kSwapFinished); }, [&] {
    EXPECT_EQ(relinked(), 0);
    DialogDriver::Press(D::kReassignPicturesBtn);
  });
  ASSERT_TRUE(driver.Run(mApp, 120000)) << driver.Failure();
  EXPECT_EQ(relinked(), kFrames);
}

// The settings dialog opened from the main dialog's button after a search, one change made on a
// page and closed; a frame added to the document meanwhile shows whether the frames were scanned
// again. Nothing saved or nothing stale: rows and candidates stay. Frames stale: the new frame
// is listed. Search results stale: the candidates go, the frames stay and Start searches again.
TEST_F(MainDialogTest, WhatTheSettingsDialogSavedDecidesWhatTheMainDialogRedoes) {
  struct Case {
    const char* mName;
    int32 mPageButton, mPage, mItem;  // the page button and the box clicked on that page; 0: none
    int16 CPrefSettings::*mValue;     // the value of that box
    bool mSayNo;
    int32 mPhase;                     // where the main dialog settles
    size_t mRows, mPhotoCandidates;
    bool mAsked;
  };
  const Case cases[] = {
      {"nothing changed", 0, 0, 0, nullptr, false, C::kSearchDone, 3, 2, false},
      {"master pages, answered No", CPrefWap::kDocCfgViewBtn, CPixtrovarMain::kDocCfgPage,
       CDocCfgTab::kUseMasterPages, &CPrefSettings::mUseMasterPages, true, C::kSearchDone, 3, 2, true},
      {"master pages: frames stale", CPrefWap::kDocCfgViewBtn, CPixtrovarMain::kDocCfgPage,
       CDocCfgTab::kUseMasterPages, &CPrefSettings::mUseMasterPages, false, C::kBoxScanDone, 4, 0, true},
      {"newest file: search results stale", CPrefWap::kAutomatisationCfgViewBtn, CPixtrovarMain::kAutomationCfgPage,
       CAutomatisationCfgTab::kUseLastModified_Chk, &CPrefSettings::mUseLastModified, false, C::kBoxScanDone, 3, 0, true},
      {"ask before assigning: nothing stale", CPrefWap::kMiscCfgViewBtn, CPixtrovarMain::kMiscCfgPage,
       CMiscCfgTab::kAskAssign, &CPrefSettings::mAskAssign, false, C::kSearchDone, 3, 2, true},
  };
  Set().mShowPictureInformation = 1;
  Set().mShowPicturePreview = 0;
  Save();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    Host().mDocuments[0].mFrames.resize(4);
    const int16 before = c.mValue ? Set().*c.mValue : 0;
    DialogDriver driver;
    driver.mSayNo = c.mSayNo;
    auto settings = [] { return UIDialogWindow(CPixtrovarMain::kPrefDlog); };
    auto page = [&c] { return UIDialogWindow(c.mPage); };
    driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [] { DialogDriver::Press(D::kSearchBtn); });
    driver.Then("idle after the search", [] { return Idle(C::kSearchDone); }, [&] {
      ASSERT_EQ(Rows(RowNamed(kPhotoRow)).size(), 2u);
      Frame(Host().mDocuments[0], 105, L"Old\added.jpg");
      DialogDriver::Press(D::kEditCfgBtn);
    });
    driver.Then("the settings dialog", [&] { return settings() && IsWindowVisible(settings()); }, [&] {
      if (c.mPageButton) UIClick(settings(), c.mPageButton);
    });
    driver.Then("its page", [&] { return !c.mPage || (page() && IsWindowVisible(page())); }, [&] {
      if (c.mItem) UIClick(page(), c.mItem);
      PostMessageW(settings(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the save question comes outside this step
    });
    driver.Then("the settings dialog closed", [&] { return settings() == nullptr; });
    driver.Then("settled", [&] { return Idle(c.mPhase); }, [&] {
      EXPECT_EQ(Rows().size(), c.mRows);
      EXPECT_EQ(Rows(RowNamed(kPhotoRow)).size(), c.mPhotoCandidates);
      EXPECT_TRUE(DialogDriver::Enabled(D::kSearchBtn));
      DialogDriver::Close();
    });
    ASSERT_TRUE(driver.Run(mApp, 30000)) << driver.Failure();
    size_t questions = 0;
    for (const std::string& m : driver.mMessages) questions += m == "Do you want to save the actual set?";
    EXPECT_EQ(questions > 0, c.mAsked);
    if (c.mValue) {
      EXPECT_EQ(Set().*c.mValue != before, !c.mSayNo);
    }
  }
}
