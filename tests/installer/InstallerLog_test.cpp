// The installer's structured log: its configuration in the temporary folder, its fixed file,
// and its own columns with every field at full length.
#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "UInstallerMain.h"
#include "UZFKLog.h"

namespace {

// A newline closes an entry and a carriage return is dropped, so "a\r\nb\r\n" gives {"a", "b"}.
// Only the one empty entry after a final newline is removed. Blank lines elsewhere stay, because
// the tests find the header by its index; an empty file gives no lines.
std::vector<std::string> Lines(const std::string& fPath) {
  std::vector<unsigned char> bytes = TestReadFile(fPath);
  std::vector<std::string> lines(1);
  for (unsigned char c : bytes) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += static_cast<char>(c);
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Empty fields are kept, also at the end: "a\t\t" gives three fields. A log line with no text
// therefore still counts eight.
std::vector<std::string> Fields(const std::string& fLine) {
  std::vector<std::string> fields(1);
  for (char c : fLine) {
    if (c == '\t') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

const char* const kActive = "[output]\nactive=Yes\nmodus=debug\nfile=:TEMP:ELSEWHERE.csv\n[sourcetype]\ndefault=yes\n";

// The session is declared last and also reset in TearDown, so the application object goes before
// the temporary folders it points to. A test may reset it earlier; the second reset then does
// nothing.
struct InstallerLogTest : public ::testing::Test {
  void SetUp() override {
    session.reset(new InstallerSession(folders));
    session->App().GetTempFolder().Assign(temp.Path().c_str());
    session->App().GetPrefFolder().Assign(prefs.Path().c_str());
  }
  void TearDown() override { session.reset(); }
  int16 Configure() { return session->App().InitLogging(static_cast<int32>(0x80000000)); }

  InstallerFolders folders;
  TestTempDir temp, prefs;
  std::unique_ptr<InstallerSession> session;
};

}  // namespace

TEST_F(InstallerLogTest, AConfigurationInThePreferenceFolderIsIgnored) {
  TestWriteText(prefs.File("LOGGING.config"), kActive);
  Configure();
  EXPECT_FALSE(ZFK_IsLogOn());
  EXPECT_FALSE(TestFileExists(temp.File("LOGGING.csv")));
}

// Sixty characters of file name and a seven-digit line number would show any cut or fixed-width
// column. The text with tab, carriage return and line feed must come back as visible escapes, or
// it would split the record into more fields and lines.
TEST_F(InstallerLogTest, LinesCarryTheInstallersColumnsAtFullLength) {
  TestWriteText(temp.File("LOGGING.config"), kActive);
  ASSERT_EQ(0, Configure());
  ASSERT_TRUE(ZFK_IsLogOn());
  const std::string file(60, 'f');
  ZFK_Log(kLogMethodEntry, kLogSrcDefault, file.c_str(), 1234567, "CInstallerMain::Start", "");
  ZFK_Log(kLogText, kLogSrcDefault, "UInstallerMain.cpp", 7, "Step", "one\ttwo\r\nthree");
  ZFK_Log(kLogMethodLeave, kLogSrcDefault, file.c_str(), 9, "CInstallerMain::Start", "");
  session.reset();  // the log is complete once the installer has ended

  EXPECT_FALSE(TestFileExists(temp.File("ELSEWHERE.csv")));  // the file's place is fixed
  std::vector<std::string> lines = Lines(temp.File("LOGGING.csv"));
  // Nine lines are the least possible: four blank ones, the header, the opening line and the three
  // entries logged above.
  ASSERT_GT(lines.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ("", lines[i]);
  EXPECT_EQ("LEVEL\tTIME\tINFOTAG\tPROCESS\tFILE\tLINE\tMETHODE/FUNCTION\tINFOTEXT", lines[4]);
  std::vector<std::string> opening = Fields(lines[5]);
  ASSERT_EQ(8u, opening.size()) << lines[5];
  EXPECT_EQ("??", opening[2]);
  EXPECT_EQ("Installer", opening[3]);

  struct Expected {
    // "Step" is logged between the entry and the leave of a method, hence the two leading spaces
    // expected in its method column.
    const char* mTag;
    std::string mFile, mLine, mMethod, mText;
  } expected[] = {{">>>>>>", file, "1234567", "CInstallerMain::Start", ""},
                  {"->->->", "UInstallerMain.cpp", "7", "  Step", "one\\ttwo\\r\\nthree"},
                  {"<<<<<<", file, "9", "CInstallerMain::Start", ""}};
  // The search starts behind the opening line and passes over whatever the installer logged
  // itself, up to the first entry with line number 1234567.
  size_t at = 6;
  while (at < lines.size() && lines[at].find("\t1234567\t") == std::string::npos) ++at;
  // This guards the three reads in the loop below. If the entry was not found, at equals
  // lines.size() and the check fails, printing the whole log.
  ASSERT_LE(at + 3, lines.size()) << TestReadFile(temp.File("LOGGING.csv")).size() << " bytes:\n" << [&] {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }();
  for (const Expected& e : expected) {
    std::vector<std::string> fields = Fields(lines[at++]);
    ASSERT_EQ(8u, fields.size()) << lines[at - 1];
    EXPECT_EQ("", fields[0]);
    EXPECT_FALSE(fields[1].empty());
    EXPECT_EQ(e.mTag, fields[2]);
    EXPECT_EQ("Installer", fields[3]);
    EXPECT_EQ(e.mFile, fields[4]);
    EXPECT_EQ(e.mLine, fields[5]);
    EXPECT_EQ(e.mMethod, fields[6]);
    EXPECT_EQ(e.mText, fields[7]);
  }
}

TEST_F(InstallerLogTest, ALogFileThatCannotBeOpenedLeavesLoggingOffWithoutOtherNames) {
  TestWriteText(temp.File("LOGGING.config"), kActive);
  CreateDirectoryA(temp.File("LOGGING.csv").c_str(), nullptr);  // a folder holds the name
  Configure();
  EXPECT_FALSE(ZFK_IsLogOn());
  EXPECT_FALSE(TestFileExists(temp.File("LOGGING.csv.0")));
}
