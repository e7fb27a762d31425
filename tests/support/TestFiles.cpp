/*
 * Gives tests a uniquely named temporary directory that is deleted with its object, and small
 * helpers that read, write and remove files by path.
 */
#include "TestFiles.h"

#include <windows.h>

#include <cstdio>

TestTempDir::TestTempDir() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  // The process id separates concurrent programs and the counter separates directories within one.
  // A name left over from an earlier process is skipped by trying the next number; another error
  // leaves mPath empty.
  static unsigned counter = 0;
  for (;;) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%szfktest_%lu_%u", base, GetCurrentProcessId(), counter++);
    if (CreateDirectoryA(name, nullptr)) { mPath = name; break; }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

TestTempDir::~TestTempDir() {
  // With an empty path the removal would search "\*", the root of the current drive.
  if (!mPath.empty()) TestRemoveTree(mPath);
}

std::string TestTempDir::File(const std::string& leaf) const { return mPath + "\\" + leaf; }

bool TestWriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a short write; it also reports data that could
  // not be flushed.
  return fclose(f) == 0 && ok;
}

bool TestWriteText(const std::string& path, const std::string& text) {
  return TestWriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A file that cannot be opened and an empty file both give an empty vector.
std::vector<unsigned char> TestReadFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  return bytes;
}

bool TestFileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TestRemoveTree(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string leaf = fd.cFileName;
      if (leaf == "." || leaf == "..") continue;
      std::string child = path + "\\" + leaf;
      // DeleteFileA refuses read-only files, so the attribute is cleared first.
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) TestRemoveTree(child);
      else DeleteFileA(child.c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}
