// The structured log writer: configuration, filtering, line columns and dump files; and the
// trace log's indentation and its preference dump.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "TestHost.h"
#include "UB_LLArray.h"
#include "UFile.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"
#include "UnitApp.h"

namespace {

std::string ReadText(const std::string& fPath) {
  std::vector<unsigned char> bytes = TestReadFile(fPath);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& fText) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : fText) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& fLine) {
  std::vector<std::string> fields(1);
  for (char c : fLine) {
    if (c == '\t') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

class LogWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    mApp = new CUnitApp();
    mApp->AddHostApplication(&mHost);
    mApp->SetFolders(mDir.Path().c_str(), mDir.Path().c_str(), mDir.Path().c_str());
    mApp->mWantsLogging = 1;
  }
  void TearDown() override { DestroyUnitApp(mApp); }
  // Writes the configuration, reads it as start-up does and answers the writer.
  COS_ZFKMainLogWriter& Configure(const std::string& fConfig) {
    TestWriteText(mDir.File("LOGGING.config"), fConfig);
    mApp->InitLogging((int32)0x80000000);
    return mApp->GetLogWriter();
  }
  std::vector<std::string> LogLines() { return Lines(ReadText(mDir.File("LOGGING.csv"))); }

  TestTempDir mDir;
  TestHost mHost;
  CUnitApp* mApp = nullptr;
};

}  // namespace

TEST_F(LogWriterTest, ReadsTheConfiguration) {
  struct Case {
    const char* mTab;
    int32 mExpected;
  } tabs[] = {{"0", 2}, {"10", 2}, {"2A", 2}, {"", 2}, {"7", 7}};
  for (const Case& c : tabs) {
    COS_ZFKMainLogWriter& writer =
        Configure(std::string("[OUTPUT]\nACTIVE=NO\nTABSIZE=") + c.mTab + "\nMODUS=info\n[SOURCETYPE]\nFILEIO=YES\n"
                  "USERTYPE1=yes\nDATABASE=YESS\n");
    EXPECT_EQ(writer.GetTabSize(), c.mExpected) << c.mTab;
    EXPECT_EQ(writer.GetMode() & 0xE, kLogModeInfo) << "lower-case values count";
    EXPECT_EQ((uint32)writer.GetSourceMask(), 0x4u | 0x80000000u);
    EXPECT_EQ(writer.IsActive(), 0);
  }
  // A missing file leaves logging off; nothing is read without the negative flag.
  DeleteFileA(mDir.File("LOGGING.config").c_str());
  EXPECT_EQ(mApp->InitLogging((int32)0x80000000), 0);
  EXPECT_EQ(mApp->GetLogWriter().IsActive(), 0);
}

