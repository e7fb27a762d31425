#include "UZFK_FileTools.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "IWIN_DateTime.h"
#include "IWIN_File.h"
#include "IWIN_FileSystemItem.h"
#include "UOS_SystemError.h"
#include "UFile.h"
#include "UFolderScan.h"
#include "UOS_FileSystem.h"
#include "UOS_Handle.h"
#include "UOS_ObjectTypes.h"
#include "UOS_Thread.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKLog.h"
#include "UZFKMadeObject.h"
#include "UZFKObject.h"
#include "UZFKTrace.h"

namespace {
// Entry and leave lines of a tool in the structured log.
class LogScope {
public:
  LogScope(const char* fMethod, const char* fFile, int32 fLine) : mMethod(fMethod), mFile(fFile), mLine(fLine) {
    if (ZFK_IsLogOn()) ZFK_Log(kLogMethodEntry, kLogSrcFileIO, mFile, mLine, mMethod, "%s", mMethod);
  }
  ~LogScope() {
    if (ZFK_IsLogOn()) ZFK_Log(kLogMethodLeave, kLogSrcFileIO, mFile, mLine, mMethod, "%s", mMethod);
  }

private:
  const char* mMethod;
  const char* mFile;
  int32 mLine;
};

// A file-system item set to a wide path: 0, -109 without an item, or SetPath's error.
int16 ItemFor(Made<IWIN_FileSystemItem>& fItem, const uchar16* fPath) {
  if (!fItem) return errFactoryNoObject;
  CWString path;
  path.Assign(fPath ? fPath : L"");
  return fItem->SetPath(&path.mString, 0, 0);
}

// The file object attached to a wide path and opened in fMode: 0, or the first step's error.
int16 OpenFileW(Made<IWIN_FileSystemItem>& fItem, Made<IWIN_File>& fFile, const uchar16* fPath, int32 fMode) {
  if (!fFile) return errFactoryNoObject;
  int16 err = ItemFor(fItem, fPath);
  if (!err) err = fFile->Attach(fItem.get());
  return err ? err : fFile->Open(0, fMode);
}

// The attributes of a Windows path of any length; INVALID_FILE_ATTRIBUTES for a device name.
DWORD AttributesOf(const char* fWindowsPath) {
  std::wstring path = OS_LongPathW(fWindowsPath);
  if (path.empty() || OS_IsDeviceName(path)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(path.c_str());
}

bool HasAttributes(const char* fWindowsPath) { return AttributesOf(fWindowsPath) != INVALID_FILE_ATTRIBUTES; }

// A framework path resolved into a Windows path; false when it climbs above its root.
bool Resolved(const char* fPath, CString& fOut) { return ZFK_ResolvePath(fPath ? fPath : "", fOut) == 0; }

// The existence test shared by the caller and its worker. Whoever lets go of it last frees
// it, so a caller that stops waiting never leaves the worker writing into freed memory, and
// the worker is never killed (which could leave the heap or the log locked).
struct ExistsProbe {
  LONG refs;
  bool folderTest;
  int16 result;
  uchar16 path[1];  // the path's units and their zero, allocated with the record

  static ExistsProbe* Make(const uchar16* fPath, bool fFolderTest) {
    size_t units = wcslen(fPath);
    void* block = ::operator new(sizeof(ExistsProbe) + units * sizeof(uchar16), std::nothrow);
    if (!block) return nullptr;
    ExistsProbe* probe = static_cast<ExistsProbe*>(block);
    probe->refs = 2;
    probe->folderTest = fFolderTest;
    probe->result = 0;
    memcpy(probe->path, fPath, (units + 1) * sizeof(uchar16));
    return probe;
  }
  void Drop() {
    if (InterlockedDecrement(&refs) == 0) ::operator delete(this);
  }
};

int16 ProbeItem(const uchar16* fPath, bool fFolderTest) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  int16 err = ItemFor(item, fPath);
  if (err) return err;
  int32 bits = 0;
  if (item->GetAttributes(&bits) != 0) return errFileNotFound;
  if (fFolderTest && !(bits & kFSItemFolder)) return errFileNotFound;
  return 0;
}

void ProbeWorker(void* fProbe) {
  ExistsProbe* probe = static_cast<ExistsProbe*>(fProbe);
  probe->result = ProbeItem(probe->path, probe->folderTest);
  probe->Drop();
}

int16 ExistsTimeout(CWString& fPath, int32 fMilliseconds, int16* fOutError, bool fFolderTest) {
  const uchar16* text = fPath.Get() ? fPath.Get() : L"";
  int16 waitErr = 0, result = 0;
  ExistsProbe* probe = ExistsProbe::Make(text, fFolderTest);
  COS_Thread thread;
  if (!probe) {
    waitErr = errNewFailed;
  } else if (thread.Start(ProbeWorker, probe) != 0) {
    // No worker to be had: test here, without the time limit.
    ::operator delete(probe);
    result = ProbeItem(text, fFolderTest);
  } else {
    waitErr = thread.Wait(fMilliseconds);
    if (waitErr == 0) result = probe->result;
    else if (waitErr == errTimeOut && ZFK_IsLogOn())
      ZFK_Log(kLogValueLine, kLogSrcFileIO, __FILE__, __LINE__, "ZFK_ExistsTimeout", "iErr=%ld", (long)waitErr);
    probe->Drop();  // after a time-out the worker frees it when it is done
  }
  if (fOutError) {
    if (waitErr) {
      *fOutError = waitErr;
      return 0;
    }
    *fOutError = result ? errFileNotFound : 0;
    return result ? 0 : 1;
  }
  return waitErr == 0 && result == 0 ? 1 : 0;
}

// Writes bytes to a wide path through the factory's item and file objects. The bytes go to a
// sibling first, which replaces the target only after a complete write, so a failed write
// leaves the old file as it was.
int16 WriteBytesW(CWString& fPath, const void* fBytes, int32 fCount, bool fCheckCreate) {
  std::wstring target = fPath.Get() ? fPath.Get() : L"";
  if (target.empty() || OS_IsDeviceName(target)) return errBadArgument;
  std::wstring temporary = target + L"~";
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  Made<IWIN_File> file(kObjFile);
  if (!item || !file) return errFactoryNoObject;
  int16 err = ItemFor(item, temporary.c_str());
  if (!err) err = file->Attach(item.get());
  if (!err) {
    int16 created = file->Create();
    if (fCheckCreate) err = created;
  }
  if (!err) err = file->Open(0, kFileOpenWrite);
  if (!err) err = file->SetSize(0);
  if (!err) {
    int32 count = fCount;
    err = file->Write(fBytes, &count);
    if (!err && count != fCount) err = errIOError;
  }
  int16 closed = file->Close();
  if (!err) err = closed;
  if (!err && !MoveFileExW(OS_LongPathW(temporary).c_str(), OS_LongPathW(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = OS_LastSystemErr();
  if (err) DeleteFileW(OS_LongPathW(temporary).c_str());
  return err;
}

// The separators of a path: a Windows path (one holding a backslash, relative ones too, or
// starting with "/" or "X:/") takes both slashes, whatever mix it uses; a colon path the colon.
const char* SeparatorsOf(const std::string& fPath) {
  if (fPath.find('\\') != std::string::npos || (!fPath.empty() && fPath[0] == '/') ||
      (fPath.size() >= 3 && fPath[1] == ':' && fPath[2] == '/'))
    return "\\/";
  if (fPath.find(':') != std::string::npos) return ":";
  return "/";
}

uint32 gTempCounter = 0;
}  // namespace

int16 ZFK_FileExists(const char* fPath) {
  CString resolved;
  return Resolved(fPath, resolved) && HasAttributes(resolved.Get()) ? 1 : 0;
}

int16 ZFK_FileCanOpen(const char* fPath, int16 bReadOnly) {
  CString resolved;
  ZFK_ResolvePath(fPath ? fPath : "", resolved);
  CFile file(resolved.Get());
  if (file.Open(bReadOnly ? 1 : 3) != 0) return 0;
  file.Close();
  return 1;
}

int16 ZFK_FileCanOpenW(CWString& fPath, int16 bReadOnly) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  Made<IWIN_File> file(kObjFile);
  if (OpenFileW(item, file, fPath.Get(), bReadOnly ? kFileOpenRead : kFileOpenReadWrite)) return 0;
  file->Close();
  return 1;
}

int16 ZFK_ItemExistsW(CWString& fPath) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  if (ItemFor(item, fPath.Get())) return 0;
  int32 bits = 0;
  return item->GetAttributes(&bits) == 0 ? 1 : 0;
}

int16 ZFK_FileExistsTimeout(CWString& fPath, int32 fMilliseconds, int16* fOutError) {
  return ExistsTimeout(fPath, fMilliseconds, fOutError, false);
}

int16 ZFK_FolderExistsTimeout(CWString& fPath, int32 fMilliseconds, int16* fOutError) {
  return ExistsTimeout(fPath, fMilliseconds, fOutError, true);
}

int16 ZFK_CanWriteFolder(const char* fPath) {
  // Tested by writing: an existing but read-only folder, or a file, is not writable.
  CString folder;
  if (!Resolved(fPath, folder)) return 0;
  DWORD attrs = AttributesOf(folder.Get());
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  CString probe;
  if (ZFK_MakeTempFileName(folder.Get(), probe, "_TestData_") != 0) return 0;
  CString text;
  text.Assign("_TestData_");
  if (ZFK_FileWrite(probe.Get(), text, "CWIE") != 0) return 0;
  return ZFK_FileDelete(probe.Get());
}

int16 ZFK_FileDelete(const char* fPath) {
  CMethodTrace trace("ZFK_FileDelete", nullptr, nullptr, __FILE__, __LINE__);
  CString resolved;
  if (Resolved(fPath, resolved) && DeleteFileW(OS_LongPathW(resolved.Get()).c_str())) return 1;
  ZFK_TracePrintf("iErr=%ld%s", (long)GetLastError(), "\r\n");
  return 0;
}

int16 ZFK_FileDeleteW(CWString& fPath) {
  std::wstring path = fPath.Get() ? fPath.Get() : L"";
  return !path.empty() && DeleteFileW(OS_LongPathW(path).c_str()) ? 1 : 0;
}

int16 ZFK_FileRename(const char* fNewPath, const char* fOldPath) {
  if (!fNewPath || !fOldPath) return -1;
  // As the C library's rename: an existing target is not replaced.
  return MoveFileExW(OS_LongPathW(fOldPath).c_str(), OS_LongPathW(fNewPath).c_str(), 0) ? 0 : -1;
}

int16 ZFK_CreateFolder(const char* fPath) {
  CString resolved;
  ZFK_ResolvePath(fPath ? fPath : "", resolved);
  CFolderScan scan(":XTension", "*.*", 0);
  if (scan.mConstructFailed) return errConstructFailed;
  return (int16)scan.CreateDirectory(resolved.Get());
}

// The lines are gathered apart and appended once: appending each to the text measured and grew
// the whole text every time.
int16 ZFK_ReadTextLines(const char* fPath, CString& fOut, int64 fMaxBytes) {
  CString resolved;
  ZFK_ResolvePath(fPath ? fPath : "", resolved);
  CFile file(resolved.Get());
  int16 err = file.Open(1);
  if (err) return err;
  CString line;
  std::string all;
  while ((fMaxBytes < 0 || file.GetFPos() < fMaxBytes) && file.ReadLine(line, nullptr) == 0) {
    const char* text = line.Get();
    if (strncmp(text, "//", 2) == 0) continue;  // a comment line
    std::string kept(text);
    size_t comment = kept.rfind("//");
    bool cut = comment != std::string::npos;
    if (cut) kept.resize(comment);
    size_t first = kept.find_first_not_of(" \t\n");
    size_t last = kept.find_last_not_of(" \t\n");
    kept = first == std::string::npos ? std::string() : kept.substr(first, last - first + 1);
    if (cut) kept += '\r';
    all += kept;
  }
  file.Close();
  fOut.Append(all.c_str());
  return 0;
}

int16 ZFK_ReadFileToHandle(const char* fPath, COS_Handle& fOut) {
  CString resolved;
  ZFK_ResolvePath(fPath ? fPath : "", resolved);
  CFile file(resolved.Get());
  int16 err = file.Open(1);
  if (err) return err;
  err = file.ReadAll(fOut);
  file.Close();
  return err;
}

int16 ZFK_ReadFileToHandleW(CWString& fPath, COS_Handle& fOut) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  Made<IWIN_File> file(kObjFile);
  if (OpenFileW(item, file, fPath.Get(), kFileOpenRead)) return errFileNotFound;
  int64 size = file->GetSize();
  int16 err = size > 0x7FFFFFFF || !fOut.SetSize(static_cast<int32>(size)) ? errMemory : 0;
  int32 count = static_cast<int32>(size);
  if (!err && (file->Read(fOut.GetData(), &count) || count != size)) err = errEndOfFile;
  file->Close();
  return err;
}

