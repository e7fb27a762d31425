// The main dialog on a document of 2,000 missing pictures and a tree of 10^5 files: stopping and
// closing in each phase, the rescan after changed settings, and the responsiveness of the disk
// search, measured from the times this thread retrieved its messages: Stop, another timer of the
// thread and code that pumps messages until none is left all get through while it searches.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <cwchar>
#include <vector>

#include "DialogDriver.h"
#include "PixtrovarStage.h"
#include "UITestKit.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UnixSide.h"

namespace {

typedef CDlogControl C;
typedef CPixtrovarDlog D;
const int32 kPictures = 2000;
// The search's folders: the tree, listed this often. A calm machine walks a copy in well under a
// second from the file cache: the search must outlast the test's two seconds before its Stop.
const int32 kTreeCopies = 16;

bool FolderExists(const std::string& fPath) {
  DWORD attributes = GetFileAttributesA(fPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int32 RowCount() { return DialogDriver::Dlog()->PictureList()->GetRowCount(); }
bool Idle(int32 fPhase) {
  return DialogDriver::State() == C::kIdle && DialogDriver::Dlog()->Control().GetSecondaryState() == fPhase;
}
bool InState(int32 fState) { return DialogDriver::State() == fState; }

long gOtherTimerTicks = 0;
void CALLBACK CountOtherTimer(HWND, UINT, UINT_PTR, DWORD) { ++gOtherTimerTicks; }

// Pumps this thread's messages until none is left, as idle code does: the milliseconds that took,
// or -1 when the queue had not run empty after fLimitMs.
double DrainQueue(DWORD fLimitMs) {
  DWORD start = GetTickCount();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (GetTickCount() - start > fLimitMs) return -1;
  }
  return GetTickCount() - start;
}

// What one stopped search measured.
struct SearchTimes {
  double stopHandled = -1, drained = -1;
  long otherTimerTicks = 0;
};

// Whether the list shows the row (the one partly shown at its foot included).
bool InSight(COS_TreeListNode* fRow) {
  COS_DlogItem_Uni_TreeList* list = DialogDriver::Dlog()->PictureList();
  int32 top = static_cast<int32>(SendMessageW(list->GetWindow(), LVM_GETTOPINDEX, 0, 0));
  int32 shown = static_cast<int32>(SendMessageW(list->GetWindow(), LVM_GETCOUNTPERPAGE, 0, 0));
  int32 index = list->ViewIndexOf(fRow);
  return index >= top && index <= top + shown;
}

// The picture rows (fInSight: of those the list shows) whose "#" cell is not their picture's
// candidate count, and those above 0.
void CountCells(int32& fWrong, int32& fAboveZero, bool fInSight = false) {
  COS_DlogItem_Uni_TreeList* list = DialogDriver::Dlog()->PictureList();
  std::vector<COS_TreeListNode*> rows;
  list->BeginRows(nullptr, 0);
  while (COS_TreeListNode* row = list->NextRow())
    if (!fInSight || InSight(row)) rows.push_back(row);
  fWrong = fAboveZero = 0;
  for (COS_TreeListNode* row : rows) {
    CWString text;
    list->GetCellTextW(text, row, D::kColCount);
    long shown = std::wcstol(text.Get() ? text.Get() : L"", nullptr, 10);
    fWrong += shown != reinterpret_cast<CPictureArray*>(list->GetRowData(row))->CandidateCount();
    fAboveZero += shown > 0;
  }
}

class BigDialogTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RunUnixCommand("python3 '" PIX_TEST_SOURCE_DIR "/make_tree.py' '" PIX_BIG_TREE_UNIX "'");
    WaitForFile(PIX_BIG_TREE "\\complete", 120000);
  }

