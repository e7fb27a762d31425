#pragma once
// Real files in a real temporary folder for tests: each TestTempDir is a fresh folder under
// the Wine prefix's %TEMP%, removed with everything in it when the object goes.
#include <string>
#include <vector>

class TestTempDir {
public:
  TestTempDir();
  ~TestTempDir();
  TestTempDir(const TestTempDir&) = delete;
  TestTempDir& operator=(const TestTempDir&) = delete;

  const std::string& Path() const { return mPath; }              // Windows path, no trailing '\'
  std::string File(const std::string& leaf) const;                // Path() + "\" + leaf

private:
  std::string mPath;
};

// A fresh folder that is the process's temporary folder (TMP and TEMP, and so a loaded
// module's) while it lives; the earlier values come back at the end.
class ModuleTempFolder {
public:
  ModuleTempFolder();
  ~ModuleTempFolder();
  ModuleTempFolder(const ModuleTempFolder&) = delete;
  ModuleTempFolder& operator=(const ModuleTempFolder&) = delete;
  const std::string& Path() const { return mDir.Path(); }

private:
  std::string mOldTmp, mOldTemp;
  TestTempDir mDir;
};

// The helpers below take narrow (code page 1252) Windows paths of any length: they reach the
// system through the wide calls with the long-path prefix, independently of the framework's own.
std::wstring TestWideText(const std::string& text);  // code page 1252 to UTF-16
std::wstring TestLongPathW(const std::string& path);
// Makes root (when missing) and folders below it, named with non-ASCII letters, until the path is at least minLength
// characters long; answers the deepest folder ("" when one cannot be made).
std::string TestMakeDeepFolder(const std::string& root, size_t minLength);
bool TestWriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
bool TestWriteText(const std::string& path, const std::string& text);
std::vector<unsigned char> TestReadFile(const std::string& path);  // empty when missing
bool TestFileExists(const std::string& path);
// The same for a path of any letters (Cyrillic, CJK), and UTF-8 text to UTF-16.
std::wstring TestWideUTF8(const std::string& utf8);
std::string TestUTF8(const std::wstring& wide);
bool TestWriteTextW(const std::wstring& path, const std::string& text);
std::string TestReadTextW(const std::wstring& path);  // empty when missing
// A file's or a folder's time of change set hoursAgo hours back.
bool TestSetHoursAgo(const std::wstring& path, int hoursAgo);
void TestRemoveTree(const std::string& path);
