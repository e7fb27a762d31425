/*
 * Wraps the Windows file calls the installer needs and turns their results into small codes.
 * Functions that take a char pointer resolve the path through Resolved or ResolvedW first, while
 * the wide ones use the path as given or in its long form. Both deleting functions ask
 * IsVolumeRoot and refuse a path it reports as a root. Nothing is kept between calls.
 */
#include "UInstallerFiles.h"

#include <string>
#include <vector>

#include "UFile.h"
#include "UOS_FileSystem.h"
#include "UOS_SystemError.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKTrace.h"
#include "UZFK_FileTools.h"

namespace {

std::string Resolved(const char* fPath) {
  CString path;
  ZFK_ResolvePath(fPath, path);
  return path.Get();
}

std::wstring ResolvedW(const char* fPath) { return OS_WideText(Resolved(fPath).c_str()); }

// True when the path, made absolute, names a volume root ("C:\", "\\server\share\", "\\?\C:\").
bool IsVolumeRoot(const std::wstring& fPath) {
  // GetFullPathNameW folds out dots first, so "C:\Temp\.." becomes "C:\". Path and volume then
  // lose their trailing backslashes and are compared without regard to case, here "C:" with "C:".
  // A folder on which a volume is mounted counts as a root as well.
  wchar_t full[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(fPath.c_str(), MAX_PATH * 2, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 2) return true;  // unknown: treated as the unsafe case
  std::wstring path(full);
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  wchar_t root[MAX_PATH * 2];
  // Without an answer about the volume the length decides: what is left with at most three
  // characters, such as "C:", counts as a root.
  if (!GetVolumePathNameW(full, root, MAX_PATH * 2)) return path.size() <= 3;
  std::wstring volume(root);
  while (volume.size() > 1 && volume.back() == L'\\') volume.pop_back();
  return _wcsicmp(volume.c_str(), path.c_str()) == 0;
}

}  // namespace

std::wstring InstallerWidePath(const std::string& fPath) { return OS_WideText(fPath.c_str()); }

std::string InstallerReportText(const std::wstring& fPath) {
  std::string text;
  OS_NarrowText(fPath, text);
  return text;
}

int16 ZFK_GetFileVersionInfoW(const uchar16* fPath, CWString* fDescription, CWString* fVersionText,
                              uint16* fMajor, uint16* fMinor, uint16* fThird, uint16* fFourth) {
  const wchar_t* path = reinterpret_cast<const wchar_t*>(fPath);
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return -1;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return OS_LastSystemErr();
  // The pointers VerQueryValueW hands out lead into data, so they are valid only while that buffer
  // lives.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
    return OS_LastSystemErr();
  struct Translation { WORD language, codePage; }* translation = nullptr;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation))
    return OS_LastSystemErr();
  auto query = [&](const wchar_t* fName, CWString* fOut) -> int16 {
    wchar_t key[96];
    // Only the first translation is used. Language 0x0409 with code page 0x04B0 gives the key
    // "\StringFileInfo\040904B0\FileDescription".
    swprintf(key, 96, L"\\StringFileInfo\\%04X%04X\\%ls", translation->language, translation->codePage, fName);
    wchar_t* value = nullptr;
    UINT count = 0;
    if (!VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&value), &count)) return OS_LastSystemErr();
    if (fOut) fOut->Assign(reinterpret_cast<const uchar16*>(value));
    return 0;
  };
  // The description goes into a local first, so a file without one returns before any output is
  // touched.
  CWString description;
  if (int16 err = query(L"FileDescription", &description)) return err;
  if (fDescription) fDescription->Assign(description);
  // The version text is read only when asked for: a file without one is no failure to a caller
  // that wants the numbers.
  int16 answer = fVersionText ? query(L"FileVersion", fVersionText) : 0;
  // Each 32-bit half carries two numbers: 0x00020005 in dwProductVersionMS gives major 2 and minor
  // 5.
  if (fMajor) *fMajor = HIWORD(fixed->dwProductVersionMS);
  if (fMinor) *fMinor = LOWORD(fixed->dwProductVersionMS);
  if (fThird) *fThird = HIWORD(fixed->dwProductVersionLS);
  if (fFourth) *fFourth = LOWORD(fixed->dwProductVersionLS);
  return answer;
}

