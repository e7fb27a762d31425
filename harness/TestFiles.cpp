/*
 * Makes, reads, ages and removes real files and folders for tests. Narrow paths are widened by
 * TestWideText and given the long-path prefix by TestLongPathW before they reach the system; the
 * functions that take a wide path use it as it stands. Failures show in the result, as false or as
 * something empty, and are not thrown. The two folder classes build on this and clean up in their
 * destructors.
 */
#include "TestFiles.h"

#include <windows.h>

#include <cstdio>

TestTempDir::TestTempDir() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  static unsigned counter = 0;
  for (;;) {
    char name[MAX_PATH];
    // The base already ends in a backslash. In process 312 the first folder is zfktest_312_0, the
    // next zfktest_312_1.
    snprintf(name, sizeof name, "%szfktest_%lu_%u", base, GetCurrentProcessId(), counter++);
    if (CreateDirectoryA(name, nullptr)) { mPath = name; break; }
    // A folder left by an earlier process with the same ID just moves the loop to the next number.
    // Another error would repeat for ever, so it ends the loop with mPath empty.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

TestTempDir::~TestTempDir() {
  // An empty path must not get through: the search pattern would become "\*", the root of the
  // current drive.
  if (!mPath.empty()) TestRemoveTree(mPath);
}

namespace {
std::string Environment(const char* fName) {
  // The empty start value is what an unset variable answers.
  char value[MAX_PATH] = "";
  GetEnvironmentVariableA(fName, value, sizeof value);
  return value;
}
}  // namespace

// The earlier values come back at the end, so the next folder is not made inside a removed one.
ModuleTempFolder::ModuleTempFolder() : mOldTmp(Environment("TMP")), mOldTemp(Environment("TEMP")) {
  // The members are built before this body runs, so both old values are read and the folder is
  // made while the old settings still hold.
  SetEnvironmentVariableA("TMP", mDir.Path().c_str());
  SetEnvironmentVariableA("TEMP", mDir.Path().c_str());
}

ModuleTempFolder::~ModuleTempFolder() {
  // mDir is destroyed after this body, so the variables no longer name the folder when it is
  // removed.
  SetEnvironmentVariableA("TMP", mOldTmp.c_str());
  SetEnvironmentVariableA("TEMP", mOldTemp.c_str());
}

std::string TestTempDir::File(const std::string& leaf) const { return mPath + "\\" + leaf; }

std::wstring TestWideText(const std::string& text) {
  // A code page text never needs more UTF-16 units than it has bytes, so this size is enough; the
  // resize cuts it to the units written.
  std::wstring wide(text.size(), L'\0');
  int units = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), &wide[0], (int)wide.size());
  wide.resize(units > 0 ? units : 0);
  return wide;
}

std::string TestUTF8(const std::wstring& wide) {
  // The first call only measures. Empty or failed input gives 0 and so an empty text.
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &utf8[0], n, nullptr, nullptr);
  return utf8;
}

std::wstring TestLongPathW(const std::string& path) {
  std::wstring wide = TestWideText(path);
  // The prefix lifts the MAX_PATH limit but is valid for absolute paths alone, so "C:\a" gets it
  // and "a\b" stays as it is. Windows does not tidy a prefixed path, so it must use backslashes.
  bool absolute = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
  return absolute ? L"\\\\?\\" + wide : wide;
}

std::string TestMakeDeepFolder(const std::string& root, size_t minLength) {
  std::string path = root;
  CreateDirectoryW(TestLongPathW(root).c_str(), nullptr);
  // A level adds 14 characters: from a root of 20 with minLength 50 the path grows to 34, 48 and
  // 62, three folders.
  for (int level = 0; path.size() < minLength; ++level) {
    char leaf[32];
    snprintf(leaf, sizeof leaf, "\\Ordner_\xe4\xf6\xfc_%02d", level);  // "Ordner_äöü_NN"
    path += leaf;
    if (!CreateDirectoryW(TestLongPathW(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return std::string();
  }
  return path;
}

bool TestWriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = _wfopen(TestLongPathW(path).c_str(), L"wb");
  if (!f) return false;
  // The data pointer of an empty vector may be null, so nothing is written and the file is left
  // empty.
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a failed write, and an error in
  // flushing the last bytes still counts.
  return fclose(f) == 0 && ok;
}

bool TestWriteText(const std::string& path, const std::string& text) {
  return TestWriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> TestReadFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = _wfopen(TestLongPathW(path).c_str(), L"rb");
  if (!f) return bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  return bytes;
}

bool TestFileExists(const std::string& path) {
  return GetFileAttributesW(TestLongPathW(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool TestSetHoursAgo(const std::wstring& path, int hoursAgo) {
  // Backup semantics open a folder as well as a file.
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER value{{now.dwLowDateTime, now.dwHighDateTime}};
  // File times count steps of 100 ns, 36,000,000,000 to the hour. The subtraction is done on the
  // joined 64-bit value so that a borrow reaches the high half.
  value.QuadPart -= static_cast<ULONGLONG>(hoursAgo) * 36000000000ull;
  FILETIME time = {value.LowPart, value.HighPart};
  // The two null arguments leave the creation and access times alone.
  bool set = SetFileTime(file, nullptr, nullptr, &time) != FALSE;
  CloseHandle(file);
  return set;
}

std::wstring TestWideUTF8(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], (int)wide.size());
  wide.resize(units > 0 ? units : 0);
  return wide;
}

bool TestWriteTextW(const std::wstring& path, const std::string& text) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  bool ok = text.empty() || fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

std::string TestReadTextW(const std::wstring& path) {
  std::string text;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return text;
}

namespace {
void RemoveTreeW(const std::wstring& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring leaf = fd.cFileName;
      if (leaf == L"." || leaf == L"..") continue;
      std::wstring child = path + L"\\" + leaf;
      // A read-only file cannot be deleted, so the attributes are reset first; fd still holds the
      // old ones for the folder test below.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTreeW(child);
      else DeleteFileW(child.c_str());
    } while (FindNextFileW(h, &fd));
    // An open search keeps the folder in use, so it is closed before the folder is removed.
    FindClose(h);
  }
  // Works only on an empty folder, which is why the children go first. Failures are not reported.
  RemoveDirectoryW(path.c_str());
}
}  // namespace

void TestRemoveTree(const std::string& path) { RemoveTreeW(TestLongPathW(path)); }
