// The engine end to end in the test host, driven call by call as the main dialog drives it: a
// document with frames of every kind, a folder tree of candidate files, the frame scan, the disk
// search with candidate information, the automatic choice under each rule, and the relink.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PixtrovarStage.h"
#include "TestMemory.h"
#include "TestPictures.h"
#include "TestUnixSide.h"
#include "UOS_FileSystem.h"
#include "UPicScanners.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"

namespace {

std::wstring Wide(const std::string& fText) {
  int n = MultiByteToWideChar(CP_ACP, 0, fText.c_str(), -1, nullptr, 0);
  std::wstring wide((size_t)n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, fText.c_str(), -1, &wide[0], n);
  wide.resize((size_t)n - 1);
  return wide;
}

const std::wstring kLongName = std::wstring(70, L'ä') + L"_long";  // over 256 bytes as UTF-8

// The fixture's files: the document's links below Old\ (missing) and Pics\ (present), the
// search folders Gone\ (listed as valid, but not there) and Pics\.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    mApp = mSession.Load();
    ASSERT_NE(mApp, nullptr);
    mScanner.reset(new CPicScanner(&Set()));
    mRoot = Wide(mFiles.Path());
    CreateDirectoryW((mRoot + L"\\Pics").c_str(), nullptr);
    CreateDirectoryW((mRoot + L"\\Pics\\Sub").c_str(), nullptr);
    CreateDirectoryW((mRoot + L"\\Pics\\Sub\\Deeper").c_str(), nullptr);
    std::wstring deep = mRoot + L"\\Pics";
    for (const wchar_t* part : {L"\\Jahrgang 2024 Frühling", L"\\Kunden und Aufträge", L"\\Müller GmbH Katalog"}) {
      deep += part;
      CreateDirectoryW(deep.c_str(), nullptr);
    }
    Picture(L"Pics\\photo.tif", TestPicFormat::Tiff, TestPicPixels::Rgb, 200, 100, 300, 30);
    Picture(L"Pics\\Sub\\photo.tif", TestPicFormat::Tiff, TestPicPixels::Cmyk, 400, 200, 150, 20);
    Picture(L"Pics\\Sub\\Deeper\\photo.png", TestPicFormat::Png, TestPicPixels::Gray, 200, 90, 72, 10);
    Picture(L"Pics\\PHOTO.bmp", TestPicFormat::Bmp, TestPicPixels::Rgb, 40, 20, 96, 5);
    ASSERT_TRUE(TestWriteText(mFiles.File("Pics\\photo"), "not a picture"));  // no suffix
    ASSERT_TRUE(TestSetHoursAgo(mRoot + L"\\Pics\\photo", 40));
    Picture(L"Pics\\modified.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);
    Picture(L"Pics\\intact.png", TestPicFormat::Png, TestPicPixels::Rgb, 30, 30, 72, 1);
    Picture(L"Pics\\pasteboard.gif", TestPicFormat::Gif, TestPicPixels::Indexed, 30, 30, 72, 1);
    Picture(L"Pics\\Grüße.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);
    Picture(deep.substr(mRoot.size() + 1) + L"\\" + kLongName + L".jpg", TestPicFormat::Jpeg, TestPicPixels::Gray, 30, 30, 72, 1);
    for (const wchar_t* name : {L"master.jpg", L"hidden.jpg", L"locked.jpg", L"embedded.jpg"})
      Picture(std::wstring(L"Pics\\") + name, TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);

    TestDocument doc{1, 2, 1, {{"Visible", true, false}, {"Hidden", false, false}, {"Locked", true, true}}, {}};
    auto frame = [&](int32 fUID, int32 fPage, bool fMaster, const char* fLayer, const std::wstring& fLink, bool fEmbedded) {
      doc.mFrames.push_back({fUID, fPage, fMaster, fLayer, fLink.empty() ? L"" : mRoot + L"\\" + fLink, fEmbedded, 300, 1,
                             10, 200, 100});
    };
    frame(101, 1, false, "Visible", L"Old\\photo.tif", false);  // missing
    frame(102, 1, false, "Visible", L"Pics\\modified.jpg", false);
    frame(103, 2, false, "Visible", L"Pics\\intact.png", false);
    frame(104, 1, false, "Visible", L"Old\\embedded.tif", true);
    frame(105, 1, true, "Visible", L"Old\\master.jpg", false);
    frame(106, 1, false, "Hidden", L"Old\\hidden.jpg", false);
    frame(107, 1, false, "Locked", L"Old\\locked.jpg", false);
    frame(108, -1, false, "Visible", L"Old\\pasteboard.jpg", false);
    frame(109, 2, false, "Visible", L"Old\\photo.eps", false);  // the same picture name
    frame(110, 2, false, "Visible", L"", false);                 // empty
    frame(111, 2, false, "Visible", L"Old\\Grüße.tif", false);
    frame(112, 2, false, "Visible", L"Old\\" + kLongName + L".psd", false);
    mSession.mHost.mDocuments.push_back(doc);
    mSession.mHost.mFrontDocument = 1;

    Set().mIgnoreSuffix = 0;  // names are compared without their suffix
    Set().AddPath((mRoot + L"\\Gone").c_str(), 1);
    Set().AddPath((mRoot + L"\\Pics").c_str(), 1);
  }

  void Picture(const std::wstring& fLeaf, TestPicFormat fFormat, TestPicPixels fPixels, unsigned fW, unsigned fH,
               double fDpi, int fHoursAgo) {
    std::string temp = mFiles.File("made.tmp");
    ASSERT_TRUE(TestWritePicture(temp, fFormat, fPixels, fW, fH, fDpi));
    std::wstring path = mRoot + L"\\" + fLeaf;
    ASSERT_TRUE(MoveFileExW(Wide(temp).c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(TestSetHoursAgo(path, fHoursAgo));
  }

  CPrefSettings& Set() { return mApp->PREFSET; }
  std::wstring Leaf(CPictureCandidate* fCandidate) {
    std::wstring path = fCandidate ? fCandidate->Text(CPictureCandidate::kPath) : L"";
    return path.empty() ? L"" : path.substr(path.find(L"\\Pics\\") + 6);
  }
  CPictureArray* Record(const wchar_t* fName) {
    CWString name(fName);
    return mScanner->FindRecord(name);
  }

  // The frame scan as the dialog runs it: every frame, then the information of every record.
  std::vector<std::wstring> ScanFrames() {
    std::vector<std::wstring> shown;
    CPictureArray* record = nullptr;
    EXPECT_EQ(mScanner->StartBoxScan(), 0);
    while (mScanner->NextBox(record)) {}
    EXPECT_EQ(mScanner->BeginCollectInfo(), 0);
    while (mScanner->LoadNextBoxInfo(record))
      if (record) shown.push_back(record->Text(CPictureArray::kLookupName));
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  // The disk search, loading each found file's information as the dialog does.
  int32 Search() {
    EXPECT_EQ(mScanner->StartDiskSearch(), 0);
    CPictureArray* record = nullptr;
    CPictureCandidate* candidate = nullptr;
    int32 found = 0;
    while (mScanner->NextDiskMatch(record, candidate))
      if (record && candidate) {
        // A file the host cannot answer for (no picture) keeps its file data: the search goes on.
        static_cast<void>(record->LoadHDPictureInformation(candidate));
        ++found;
      }
    return found;
  }
  void Choose() {
    CPictureArray* record = nullptr;
    mScanner->RewindRecords();
    while (mScanner->SelectNextCandidate(record)) {}
  }
  // The number of frames whose relink answered a failure.
  int32 Swap() {
    CPictureArray* record = nullptr;
    CPictureCandidate* candidate = nullptr;
    EXPECT_EQ(mScanner->StartSwap(), 0);
    int32 failed = 0;
    while (mScanner->NextSwapBox(record, candidate, 0))
      if (mScanner->SwapPicture(record, candidate) != errNoErr) ++failed;
    return failed;
  }
  CPictureCandidate* CandidateNamed(CPictureArray* fRecord, const std::wstring& fLeaf) {
    for (CPictureCandidate* c = fRecord->FirstCandidate(); c; c = fRecord->NextCandidate(c))
      if (Leaf(c) == fLeaf) return c;
    return nullptr;
  }

  ToolSession mSession;
  CPixtrovarMain* mApp = nullptr;
  TestTempDir mFiles;
  std::wstring mRoot;
  std::unique_ptr<CPicScanner> mScanner;  // made once the module runs: it prepares the preview folder
};

}  // namespace

TEST_F(EngineTest, FindsRecordsAndCandidatesWithTheirInformationAndRelinks) {
  mScanner->SetPrefSet(&Set());
  // Defaults: visible, unlocked layers of document pages, no embedded pictures, case-sensitive.
  EXPECT_EQ(ScanFrames(), std::vector<std::wstring>({L"Grüße", L"intact", L"modified", L"pasteboard", L"photo", kLongName}));
  CPictureArray* photo = Record(L"photo");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->mBoxId, 101);  // the first frame showing it
  EXPECT_EQ(photo->mFrames, 2);   // and photo.eps: its row stands for both
  EXPECT_EQ(Record(L"intact")->mFrames, 1);
  EXPECT_EQ(photo->mStatus, kPicMissing);
  EXPECT_EQ(photo->mFileExist, 0);
  EXPECT_STREQ(photo->Text(CPictureArray::kModel), "RGB");
  EXPECT_EQ(photo->mDPI, 300);
  EXPECT_EQ(std::wstring(photo->Text(CPictureArray::kHeight)), L"16.93");
  EXPECT_STREQ(photo->Text(CPictureArray::kLayerName), "Visible");
  EXPECT_EQ(photo->mPageNum, 1);
  EXPECT_EQ(Record(L"pasteboard")->mPageNum, -1);
  EXPECT_EQ(Record(L"modified")->mFileExist, 1);
  // The host has no preview of a frame and fails the request for one: the record's information,
  // asked for apart from it, stays.
  EXPECT_STREQ(photo->PreviewFile(nullptr), "");
  EXPECT_STREQ(photo->Text(CPictureArray::kModel), "RGB");

  EXPECT_GE(Search(), 9);
  // The folder that is not there is logged, marked and passed; the next folder is searched.
  EXPECT_EQ(mScanner->CountFailedFolders(), 1);
  // Pics and the five folders below it, every file in them; the folder that is not there is none.
  EXPECT_EQ(mScanner->CountSearchedFolders(), 6);
  EXPECT_EQ(mScanner->CountSearchedFiles(), 14);
  Set().RewindPaths();
  CWString folder;
  int32 valid = -1;
  ASSERT_TRUE(Set().NextPath(folder, valid));
  EXPECT_EQ(valid, 0);

  // Upper case does not match a case-sensitive search; the file without suffix does.
  EXPECT_EQ(photo->CandidateCount(), 4);
  EXPECT_EQ(CandidateNamed(photo, L"PHOTO.bmp"), nullptr);
  CPictureCandidate* tif = CandidateNamed(photo, L"photo.tif");
  CPictureCandidate* jpg = CandidateNamed(photo, L"Sub\\photo.tif");
  CPictureCandidate* png = CandidateNamed(photo, L"Sub\\Deeper\\photo.png");
  CPictureCandidate* text = CandidateNamed(photo, L"photo");
  ASSERT_TRUE(tif && jpg && png && text);
  EXPECT_STREQ(tif->Text(CPictureCandidate::kModel), "RGB");
  EXPECT_STREQ(tif->Text(CPictureCandidate::kFormat), "TIFF");
  EXPECT_EQ(tif->Get(CPictureCandidate::kDPI), 300);
  EXPECT_EQ(std::wstring(tif->Text(CPictureCandidate::kHeight)), L"16.93");
  EXPECT_STREQ(jpg->Text(CPictureCandidate::kModel), "CMYK");
  EXPECT_EQ(jpg->Get(CPictureCandidate::kDPI), 150);
  EXPECT_STREQ(png->Text(CPictureCandidate::kModel), "Gray");
  // A file's preview is made when it is first wanted, and once; a file that is no picture has none.
  EXPECT_STREQ(tif->Text(CPictureCandidate::kPreview), "");
  CString preview(photo->PreviewFile(tif));
  EXPECT_TRUE(TestFileExists(preview.Get()));
  EXPECT_STREQ(photo->PreviewFile(tif), preview.Get());
  EXPECT_STREQ(photo->PreviewFile(text), "");
  // The file that is no picture is shown with its path, date and size only.
  EXPECT_STREQ(text->Text(CPictureCandidate::kModel), "");
  EXPECT_STREQ(text->Text(CPictureCandidate::kSize), "13 B");
  EXPECT_STRNE(text->Text(CPictureCandidate::kDate), L"");
  ASSERT_EQ(Record(L"Grüße")->CandidateCount(), 1);
  ASSERT_EQ(Record(kLongName.c_str())->CandidateCount(), 1);
  EXPECT_STREQ(Record(kLongName.c_str())->FirstCandidate()->Text(CPictureCandidate::kModel), "Gray");

  // The newest of each record (no aspect check without information); every frame showing a
  // picture goes to its record's file. The host refuses one file: counted as failed, never as
  // relinked.
  Set().mShowPictureInformation = 0;
  Choose();
  EXPECT_EQ(photo->mCurUsedPic, png);
  CPictureCandidate* intact = Record(L"intact")->mCurUsedPic;
  ASSERT_NE(intact, nullptr);
  mSession.mHost.mRefusePlacePath = intact->Text(CPictureCandidate::kPath);
  EXPECT_EQ(Swap(), 1) << "the refused file is answered as a failure";
  TestHost& host = mSession.mHost;
  EXPECT_EQ(host.FindDocument(1)->mFrames[0].mLink, std::wstring(png->Text(CPictureCandidate::kPath)));
  EXPECT_EQ(host.FindDocument(1)->mFrames[8].mLink, std::wstring(png->Text(CPictureCandidate::kPath)));
  EXPECT_EQ(host.FindDocument(1)->mFrames[2].mLink, mRoot + L"\\Pics\\intact.png");
  EXPECT_EQ(host.FindDocument(1)->mFrames[3].mLink, mRoot + L"\\Old\\embedded.tif");  // not scanned
  EXPECT_EQ(mScanner->CountRelinkFailed(), 1);
  EXPECT_EQ(mScanner->CountRelinked(), host.mPlaceCount);
  EXPECT_EQ(host.mPlaceCount, 6);  // photo twice, modified, pasteboard, Grüße, the long name
}

// A frame whose information the host cannot give is still a lost picture: it keeps its row (with
// the error), is searched for and relinked; before, it vanished from the list without a word.
TEST_F(EngineTest, AFrameWithoutInformationIsListedSearchedAndRelinked) {
  mScanner->SetPrefSet(&Set());
  mSession.mHost.mFailInfoOfFrame = 101;
  EXPECT_EQ(ScanFrames(), std::vector<std::wstring>({L"Grüße", L"intact", L"modified", L"pasteboard", L"photo", kLongName}));
  CPictureArray* photo = Record(L"photo");
  ASSERT_NE(photo, nullptr);
  EXPECT_NE(photo->mInfoError, errNoErr);
  EXPECT_EQ(Record(L"intact")->mInfoError, errNoErr);
  EXPECT_EQ(photo->mDPI, 0);  // nothing the host did not tell
  EXPECT_GE(Search(), 9);
  EXPECT_EQ(photo->CandidateCount(), 4);
  Choose();
  ASSERT_NE(photo->mCurUsedPic, nullptr);
  EXPECT_EQ(Swap(), 0);
  EXPECT_EQ(mSession.mHost.FindFrame(101)->mLink, std::wstring(photo->mCurUsedPic->Text(CPictureCandidate::kPath)));
}

// Which frames make records, by the document switches and the name rules.
TEST_F(EngineTest, TheSwitchesChooseTheFramesAndTheNameRules) {
  mScanner->SetPrefSet(&Set());
  Set().mUseMasterPages = 1;
  Set().mUseProtectedLayer = 1;
  Set().mOnlyVisibleLayer = 0;
  Set().mUseEmbeddedPicts = 1;
  Set().mCaseSensitive = 0;
  std::vector<std::wstring> all = ScanFrames();
  for (const wchar_t* name : {L"embedded", L"hidden", L"locked", L"master"})
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
  EXPECT_EQ(Record(L"master")->mMasterFlag, 1);
  Search();
  EXPECT_NE(CandidateNamed(Record(L"PHOTO"), L"PHOTO.bmp"), nullptr);  // case ignored

  // Intact links make no record when linked pictures are ignored.
  Set().mIgnoreLinkedPictures = 1;
  all = ScanFrames();
  EXPECT_EQ(std::find(all.begin(), all.end(), L"intact"), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), L"modified"), all.end());