int16 ZFK_FileRead(const char* fPath, CString& fText) {
  CMethodTrace trace("ZFK_FileRead", nullptr, nullptr, __FILE__, __LINE__);
  // Emptied before the open, so a file that cannot be opened does not leave the caller with old
  // text.
  fText.Clear();
  CFile file(Resolved(fPath).c_str());
  if (int16 err = file.Open(1)) return err;
  return file.ReadIntoString(fText, -1);
}

int16 ZFK_FileCopy(const wchar_t* fDestination, const wchar_t* fSource, int16 fFailIfExists) {
  ZFK_TracePrintf("ZFK_FileCopy");
  std::wstring source = fSource ? fSource : L"";
  if (source.size() > 1 && source.find_first_of(L"?\r", 1) != std::wstring::npos) return kFileCopySkipped;
  if (CopyFileW(OS_LongPathW(source).c_str(), OS_LongPathW(fDestination ? fDestination : L"").c_str(),
                fFailIfExists ? TRUE : FALSE))
    return 0;
  // Fetched before the trace call, since further system calls could replace the thread's last
  // error.
  int16 err = OS_LastSystemErr();
  ZFK_TracePrintf("iErr=%ld", static_cast<long>(err));
  return err;
}

int16 ZFK_FileSetAttributes(const char* fPath, DWORD fAttributes) {
  std::wstring path = ResolvedW(fPath);
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
  // Zero stands for "no attributes" and is passed as FILE_ATTRIBUTE_NORMAL, which clears flags
  // such as read-only.
  return SetFileAttributesW(path.c_str(), fAttributes ? fAttributes : FILE_ATTRIBUTE_NORMAL) ? 0 : OS_LastSystemErr();
}

int16 ZFK_FolderExists(const char* fPath) {
  std::wstring path = ResolvedW(fPath);
  // A drive root such as "C:\" ends in a backslash and therefore answers 0 here.
  if (path.empty() || path.back() == L'\\') return 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int16 ZFK_IsExistingFile(const char* fPath) { return ZFK_IsExistingFile(ResolvedW(fPath)); }

int16 ZFK_IsExistingFile(const std::wstring& fWindowsPath) {
  if (fWindowsPath.empty()) return 0;
  DWORD attributes = GetFileAttributesW(OS_LongPathW(fWindowsPath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int16 ZFK_GetPathKind(const char* fPath) {
  // The folder test comes first; a folder written with a trailing backslash passes neither test
  // and answers 0.
  if (ZFK_FolderExists(fPath)) return 2;
  return ZFK_IsExistingFile(fPath) ? 1 : 0;
}

void ZFK_DeleteFolderContents(const std::wstring& fFolder) {
  // Short paths are refused by length alone: "C:\a" has four characters and is left untouched,
  // "C:\ab" goes on to the root check.
  if (fFolder.size() <= 4 || IsVolumeRoot(fFolder)) return;
  OS_DeleteTreeContents(fFolder, true);
}

int16 ZFK_DeleteFolder(const std::wstring& fFolder) {
  if (fFolder.size() < 5 || IsVolumeRoot(fFolder)) return 0;
  ZFK_DeleteFolderContents(fFolder);
  // RemoveDirectoryW removes only an empty folder, so the contents go first, and anything left
  // behind makes the answer 0.
  return RemoveDirectoryW(fFolder.c_str()) ? 1 : 0;
}

int32 ZFK_CountTokens(const char* fText, const char* fDelimiter, const char* fTerminator) {
  int32 count = 1;
  if (!fText || !fDelimiter || !*fDelimiter) return count;
  char terminator = fTerminator ? *fTerminator : 0;
  // Empty fields count: "a;;b" with ";" gives 3. With "," and a line feed as terminator,
  // "a,b\nc,d" gives 2, because the scan stops at the line feed. Only the first character of each
  // argument matters.
  for (const char* p = fText; *p && (!terminator || *p != terminator); ++p)
    if (*p == *fDelimiter) ++count;
  return count;
}