  void SetUp() override {
    ASSERT_TRUE(TestFileExists(PIX_BIG_TREE "\\complete"));
    mApp = mSession.Load();
    ASSERT_NE(mApp, nullptr);
    TestDocument doc{1, 20, 1, {{"Layer 1", true, false}}, {}};
    for (int32 i = 0; i < kPictures; ++i) {
      wchar_t link[64];
      swprintf(link, 64, L"Z:\\nowhere\\Old\\pic%04d.jpg", i);
      doc.mFrames.push_back({1000 + i, 1 + i % 20, false, "Layer 1", link, false, 300, 1, 10, 200, 100});
    }
    mSession.mHost.mDocuments.push_back(doc);
    mSession.mHost.mFrontDocument = 1;
    Set().ClearPaths();
    Set().mIgnoreSuffix = 0;
    Set().mShowPicturePreview = 0;
  }
  // fMissing folders that do not exist, then the tree fTreeCopies times (each copy walked again).
  void Folders(int32 fMissing, int32 fTreeCopies = 1) {
    for (int32 i = 0; i < fMissing; ++i) {
      wchar_t folder[64];
      swprintf(folder, 64, L"Z:\\nowhere\\Missing%03d", i);
      Set().AddPath(folder, 1);
    }
    for (int32 i = 0; i < fTreeCopies; ++i) Set().AddPath(TestWideText(PIX_BIG_TREE).c_str(), 1);
    ASSERT_EQ(Set().SaveToSet(Set().mCurSet), 0);
  }
  bool TreeFolderValid() {
    CWString path;
    int32 valid = 0, last = -1;
    for (Set().RewindPaths(); Set().NextPath(path, valid);) last = valid;
    return last == 1;
  }
  std::string Temp(const char* fLeaf) { return std::string(mApp->GetTempFolder().Get()) + "\\" + fLeaf; }
  CPrefSettings& Set() { return mApp->PREFSET; }
  // One search of the tree, stopped and then closed; the times measured from the messages.
  SearchTimes SearchStopAndClose();

  ToolSession mSession;
  CPixtrovarMain* mApp = nullptr;
};

}  // namespace

// Verification stopped: the dialog is idle with a rescan owed, Start/Stop disabled, and the
// folders not reached keep what they were (they were said to be missing, and the frames were
// scanned after it). Rows stopped: the rows so far stay; changed settings of kind 1 check the
// folders again and scan every frame.
TEST_F(BigDialogTest, StoppingTheVerificationTheFrameScanAndTheRowsAndRescanning) {
  Folders(300);
  DialogDriver driver;
  int32 rowsAtStop = 0;
  DWORD firstPress = 0;
  driver.Then("verifying", [] { return InState(C::kVerifyFolder) && DialogDriver::Enabled(D::kSearchBtn); },
              [&] {
                firstPress = GetTickCount();
                DialogDriver::Press(D::kSearchBtn);
              });
  // Kind 1: checked and scanned again; the rows are stopped this time.
  auto rescan = [this] {
    Set().ClearPaths();
    Set().AddPath(TestWideText(PIX_BIG_TREE).c_str(), 1);
    DialogDriver::Dlog()->ApplyChangedSettings(1);
  };
  driver.Then("idle after the stopped check", [] { return Idle(C::kBoxScanDone); }, [&] {
    EXPECT_TRUE(TreeFolderValid());
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(DialogDriver::Dlog()->IsRescanPending());
    EXPECT_FALSE(DialogDriver::Enabled(D::kSearchBtn));
    rescan();
  });
  // The press must land while rows are still to come, and over a second after the first one (a
  // press within the same second is ignored as a double click); a round of rows that ends before
  // both hold is run again.
  driver.Then("adding rows",
              [&] {
                if (Idle(C::kBoxScanDone)) rescan();
                return GetTickCount() - firstPress >= 1200 && InState(C::kAddBoxRows) && RowCount() >= 20 &&
                       RowCount() < kPictures;
              },
              [] { DialogDriver::Press(D::kSearchBtn); });
  driver.Then("stopped", [] { return Idle(C::kBoxScanDone); }, [&] {
    rowsAtStop = RowCount();
    EXPECT_TRUE(TreeFolderValid());
    EXPECT_TRUE(DialogDriver::Dlog()->IsRescanPending());
    EXPECT_FALSE(DialogDriver::Enabled(D::kSearchBtn));
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 90000)) << driver.Failure();
  EXPECT_GE(rowsAtStop, 20);
  EXPECT_LT(rowsAtStop, kPictures);
  EXPECT_EQ(driver.mMessages, std::vector<std::string>());
}