TEST_F(LogWriterTest, WritesHeaderBannersAndColumns) {
  COS_ZFKMainLogWriter& writer =
      Configure("// a comment line\n[OUTPUT]\nACTIVE=YES\nMODUS=DEBUG\nTABSIZE=3\n[SOURCETYPE]\nDEFAULT=YES\n");
  ASSERT_EQ(writer.IsActive(), 1);
  writer.WriteLine(0x8802, "ABCDEFGHIJKLMNOPQRS", 0x2, "C:\\src\\abcdefghijklmnopqrstuvwxyz0123456789.cpp", 1373,
                   "CFoo::Bar", "");
  writer.WriteLine(0x2002, "Host", 0x2, "f.cpp", 90, "CFoo::Bar", "a\tb\nc\rd");
  writer.WriteLine(0x9002, "Host", 0x2, "f.cpp", 91, "CFoo::Bar", "");
  writer.WriteLine(0x9002, "Host", 0x2, "f.cpp", 92, "CFoo::Bar", "");  // indent stays at 0

  std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 9u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i], "");
  EXPECT_EQ(lines[4], "LEVEL\tTIME\tPROCESS\tFILE\tLINE\tINFOTAG\tMETHODE/FUNCTION\tINFOTEXT");
  std::string all = ReadText(mDir.File("LOGGING.csv"));
  EXPECT_NE(all.find("ProductNo [29022902]"), std::string::npos);
  EXPECT_NE(all.find("Interface [1004]"), std::string::npos);
  EXPECT_NE(all.find("Application/Framework Type [8]"), std::string::npos);

  std::vector<std::string> entry = Split(lines[lines.size() - 4]);
  ASSERT_EQ(entry.size(), 8u);
  EXPECT_EQ(entry[2], "...EFGHIJKLMNOPQRS");  // the last 15 characters
  EXPECT_EQ(entry[3], "...abcdefghijklmnopqrstuvwxyz0123456789.cpp");  // the last 40
  EXPECT_EQ(entry[4], ".1373");
  EXPECT_EQ(entry[5], ">>>>>>");
  EXPECT_EQ(entry[6], "CFoo::Bar");

  std::vector<std::string> value = Split(lines[lines.size() - 3]);
  ASSERT_EQ(value.size(), 8u);
  EXPECT_EQ(value[4], "...90");
  EXPECT_EQ(value[5], "-------");
  EXPECT_EQ(value[6], "   CFoo::Bar");  // one tab step in
  EXPECT_EQ(value[7], "a\\tb\\nc\\rd");
  EXPECT_EQ(Split(lines[lines.size() - 2])[6], "CFoo::Bar");
  EXPECT_EQ(Split(lines[lines.size() - 1])[5], "<<<<<<");
  EXPECT_EQ(Split(lines[lines.size() - 1])[6], "CFoo::Bar");
}

TEST_F(LogWriterTest, FiltersByModeLevelAndSource) {
  struct Case {
    const char* mModus;
    int32 mFlags;
    int32 mSource;
    bool mWritten;
  } cases[] = {
      {"ERROR", 0x8002, 0x4, false},  // information of a listed source: not in ERROR mode
      {"ERROR", 0x0402, 0x0, true},   // always-lines are
      {"ERROR", 0x4010, 0x0, true},   // errors are, whatever the source
      {"INFO", 0x8002, 0x4, true},
      {"INFO", 0x8004, 0x4, false},   // detail level only in DEBUG mode
      {"INFO", 0x8002, 0x8, false},   // a source type that is not listed
      {"DEBUG", 0x8004, 0x4, true},
      {"DEBUG", 0x4008, 0x10, true},
  };
  for (const Case& c : cases) {
    DeleteFileA(mDir.File("LOGGING.csv").c_str());
    COS_ZFKMainLogWriter& writer =
        Configure(std::string("[OUTPUT]\nACTIVE=YES\nMODUS=") + c.mModus + "\n[SOURCETYPE]\nFILEIO=YES\n");
    size_t before = LogLines().size();
    writer.WriteLine(c.mFlags, "P", c.mSource, "f.cpp", 1, "M", "the line");
    EXPECT_EQ(LogLines().size() - before, c.mWritten ? 1u : 0u) << c.mModus << " " << std::hex << c.mFlags;
  }
}

TEST_F(LogWriterTest, NumbersDumpFiles) {
  COS_ZFKMainLogWriter& writer =
      Configure("[OUTPUT]\nACTIVE=YES\nMODUS=DEBUG\n[FLAGS]\nDUMP_COS_HANDLE=YES\nDUMP_CB_LLARRAY=YES\n"
                "DUMP_CB_LLARRAY_AS_TEXT=YES\n[SOURCETYPE]\nDEFAULT=YES\n");
  COS_DisposeHandle block("abc", 3);
  EXPECT_EQ(writer.Dump(0x2, "P", 1, &block), 0);
  EXPECT_EQ(ReadText(mDir.File("LOG_VALUE_1.bin")), "abc");
  CB_LLArray tree;
  tree.AddInt32(5, 6);
  EXPECT_EQ(writer.Dump(0x2, "P", 2, &tree), 0);
  EXPECT_TRUE(TestFileExists(mDir.File("LOG_VALUE_2.bin")));
  EXPECT_TRUE(TestFileExists(mDir.File("LOG_VALUE_3.txt")));
  for (int i = 4; i <= 10; ++i) writer.Dump(0x2, "P", 1, &block);
  EXPECT_TRUE(TestFileExists(mDir.File("LOG_VALUE_a.bin")));
  EXPECT_EQ(writer.Dump(0x8, "P", 1, &block), 0);  // a source type that is not listed
  EXPECT_FALSE(TestFileExists(mDir.File("LOG_VALUE_b.bin")));
  EXPECT_NE(ReadText(mDir.File("LOGGING.csv")).find("COS_Handle dump to file: [:TEMP:LOG_VALUE_1.bin]"),
            std::string::npos);
}