int16 ZFK_WriteTextFile(const char* fPath, COS_Handle& fBytes, const char* fCreator) {
  CString resolved;
  ZFK_ResolvePath(fPath ? fPath : "", resolved);
  CFile file(resolved.Get());
  int16 err = file.Create(fCreator, "TEXT");
  // The bytes go to a file beside the target, which replaces it only after a complete write.
  if (!err) err = file.OpenReplace();
  if (err) return err;
  int32 count = fBytes.GetSize();
  if (count > 0) err = file.Write(count, fBytes.GetData());
  if (err) {
    file.Discard();
    return err;
  }
  return file.Close();
}

int16 ZFK_FileWrite(const char* fPath, CString& fText, const char* fCreator) {
  LogScope log("ZFK_FileWrite", __FILE__, __LINE__);
  COS_DisposeHandle bytes;
  // Without the bytes the file would be written empty, over what it held.
  if (!bytes.SetFromBytes(fText.Get(), fText.GetLength(), 0)) return errMemory;
  return ZFK_WriteTextFile(fPath, bytes, fCreator);
}

int16 ZFK_FileWriteW(CString& fText, CWString& fPath) {
  LogScope log("ZFK_FileWriteW", __FILE__, __LINE__);
  return WriteBytesW(fPath, fText.Get(), fText.GetLength(), false);
}

