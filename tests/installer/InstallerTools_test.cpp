// The installer's file, path and operating-system tools on real files and programs.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "InstallerTestSupport.h"
#include "UB_LLArray.h"
#include "UComponentDestWap.h"
#include "UInstallData.h"
#include "UInstallerFiles.h"
#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UInstallerOS.h"
#include "UInstallerPages.h"
#include "TestUnixSide.h"
#include "UOS_FileSystem.h"
#include "UString.h"
#include "UWString.h"

namespace {

// Widens byte by byte with no code page conversion, so the result names the same file only while
// the path is plain ASCII. An accented letter would become a different character.
std::wstring Wide(const std::string& fText) { return std::wstring(fText.begin(), fText.end()); }

}  // namespace

TEST(InstallerFiles, VersionResourceOfAProgramAndOfAFileWithout) {
  TestTempDir dir;
  std::wstring stub = Wide(FixturePath("LayoutHostStub.exe"));
  CWString description;
  uint16 major = 0, minor = 0, third = 0, fourth = 0;
  // Outputs the caller doesn't want are passed as null, here the one after the description. The
  // assertion ends the test on failure, since the values below would then still hold their initial
  // zeros.
  ASSERT_EQ(0, ZFK_GetFileVersionInfoW(reinterpret_cast<const uchar16*>(stub.c_str()), &description, nullptr, &major,
                                       &minor, &third, &fourth));
  EXPECT_EQ(6, major);
  EXPECT_EQ(0, minor);
  EXPECT_EQ(352, fourth);
  EXPECT_STREQ("Layout program stand-in", description.GetAnsi());

  TestWriteText(dir.File("plain.exe"), "no version here");
  std::wstring plain = Wide(dir.File("plain.exe"));
  // 77 is a marker: a file without a version resource must give -1 and leave the caller's variable
  // as it was, not set it to zero.
  major = 77;
  EXPECT_EQ(-1, ZFK_GetFileVersionInfoW(reinterpret_cast<const uchar16*>(plain.c_str()), nullptr, nullptr, &major,
                                        nullptr, nullptr, nullptr));
  EXPECT_EQ(77, major);
}

TEST(InstallerFiles, CopySkipsMacIconFilesAndTellsFoldersFromFiles) {
  TestTempDir dir;
  TestWriteText(dir.File("a.txt"), "a");
  const std::wstring a = Wide(dir.File("a.txt")), b = Wide(dir.File("b.txt"));
  // The target comes first and the source second. No file named "Icon" plus carriage return is
  // ever created here, so the skip is decided by the name alone, and it has a result of its own,
  // apart from success.
  EXPECT_EQ(kFileCopySkipped, ZFK_FileCopy(b.c_str(), (Wide(dir.File("Icon")) + L"\r").c_str(), 0));
  EXPECT_FALSE(TestFileExists(dir.File("b.txt")));
  EXPECT_EQ(0, ZFK_FileCopy(b.c_str(), a.c_str(), 0));
  // A last argument of 1 makes an existing target an error. The copy just above has created b.txt,
  // so these two calls can't change places.
  EXPECT_NE(0, ZFK_FileCopy(b.c_str(), a.c_str(), 1));  // exists

  EXPECT_EQ(1, ZFK_FolderExists(dir.Path().c_str()));
  // The same folder with a closing backslash is answered with 0, so callers must strip it before
  // they ask.
  EXPECT_EQ(0, ZFK_FolderExists((dir.Path() + "\\").c_str()));
  // The path kinds are 2 for a folder, 1 for a file and 0 for nothing there; the tree deletion
  // test relies on the 0.
  EXPECT_EQ(2, ZFK_GetPathKind(dir.Path().c_str()));
  EXPECT_EQ(1, ZFK_GetPathKind(dir.File("a.txt").c_str()));
  EXPECT_EQ(0, ZFK_IsExistingFile(dir.Path().c_str()));
  CString text;
  TestWriteText(dir.File("empty.txt"), "");
  // An empty file is reported as -39, not as a successful read of no text, so a caller that
  // accepts empty files must handle that code.
  EXPECT_EQ(-39, ZFK_FileRead(dir.File("empty.txt").c_str(), text));
  EXPECT_EQ(0, text.GetLength());
}