namespace {

void Inner() {
  CMethodTrace trace("Inner", nullptr, nullptr, "t.cpp", 2);
  ZFK_TracePrintf("inner line%s", "\r\n");
}

}  // namespace

TEST_F(LogWriterTest, TraceLogIndentsByCallDepth) {
  mApp->ReadXTPref();
  ZFK_InitTraceLogFile();
  EXPECT_FALSE(TestFileExists(mDir.File("ZfkUnitApp_Log.txt")));  // switch off: no file
  mApp->GetPrefChild(kPrefSwitches)->SetInt32(kPrefSwitchTraceLog, 1);
  TestWriteText(mDir.File("ZfkUnitApp_Log.txt"), "old content that must go\r\n");
  ASSERT_EQ(ZFK_InitTraceLogFile(), 0);
  {
    int32 value = 5;
    CMethodTrace trace("Outer", "value", &value, "t.cpp", 1);
    Inner();
  }
  ZFK_TraceDepth = 300;
  ZFK_TracePrintf("deep%s", "\r\n");
  ZFK_TraceDepth = 0;
  ZFK_TracePreferenceFile();
  ZFK_CloseTraceLogFile();

  std::string text = ReadText(mDir.File("ZfkUnitApp_Log.txt"));
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_EQ(text.rfind("INFO: \"Logfile created ", 0), 0u);
  EXPECT_NE(text.find("Operating System Version"), std::string::npos);
  EXPECT_NE(text.find("Folder List"), std::string::npos);
  EXPECT_NE(text.find("Trace XTension and Exception Handling"), std::string::npos);
  EXPECT_NE(text.find("\n [Entry Methode:Outer File: t.cpp Line: 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\n   [Entry Methode:Inner File: t.cpp Line: 2\r\n"), std::string::npos);
  EXPECT_NE(text.find("\n    inner line\r\n"), std::string::npos);
  EXPECT_NE(text.find("\n   Leaving Methode:Inner]\r\n"), std::string::npos);
  EXPECT_NE(text.find("\n Leaving Methode:Outer]  (value=5)\r\n"), std::string::npos);
  EXPECT_NE(text.find("\n" + std::string(256, ' ') + "deep\r\n"), std::string::npos);
  EXPECT_NE(text.find("Preference File of this XTension"), std::string::npos);
}

// The preference dump of the trace log leaves out the database logins.
TEST_F(LogWriterTest, TraceDumpKeepsLoginsOut) {
  mApp->ReadXTPref();
  mApp->GetPrefChild(kPrefSwitches)->SetInt32(kPrefSwitchTraceLog, 1);
  CB_LLArray* login = mApp->GetPrefChild(kPrefDBLogins)->GetOrAddCB_LLArray(10);
  login->SetCStringText(2, "pw-Kq83-secret");
  mApp->GetToolSettings()->SetCStringText(4, "visible-setting");
  ASSERT_EQ(ZFK_InitTraceLogFile(), 0);
  ZFK_TracePreferenceFile();
  ZFK_CloseTraceLogFile();
  std::string text = ReadText(mDir.File("ZfkUnitApp_Log.txt"));
  EXPECT_NE(text.find("visible-setting"), std::string::npos);
  EXPECT_EQ(text.find("pw-Kq83-secret"), std::string::npos);
}