int16 ZFK_WriteHandleToFileW(CWString& fPath, COS_Handle& fBytes) {
  return WriteBytesW(fPath, fBytes.GetData(), fBytes.GetSize(), true);
}

int16 ZFK_MakeTempFileName(const char* fFolder, CString& fOut, const char* fName) {
  // A folder where this many names are taken is not worth more tries.
  enum { kMaxTries = 1000 };
  for (int32 i = 0; i < kMaxTries; ++i) {
    char counter[16];
    snprintf(counter, sizeof counter, "%lx", (unsigned long)gTempCounter++);
    CString candidate(fFolder ? fFolder : "");
    candidate.Append("\\");
    candidate.Append(fName ? fName : "tmp");
    candidate.Append(counter);
    int16 err = ZFK_ResolvePath(candidate.Get(), fOut);
    if (err) return err;
    if (!HasAttributes(fOut.Get())) return 0;
  }
  return errFailed;
}

int16 ZFK_GetFileName(CString& fPath, CString* fOut) {
  std::string path = fPath.Get() ? fPath.Get() : "";
  const char* separators = SeparatorsOf(path);
  if (!path.empty() && strchr(separators, path.back())) path.pop_back();  // a separator at the end is ignored
  size_t cut = path.find_last_of(separators);
  if (cut == std::string::npos) return 0;
  std::string name = path.substr(cut + 1);
  (fOut ? *fOut : fPath).Assign(name.c_str());
  return 1;
}