  // With the suffix used, photo.tif and photo.eps are two pictures.
  Set().mIgnoreSuffix = 1;
  all = ScanFrames();
  EXPECT_NE(std::find(all.begin(), all.end(), L"photo.tif"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), L"photo.eps"), all.end());
}

// A link back up used to be walked round until the path grew too long: a frame below it was
// relinked to a path running through it 39 times, and the tree was searched some 40 times. A
// subfolder that could not be searched passed unseen, its pictures "not found"; it is counted
// (here it is held open without sharing, which keeps the walk out also as root). Both are named
// in the log; the link used to be passed over without a word.
TEST_F(EngineTest, LinksAreNotFollowedAndUnsearchableSubfoldersAreCounted) {
  // The module logs the tool's lines by a configuration of this test's own.
  ASSERT_TRUE(TestWriteText(mFiles.File("LOGGING.config"), "[OUTPUT]\nACTIVE=YES\nMODUS=DEBUG\n[SOURCETYPE]\nUSERTYPE1=YES\n"));
  struct OwnConfig : COS_LogLayout {
    std::string mPath;
    const char* ConfigPath() override { return mPath.c_str(); }
  };
  static OwnConfig layout;  // lives as long as the module's log writer may ask it
  layout.mPath = mFiles.File("LOGGING.config");
  mApp->GetLogWriter().SetLayout(&layout);
  ASSERT_EQ(mApp->InitLogging((int32)0x80000000), 0);  // read the configuration, as the module's start does
  mScanner->SetPrefSet(&Set());
  ASSERT_TRUE(TestMakeUnixLink("..", mFiles.File("Pics\\Sub\\loop-to-parent")));
  CreateDirectoryW((mRoot + L"\\Pics\\Held").c_str(), nullptr);
  Picture(L"Pics\\Held\\photo.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);
  HANDLE held = CreateFileW((mRoot + L"\\Pics\\Held").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ScanFrames();
  Search();
  CloseHandle(held);
  EXPECT_EQ(mScanner->CountFailedFolders(), 2);    // Gone, and Held below Pics
  EXPECT_EQ(mScanner->CountSearchedFolders(), 6);  // Pics and its five real folders, once each
  EXPECT_EQ(mScanner->CountSearchedFiles(), 14);
  CPictureArray* photo = Record(L"photo");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->CandidateCount(), 4);
  for (CPictureCandidate* c = photo->FirstCandidate(); c; c = photo->NextCandidate(c))
    EXPECT_EQ(Leaf(c).find(L"loop-to-parent"), std::wstring::npos) << Leaf(c);
  CString logFile;
  ZFK_ResolvePath(":TEMP:LOGGING.csv", logFile);
  std::string log = TestReadTextW(Wide(logFile.Get()));
  EXPECT_NE(log.find("Link passed over: " + mFiles.File("Pics\\Sub\\loop-to-parent")), std::string::npos) << log;
  EXPECT_NE(log.find("Folder cannot be walked [" + mFiles.File("Pics\\Held") + "]"), std::string::npos);
}

// The case-insensitive rule used to fold A to Z only: Übersicht.jpg and Фото.jpg found no
// candidate under a set that ignores case, nor did a long name of capital umlauts (keyed by a
// hash of its folded units) find its file. A case-sensitive set stays exact.
TEST_F(EngineTest, IgnoringCaseFoldsEveryLetterAndCaseSensitiveStaysExact) {
  mScanner->SetPrefSet(&Set());
  Picture(L"Pics\\übersicht.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);
  Picture(L"Pics\\фото.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);
  const std::wstring longUpper = std::wstring(70, L'Ä') + L"_LONG";
  std::vector<TestFrame>& frames = mSession.mHost.mDocuments[0].mFrames;
  for (const std::wstring& link : {std::wstring(L"Übersicht.tif"), std::wstring(L"Фото.tif"), longUpper + L".psd"})
    frames.push_back({120 + (int32)frames.size(), 1, false, "Visible", mRoot + L"\\Old\\" + link, false, 300, 1, 10, 200, 100});
  for (int16 sensitive : {0, 1}) {
    Set().mCaseSensitive = sensitive;
    ScanFrames();
    Search();
    for (const wchar_t* name : {L"Übersicht", L"Фото"}) {
      ASSERT_NE(Record(name), nullptr) << name;
      EXPECT_EQ(Record(name)->CandidateCount(), sensitive ? 0 : 1) << name << " case-sensitive " << sensitive;
    }
    ASSERT_NE(Record(longUpper.c_str()), nullptr);
    // Ignoring case, the two long names are one picture, with the one file.
    EXPECT_EQ(Record(longUpper.c_str()) == Record(kLongName.c_str()), !sensitive);
    EXPECT_EQ(Record(longUpper.c_str())->CandidateCount(), sensitive ? 0 : 1);
    EXPECT_EQ(Record(kLongName.c_str())->CandidateCount(), 1);
  }
}

// A frame anchored in a story threaded over two text frames is handed out once with each text
// frame: its row read "(2 frames)" and the swap relinked it twice.
TEST_F(EngineTest, AFrameMetTwiceIsCountedAndRelinkedOnce) {
  mScanner->SetPrefSet(&Set());
  Picture(L"Pics\\inline.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72, 1);
  TestFrame inlineFrame{130, 1, false, "Visible", mRoot + L"\\Old\\inline.jpg", false, 72, 1, 10, 30, 30};
  std::vector<TestFrame>& frames = mSession.mHost.mDocuments[0].mFrames;
  frames = {inlineFrame, inlineFrame};
  frames[1].mPage = 2;
  EXPECT_EQ(ScanFrames(), std::vector<std::wstring>({L"inline"}));
  EXPECT_EQ(Record(L"inline")->mFrames, 1);
  Search();
  Choose();
  ASSERT_NE(Record(L"inline")->mCurUsedPic, nullptr);
  int32 placed = mSession.mHost.mPlaceCount;
  EXPECT_EQ(Swap(), 0);
  EXPECT_EQ(mScanner->CountRelinked(), 1);
  EXPECT_EQ(mSession.mHost.mPlaceCount - placed, 1);
}

// The preselection under each rule, on the record of photo (RGB, 300 dpi, 2:1) and its four
// candidates: photo.tif RGB 300 dpi 2:1 (30 h old), Sub\photo.tif CMYK 150 dpi 2:1 (20 h),
// photo.png Gray 72 dpi 20:9 (10 h), and "photo", no picture (40 h).
TEST_F(EngineTest, PreselectsByEachRule) {
  mScanner->SetPrefSet(&Set());
  ScanFrames();
  Search();
  CPictureArray* photo = Record(L"photo");
  ASSERT_NE(photo, nullptr);
  struct Case {
    const char* mName;
    std::function<void(CPrefSettings&)> mRule;
    const wchar_t* mChosen;  // empty: none
  };
  const Case cases[] = {
      {"newest, then the aspect check drops it", [](CPrefSettings&) {}, L""},
      {"newest without information", [](CPrefSettings& s) { s.mShowPictureInformation = 0; }, L"Sub\\Deeper\\photo.png"},
      {"automatic without information is the newest",
       [](CPrefSettings& s) { s.mAutoAssign = 1; s.mShowPictureInformation = 0; }, L"Sub\\Deeper\\photo.png"},
      {"model CMYK", [](CPrefSettings& s) { s.mAutoAssign = 1; s.mModelRowData = CPrefSettings::kModelCMYK; }, L"Sub\\photo.tif"},
      {"model as the document's", [](CPrefSettings& s) { s.mAutoAssign = 1; s.mModelRowData = CPrefSettings::kModelAsDocument; },
       L"photo.tif"},
      {"model Gray, then the aspect check drops it",
       [](CPrefSettings& s) { s.mAutoAssign = 1; s.mModelRowData = CPrefSettings::kModelGray; }, L""},
      {"at least 200 dpi",
       [](CPrefSettings& s) { s.mAutoAssign = 1; s.mAutoAssignRowData = 1; s.mDPICompareOperatorRowData = 1; s.mDPI = 200; },
       L"photo.tif"},
      {"exactly 150 dpi",
       [](CPrefSettings& s) { s.mAutoAssign = 1; s.mAutoAssignRowData = 1; s.mDPICompareOperatorRowData = 0; s.mDPI = 150; },
       L"Sub\\photo.tif"},
      {"at most 150 dpi, the first found",
       [](CPrefSettings& s) {
         s.mAutoAssign = 1; s.mAutoAssignRowData = 1; s.mDPICompareOperatorRowData = 2; s.mDPI = 100; s.mUseLastModified = 0;
       },
       L""},
      {"as the document's resolution",
       [](CPrefSettings& s) { s.mAutoAssign = 1; s.mAutoAssignRowData = 1; s.mDPICompareOperatorRowData = 3; }, L"photo.tif"},
      {"no resolution qualifies", [](CPrefSettings& s) { s.mAutoAssign = 1; s.mAutoAssignRowData = 1; s.mDPI = 600; }, L""},
  };
  for (const Case& c : cases) {
    Set().SetDefaults();
    Set().mIgnoreSuffix = 0;
    c.mRule(Set());
    photo->SelectCandidate(Set());
    EXPECT_EQ(Leaf(photo->mCurUsedPic), c.mChosen) << c.mName;
  }
}

TEST(PictureTexts, SizesDimensionsAndCodes) {
  const std::pair<int64, const char*> sizes[] = {{0, "0 B"}, {1024, "1 024 B"}, {1025, "1 KB"}, {1048576, "1 024 KB"},
                                                 {5ll << 30, "5 242 880 KB"}};
  for (const auto& s : sizes) {
    CString text;
    CPictureArray::FileSizeText(s.first, text);
    EXPECT_STREQ(text.Get(), s.second) << s.first;
  }
  const std::pair<const wchar_t*, const wchar_t*> dims[] = {{L"12,5 mm", L"12.5"}, {L"3.00 MM", L"3.00"}, {L"7", L"7"},
                                                            {L"1 mm 2 mm", L"1 mm 2"}};
  for (const auto& d : dims) {
    CWString text(d.first);
    CPictureArray::CleanDimension(text);
    EXPECT_EQ(std::wstring(text.Get()), d.second) << d.first;
  }
  CString text;
  CPictureArray::ModelText(2, text);
  EXPECT_STREQ(text.Get(), "CMYK");
  CPictureArray::FormatText(10, text);
  EXPECT_STREQ(text.Get(), "TIFF");
  CPictureArray::FormatText(42, text);
  EXPECT_STREQ(text.Get(), "42");
}

// Regression: a candidate whose path got no memory was made with an empty path, and the engine
// could relink to it. With each allocation failing in turn a candidate is whole or not made.
TEST(PictureTexts, ACandidateIsMadeWholeOrNotAtAll) {
  // Longer than the pool's slots: its block comes from the C library, whose failures are forced.
  const std::wstring path = L"C:\\Bilder\\" + std::wstring(1500, L'p') + L".tif";
  const wchar_t* date = L"12.03.2026 10:15";
  for (long n = 1;; ++n) {
    CPictureArray record(101, 1, 0, 0, 0);
    CPictureCandidate* c = nullptr;
    bool failed = false;
    {
      TestFailingNthMalloc failing(n);
      c = record.AddCandidate(path.c_str(), date);
      failed = failing.Failed();
    }
    if (c) {
      EXPECT_EQ(path, c->Text(CPictureCandidate::kPath)) << n;
      EXPECT_EQ(std::wstring(date), c->Text(CPictureCandidate::kDate)) << n;
    } else {
      EXPECT_TRUE(failed) << n;
      EXPECT_EQ(0, record.CandidateCount()) << n;
    }
    if (!failed) break;
  }
}
