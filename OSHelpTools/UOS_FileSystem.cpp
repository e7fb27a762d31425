/*
 * Translates framework path notations into Windows paths and supplies the wide-character helpers
 * around them: special folders, code-page conversion, long-path prefixes and deletion that
 * respects links. ResolveText does the translation; both COS_FileSystem constructors reach it
 * through Resolve, and ZFK_ResolvePath wraps the class for a single call. The module, preferences
 * and temporary folders come from the main application object. Deletion works on handles: an entry
 * is removed only if the path the system reports for the opened handle is the one expected from
 * its parent folder.
 */
#include "UOS_FileSystem.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <cwctype>
#include <new>

#include "UOS_FSSpec.h"
#include "UOS_Scoped.h"
#include "UOS_ZFKMain.h"
#include "UString.h"

namespace {

// A string that could get no memory has no text: it starts with nothing.
bool StartsWith(const char* text, const char* prefix) { return text && strncmp(text, prefix, strlen(prefix)) == 0; }

// This would also turn the colon of a drive letter, so ResolveText calls it only for texts that
// begin with ".." or a colon.
void ReplaceColons(CString& text) { text.ReplaceAll(0, ":", "\\", 0); }

// Replaces the leading root (5 characters: "\PREF" or "\TEMP") by a folder.
void ReplaceRoot(CString& text, CString folder) {
  // The tail is copied first because assigning the folder overwrites the text it comes from:
  // "\PREF\a.txt" keeps "\a.txt", which then follows the folder.
  CString rest(text.Get() + 5);
  text = folder;
  text.Append(rest.Get());
}

}  // namespace

COS_FileSystem::COS_FileSystem(const char* fPath) : mPath(nullptr), mOwned(1), mError(0) {
  mPath = new (std::nothrow) CString(fPath ? fPath : "");
  if (ZFK_CheckNewObject(mPath, __FILE__, __LINE__)) {
    // Only a missing string fails the construction. A path that climbs too high leaves the object
    // usable and is reported by GetError.
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    return;
  }
  Resolve();
}

// The string stays the caller's: it must outlive this object, and the destructor does not delete
// it.
COS_FileSystem::COS_FileSystem(CString* fPath) : mPath(fPath), mOwned(0), mError(0) {
  if (!mPath) {
    ZFK_SetLastError(errPointerNULL);
    mConstructFailed = 1;
    return;
  }
  Resolve();
}

COS_FileSystem::~COS_FileSystem() {
  if (mOwned) delete mPath;
}

const char* COS_FileSystem::GetText() const { return mPath ? mPath->Get() : ""; }

// An answer of 0 is not enough to go by, since a text without memory also gives 0. Test
// mConstructFailed first, as ZFK_ResolvePath does.
int16 COS_FileSystem::Resolve() {
  if (!mPath) return 0;
  if (!mPath->Get()) {  // the path's text got no memory
    mConstructFailed = 1;
    return 0;
  }
  mError = ResolveText(*mPath);
  return mError;
}

// The order of the tests matters: colons are turned first so that the root tests need to know only
// backslashes. ":PREF:a.txt" becomes "\PREF\a.txt" and then the preferences folder plus "\a.txt".
// "C:\x" starts with neither a colon nor a backslash and is left alone.
int16 COS_FileSystem::ResolveText(CString& text) {
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (StartsWith(text.Get(), "..")) {
    ReplaceColons(text);
    COS_FSSpec spec(app ? app->GetModuleFolder().Get() : "");
    int16 err = spec.SetPath(text.Get());
    // Copied back on failure too, so the caller gets the root where the climb stopped.
    text = spec.GetPath();
    return err;
  }
  if (text.GetLength() > 0 && text.GetAt(0) == ':') ReplaceColons(text);
  if (text.GetLength() == 0 || text.GetAt(0) != '\\') return 0;
  if (StartsWith(text.Get(), "\\PREF")) {
    ReplaceRoot(text, app ? app->GetPrefFolder() : CString());
  } else if (StartsWith(text.Get(), "\\TEMP")) {
    ReplaceRoot(text, app ? app->GetTempFolder() : CString());
  } else if (!StartsWith(text.Get(), "\\\\")) {
    // One leading backslash means relative to the module folder. Two mean a network path, which
    // the test above leaves unchanged.
    CString full;
    if (app) full = app->GetModuleFolder();
    full.Append(text.Get());
    text = full;
  }
  return 0;
}

