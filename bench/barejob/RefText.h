#pragma once
// What both same-work references use (bare_job.cpp, plain_job.cpp): UTF-8 and wide text, a
// path's file name, their command line and their rule. Nothing of the job's code.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <map>
#include <string>

inline std::string Utf8(const std::wstring& fWide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, fWide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, fWide.c_str(), -1, &out[0], n, nullptr, nullptr);
  return out;
}

inline std::wstring Wide(const std::string& fUtf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, fUtf8.c_str(), -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, fUtf8.c_str(), -1, &out[0], n);
  return out;
}

inline std::wstring NameOf(const std::wstring& fPath) {
  size_t slash = fPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? fPath : fPath.substr(slash + 1);
}

// The command line DOCUMENTS PICTURES OUT; false after the usage is told.
inline bool RefArguments(const char* fProgram, std::wstring& fDocuments, std::wstring& fPictures, std::wstring& fOut) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 4) {
    fprintf(stderr, "usage: %s DOCUMENTS PICTURES OUT\n", fProgram);
    return false;
  }
  fDocuments = argv[1], fPictures = argv[2], fOut = argv[3];
  LocalFree(argv);
  return true;
}

// The candidate of the newest file of each name (the set's rule the job's case is made for).
template <class Candidate>
void KeepNewest(const Candidate& fFile, std::map<std::wstring, const Candidate*>& fNewest) {
  const Candidate*& best = fNewest[NameOf(fFile.mPath)];
  if (!best || fFile.mWhen > best->mWhen) best = &fFile;
}

// Each document file of the folder (*.lhd), by its path and what the folder says of it.
template <class Take>
void ForEachDocumentFile(const std::wstring& fFolder, Take fTake) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((fFolder + L"\\*.lhd").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do fTake(fFolder + L"\\" + found.cFileName, found);
  while (FindNextFileW(find, &found));
  FindClose(find);
}