int16 ZFK_GetFileNameW(CWString& fPath, CWString* fOut, int16 bBackslash) {
  std::wstring path = fPath.Get() ? fPath.Get() : L"";
  std::wstring separators = L"\\/";
  if (!bBackslash) {
    CString narrow;
    narrow.Assign(fPath->GetAnsi());
    const char* found = SeparatorsOf(narrow.Get());
    separators.assign(found, found + strlen(found));
  }
  size_t cut = path.find_last_of(separators);
  if (cut == std::wstring::npos) return 0;
  std::wstring name = path.substr(cut + 1);  // empty when the path ends with the separator
  (fOut ? *fOut : fPath).Assign(name.c_str(), (int32)name.size());
  return 1;
}

void ZFK_GetFolderPathW(CWString& fPath, CWString* fOut) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  if (ItemFor(item, fPath.Get())) return;
  CWString folder;
  if (item->GetFolder(&folder.mString) == 0) (fOut ? *fOut : fPath).Assign(folder);
}

void ZFK_RemoveExtensionW(CWString& fPath) {
  std::wstring path = fPath.Get() ? fPath.Get() : L"";
  size_t dot = path.find_last_of(L'.');
  size_t separator = path.find_last_of(L"\\:/");
  // Only a dot of the last component starts an extension.
  if (dot == std::wstring::npos || (separator != std::wstring::npos && separator > dot)) return;
  path.resize(dot);
  fPath.Assign(path.c_str(), (int32)path.size());
}

int16 ZFK_SplitExtension(const char* fPath, CString* fExtension, CString* fName) {
  std::string path = fPath ? fPath : "";
  size_t dot = path.find_last_of('.');
  size_t separator = path.find_last_of("\\:/");
  bool has = dot != std::string::npos && (separator == std::string::npos || separator < dot);
  if (fExtension) fExtension->Assign(has ? path.substr(dot).c_str() : "");
  if (fName) fName->Assign("");
  return 0;
}

int16 ZFK_GetFileDateW(CWString& fPath, CWString& fOut) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  int16 err = ItemFor(item, fPath.Get());
  return err ? err : ZFK_GetItemDateW(*item.get(), fOut);
}

int16 ZFK_GetItemDateW(IWIN_FileSystemItem& fItem, CWString& fOut) {
  Made<IWIN_DateTime> date(kObjDateTime);
  if (!date) return errFactoryNoObject;
  int16 err = fItem.GetModificationDate(date.get());
  // Files dated past 2038 show their date too.
  if (!err && !date->GetText64(&fOut.mString)) err = errFailed;
  return err;
}

int16 ZFK_GetFileTimeW(CWString& fPath, int64* fOut) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  Made<IWIN_DateTime> date(kObjDateTime);
  if (!date) return errFactoryNoObject;
  int16 err = ItemFor(item, fPath.Get());
  if (!err) err = item->GetModificationDate(date.get());
  if (!err && !date->GetTimeT64(*fOut)) err = errFailed;
  return err;
}