int16 OS_GetSpecialFolderW(std::wstring& fFolder, const wchar_t* fToken) {
  // Cleared first, so every failure below leaves an empty folder.
  fFolder.clear();
  if (!fToken) return errFileNotFound;
  std::wstring token = fToken;
  wchar_t buffer[MAX_PATH + 1];
  if (token == L"%SysTemporary%") {
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // For a buffer that is too small the call answers the size it needs, so a large value means
    // the buffer holds no path. The loop below drops trailing backslashes: "C:\Temp\" becomes
    // "C:\Temp".
    if (length == 0 || length > MAX_PATH) return errFileNotFound;
    while (length > 0 && buffer[length - 1] == L'\\') buffer[--length] = 0;
    fFolder = buffer;
    return 0;
  }
  int csidl = -1;
  if (token == L"%SysApplication%") csidl = CSIDL_PROGRAM_FILES;
  else if (token == L"%SysUserPreferences%") csidl = CSIDL_APPDATA;
  else if (token == L"%SysPreferences%") csidl = CSIDL_COMMON_APPDATA;
  else if (token == L"%System%" || token == L"%SysVolume%") csidl = CSIDL_SYSTEM;
  if (csidl < 0) return errFileNotFound;
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return errFileNotFound;
  // Keeps only the drive of the system folder: "C:\Windows\System32" becomes "C:", without a
  // backslash.
  if (token == L"%SysVolume%") buffer[2] = 0;
  fFolder = buffer;
  return 0;
}

int16 OS_GetSpecialFolder(CString& fFolder, const char* fToken) {
  fFolder.Clear();
  std::wstring token, folder;
  // Widened through unsigned char, so a byte above 127 does not turn into a negative value. The
  // tokens are plain ASCII, so a text with such a byte simply matches none.
  for (const char* p = fToken ? fToken : ""; *p; ++p) token += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  if (int16 err = OS_GetSpecialFolderW(folder, fToken ? token.c_str() : nullptr)) return err;
  std::string narrow;
  if (!OS_NarrowPath(folder, narrow)) return errFileNotFound;
  fFolder.Assign(narrow.c_str());
  return 0;
}

int16 ZFK_ResolvePath(const char* fPath, CString& fResolved) {
  fResolved.Assign(fPath ? fPath : "");
  COS_FileSystem fs(&fResolved);
  return fs.mConstructFailed ? (int16)errConstructFailed : fs.GetError();
}

std::wstring OS_WideText(const char* fText) {
  const char* text = fText ? fText : "";
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // The count includes the terminating NUL, so 1 is an empty text and 0 a failed conversion. "ab"
  // gives 3 units and is cut to 2 below.
  if (units <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], units);
  wide.resize(static_cast<size_t>(units - 1));
  return wide;
}

std::wstring OS_LongPathW(const char* fWindowsPath) {
  std::wstring wide = OS_WideText(fWindowsPath);
  return wide.empty() ? wide : OS_LongPathW(wide);
}