// A press of Stop in a phase of the automatic run, and what it leaves.
struct StopCase {
  const char* phase;
  int32 missingFolders;
  std::function<bool()> inPhase;
  int32 idleAfter;    // the phase the idle dialog shows (its secondary state)
  bool framesListed;  // the frames' rows are there
};

void PrintTo(const StopCase& fCase, std::ostream* fOut) { *fOut << fCase.phase; }

class BigStopTest : public BigDialogTest, public ::testing::WithParamInterface<StopCase> {};

// The candidates the records hold: their rows once every file found is listed.
int32 CandidatesFound() {
  COS_DlogItem_Uni_TreeList* list = DialogDriver::Dlog()->PictureList();
  int32 found = 0;
  list->BeginRows(nullptr, 0);
  while (COS_TreeListNode* row = list->NextRow())
    found += reinterpret_cast<CPictureArray*>(list->GetRowData(row))->CandidateCount();
  return found;
}

bool FoundRowsComing() {
  int32 found = DialogDriver::Dlog()->GetRowCounter();
  return InState(C::kFinishSearch) && RowCount() > kPictures && RowCount() < kPictures + found;
}

// Stop leaves the automatic run idle at once with what it found, and the run goes no further:
// during the found files' rows (and the choice, the same state after them) the button used to
// start a new search, a press in the second of the automatic start was ignored as a double click,
// the found files' information was read for seconds after a Stop before the dialog was idle, and a
// stopped check went on to scan and search. Each file's information takes 10 ms here, so the found
// files' rows take seconds.
TEST_P(BigStopTest, StopLeavesTheAutomaticRunIdleWithWhatItFound) {
  const StopCase& c = GetParam();
  Set().mAutoSearchAndAssign = 1;
  Set().mAutoClose = 1;
  Folders(c.missingFolders);
  mSession.mHost.mFileInfoMs = 10;
  DialogDriver driver;
  int32 found = 0;
  driver.Then(c.phase, c.inPhase, [] { DialogDriver::Press(D::kSearchBtn); });
  driver.Then("idle", [] { return !DialogDriver::Dlog()->IsRunning(); }, [&] {
    EXPECT_TRUE(Idle(c.idleAfter)) << DialogDriver::State();
    EXPECT_TRUE(DialogDriver::Enabled(D::kPrefPopup));
    found = CandidatesFound();
  });
  DWORD idleAt = 0;
  driver.Then("every file found listed", [&] { return RowCount() == (c.framesListed ? kPictures + found : 0); },
              [&] { idleAt = GetTickCount(); });
  driver.Then("still idle a second later", [&] { return idleAt && GetTickCount() - idleAt >= 1000; }, [&] {
    EXPECT_TRUE(Idle(c.idleAfter)) << DialogDriver::State();
    EXPECT_EQ(CandidatesFound(), found);
    EXPECT_EQ(RowCount(), c.framesListed ? kPictures + found : 0);
    DialogDriver::Close();
  });
  ASSERT_TRUE(driver.Run(mApp, 90000)) << driver.Failure();
  EXPECT_EQ(driver.mMessages, std::vector<std::string>());
  EXPECT_EQ(mSession.mHost.FindFrame(1000)->mLink, L"Z:\\nowhere\\Old\\pic0000.jpg");  // nothing relinked
  if (!c.framesListed) {
    EXPECT_TRUE(TreeFolderValid());
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachPhase, BigStopTest,
    ::testing::Values(
        StopCase{"the folder check", 300, [] { return InState(C::kVerifyFolder) && DialogDriver::Enabled(D::kSearchBtn); },
                 C::kBoxScanDone, false},
        StopCase{"the search, as the automatic run starts it", 0,
                 [] { return InState(C::kStartDiskSearch) || InState(C::kDiskSearch); }, C::kStartDiskSearch, true},
        StopCase{"the found files' rows", 0, FoundRowsComing, C::kStartDiskSearch, true}));

TEST_F(BigDialogTest, ClosingDuringTheFrameScanEndsTheDialogAndItsFiles) {
  Folders(0);
  DialogDriver driver;
  driver.Then("scanning", [] { return InState(C::kBoxScan); }, [] { DialogDriver::Close(); });
  ASSERT_TRUE(driver.Run(mApp, 60000)) << driver.Failure();
  EXPECT_EQ(DialogDriver::Window(), nullptr);
  EXPECT_FALSE(FolderExists(Temp("TmpFiles")));
  EXPECT_FALSE(FolderExists(Temp("HTML")));
}

// While the disk search walks the tree, Stop is handled, another timer of the thread ticks and the
// queue runs empty now and then (how fast is bench_maindlg's to show, not a test's); the
// "#" cells in sight count the files found so far, also those of rows scrolled into sight, and
// every row's once the files' rows are listed after the stop. A second search, begun once the
// first one's candidate rows are gone, is closed.
SearchTimes BigDialogTest::SearchStopAndClose() {
  Folders(0, kTreeCopies);
  SearchTimes times;
  MessageClock clock;
  DialogDriver driver;
  DWORD pressed = 0;
  double searchFrom = 0, stopPosted = 0;
  int32 foundAtStop = 0;
  UINT_PTR otherTimer = 0;
  driver.Then("idle after the frame scan", [] { return Idle(C::kBoxScanDone); }, [&] {
    pressed = GetTickCount();
    DialogDriver::Press(D::kSearchBtn);
  });
  // The search walks 10^5 files kTreeCopies times, seconds in all. Its second second is measured,
  // after the screenshot.
  driver.Then("a second into the search", [&] { return GetTickCount() - pressed >= 1000; }, [&] {
    ASSERT_TRUE(InState(C::kDiskSearch));
    UIScreenshot("maindlg_during_search", DialogDriver::Window());
    // The rows outgrow the list: the vertical bar shows, and the columns still fit beside it.
    LONG listStyle = GetWindowLongW(DialogDriver::Dlog()->PictureList()->GetWindow(), GWL_STYLE);
    EXPECT_TRUE(listStyle & WS_VSCROLL);
    EXPECT_FALSE(listStyle & WS_HSCROLL);
    int32 wrong = 0, aboveZero = 0;
    CountCells(wrong, aboveZero, true);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(aboveZero, 0);
    // The last row out of sight whose picture has been found is scrolled into sight.
    COS_DlogItem_Uni_TreeList* list = DialogDriver::Dlog()->PictureList();
    COS_TreeListNode* found = nullptr;
    list->BeginRows(nullptr, 0);
    while (COS_TreeListNode* row = list->NextRow())
      if (!InSight(row) && reinterpret_cast<CPictureArray*>(list->GetRowData(row))->CandidateCount() > 0) found = row;
    ASSERT_NE(found, nullptr);
    list->EnsureRowVisible(found);
  });
  driver.Then("the rows scrolled into sight counted", [] {
    int32 wrong = 0, aboveZero = 0;
    CountCells(wrong, aboveZero, true);
    return wrong == 0 && aboveZero > 0;
  }, [&] {
    gOtherTimerTicks = 0;
    otherTimer = SetTimer(nullptr, 0, 10, CountOtherTimer);
    searchFrom = clock.Now();
  });
  driver.Then("a second measured", [&] { return clock.Now() - searchFrom >= 1000; }, [&] {
    KillTimer(nullptr, otherTimer);
    times.otherTimerTicks = gOtherTimerTicks;
    times.drained = DrainQueue(10000);
    ASSERT_TRUE(InState(C::kDiskSearch));
    stopPosted = clock.Now();
    DialogDriver::Press(D::kSearchBtn);
  });
  driver.Then("stopped", [] { return DialogDriver::State() == C::kIdle; }, [&] {
    foundAtStop = DialogDriver::Dlog()->GetRowCounter();
    EXPECT_FALSE(DialogDriver::Enabled(D::kReassignPicturesBtn));
  });
  // The rows of the files found come in one batch after the search.
  driver.Then("the files found listed", [&] { return RowCount() == kPictures + foundAtStop; }, [&] {
    int32 wrong = 0, aboveZero = 0;
    CountCells(wrong, aboveZero);
    EXPECT_EQ(wrong, 0);
    pressed = GetTickCount();
  });
  driver.Then("a second later", [&] { return GetTickCount() - pressed >= 1200; }, [] { DialogDriver::Press(D::kSearchBtn); });
  // The last search's candidate rows are gone before the new search starts (taken out over ticks),
  // and every picture's "#" cell in sight counts the new search's files.
  driver.Then("searching again", [] { return InState(C::kDiskSearch); }, [] {
    EXPECT_EQ(RowCount(), kPictures);
    int32 wrong = 0, aboveZero = 0;
    CountCells(wrong, aboveZero, true);
    EXPECT_EQ(wrong, 0);
    DialogDriver::Close();
  });
  if (!driver.Run(mApp, 90000)) {
    ADD_FAILURE() << driver.Failure();
    return times;
  }
  EXPECT_GT(foundAtStop, 0);
  EXPECT_FALSE(FolderExists(Temp("TmpFiles")));

  // A tick is the time from the retrieval of its timer message to the next retrieval; only ticks
  // that ended before the test posted Stop count. The figures are printed for a person to read:
  // on a loaded machine they hold the waits for a processor.
  HWND dialog = nullptr;
  double stopHandled = -1, longestTick = 0, longestWall = 0;
  int32 ticks = 0, wallOver = 0;
  for (size_t i = 0; i + 1 < clock.mEntries.size(); ++i) {
    const MessageClock::Entry& e = clock.mEntries[i];
    const MessageClock::Entry& next = clock.mEntries[i + 1];
    if (e.message == WM_TIMER && e.wParam == CDlogControl::kStepTimer && e.window) dialog = e.window;
    bool inSearch = e.ms >= searchFrom && next.ms < stopPosted;
    if (inSearch && e.message == WM_TIMER && e.window == dialog && dialog) {
      ++ticks;
      wallOver += next.ms - e.ms > 50.0;
      longestTick = std::max(longestTick, next.cpuMs - e.cpuMs);
      longestWall = std::max(longestWall, next.ms - e.ms);
    }
    if (stopHandled < 0 && e.ms >= stopPosted && e.message == WM_COMMAND && LOWORD(e.wParam) == D::kSearchBtn)
      stopHandled = clock.mEntries[i + 1].ms - stopPosted;
  }
  std::printf("stop handled after %.1f ms; of %d search ticks the longest took %.1f ms of processor time; "
              "longest wall time %.1f ms, %d ticks over 50 ms; another 10 ms timer ticked %ld times in a second; "
              "the queue ran empty after %.0f ms\n", stopHandled, static_cast<int>(ticks), longestTick, longestWall,
              static_cast<int>(wallOver), times.otherTimerTicks, times.drained);
  times.stopHandled = stopHandled;
  return times;
}

// Unloaded, about 40 of the other timer's ticks come in the second (the step ticks take turns
// with them); the ticks leave the queue empty every 250 ms, so a pump until none is left ends.
// The longest tick and the time Stop took are bench_maindlg's figures: under load a test of
// them fails for the load, not for the dialog.
TEST_F(BigDialogTest, StopAnotherTimerAndIdleCodeGetThroughTheDiskSearch) {
  SearchTimes times = SearchStopAndClose();
  EXPECT_GE(times.stopHandled, 0) << "Stop was never handled";
  EXPECT_GT(times.otherTimerTicks, 0);
  EXPECT_GE(times.drained, 0) << "the queue never ran empty";
}
