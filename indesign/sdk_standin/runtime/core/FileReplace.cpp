#include "core/FileReplace.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwctype>
#include <io.h>
#include <vector>

#include "core/Journal.h"
#include "sdk/PMString.h"

namespace rt {

namespace {

const char kCannotWrite[] = "the file cannot be written";
const int kMostNames = 100;  // names tried for the file beside before the save gives up

// Why the file beside could not be made and written, or (fRenaming) renamed over the old file,
// in a user's words.
std::string WhyNotWritten(DWORD fCode, bool fRenaming = false) {
  switch (fCode) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "the disk is full";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "the file is in use by another program";
    case ERROR_ACCESS_DENIED: return fRenaming ? "the file is in use by another program" : "the folder is read-only";
    case ERROR_WRITE_PROTECT: return "the folder is read-only";
    case ERROR_PATH_NOT_FOUND: return "the folder does not exist";
    default: return kCannotWrite;
  }
}

FileStamp StampOfHandle(HANDLE fFile) {
  FileStamp stamp;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(fFile, &info)) return stamp;
  stamp.mFound = true;
  stamp.mSize = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.mWriteTime = (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  stamp.mIndex = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.mVolume = info.dwVolumeSerialNumber;
  return stamp;
}

// The name of a file beside: the file's own, the suffix, the process and a number of its own,
// so that no two saves, of this program or another, write into one file.
std::wstring BesideName(const std::wstring& fPath, const wchar_t* fBeside) {
  static std::atomic<unsigned> serial{0};
  return fPath + fBeside + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
}

bool AllDigits(const std::wstring& fText) {
  for (wchar_t c : fText)
    if (!iswdigit(c)) return false;
  return !fText.empty();
}

// Whether a name in the file's folder is one BesideName gives for that file and suffix (fLeaf).
bool IsBesideName(const std::wstring& fLeaf, const std::wstring& fFound) {
  if (fFound.size() <= fLeaf.size() + 1 || _wcsnicmp(fFound.c_str(), fLeaf.c_str(), fLeaf.size()) != 0 || fFound[fLeaf.size()] != L'-')
    return false;
  std::wstring rest = fFound.substr(fLeaf.size() + 1);
  size_t dash = rest.find(L'-');
  return dash != std::wstring::npos && AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

// The file written beside, held open (no other program may remove it) until it is renamed over
// the old file; one that is not is removed.
class BesideFile {
public:
  BesideFile(const std::wstring& fPath, const wchar_t* fBeside) {
    for (int tries = 0; tries < kMostNames && mFile == INVALID_HANDLE_VALUE; ++tries) {
      mPath = BesideName(fPath, fBeside);
      mFile = CreateFileW(mPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
      mError = mFile == INVALID_HANDLE_VALUE ? GetLastError() : 0;
      if (mError != ERROR_FILE_EXISTS && mError != ERROR_ALREADY_EXISTS) break;
    }
  }
  ~BesideFile() {
    if (mFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(mFile);
    if (!mRenamed) DeleteFileW(mPath.c_str());
  }
  BesideFile(const BesideFile&) = delete;
  BesideFile& operator=(const BesideFile&) = delete;

  DWORD Error() const { return mError; }  // 0 while all went well

  // Every byte written and put on disk.
  bool Write(const std::string& fData) {
    for (size_t done = 0; done < fData.size();) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(fData.size() - done, 1u << 24)), wrote = 0;
      if (!WriteFile(mFile, fData.data() + done, chunk, &wrote, nullptr) || wrote == 0) return Failed();
      done += wrote;
    }
    return FlushFileBuffers(mFile) || Failed();
  }

  // What the file holds, read back from its start.
  std::string ReadBack() {
    LARGE_INTEGER start = {}, size = {};
    std::string bytes;
    if (!SetFilePointerEx(mFile, start, nullptr, FILE_BEGIN) || !GetFileSizeEx(mFile, &size)) return bytes;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    for (size_t done = 0; done < bytes.size();) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24)), got = 0;
      if (!ReadFile(mFile, &bytes[done], chunk, &got, nullptr) || got == 0) return bytes.substr(0, done);
      done += got;
    }
    return bytes;
  }

  // Renamed over the old file, by the handle it is held by.
  bool RenameOver(const std::wstring& fPath) {
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + fPath.size() * sizeof(wchar_t));
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(fPath.size() * sizeof(wchar_t));
    fPath.copy(rename->FileName, fPath.size());
    rename->FileName[fPath.size()] = L'\0';
    mRenamed = SetFileInformationByHandle(mFile, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
    return mRenamed || Failed();
  }

  FileStamp Stamp() const { return StampOfHandle(mFile); }