std::wstring OS_LongPathW(const std::wstring& fWindowsPath) {
  const std::wstring& p = fWindowsPath;
  // "C:\x" counts as absolute, but "C:x" depends on the drive's current folder and passes
  // unchanged. The tests for "?" and "." below keep a path that already has a prefix from getting
  // a second one.
  bool drive = p.size() >= 3 && iswalpha(p[0]) && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/');
  bool unc = p.size() >= 3 && (p[0] == L'\\' || p[0] == L'/') && (p[1] == L'\\' || p[1] == L'/') &&
             p[2] != L'?' && p[2] != L'.';
  if (!drive && !unc) return p;
  // Asked for the size, the call counts the NUL; when it fills the buffer it does not, so the
  // resize below leaves just the path.
  DWORD units = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
  if (units == 0) return p;
  std::wstring full(units, L'\0');
  units = GetFullPathNameW(p.c_str(), units, &full[0], nullptr);
  full.resize(units);
  // The two leading backslashes give way to the prefix: "\\srv\share" becomes "\\?\UNC\srv\share".
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool OS_NarrowText(const std::wstring& fWide, std::string& fOut) {
  fOut.clear();
  if (fWide.empty()) return true;
  BOOL lossy = FALSE;
  // Without best fit, a letter that has no exact counterpart counts as lost. Otherwise it could be
  // swapped for a similar one, and the path would name a different file.
  int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, fWide.c_str(), (int)fWide.size(), nullptr, 0,
                                  nullptr, &lossy);
  fOut.assign(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, fWide.c_str(), (int)fWide.size(), &fOut[0], bytes, nullptr,
                      &lossy);
  return !lossy;
}

bool OS_NarrowPath(const std::wstring& fWide, std::string& fOut) {
  if (OS_NarrowText(fWide, fOut)) return true;
  // Works only for something that exists. A volume may keep no short names, so the result goes
  // through the lossy test again.
  DWORD units = GetShortPathNameW(fWide.c_str(), nullptr, 0);
  if (units == 0) return false;
  std::wstring shortForm(units, L'\0');
  units = GetShortPathNameW(fWide.c_str(), &shortForm[0], units);
  shortForm.resize(units);
  return units > 0 && OS_NarrowText(shortForm, fOut);
}

// "C:\dir\nul.txt" is cut to "nul.txt", then "nul", and matches as "NUL". "COM10" is no device
// here, because only four-character names with a digit from 1 to 9 match.
bool OS_IsDeviceName(const std::wstring& fPath) {
  size_t start = fPath.find_last_of(L"\\/:");
  std::wstring name = fPath.substr(start == std::wstring::npos ? 0 : start + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && (name.back() == L' ')) name.pop_back();
  for (wchar_t& c : name) c = towupper(c);
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : kDevices)
    if (name == device) return true;
  return name.size() == 4 && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0) &&
         name[3] >= L'1' && name[3] <= L'9';
}