TEST(InstallerFiles, DeletingTreesNeverEmptiesAVolumeRoot) {
  // Four spellings of one root. Comparing the text with "C:\" would catch just the first; the
  // others reach the root through a dot, the long path prefix and a climb out of a folder. The
  // calls name the real drive C of the machine running the test.
  for (const char* root : {"C:\\", "C:\\.\\", "\\\\?\\C:\\", "C:\\Windows\\.."}) {
    SCOPED_TRACE(root);
    EXPECT_EQ(0, ZFK_DeleteFolder(Wide(root)));
  }
  EXPECT_TRUE(TestFileExists("C:\\windows\\system32\\kernel32.dll"));
  TestTempDir dir;
  std::string tree = dir.File("tree");
  CreateDirectoryA(tree.c_str(), nullptr);
  CreateDirectoryA((tree + "\\sub").c_str(), nullptr);
  TestWriteText(tree + "\\sub\\f.txt", "x");
  // Windows won't delete a file while it is read-only, so the tree goes away only if the deletion
  // clears the attribute first.
  SetFileAttributesA((tree + "\\sub\\f.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // Here nonzero means success and 0 refusal or failure, the reverse of ZFK_FileCopy.
  EXPECT_NE(0, ZFK_DeleteFolder(Wide(tree)));
  EXPECT_EQ(0, ZFK_GetPathKind(tree.c_str()));
}

// The installer's deletion of a tree used to go into a folder link and empty what it shows, and
// to delete the file a file link points to (this platform's DeleteFileW removes the target).
TEST(InstallerFiles, DeletingATreeLeavesWhatItsLinksShow) {
  TestTempDir dir;
  // CreateDirectoryA makes one level at a time, so "kept" has to come before "kept\sub".
  for (const char* folder : {"kept", "kept\\sub", "tree"}) CreateDirectoryA(dir.File(folder).c_str(), nullptr);
  TestWriteText(dir.File("kept\\k"), "k");
  TestWriteText(dir.File("kept\\sub\\s"), "s");
  TestWriteText(dir.File("tree\\t"), "t");
  // The link text is relative to the folder that holds the link: from "tree", "../kept" leads to
  // the "kept" folder beside it.
  ASSERT_TRUE(TestMakeUnixLink("../kept", dir.File("tree\\folder-link")));
  ASSERT_TRUE(TestMakeUnixLink("../kept/k", dir.File("tree\\file-link")));
  ZFK_DeleteFolder(Wide(dir.File("tree")));
  // Shows that the deletion really ran. Without this check the two below would also pass if
  // nothing had been deleted.
  EXPECT_FALSE(TestFileExists(dir.File("tree\\t")));
  EXPECT_TRUE(TestFileExists(dir.File("kept\\k")));
  EXPECT_TRUE(TestFileExists(dir.File("kept\\sub\\s")));
}

TEST(InstallerFiles, CountTokens) {
  EXPECT_EQ(3, ZFK_CountTokens("a;b;c", ";", ""));
  // Empty text still counts as one token, so a count of 0 can't be used to recognise it.
  EXPECT_EQ(1, ZFK_CountTokens("", ";", ""));
  EXPECT_EQ(2, ZFK_CountTokens("a;b|c;d", ";", "|"));
}

TEST(InstallerPaths, JoiningSplittingAndRelativePaths) {
  // Exactly one backslash stands at the joint, whether both parts bring one or, with an empty
  // second part, none is needed.
  EXPECT_EQ(L"C:\\Host\\Plug-Ins\\Quenvar", InnwJoinPath(L"C:\\Host\\", L"\\Plug-Ins\\Quenvar"));
  EXPECT_EQ(L"C:\\Temp", InnwJoinPath(L"C:\\Temp", L""));
  std::wstring relative;
  EXPECT_TRUE(InnwRelativePath(L"D:\\Src", L"d:\\src\\sub\\a.dll", relative));
  EXPECT_EQ(L"sub\\a.dll", relative);
  // "D:\Src2" begins with the same letters as "D:\Src", so comparing the prefix is not enough: a
  // backslash must follow it. The next case holds the base folder in the middle of the path, which
  // a plain text search would accept.
  EXPECT_FALSE(InnwRelativePath(L"D:\\Src", L"D:\\Src2\\a.dll", relative));  // not below it
  EXPECT_FALSE(InnwRelativePath(L"D:\\Src", L"E:\\D:\\Src\\a.dll", relative));

  // A destination passes while its depth below the placeholder never drops under zero.
  // "\Plug-Ins\..\Other" goes 1, 0, 1 and passes; "\Plug-Ins\Quenvar" with four climbs goes 2, 1,
  // 0, -1 and fails. Windows drops trailing blanks from names, so ".. " has to count as a climb
  // too. Accepted parts come back as written: "%prog%" keeps its small letters and ".." is not
  // resolved.
  struct Case { const char* text; bool ok; const char* placeholder; const char* rest; };
  const Case cases[] = {
      {"%Prog%\\Plug-Ins\\Quenvar", true, "%Prog%", "\\Plug-Ins\\Quenvar"},
      {"%prog%", true, "%prog%", ""},
      {"%SysTemporary%", true, "%SysTemporary%", ""},
      {"\\Sub\\Folder", true, "", "\\Sub\\Folder"},
      {"%Prog%\\Plug-Ins\\..\\Other", true, "%Prog%", "\\Plug-Ins\\..\\Other"},  // still inside
      // Destinations that leave their folder: climbing out, absolute, a share, a stream.
      {"%Prog%\\..\\..\\X", false, "", ""},
      {"%Prog%\\Plug-Ins\\Quenvar\\..\\..\\..\\..\\X", false, "", ""},
      {"%Prog%\\Plug-Ins\\.. \\..\\X", false, "", ""},
      {"%Prog%\\...\\X", false, "", ""},
      {"%Prog%/../X", false, "", ""},
      {"\\..\\X", false, "", ""},
      {"C:\\Fixed\\Folder", false, "", ""},
      {"%Prog%\\C:\\X", false, "", ""},
      {"\\\\server\\share\\X", false, "", ""},
      {"%Prog%\\a.dll:stream", false, "", ""},
      {"C:\\a\\%Prog%", false, "", ""},
      {"%Unknown%\\x", false, "", ""},
      {"%Prog", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string placeholder, rest;
    ASSERT_EQ(c.ok, InnwSplitDestination(c.text, placeholder, rest));
    if (!c.ok) continue;
    EXPECT_EQ(c.placeholder, placeholder);
    EXPECT_EQ(c.rest, rest);
  }
  // The leading pair marks a network share and must survive; later runs shrink to one backslash.
  EXPECT_EQ(L"\\\\server\\share\\a\\b", InstallerCollapseBackslashes(L"\\\\server\\share\\\\a\\\\b"));
  EXPECT_EQ(L"C:\\a\\b", InstallerCollapseBackslashes(L"C:\\\\a\\\\\\b"));
}

TEST(InstallerOS, ProgramSearchFindsInstalledCopiesByVersionRange) {
  InstallerFolders folders;
  std::string second = folders.Programs() + "\\Copy2";
  CreateDirectoryA(second.c_str(), nullptr);
  // The second copy gives the search two hits in different folders, so stopping at the first would
  // fail the cases that expect 2.
  CopyFileA(folders.HostProgram().c_str(), (second + "\\LayoutHostStub.exe").c_str(), FALSE);
  // Both bounds are inclusive: 6.0.0 to 6.0.0 finds version 6.0.0. The filter matches any part of
  // the name, ignoring case. An empty maximum finds nothing, and neither does 0.1.0 to 9.0.0,
  // although 6.0.0 lies between them.
  struct Case { const char* min; const char* max; const char* filter; size_t found; };
  const Case cases[] = {
      {"6.0.0", "6.9.9", "layouthost", 2}, {"6.0.0", "6.0.0", "Stub", 2}, {"5.0.0", "5.9.9", "LayoutHost", 0},
      {"6.0.1", "7.0.0", "LayoutHost", 0}, {"6.0.0", "", "LayoutHost", 0},  {"0.1.0", "9.0.0", "LayoutHost", 0},
      {"6.0.0", "6.9.9", "OtherName", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.filter);
    std::vector<OS_FoundProgram> found;
    // Finding nothing is reported as -43, not as success with an empty list.
    EXPECT_EQ(c.found ? 0 : -43, OS_FindPrograms(folders.Programs().c_str(), c.filter, c.min, c.max, found));
    ASSERT_EQ(c.found, found.size());
    for (const OS_FoundProgram& program : found) {
      EXPECT_EQ(6, program.mVersion.mMajor);
      EXPECT_EQ(L"Layout program stand-in", program.mDescription);
    }
  }
  CWString rows;
  ASSERT_EQ(0, OS_FindProgramsByVersion("LayoutHost", rows, "6.0.0", "6.9.9", folders.Programs().c_str()));
  std::string text = rows.GetAnsi();
  // A row is version, description and full path, separated by tabs and ended by a carriage return.
  // Searching for the one row keeps the test independent of the order in which the two copies are
  // found.
  EXPECT_NE(std::string::npos, text.find("6.0.0\tLayout program stand-in\t" + folders.HostProgram() + "\r"));
}

TEST(InstallerOS, WindowsVersionRangeOfAProduct) {
  // The Windows version is passed in, so the outcome doesn't depend on the machine. Version 10.0
  // against a maximum of 6.1 shows that numbers are compared: as text, "10" would sort before "6".
  struct Case { const char* min; const char* max; int32 major, minor; int16 ok; const char* message; };
  const Case cases[] = {
      {"", "5.0", 5, 1, 0, "Product does not run above Windows 5.0"},
      {"5.1", "", 5, 1, 1, ""},
      {"5.1", "", 5, 0, 0, "Product requires Windows 5.1!"},
      {"5.1", "6.1", 6, 1, 1, ""},
      {"5.1", "6.1", 10, 0, 0, "Product does not run above Windows 6.1"},
      {"", "", 10, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + ".." + c.max);
    CB_LLArray product;
    // An empty limit is left out of the product altogether, so these cases test a missing entry,
    // not an empty one.
    if (*c.min) product.AddCString(kProdMinWindows, c.min);
    if (*c.max) product.AddCString(kProdMaxWindows, c.max);
    CString message;
    EXPECT_EQ(c.ok, InstallerCheckWindowsVersion(&product, c.major, c.minor, message));
    if (!c.ok) {
      EXPECT_STREQ(c.message, message.Get());
    }
  }
}

TEST(InstallerOS, CommandLinesQuoteEveryArgumentSoTheyParseBack) {
  const std::vector<std::vector<std::wstring>> cases = {
      {L"C:\\Program Files\\Host\\setup.exe", L"C:\\Program Files\\Host\\Plug-Ins\\"},
      {L"C:\\p.exe", L"a \"quoted\" word", L"back\\\\slashes\\", L""},
  };
  for (const std::vector<std::wstring>& args : cases) {
    // A closing backslash must be doubled before the final quote, or the parser reads an escaped
    // quote and runs on into the next argument. The empty argument needs its own pair of quotes,
    // or the second case would parse to three arguments instead of four.
    std::wstring line = OS_QuoteCommandLine(args[0], std::vector<std::wstring>(args.begin() + 1, args.end()));
    int count = 0;
    LPWSTR* parsed = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_EQ(static_cast<int>(args.size()), count) << line.size();
    for (int i = 0; i < count; ++i) EXPECT_EQ(args[i], parsed[i]);
    // The array and its strings are one block, so the comparisons have to be finished before it is
    // freed.
    LocalFree(parsed);
  }
}

TEST(InstallerOS, RunProgramAndWaitWithClosedInputExitCodeTimeOutAndAProgramThatCannotStart) {
  TestTempDir dir;
  std::string out = dir.File("probe.txt");
  // The child inherits this process's environment, which is how the stub learns where to write its
  // record.
  SetEnvironmentVariableA("INSTALLPROBE_OUT", out.c_str());
  std::wstring stub = Wide(FixturePath("LayoutHostStub.exe"));
  EXPECT_EQ(0, OS_RunProgramAndWait(OS_QuoteCommandLine(stub, {L"C:\\With Blank\\Folder\\"}), 20000));
  std::vector<unsigned char> bytes = TestReadFile(out);
  EXPECT_EQ("arg:C:\\With Blank\\Folder\\\nstdin:eof\n", std::string(bytes.begin(), bytes.end()));

  SetEnvironmentVariableA("INSTALLPROBE_EXIT", "3");
  DWORD code = 0;
  // The return value says whether the program ran, and the exit code arrives separately: a program
  // ending with 3 still gives 0 here.
  EXPECT_EQ(0, OS_RunCommand(OS_QuoteCommandLine(stub, {}), kRunWait, 20000, &code));
  EXPECT_EQ(3u, code);
  // A null value removes the variable; otherwise the runs below would inherit the exit code.
  SetEnvironmentVariableA("INSTALLPROBE_EXIT", nullptr);

  SetEnvironmentVariableA("INSTALLPROBE_SLEEP", "20000");
  DWORD start = GetTickCount();
  EXPECT_EQ(29012, OS_RunProgramAndWait(OS_QuoteCommandLine(stub, {}), 300));
  // The stub would sleep for 20 seconds and the limit is 300 ms, so returning within 10 shows the
  // wait was cut short. The unsigned difference stays right even if the tick count wraps.
  EXPECT_LT(GetTickCount() - start, 10000u);
  SetEnvironmentVariableA("INSTALLPROBE_SLEEP", nullptr);
  SetEnvironmentVariableA("INSTALLPROBE_OUT", nullptr);

  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OS_RunProgramAndWait(OS_QuoteCommandLine(Wide(dir.File("missing.exe")), {})));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OS_RunCommandCaptureOutput(OS_QuoteCommandLine(Wide(dir.File("missing.exe")), {}), nullptr));
}

// The captured output is the program's own: its arguments arrive as written, whatever the
// command shell of the batch file would do with quotes, "&", "|" and percent signs; the batch
// and output files are gone afterwards. A line the shell would cut is refused unrun.
TEST(InstallerOS, CapturedOutputKeepsQuotesPercentSignsAndShellCharacters) {
  TestTempDir dir;
  CreateInstallerMain(GetModuleHandleW(nullptr));
  // Takes ownership of the object just created, so it is destroyed at the end of the test, before
  // the temporary folder declared above it.
  std::unique_ptr<CInstallerMain> app(InstallerMain());
  // Must come before the first captured run: the batch and output files are then made in this
  // folder, where the checks below look for them.
  app->GetTempFolder().Assign(dir.Path().c_str());
  std::wstring stub = Wide(FixturePath("LayoutHostStub.exe"));
  const std::vector<std::wstring> args = {L"x \"a&b\" y", L"100%", L"%PATH%", L"one|two", L"(^)"};
  CString output;
  // Starts at 7 so that the 0 expected later proves the exit code was written.
  DWORD code = 7;
  ASSERT_EQ(0, OS_RunCommandCaptureOutput(OS_QuoteCommandLine(stub, args), &output, 20000, &code));
  std::string text = output.Get();
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ("arg:x \"a&b\" y\narg:100%\narg:%PATH%\narg:one|two\narg:(^)\n", text);
  EXPECT_EQ(0u, code);
  EXPECT_FALSE(TestFileExists(dir.File("ETStart.Bat")));
  EXPECT_FALSE(TestFileExists(dir.File("ETConsoleOut.txt")));

  // The line break would end the batch line and make "del x" a command of its own. The next call
  // adds a lone quote, which leaves the quoting unbalanced.
  EXPECT_EQ(29007, OS_RunCommandCaptureOutput(OS_QuoteCommandLine(stub, {L"a\r\ndel x"}), &output));
  EXPECT_EQ(29007, OS_RunCommandCaptureOutput(OS_QuoteCommandLine(stub, {}) + L" \"", &output));
  EXPECT_FALSE(TestFileExists(dir.File("ETStart.Bat")));
}

TEST(InstallerOS, SpecialFoldersInWideTextAreTheNarrowOnesForTheSixTokensOnly) {
  for (const char* token : {"%SysApplication%", "%SysUserPreferences%", "%SysPreferences%", "%System%", "%SysVolume%",
                            "%SysTemporary%"}) {
    SCOPED_TRACE(token);
    CString narrow;
    std::wstring wide;
    ASSERT_EQ(0, OS_GetSpecialFolder(narrow, token));
    ASSERT_EQ(0, OS_GetSpecialFolderW(wide, Wide(token).c_str()));
    // Wide() doesn't decode, so this comparison needs special folder paths in plain ASCII.
    EXPECT_EQ(Wide(narrow.Get()), wide);
    // The folder comes without a closing backslash, so whoever appends a name must add one.
    EXPECT_NE(L'\\', wide.back());
  }
  std::wstring wide = L"kept?";
  // Tokens must match whole and in exact case, unlike the placeholders of InnwSplitDestination,
  // where "%prog%" is accepted. A failure also empties the output, so the earlier text doesn't
  // survive.
  for (const wchar_t* token : {L"%systemporary%", L"%System%\\x", L"", L"%Prog%"}) EXPECT_EQ(-43, OS_GetSpecialFolderW(wide, token));
  EXPECT_EQ(L"", wide);
}