private:
  bool Failed() {
    mError = GetLastError();
    if (mError == 0) mError = ERROR_WRITE_FAULT;  // the system said nothing: still a failure
    return false;
  }

  std::wstring mPath;
  HANDLE mFile = INVALID_HANDLE_VALUE;
  DWORD mError = 0;
  bool mRenamed = false;
};

}  // namespace

bool IsReadOnlyFile(const std::wstring& fPath) {
  DWORD attributes = GetFileAttributesW(fPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReplaceFileWith(const std::wstring& fPath, const wchar_t* fBeside, const char* fData, size_t fSize) {
  std::string error;
  return ReplaceFileChecked(fPath, fBeside, std::string(fData, fSize), nullptr, error);
}

bool ReplaceFileChecked(const std::wstring& fPath, const wchar_t* fBeside, const std::string& fData, const ReadBackCheck& fCheck,
                        std::string& fError, FileStamp* fSince) {
  if (IsReadOnlyFile(fPath)) return (fError = "the file is read-only", false);
  RemoveLeftBeside(fPath, fBeside);
  BesideFile beside(fPath, fBeside);
  std::string why;
  if (beside.Error() || !beside.Write(fData)) return (fError = WhyNotWritten(beside.Error()), false);
  std::string back = beside.ReadBack();
  if (back != fData) return (fError = kCannotWrite, false);
  if (fCheck && !fCheck(back, why)) return (fError = "the written file does not read back: " + why, false);
  // Looked at once more just before the rename: what another program saved meanwhile stays.
  if (fSince && fSince->mFound) {
    FileStamp now = StampOf(fPath);
    if (now.mFound && now != *fSince) return (fError = "the file was changed by another program since it was opened", false);
  }
  if (!beside.RenameOver(fPath)) return (fError = WhyNotWritten(beside.Error(), true), false);
  if (fSince) *fSince = beside.Stamp();
  return true;
}

std::vector<std::wstring> LeftBeside(const std::wstring& fPath, const wchar_t* fBeside) {
  size_t cut = fPath.find_last_of(L"\\/") + 1;  // 0 for a bare name
  std::wstring folder = fPath.substr(0, cut), leaf = fPath.substr(cut) + fBeside;
  std::vector<std::wstring> left;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((fPath + fBeside + L"-*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return left;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsBesideName(leaf, found.cFileName)) left.push_back(folder + found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return left;
}

void RemoveLeftBeside(const std::wstring& fPath, const wchar_t* fBeside) {
  for (const std::wstring& path : LeftBeside(fPath, fBeside))
    if (DeleteFileW(path.c_str())) Journal::Line("removed-left-beside " + PMString(path).GetUTF8());
}

std::string ReadWholeFile(const std::wstring& fPath, bool* fFound, FileStamp* fStamp) {
  FILE* f = _wfopen(fPath.c_str(), L"rb");
  if (fFound) *fFound = f != nullptr;
  if (fStamp) *fStamp = f ? StampOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) : FileStamp();
  std::string text;
  if (!f) return text;
  // Read in one call into room of the file's length (documents are megabytes); what a file that
  // grew meanwhile holds beyond it is read on.
  long long length = _filelengthi64(_fileno(f));
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  text.resize(fread(&text[0], 1, text.size(), f));
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

FileStamp StampOf(const std::wstring& fPath) {
  HANDLE file = CreateFileW(fPath.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileStamp();
  FileStamp stamp = StampOfHandle(file);
  CloseHandle(file);
  return stamp;
}

}  // namespace rt