// Regression: a failed write (a full disk) left a cut line and no error, and an unwritable
// folder made the writer try 10,000 file names.
TEST_F(LogWriterTest, AFailedWriteIsReportedOnceAndAnUnwritableFolderEndsTheSearch) {
  mApp->SetCollectErrors(1);
  // Z:\dev\full takes the open and refuses every byte, as a full disk does.
  COS_ZFKMainLogWriter& full = Configure("[OUTPUT]\nACTIVE=YES\nFILE=Z:\\dev\\full\nMODUS=DEBUG\n[SOURCETYPE]\nDEFAULT=YES\n");
  ASSERT_EQ(full.IsActive(), 1);
  EXPECT_NE(full.WriteLine(0x2002, "Host", 0x2, "f.cpp", 1, "CFoo::Bar", "one"), 0);
  EXPECT_NE(full.WriteLine(0x2002, "Host", 0x2, "f.cpp", 2, "CFoo::Bar", "two"), 0);
  EXPECT_EQ(mApp->CountErrors(kZFKErrorKindWarning), 1);

  TestWriteText(mDir.File("afile"), "x");  // a folder path through a file: nothing can be made there
  COS_ZFKMainLogWriter& nowhere =
      Configure("[OUTPUT]\nACTIVE=YES\nFILE=" + mDir.File("afile\\LOGGING.csv") + "\nMODUS=DEBUG\n");
  EXPECT_EQ(nowhere.IsActive(), 1) << "the log goes to its default";
  EXPECT_NE(ReadText(mDir.File("LOGGING.csv")).find("is not used: it could not be opened"), std::string::npos);
  EXPECT_EQ(mApp->CountErrors(kZFKErrorKindWarning), 1);
}