bool OS_IsLinkEntry(uint32 fAttributes, uint32 fReparseTag) {
  return (fAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && (fReparseTag == 0 || IsReparseTagNameSurrogate(fReparseTag));
}

bool OS_WalkEntersFolder(uint32 fAttributes, uint32 fReparseTag) {
  return (fAttributes & FILE_ATTRIBUTE_DIRECTORY) && !OS_IsLinkEntry(fAttributes, fReparseTag);
}

namespace {

// Entering these two entries would send DeleteContents back into the same folder or up into its
// parent.
bool IsDotName(const wchar_t* fName) {
  return fName[0] == L'.' && (fName[1] == 0 || (fName[1] == L'.' && fName[2] == 0));
}

// The path of what the handle opened, as the system names it: a link followed names its target.
std::wstring FinalPathOf(HANDLE fHandle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD units = GetFinalPathNameByHandleW(fHandle, &path[0], (DWORD)path.size(), FILE_NAME_NORMALIZED);
  // When the buffer is too small the answer is the size needed, so the call is repeated once. A
  // failure gives an empty path. Trailing backslashes go, so callers can add one and a name.
  if (units >= path.size()) {
    path.resize(units);
    units = GetFinalPathNameByHandleW(fHandle, &path[0], units, FILE_NAME_NORMALIZED);
  }
  path.resize(units < path.size() ? units : 0);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// The folder's path as the system names it, links above it followed; empty when it cannot be opened.
std::wstring FinalPathOfFolder(const std::wstring& fFolder) {
  // Backup semantics are needed to open a folder at all. Unlike OpenItself, this open follows
  // links, because the real location is wanted.
  CKernelHandle folder(CreateFileW(fFolder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return folder.IsValid() ? FinalPathOf(folder.Get()) : std::wstring();
}

HANDLE OpenItself(const std::wstring& fPath, DWORD fAccess) {
  return CreateFileW(fPath.c_str(), fAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

void ClearReadOnly(HANDLE fEntry) {
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(fEntry, FileBasicInfo, &basic, sizeof basic)) return;
  if (!(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) return;
  basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
  // Zero would mean "leave the attributes as they are", so an entry that was only read-only needs
  // the explicit normal attribute.
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(fEntry, FileBasicInfo, &basic, sizeof basic);
}

// Removes the entry through a handle that names the entry itself (fFinal: its path as the
// system names it). The name alone would not do: this platform's DeleteFileW removes the file a
// symbolic link points to, and its RemoveDirectoryW the folder one points to, when empty.
bool RemoveItself(const std::wstring& fPath, const std::wstring& fFinal, bool fClearReadOnly) {
  // The right to write attributes is requested only when needed, so an entry that refuses it can
  // still be deleted in the plain mode.
  DWORD access = DELETE | FILE_READ_ATTRIBUTES | (fClearReadOnly ? FILE_WRITE_ATTRIBUTES : 0);
  CKernelHandle entry(OpenItself(fPath, access));
  if (!entry.IsValid()) return false;
  // If the open followed a link after all, the handle reports the target's path and the entry is
  // left alone. Letter case is ignored, as file names may differ in it.
  if (CompareStringOrdinal(FinalPathOf(entry.Get()).c_str(), -1, fFinal.c_str(), -1, TRUE) != CSTR_EQUAL) return false;
  // Comes after the comparison, so a link's target never loses its attribute, and before the
  // deletion mark, which the system refuses for a read-only file.
  if (fClearReadOnly) ClearReadOnly(entry.Get());
  FILE_DISPOSITION_INFO gone = {TRUE};
  // This only marks the entry; it disappears once the last handle open on it is closed.
  return SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &gone, sizeof gone) != FALSE;
}

// fFolder ends in a backslash; fFinal is its path as the system names it.
void DeleteContents(const std::wstring& fFolder, const std::wstring& fFinal, bool fClearReadOnly) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((fFolder + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (IsDotName(fd.cFileName)) continue;
    std::wstring path = fFolder + fd.cFileName;
    // Built from the parent's final path and not asked from the system, so that RemoveItself has
    // something independent to compare with.
    std::wstring final = fFinal + L'\\' + fd.cFileName;
    // Contents go first, because a folder that still holds something cannot be removed. If an
    // entry inside stays, the removal below fails and the folder stays as well.
    if (OS_WalkEntersFolder(fd.dwFileAttributes, fd.dwReserved0)) DeleteContents(path + L'\\', final, fClearReadOnly);
    RemoveItself(path, final, fClearReadOnly);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

}  // namespace

void OS_DeleteTreeContents(const std::wstring& fFolder, bool fClearReadOnly) {
  std::wstring folder = fFolder;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  std::wstring final = folder.empty() ? folder : FinalPathOfFolder(folder);
  // A folder that cannot be opened has no final path to check against, so nothing in it is
  // deleted. The folder itself remains in every case.
  if (!final.empty()) DeleteContents(folder + L'\\', final, fClearReadOnly);
}

bool OS_DeleteFileItself(const std::wstring& fPath) {
  size_t cut = fPath.find_last_of(L'\\');
  if (cut == std::wstring::npos) return false;
  std::wstring folder = FinalPathOfFolder(fPath.substr(0, cut));
  // The cut keeps the backslash with the name, so for "C:\d\a.txt" the string "\a.txt" is added to
  // the final path of "C:\d". Read-only is not cleared here, so such a file stays.
  return !folder.empty() && RemoveItself(fPath, folder + fPath.substr(cut), false);
}
