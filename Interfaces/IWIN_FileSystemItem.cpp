/*
 * Wraps one Windows path and offers file operations, folder walks and system dialogs on it. A walk
 * is a chain of items: StartScan opens a search, and NextEntry moves the item's own path on to
 * each entry; for a deep walk it hands a subfolder to a child item that walks in the same way.
 * Most operations first go through Current(), so they act on the entry reported last, however deep
 * it lies. SetPath, StartScan and the destructor end a running walk through EndScan. The helpers
 * at the top handle path text and dialog set-up, and share one last-used folder among all items.
 */
#include "IWIN_FileSystemItem.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shellapi.h>

#include <new>
#include <vector>

#include "IUNI_WString.h"
#include "IWIN_DateTime.h"
#include "UOS_FileSystem.h"
#include "UOS_Scoped.h"
#include "UOS_SystemError.h"
#include "UOS_HelpTools.h"

namespace {
// Every path reaches the system in its long form, so a tree deeper than 260 characters is
// walked, tested and copied like any other.
std::wstring Sys(const std::wstring& fPath) { return OS_LongPathW(fPath); }

// A null object and an object without text both read as empty, so callers need no null test of
// their own.
std::wstring TextOf(IUNI_WString* fText) {
  if (!fText || !fText->Get()) return std::wstring();
  return std::wstring(fText->Get());
}

// The null test for the output sits here, which is why getters such as GetPath and GetName pass
// fOut on unchecked.
int16 Put(IUNI_WString* fOut, const std::wstring& fText) {
  if (!fOut) return errBadArgument;
  fOut->Assign(fText.c_str(), (int32)fText.size());
  return 0;
}

// Each test runs only when the character before it was a dot, so nothing behind the terminator is
// read. "." and ".." match, while a real name such as ".git" does not.
bool IsDotName(const wchar_t* fName) {
  return fName[0] == L'.' && (fName[1] == 0 || (fName[1] == L'.' && fName[2] == 0));
}

bool EndsWithBackslash(const std::wstring& fText) { return !fText.empty() && fText.back() == L'\\'; }

// A drive root loses its backslash too: "C:\" becomes "C:". Whoever appends a name afterwards must
// put the separator back.
std::wstring StripTrailingBackslashes(std::wstring fText) {
  while (EndsWithBackslash(fText)) fText.pop_back();
  return fText;
}

// The tag a listing of the path hands with a reparse point (0 when it lists nothing).
uint32 ListedReparseTag(const std::wstring& fPath) {
  WIN32_FIND_DATAW entry;
  // FindFirstFileW fails on a path that ends in a backslash, so it is stripped first.
  HANDLE h = FindFirstFileW(Sys(StripTrailingBackslashes(fPath)).c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  // This field holds a reparse tag only when the entry has the reparse attribute; GetAttributes
  // tests that attribute before it calls here.
  return entry.dwReserved0;
}

// "X:" or "X:\": the only folders without a parent.
bool IsDriveRoot(const std::wstring& fText) {
  return (fText.size() == 2 || (fText.size() == 3 && fText[2] == L'\\')) && fText[1] == L':';
}

// The last component of a path (a trailing backslash ignored).
std::wstring LastComponent(const std::wstring& fPath) {
  std::wstring p = StripTrailingBackslashes(fPath);
  size_t cut = p.find_last_of(L'\\');
  return cut == std::wstring::npos ? p : p.substr(cut + 1);
}

// The path with its last component replaced by fName.
std::wstring ReplaceLastComponent(const std::wstring& fPath, const std::wstring& fName) {
  // For example, "C:\a\b\" with the name "c" gives "C:\a\c". A path without a backslash gives the
  // bare name.
  std::wstring p = StripTrailingBackslashes(fPath);
  size_t cut = p.find_last_of(L'\\');
  return (cut == std::wstring::npos ? std::wstring() : p.substr(0, cut + 1)) + fName;
}

// One buffer for the whole process: a folder stored through one item is where the next open or
// save box of any other item starts.
wchar_t gLastFolder[260] = L"";

void StoreLastFolder(std::wstring fPath, bool fFile) {
  if (fFile) {
    size_t cut = fPath.find_last_of(L'\\');
    if (cut != std::wstring::npos) fPath.resize(cut);
  }
  // Copies at most 259 characters and always ends the text, so a longer path is cut.
  lstrcpynW(gLastFolder, fPath.c_str(), 260);
}

// The text of a filter argument before its last "$", with "|" turned into NUL and the list
// ended by a second NUL.
std::vector<wchar_t> DialogFilter(IUNI_WString* fFilter) {
  std::wstring f = TextOf(fFilter);
  size_t dollar = f.find_last_of(L'$');
  // For example, "Text|*.txt$1" is cut to "Text|*.txt" and then becomes "Text", NUL, "*.txt", NUL,
  // NUL. An empty filter leaves just the two NULs, which is an empty list.
  if (dollar != std::wstring::npos) f.resize(dollar);
  std::vector<wchar_t> out(f.begin(), f.end());
  for (wchar_t& c : out)
    if (c == L'|') c = 0;
  out.push_back(0);
  out.push_back(0);
  return out;
}

UINT_PTR CALLBACK CenterHook(HWND fDialog, UINT fMessage, WPARAM fW, LPARAM fL) {
  return OS_FileDialogHook(fDialog, fMessage, fW, fL);
}

// What the open and the save box share: the foreground window as owner, the filter, the name
// buffer, the last folder to start in, the title (none: the system's) and the centring hook;
// fFlags adds the box's own options.
OPENFILENAMEW FileDialogParams(std::vector<wchar_t>& fFilter, std::vector<wchar_t>& fBuffer, const std::wstring& fTitle,
                               DWORD fFlags) {
  // The structure keeps only pointers into fFilter, fBuffer and fTitle, so the caller's variables
  // must live until the box has closed, and neither vector may be resized in between.
  OPENFILENAMEW ofn;
  memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = OS_GetOwnForegroundWindow();
  ofn.lpstrFilter = fFilter.data();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = fBuffer.data();
  ofn.nMaxFile = (DWORD)fBuffer.size();
  ofn.lpstrInitialDir = gLastFolder[0] ? gLastFolder : nullptr;
  ofn.lpstrTitle = fTitle.empty() ? nullptr : fTitle.c_str();
  // The hook in lpfnHook is called only when OFN_ENABLEHOOK is set, and OFN_EXPLORER keeps the
  // Explorer style, which a hooked or multi-select box would otherwise lose.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK | fFlags;
  ofn.lpfnHook = CenterHook;
  return ofn;
}

// Copies a folder tree with the file API: subfolders (empty ones too), hidden and system
// files, overwriting existing and read-only files, going on after a failure. Answers the
// exit codes of the system's copy program: 0 copied, 1 nothing to copy, 4 source missing,
// 5 a write failed.
struct TreeCopy {
  bool copiedAny = false;
  bool writeFailed = false;

  void CopyFileOver(const std::wstring& fFrom, const std::wstring& fTo) {
    // CopyFileW refuses to overwrite a read-only file, so that attribute is cleared on an existing
    // target first.
    DWORD attrs = GetFileAttributesW(Sys(fTo).c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(Sys(fTo).c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
    if (CopyFileW(Sys(fFrom).c_str(), Sys(fTo).c_str(), FALSE)) copiedAny = true;
    else writeFailed = true;
  }

  void Folder(const std::wstring& fFrom, const std::wstring& fTo) {
    // A target folder that already exists is merged into. Any other failure gives up this subtree
    // only; the caller's loop goes on with the next sibling.
    if (!CreateDirectoryW(Sys(fTo).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      writeFailed = true;
      return;
    }
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(Sys((fFrom + L"\\*")).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      // In a do-while loop, continue jumps to the FindNextFileW condition, so skipping a dot name
      // still moves the search on. Without the skip, "." would send the recursion into the same
      // folder again.
      if (IsDotName(fd.cFileName)) continue;
      std::wstring from = fFrom + L"\\" + fd.cFileName, to = fTo + L"\\" + fd.cFileName;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Folder(from, to);
      else CopyFileOver(from, to);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }

  // A single failure outweighs all successes: three files copied and one failed gives 5. A tree of
  // nothing but empty folders gives 1, although the folders were made, because only files set
  // copiedAny.
  int16 Result() const { return writeFailed ? 5 : (copiedAny ? 0 : 1); }
};
}  // namespace

IWIN_FileSystemItem::IWIN_FileSystemItem()
    : mFind(nullptr),
      mFindPending(false),
      mFindData(nullptr),
      mScanFlags(0),
      mEntryKind(0),
      mAttributes(0),
      mPendingChild(nullptr),
      mActiveChild(nullptr) {
  // The record is allocated once and reused for every entry. When that fails, the object still
  // exists but is marked as failed, and a scan must not be started on it.
  mFindData = new (std::nothrow) WIN32_FIND_DATAW();
  if (!mFindData) {
    ZFK_SetLastError(errNewFailed);
    mConstructFailed = 1;
  }
}

IWIN_FileSystemItem::~IWIN_FileSystemItem() {
  EndScan();
  // The cast back to the real type is required, since deleting through a void pointer is
  // undefined.
  delete static_cast<WIN32_FIND_DATAW*>(mFindData);
}

void IWIN_FileSystemItem::Release() { delete this; }

// Releasing a child runs its destructor, which calls EndScan again, so the whole chain below this
// item closes its searches. It can be called repeatedly, as each pointer is cleared. The path
// stays at the last entry reported.
void IWIN_FileSystemItem::EndScan() {
  if (mFind) FindClose(static_cast<HANDLE>(mFind));
  mFind = nullptr;
  mFindPending = false;
  if (mPendingChild) mPendingChild->Release();
  if (mActiveChild) mActiveChild->Release();
  mPendingChild = mActiveChild = nullptr;
  mEntryKind = 0;
}

// Only active children are followed. A pending child is ignored on purpose: until the next
// NextEntry call, the answer must be the folder just reported and not its contents.
IWIN_FileSystemItem* IWIN_FileSystemItem::Current() {
  IWIN_FileSystemItem* item = this;
  while (item->mActiveChild) item = item->mActiveChild;
  return item;
}

// The copy takes the path only, not the walk, so it stays valid while the original moves on. The
// caller owns it and gives it back with Release.
IWIN_FileSystemItem* IWIN_FileSystemItem::Clone() {
  IWIN_FileSystemItem* copy = new (std::nothrow) IWIN_FileSystemItem();
  if (ZFK_CheckNewObject(copy, __FILE__, __LINE__)) return nullptr;
  copy->mPath = Current()->mPath;
  return copy;
}

int16 IWIN_FileSystemItem::SetPath(IUNI_WString* fPath, int32, int32) {
  if (!fPath) return errBadArgument;
  // The walk must end before the path changes, because the entry kind and the find record would
  // otherwise go on answering for the old entry.
  EndScan();
  mPath = TextOf(fPath);
  mAttributes = 0;
  mScanFlags = 0;
  return 0;
}

bool IWIN_FileSystemItem::IsFolder() {
  // During a walk the kind is known from the find record, which saves a call to the system.
  if (mEntryKind) return mEntryKind == 2;
  DWORD attrs = GetFileAttributesW(Sys(mPath).c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) return (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return EndsWithBackslash(mPath);  // a path that does not exist is a folder only when it says so
}

// A folder answers with itself, a file with the folder it lies in, both without a trailing
// backslash: "C:\a\f.txt" gives "C:\a", and the root "C:\" gives "C:". A bare file name gives an
// empty text.
std::wstring IWIN_FileSystemItem::FolderText() {
  std::wstring folder = mPath;
  if (!IsFolder()) {
    folder = StripTrailingBackslashes(folder);
    size_t cut = folder.find_last_of(L'\\');
    folder = cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut);
  }
  return StripTrailingBackslashes(folder);
}

int16 IWIN_FileSystemItem::GetFolder(IUNI_WString* fOut) { return Put(fOut, Current()->FolderText()); }

// The start is the folder of the item, so a file answers with the parent of its folder:
// "C:\a\b\f.txt" gives "C:\a".
int16 IWIN_FileSystemItem::GetParent(IUNI_WString* fOut) {
  std::wstring folder = Current()->FolderText();
  // Only a drive root is its own parent; short folder names such as C:\a have one.
  if (IsDriveRoot(folder)) return Put(fOut, folder);
  size_t cut = folder.find_last_of(L'\\');
  if (cut == std::wstring::npos) return errBadArgument;
  // Directly below a drive the backslash is kept, so "C:\a" gives "C:\" and not "C:", which
  // Windows reads as the current folder of that drive.
  std::wstring parent = (cut > 0 && folder[cut - 1] == L':') ? folder.substr(0, cut + 1) : folder.substr(0, cut);
  // Catches what is left of a network path cut too far: "\\server" would leave a single backslash.
  if (parent.size() <= 2) return errBadArgument;
  return Put(fOut, parent);
}

// Both paths are split into components, the common start is dropped, each remaining base component
// becomes "..\" and the remaining own components follow. From base "C:\a\b", the path
// "C:\a\c\f.txt" shares "C:" and "a", which gives "..\c\f.txt". The base counts as a folder
// throughout. fBase wins when both bases are given.
int16 IWIN_FileSystemItem::MakeRelativePath(IUNI_WString* fOut, IUNI_WString* fBase, IWIN_FileSystemItem* fBaseItem) {
  if (!fOut || (!fBase && !fBaseItem)) return errBadArgument;
  std::wstring base = fBase ? TextOf(fBase) : fBaseItem->Current()->mPath;
  std::wstring own = Current()->mPath;
  std::wstring result;
  // Both paths need a drive letter and at least four characters, so a base of just "C:\" also
  // yields the whole path.
  if (base.size() >= 4 && own.size() >= 4 && towupper(base[0]) == towupper(own[0]) && base[1] == L':' &&
      own[1] == L':') {
    auto split = [](const std::wstring& fText) {
      std::vector<std::wstring> parts;
      size_t at = 0;
      while (at <= fText.size()) {
        size_t next = fText.find(L'\\', at);
        if (next == std::wstring::npos) next = fText.size();
        // Empty components are dropped, so a trailing or doubled backslash does not disturb the
        // comparison.
        if (next > at) parts.push_back(fText.substr(at, next - at));
        at = next + 1;
      }
      return parts;
    };
    std::vector<std::wstring> b = split(base), o = split(own);
    size_t common = 0;
    while (common < b.size() && common < o.size() && _wcsicmp(b[common].c_str(), o[common].c_str()) == 0) ++common;
    for (size_t i = common; i < b.size(); ++i) result += L"..\\";
    for (size_t i = common; i < o.size(); ++i) result += (i > common ? L"\\" : L"") + o[i];
  } else {
    result = own;  // different drives: the path whole
  }
  // Equal paths leave no text at all, which is answered as an error and not as an empty result.
  if (result.empty()) return errBadArgument;
  return Put(fOut, result);
}

// The own path counts as the folder to start from. With "C:\a\b", the text "..\c.txt" has three
// leading characters, so one level is climbed: end moves to 4, which keeps "C:\a", and the result
// is "C:\a\c.txt".
int16 IWIN_FileSystemItem::ResolveRelativePath(IUNI_WString* fOut, IUNI_WString* fRelative) {
  if (!fOut || !fRelative) return errBadArgument;
  std::wstring own = StripTrailingBackslashes(Current()->mPath);
  std::wstring rel = TextOf(fRelative);
  size_t lead = 0;
  while (lead < rel.size() && (rel[lead] == L'.' || rel[lead] == L'\\')) ++lead;
  // Each "..\" is three characters long. A leading ".\" has only two, so it divides to zero levels
  // and is simply dropped.
  size_t levels = lead / 3;
  std::wstring rest = rel.substr(lead);
  size_t end = own.size();  // the resolved text keeps own[0, end) and a backslash
  for (size_t i = 0; i < levels; ++i) {
    // The search starts one before end, so that the backslash found in the previous round is not
    // found again.
    size_t cut = own.find_last_of(L'\\', end == 0 ? 0 : end - 1);
    if (cut == std::wstring::npos) return errPathAboveRoot;  // climbs above the root
    end = cut;
  }
  return Put(fOut, own.substr(0, end) + L"\\" + rest);
}

int16 IWIN_FileSystemItem::Reserved7() { return -1; }
int16 IWIN_FileSystemItem::Reserved10() { return -1; }
int16 IWIN_FileSystemItem::Reserved11() { return -1; }
int16 IWIN_FileSystemItem::Reserved26(int32) { return 0; }

int16 IWIN_FileSystemItem::GetPath(IUNI_WString* fOut) { return Put(fOut, Current()->mPath); }

int16 IWIN_FileSystemItem::GetName(IUNI_WString* fOut) { return Put(fOut, LastComponent(Current()->mPath)); }

int16 IWIN_FileSystemItem::GetExtension(IUNI_WString* fOut) {
  // Only the last component counts: C:\dir.v2\file has no extension.
  std::wstring name = LastComponent(Current()->mPath);
  // The dot belongs to the answer: "a.tar.gz" gives ".gz". A name without a dot gives an empty
  // text and still succeeds.
  size_t dot = name.find_last_of(L'.');
  return Put(fOut, dot == std::wstring::npos ? std::wstring() : name.substr(dot));
}

int16 IWIN_FileSystemItem::Delete() {
  return DeleteFileW(Sys(Current()->mPath).c_str()) ? 0 : OS_LastSystemErr();
}

int16 IWIN_FileSystemItem::Move(IUNI_WString* fNewPath) {
  if (!fNewPath) return errBadArgument;
  IWIN_FileSystemItem* item = Current();
  std::wstring to = TextOf(fNewPath);
  // MOVEFILE_COPY_ALLOWED lets a file move to another volume by copy and delete. Without a replace
  // flag, an existing target makes the move fail.
  if (!MoveFileExW(Sys(item->mPath).c_str(), Sys(to).c_str(), MOVEFILE_COPY_ALLOWED)) return OS_LastSystemErr();
  // The item follows the file to its new path, and the cached bits are dropped so that
  // GetAttributes asks again.
  item->mPath = to;
  item->mAttributes = 0;
  return 0;
}

int16 IWIN_FileSystemItem::Rename(IUNI_WString* fNewPath) { return Move(fNewPath); }

int16 IWIN_FileSystemItem::CreateFolder() {
  return CreateDirectoryW(Sys(Current()->mPath).c_str(), nullptr) ? 0 : OS_LastSystemErr();
}

// The result is the reverse of the neighbouring methods: 1 means removed and 0 means not, with no
// error code.
int16 IWIN_FileSystemItem::DeleteFolder(int16 bContents) {
  std::wstring path = Current()->mPath;
  // The limit is on length, so "C:\a" with four characters is refused as well, and "C:\ab" is the
  // shortest drive path that passes.
  if (path.size() < 5) return 0;  // never a drive root
  if (bContents) DeleteTree(path);
  return RemoveDirectoryW(Sys(StripTrailingBackslashes(path)).c_str()) ? 1 : 0;
}

int16 IWIN_FileSystemItem::CopyTo(IWIN_FileSystemItem* fTarget, IUNI_WString* fNewName) {
  if (!fTarget) return errBadArgument;
  IWIN_FileSystemItem* target = fTarget->Current();
  // For a target file "C:\out\b.txt" this rebuilds the same path, and the name "c.txt" then turns
  // it into "C:\out\c.txt". An existing folder "C:\out" gets its own name appended first, which a
  // given name then replaces.
  std::wstring to = target->FolderText() + L"\\" + LastComponent(target->mPath);
  std::wstring name = TextOf(fNewName);
  if (!name.empty()) to = ReplaceLastComponent(to, name);
  return CopyFileW(Sys(Current()->mPath).c_str(), Sys(to).c_str(), FALSE) ? 0 : OS_LastSystemErr();
}

int16 IWIN_FileSystemItem::XCopyTo(IWIN_FileSystemItem* fTarget, IUNI_WString* fNewName) {
  if (!fTarget) return errBadArgument;
  IWIN_FileSystemItem* source = Current();
  IWIN_FileSystemItem* target = fTarget->Current();
  // A folder source is copied into the target folder itself. A target that does not exist yet must
  // end in a backslash to count as a folder; otherwise its last component is cut off here.
  std::wstring to = target->FolderText();
  bool sourceIsFolder = source->IsFolder();
  if (!sourceIsFolder) to += L"\\" + LastComponent(target->mPath);
  std::wstring name = TextOf(fNewName);
  if (!name.empty()) to = ReplaceLastComponent(to, name);

  // The copy runs on the file API: no command line for a path to change, no prompt to hang on.
  std::wstring from = StripTrailingBackslashes(source->mPath);
  DWORD attrs = GetFileAttributesW(Sys(from).c_str());
  // The answers here are TreeCopy's exit codes, not system errors; only a null target gives
  // errBadArgument.
  if (attrs == INVALID_FILE_ATTRIBUTES || to.empty()) return 4;
  TreeCopy copy;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) copy.Folder(from, to);
  else copy.CopyFileOver(from, to);
  return copy.Result();
}

// A walk's entry is answered from what the walk read of it: a read of the attributes by path is
// a call into the file system (into Wine's server there) for each of thousands of files.
int16 IWIN_FileSystemItem::ReadFileData(WIN32_FILE_ATTRIBUTE_DATA& fOut) {
  IWIN_FileSystemItem* item = Current();
  // Outside a walk the kind is 0 and the find record describes nothing current, so the system is
  // asked by path.
  if (!item->mEntryKind)
    return GetFileAttributesExW(Sys(item->mPath).c_str(), GetFileExInfoStandard, &fOut) ? 0 : OS_LastSystemErr();
  const WIN32_FIND_DATAW* fd = static_cast<const WIN32_FIND_DATAW*>(item->mFindData);
  fOut.dwFileAttributes = fd->dwFileAttributes;
  fOut.ftCreationTime = fd->ftCreationTime;
  fOut.ftLastAccessTime = fd->ftLastAccessTime;
  fOut.ftLastWriteTime = fd->ftLastWriteTime;
  fOut.nFileSizeHigh = fd->nFileSizeHigh;
  fOut.nFileSizeLow = fd->nFileSizeLow;
  return 0;
}

int16 IWIN_FileSystemItem::GetModificationDate(IWIN_DateTime* fOut) {
  if (!fOut) return errBadArgument;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (int16 err = ReadFileData(data)) return err;
  SYSTEMTIME utc;
  if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc)) return OS_LastSystemErr();
  return fOut->SetFromUniversalTime(&utc);
}

// Either the file or the folder bit is always set, so the result is never 0; this is what lets 0
// in mAttributes mean "not known". A read-only file gives 0x01 | 0x08 = 0x09.
int32 IWIN_FileSystemItem::AttributesOf(uint32 fWin32Attributes, uint32 fReparseTag, const std::wstring& fPath,
                                        bool fTestProgram) const {
  int32 bits = (fWin32Attributes & FILE_ATTRIBUTE_DIRECTORY) ? kFSItemFolder : kFSItemFile;
  if (fWin32Attributes & FILE_ATTRIBUTE_READONLY) bits |= kFSItemReadOnly;
  if (OS_IsLinkEntry(fWin32Attributes, fReparseTag)) bits |= kFSItemLink;
  if (fTestProgram && bits & kFSItemFile) {
    SHFILEINFOW info;
    // SHGFI_EXETYPE answers nonzero for an executable only. The shell has to look into the file
    // for this, which kFSScanNoProgramTest spares a walk.
    if (SHGetFileInfoW(fPath.c_str(), 0, &info, sizeof info, SHGFI_EXETYPE) != 0) bits |= kFSItemProgram;
  }
  return bits;
}

int16 IWIN_FileSystemItem::GetAttributes(int32* fOut) {
  if (!fOut) return errBadArgument;
  IWIN_FileSystemItem* item = Current();
  // For a walk entry the bits stored by NextEntry are returned, including the program and
  // not-walked bits that the path below cannot supply.
  if (item->mAttributes) {
    *fOut = item->mAttributes;
    return 0;
  }
  DWORD attrs = GetFileAttributesW(Sys(item->mPath).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return OS_LastSystemErr();
  uint32 tag = (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? ListedReparseTag(item->mPath) : 0;
  *fOut = AttributesOf(attrs, tag, item->mPath, false);
  return 0;
}

int16 IWIN_FileSystemItem::Touch() {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, so folders can be touched too.
  HANDLE h = CreateFileW(Sys(Current()->mPath).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return OS_LastSystemErr();
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Only the last write time is set. The error is fetched before CloseHandle, which could replace
  // it.
  int16 err = SetFileTime(h, nullptr, nullptr, &now) ? 0 : OS_LastSystemErr();
  CloseHandle(h);
  return err;
}

// The size comes in two 32-bit halves, and the high one must be widened before the shift: high 1
// and low 5 give 4294967301.
int16 IWIN_FileSystemItem::GetSize(int64* fOut) {
  if (!fOut) return errBadArgument;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (int16 err = ReadFileData(data)) return err;
  *fOut = ((int64)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  return 0;
}

int16 IWIN_FileSystemItem::SetCurrentFolder() {
  return SetCurrentDirectoryW(Current()->mPath.c_str()) ? 0 : OS_LastSystemErr();
}

int16 IWIN_FileSystemItem::StartScan(int32 fFlags) {
  EndScan();
  // The folder is kept apart because NextEntry overwrites mPath with every entry. To walk the same
  // folder again, set the path anew first.
  mScanFolder = mPath;
  if (!EndsWithBackslash(mScanFolder)) mScanFolder += L'\\';
  mScanFlags = fFlags;
  WIN32_FIND_DATAW* fd = static_cast<WIN32_FIND_DATAW*>(mFindData);
  HANDLE h = FindFirstFileW(Sys((mScanFolder + L"*.*")).c_str(), fd);
  if (h == INVALID_HANDLE_VALUE) return OS_LastSystemErr();
  mFind = h;
  mFindPending = true;  // the first record is an entry like any other (at a drive root it is real)
  return 0;
}

// Goes depth first. A child left pending by the previous call becomes active, and an active child
// is asked before this item's own search continues. When the child has no more entries it is
// released and the loop below takes the next sibling. A folder "a" holding "x", next to "b", is
// therefore reported as a, a\x, b.
int16 IWIN_FileSystemItem::NextEntry(int32* fOutAttributes) {
  if (!mFind) return 0;
  if (mPendingChild) {
    mActiveChild = mPendingChild;
    mPendingChild = nullptr;
  }
  if (mActiveChild) {
    if (mActiveChild->NextEntry(fOutAttributes)) return 1;
    mActiveChild->Release();
    mActiveChild = nullptr;
  }
  WIN32_FIND_DATAW* fd = static_cast<WIN32_FIND_DATAW*>(mFindData);
  for (;;) {
    // The first record was already read by StartScan, so it is used before the search is moved on;
    // calling FindNextFileW here at once would lose it.
    if (mFindPending) mFindPending = false;
    else if (!FindNextFileW(static_cast<HANDLE>(mFind), fd)) return 0;
    if (!IsDotName(fd->cFileName)) break;
  }
  mPath = mScanFolder + fd->cFileName;
  mEntryKind = (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
  mAttributes = AttributesOf(fd->dwFileAttributes, fd->dwReserved0, mPath, !(mScanFlags & kFSScanNoProgramTest));
  // The order of the tests matters: StartChild runs only for a deep walk and a folder it may
  // enter, so the not-walked bit appears only when opening was really tried.
  if ((mScanFlags & kFSScanDeep) && OS_WalkEntersFolder(fd->dwFileAttributes, fd->dwReserved0) && !StartChild())
    mAttributes |= kFSItemNotWalked;
  if (fOutAttributes) *fOutAttributes = mAttributes;
  return 1;
}

// The walk of the current entry's folder, kept pending: the folder is reported now, its entries
// from the next call on. False when the folder cannot be walked (it is reported, not entered).
bool IWIN_FileSystemItem::StartChild() {
  IWIN_FileSystemItem* child = new (std::nothrow) IWIN_FileSystemItem();
  if (ZFK_CheckNewObject(child, __FILE__, __LINE__)) return false;
  child->mPath = mPath;
  // Only a child whose search is open is kept. The flags are handed down, so the whole tree is
  // walked under the same rules.
  if (child->StartScan(mScanFlags) == 0) {
    mPendingChild = child;
    return true;
  }
  child->Release();
  return false;
}

void IWIN_FileSystemItem::SetLastFolder(IUNI_WString* fPath, int16 bFile) { StoreLastFolder(TextOf(fPath), bFile != 0); }

int16 IWIN_FileSystemItem::OpenDialog(IUNI_WString* fOut, IUNI_WString* fTitle, IUNI_WString* fFilter, int16 bMulti) {
  if (!fOut) return 0;
  std::vector<wchar_t> filter = DialogFilter(fFilter);
  std::wstring title = TextOf(fTitle);
  // The zero fill starts the box with no file name and also ends the list that is read below.
  std::vector<wchar_t> buffer(bMulti ? 5200 : 260, 0);
  fOut->Clear();
  OPENFILENAMEW ofn = FileDialogParams(filter, buffer, title,
                                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | (bMulti ? OFN_ALLOWMULTISELECT : 0));
  if (!GetOpenFileNameW(&ofn)) return 0;

  const wchar_t* first = buffer.data();
  // With several files the buffer holds the folder, then each bare name, each ended by NUL, and an
  // empty string at the end. With one file it holds the full path, so the text after it is empty.
  const wchar_t* next = first + wcslen(first) + 1;
  // bMulti is tested first, because in the small buffer a path of 259 characters would put next
  // just past the end.
  if (!bMulti || *next == 0) {
    std::wstring chosen = first;
    Put(fOut, chosen);
    if (!bMulti) {
      EndScan();
      mPath = chosen;
      mAttributes = 0;
      StoreLastFolder(chosen, true);
    }
    return 1;
  }
  std::wstring folder = StripTrailingBackslashes(first), list, firstPath;
  for (; *next; next += wcslen(next) + 1) {
    std::wstring path = folder + L"\\" + next;
    if (firstPath.empty()) firstPath = path;
    // Every path ends with a carriage return, the last one too. A single choice is returned above
    // without one.
    list += path + L"\r";
  }
  Put(fOut, list);
  EndScan();
  mPath = firstPath;
  mAttributes = 0;
  StoreLastFolder(firstPath, true);
  return 1;
}

int16 IWIN_FileSystemItem::SaveDialog(IUNI_WString* fOut, IUNI_WString* fTitle, IUNI_WString* fDefaultName,
                                      IUNI_WString* fFilter) {
  if (!fOut) return 0;
  std::vector<wchar_t> filter = DialogFilter(fFilter);
  std::wstring title = TextOf(fTitle);
  std::vector<wchar_t> buffer(260, 0);
  // The default name is cut to fit the buffer, which also receives the chosen path.
  lstrcpynW(buffer.data(), TextOf(fDefaultName).c_str(), 260);
  OPENFILENAMEW ofn = FileDialogParams(filter, buffer, title, OFN_OVERWRITEPROMPT);
  if (!GetSaveFileNameW(&ofn)) return 0;
  Put(fOut, buffer.data());
  // Only the shared folder changes; the item keeps its own path and any walk.
  StoreLastFolder(buffer.data(), true);
  return 1;
}

int16 IWIN_FileSystemItem::BrowseForFolder(IUNI_WString* fOut, IUNI_WString* fTitle) {
  if (!fOut) return 0;
  fOut->Clear();
  std::wstring title = TextOf(fTitle);
  BROWSEINFOW bi;
  memset(&bi, 0, sizeof bi);
  bi.hwndOwner = OS_GetOwnForegroundWindow();
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  if (!pidl) return 0;
  wchar_t path[MAX_PATH] = L"";
  BOOL ok = SHGetPathFromIDListW(pidl, path);
  // The shell allocated the list, and the caller must free it. This comes before the test of the
  // result, so both outcomes free it.
  CoTaskMemFree(pidl);
  if (!ok || !path[0]) return 0;
  Put(fOut, path);
  return 1;
}

ZFKErr IWIN_FileSystemItem::RunProcess(const uchar16* fCommandLine, int16 bHidden, int32* fExitCode, int32 fTimeout) {
  // Set before the argument test, so the caller reads 0 after every failure.
  if (fExitCode) *fExitCode = 0;
  if (!fCommandLine || !fExitCode) return errBadArgument;
  // CreateProcessW may write into the command line, so it gets a writable copy with the terminator
  // included.
  std::vector<wchar_t> line(fCommandLine, fCommandLine + wcslen(fCommandLine) + 1);
  STARTUPINFOW si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  if (bHidden) {
    // wShowWindow is ignored unless this flag is set.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION pi;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &si, &pi))
    return OS_LastSystemErr();
  CKernelHandle process(pi.hProcess), thread(pi.hThread);
  // A timeout of 0 only checks whether the process has ended already.
  DWORD wait = WaitForSingleObject(process.Get(), fTimeout < 0 ? INFINITE : (DWORD)fTimeout);
  if (wait == WAIT_TIMEOUT) return errTimeOut;
  if (wait != WAIT_OBJECT_0) return OS_LastSystemErr();
  DWORD code = 0;
  if (!GetExitCodeProcess(process.Get(), &code)) return errBadArgument;
  *fExitCode = static_cast<int32>(code);
  return errNoErr;
}

void IWIN_FileSystemItem::DeleteTree(const std::wstring& fFolder) {
  // The length is measured on the plain path, before Sys can lengthen it, so a drive root is never
  // emptied.
  if (fFolder.size() > 4) OS_DeleteTreeContents(Sys(fFolder), false);
}