// Regression: FILE with CLEARLOG=YES emptied whatever file it named (the preference file, a
// user's document) and wrote the log there, trying 10,000 names beside it.
TEST_F(LogWriterTest, TheConfiguredFileTakesTheLogOnlyWhenItIsThisLog) {
  TestTempDir other;
  CString pref;
  mApp->GetPrefFilePath(pref);
  const std::string prefPath = pref.Get();
  const std::string oldLog = "\r\n\r\n\r\n\r\nLEVEL\tTIME\tPROCESS\tFILE\tLINE\tINFOTAG\tMETHODE/FUNCTION\tINFOTEXT\r\nold-line\r\n";
  struct Case {
    std::string mFile;    // the FILE value
    std::string mVictim;  // the file it names, written with mContent first (empty: none written)
    std::string mContent;
    const char* mWhy;     // null: the file takes the log
  } cases[] = {
      {":PREF:" + prefPath.substr(prefPath.rfind('\\') + 1), prefPath, "30 search folders", "it is one of the module's own files"},
      {prefPath + ".damaged", prefPath + ".damaged", "", "it is one of the module's own files"},
      {":PREF:LOGGING.CONFIG", "", "", "it is one of the module's own files"},
      {other.File("report.txt"), other.File("report.txt"), "a user's document", "it holds something other than this log"},
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x.csv", "", "", "its path climbs above its root"},
      {"\\\\.\\PHYSICALDRIVE0", "", "", "it names a device"},
      {other.File("COM1.csv"), "", "", "it names a device"},
      {other.File("mine.csv"), other.File("mine.csv"), oldLog, nullptr},
  };
  for (const Case& c : cases) {
    DeleteFileA(mDir.File("LOGGING.csv").c_str());
    if (!c.mVictim.empty() && !c.mContent.empty()) TestWriteText(c.mVictim, c.mContent);
    Configure("[OUTPUT]\nACTIVE=YES\nCLEARLOG=YES\nFILE=" + c.mFile + "\nMODUS=DEBUG\n");
    ASSERT_EQ(mApp->GetLogWriter().IsActive(), 1) << c.mFile;
    mApp->GetLogWriter().Close();
    if (c.mWhy) {
      std::string log = ReadText(mDir.File("LOGGING.csv"));
      EXPECT_NE(log.find(std::string("is not used: ") + c.mWhy), std::string::npos) << c.mFile << "\n" << log;
      if (!c.mContent.empty()) {
        EXPECT_EQ(ReadText(c.mVictim), c.mContent) << c.mFile;
      } else if (!c.mVictim.empty()) {
        EXPECT_EQ(GetFileAttributesA(c.mVictim.c_str()), INVALID_FILE_ATTRIBUTES) << "no file made";
      }
      EXPECT_EQ(GetFileAttributesA((c.mVictim + ".0").c_str()), INVALID_FILE_ATTRIBUTES) << "no numbered names";
    } else {
      std::string log = ReadText(c.mVictim);
      EXPECT_EQ(log.find("old-line"), std::string::npos) << "this log is emptied";
      EXPECT_NE(log.find("ProductNo ["), std::string::npos);
      EXPECT_EQ(GetFileAttributesA(mDir.File("LOGGING.csv").c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
}

namespace {

// The module's layout with a small size limit.
struct SmallLogLayout : COS_LogLayout {
  int64 MaxLogBytes() override { return 4096; }
};

}  // namespace

// Regression: the log had no size limit and grew without end under CLEARLOG=NO. Past its limit
// it is kept as ".old" and started afresh; a file of that name that is no log is left alone.
TEST_F(LogWriterTest, AFullLogIsStartedAfreshBesideTheOldOne) {
  SmallLogLayout layout;
  mApp->GetLogWriter().SetLayout(&layout);
  const std::string old = mDir.File("LOGGING.csv.old");
  for (bool oldIsNoLog : {false, true}) {
    DeleteFileA(mDir.File("LOGGING.csv").c_str());
    DeleteFileA(old.c_str());
    if (oldIsNoLog) TestWriteText(old, "a user's notes");
    COS_ZFKMainLogWriter& writer = Configure("[OUTPUT]\nACTIVE=YES\nMODUS=DEBUG\n[SOURCETYPE]\nDEFAULT=YES\n");
    for (int i = 0; i < 200; ++i) writer.WriteLine(0x2002, "Host", 0x2, "f.cpp", i, "CFoo::Bar", "a line of the log");
    writer.Close();
    std::string log = ReadText(mDir.File("LOGGING.csv"));
    EXPECT_LT(log.size(), 4096u + 200u) << oldIsNoLog;
    EXPECT_EQ(Lines(log).at(4), "LEVEL\tTIME\tPROCESS\tFILE\tLINE\tINFOTAG\tMETHODE/FUNCTION\tINFOTEXT");
    if (oldIsNoLog) {
      EXPECT_EQ(ReadText(old), "a user's notes");
    } else {
      std::string full = ReadText(old);
      EXPECT_GE(full.size(), 4096u);
      EXPECT_EQ(Lines(full).at(4), Lines(log).at(4));
    }
  }
  mApp->GetLogWriter().SetLayout(nullptr);
}

// Regression: a configuration of 16 MiB hung the start (each line's end was replaced by moving
// the whole rest of the text). What lies beyond a configuration's size is not read.
TEST_F(LogWriterTest, AHugeConfigurationIsReadOnlyAsFarAsAConfigurationGoes) {
  std::string config = "[OUTPUT]\nACTIVE=YES\nMODUS=INFO\n[SOURCETYPE]\nFILEIO=YES\n";
  while (config.size() < (16u << 20)) config += "// filler filler filler filler filler filler filler\nX=1\n";
  config += "[SOURCETYPE]\nDATABASE=YES\n";
  COS_ZFKMainLogWriter& writer = Configure(config);
  EXPECT_EQ(writer.IsActive(), 1);
  EXPECT_EQ(writer.GetMode() & 0xE, kLogModeInfo);
  EXPECT_EQ(writer.GetSourceMask(), 0x4) << "the key at the end is not read";
}
