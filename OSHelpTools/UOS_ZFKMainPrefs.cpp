// The module preference tree and its file, the plug-in modules' preferences inside it, and the
// error list of the application object.
#include <cstdio>
#include <new>
#include <cstring>

#include <windows.h>

#include "UB_LLArray.h"
#include "UZFKFormat.h"
#include "UOS_FileSystem.h"
#include "UOS_Handle.h"
#include "UOS_ZFKMain.h"
#include "UZFKGlobal.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"

namespace {

// Children of the root made at start-up when missing, in this order.
const int32 kStandardChildren[] = {kPrefWindowLocations, kPrefToolSettings, kPrefReserved3, kPrefDBLogins,
                                   kPrefSwitches,        kPrefReserved200,  kPrefPlugins};

// The sub-array an item holds, or null.
CB_LLArray* ArrayOf(CB_LLItem* fItem) {
  CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(fItem);
  if (item->GetType() != kLLType_Array) return nullptr;
  return static_cast<CB_LLArray*>(item->GetValue()->GetData());
}

// Entry items of the error list.
enum { kErrFile = 200, kErrLine = 201, kErrOSErr = 202, kErrZFKErr = 203, kErrText = 204 };

// Answers of a read that ran out of memory, or could not open the file at all.
bool IsMemoryFailure(int16 fErr) { return fErr == errMemory || fErr == errNewFailed || fErr == errPointerNULL; }

// A path beside fPath that does not exist yet, for keeping an unreadable preference file.
bool MakeKeepName(const char* fPath, CString& fOut) {
  for (int32 n = 0; n < 1000; ++n) {
    fOut.Format(n == 0 ? "%s.damaged" : "%s.damaged%ld", fPath, (long)n);
    if (fOut.GetLength() == 0) return false;  // the name could not be made
    if (GetFileAttributesW(OS_LongPathW(fOut.Get()).c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  }
  return false;
}

}  // namespace

void COS_ZFKMain::GetPrefFilePath(CString& fPath) {
  CString name;
  name.Format(":PREF:%s.prf", GetModuleName());
  ZFK_ResolvePath(name.Get(), fPath);
}

int16 COS_ZFKMain::ReadPrefFile() {
  delete mPrefTree;
  mPrefTree = nullptr;
  mWindowLocations = nullptr;
  mToolSettings = nullptr;
  mPrefFileKept = 0;
  mPrefTree = new (std::nothrow) CB_LLArray();
  if (ZFK_CheckNewObject(mPrefTree, __FILE__, __LINE__)) return errPointerNULL;

  CString path;
  GetPrefFilePath(path);
  if (path.GetLength() == 0 || COS_Handle::CountFailedAllocations() != mFailuresBeforeStart) {
    // No path, or perhaps a wrong one (from a name or folder that got no memory), could be
    // made: that is no sign of a missing file, so nothing may be written over whatever file
    // there is.
    mPrefFileKept = 1;
    return errMemory;
  }
  if (GetFileAttributesW(OS_LongPathW(path.Get()).c_str()) != INVALID_FILE_ATTRIBUTES) {
    int16 err = mPrefTree->ReadFromFile(path.Get());
    if (IsMemoryFailure(err) || COS_Handle::CountFailedAllocations() != mFailuresBeforeStart) {
      // The file may be whole: it was the memory that ran out (a reader may even have answered
      // success with a part of the tree). It is neither copied nor written.
      mPrefFileKept = 1;
      ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, 0, err,
               "The preference file %s could not be read; it is kept and will not be written", path.Get());
      return errMemory;
    }
    if (err) {
      // The file holds the user's settings but could not be read whole (damaged, locked):
      // keep a copy beside it before anything can replace it, and never write over it when
      // no copy could be made.
      CString keep;
      if (MakeKeepName(path.Get(), keep) && CopyFileW(OS_LongPathW(path.Get()).c_str(), OS_LongPathW(keep.Get()).c_str(), TRUE)) {
        ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, 0, err,
                 "The preference file %s could not be read; it was kept as %s", path.Get(), keep.Get());
      } else {
        mPrefFileKept = 1;
        ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, (int32)GetLastError(), err,
                 "The preference file %s could not be read; it is kept and will not be written", path.Get());
      }
    }
  }
  ZFK_TracePreferenceFile();
  return 0;
}

int16 COS_ZFKMain::ReadXTPref() {
  CMethodTrace trace("COS_ZFKMain::ReadXTPref", nullptr, nullptr, __FILE__, __LINE__);
  // A load that failed leaves the defaults to work with and the file kept: it is answered.
  int16 loaded = ReadPrefFile();
  bool complete = mPrefTree != nullptr;
  for (int32 id : kStandardChildren) {
    if (!complete) break;
    CB_LLArray* child = mPrefTree->GetOrAddCB_LLArray(id);
    if (!child) complete = false;
    if (id == kPrefWindowLocations) mWindowLocations = child;
    if (id == kPrefToolSettings) mToolSettings = child;
  }
  if (!complete) {
    ZFK_MessageBox(kZFKBoxError, 0, 0, "Preferences could not be initalized. [%ld]", (long)errPointerNULL);
    return errPointerNULL;
  }
  PreferencesRead(0);
  return loaded;
}

int16 COS_ZFKMain::WritePrefFile() {
  if (!mPrefTree) return errPointerNULL;
  CString path;
  GetPrefFilePath(path);
  if (path.GetLength() == 0) return errMemory;
  if (mPrefFileKept) {
    // Replacing the unreadable file would lose what it holds; say so instead.
    ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, 0, errWritePermission,
             "The preference file %s was not written: the unreadable file is kept", path.Get());
    return errWritePermission;
  }
  int16 err = mPrefTree->WriteToFile(path.Get(), 1);
  ZFK_TracePreferenceFile();
  return err;
}

int16 COS_ZFKMain::WriteXTPref() {
  if (ZFK_IsLogOn()) ZFK_Log(kLogMethodEntry, kLogSrcDefault, __FILE__, __LINE__, "COS_ZFKMain::WriteXTPref", "");
  CErrGuard guard;
  if (!mPrefTree) {
    guard.SetErr(errPointerNULL);
  } else {
    CollectPreferencesFromPlugins();
    guard.SetErr(WritePrefFile());
  }
  if (ZFK_IsLogOn()) ZFK_Log(kLogMethodLeave, kLogSrcDefault, __FILE__, __LINE__, "COS_ZFKMain::WriteXTPref", "");
  return guard.iErr;
}

uint8* COS_ZFKMain::WriteModulePreferences(int32* fLength) {
  if (fLength) *fLength = 0;
  mPrefBlock.Dispose();
  if (!mPrefTree || !mPrefBlock.FromArray(mPrefTree) || mPrefBlock.GetSize() <= 0) return nullptr;
  if (fLength) *fLength = mPrefBlock.GetSize();
  return (uint8*)mPrefBlock.GetData();
}

CB_LLArray* COS_ZFKMain::GetPrefChild(int32 fID) { return mPrefTree ? mPrefTree->GetOrAddCB_LLArray(fID) : nullptr; }

int16 COS_ZFKMain::CollectPreferencesFromPlugins() {
  CB_LLArray* plugins = mPrefTree ? mPrefTree->GetCB_LLArray(kPrefPlugins) : nullptr;
  if (!plugins) return errPointerNULL;
  for (COS_PluginRecord* record : mPlugins) {
    CB_LLArray* entry = plugins->GetOrAddCB_LLArray(record->mApp->GetDevID());
    int32 length = 0;
    uint8* bytes = record->mApp->WriteModulePreferences(&length);
    if (!entry || !bytes || length <= 0) continue;  // keeps what was stored before
    COS_DisposeHandle block;
    if (!block.SetFromBytes(bytes, length)) continue;
    entry->SetStreamHandle(0, block);
  }
  return 0;
}

int16 COS_ZFKMain::IsTraceLogOn() {
  CB_LLArray* switches = mPrefTree ? mPrefTree->GetCB_LLArray(kPrefSwitches) : nullptr;
  if (!switches) return 0;
  return switches->GetValue<int32>(kPrefSwitchTraceLog, 0) != 0;
}

void COS_PreferenceProvide::Release() {}

uint8* COS_PreferenceProvide::GetPreferenceFromModule(int32 fModuleID, int32* fLength) {
  if (fLength) *fLength = 0;
  CB_LLArray* plugins = mOwner ? mOwner->GetPrefChild(kPrefPlugins) : nullptr;
  CB_LLArray* entry = plugins ? plugins->GetOrAddCB_LLArray(fModuleID) : nullptr;
  mAnswered.Dispose();
  if (!entry || !entry->GetStreamHandle(0, mAnswered) || mAnswered.GetSize() <= 0) return nullptr;
  if (fLength) *fLength = mAnswered.GetSize();
  return static_cast<uint8*>(mAnswered.GetData());
}

// ---- the error list ----

void COS_ZFKMain::ErrorLog(int32 fKind, const char* fFile, int32 fLine, int32 fOSErr, int32 fZFKErr,
                           const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  ErrorLogV(fKind, fFile, fLine, fOSErr, fZFKErr, fFormat, args);
  va_end(args);
}

void COS_ZFKMain::ErrorLogV(int32 fKind, const char* fFile, int32 fLine, int32 fOSErr, int32 fZFKErr,
                            const char* fFormat, va_list fArgs) {
  CString text;
  ZFK_FormatV(text, fFormat ? fFormat : "", fArgs);
  ZFK_TracePrintf("ERRORLOG file:%s line:%ld OSErr:%ld ZFKErr:%ld", fFile ? fFile : "", (long)fLine,
                  (long)(int16)fOSErr, (long)(int16)fZFKErr);
  ZFK_TracePrintf("%s", text.Get());
  ZFK_TracePrintf("%s", "\r\n");
  if (!mCollectErrors) return;
  if (!mErrorList) {
    mErrorList = new (std::nothrow) CB_LLArray();
    if (ZFK_CheckNewObject(mErrorList, __FILE__, __LINE__)) return;
  }
  CB_LLArray* entry = mErrorList->AddCB_LLArray(fKind, 0);
  if (!entry) return;
  entry->AddCString(kErrFile, fFile ? fFile : "");
  entry->AddInt32(kErrLine, fLine);
  entry->AddInt32(kErrOSErr, (int16)fOSErr);
  entry->AddInt32(kErrZFKErr, (int16)fZFKErr);
  entry->AddCString(kErrText, text.Get());
}

void COS_ZFKMain::RewindErrors() { mErrorCursor = -1; }

int16 COS_ZFKMain::NextError(int32* fKind, CString* fFile, int32* fLine, int32* fOSErr, int32* fZFKErr,
                             CString* fText) {
  if (!mErrorList) return 0;
  int32 index = 0;
  for (CB_LLItem* item = mErrorList->GetFirst(); item; item = item->GetNext(), ++index) {
    if (index <= mErrorCursor) continue;
    CB_LLArray* entry = ArrayOf(item);
    if (!entry) continue;
    mErrorCursor = index;
    if (fKind) *fKind = static_cast<CB_LLArrayItem*>(item)->GetID();
    if (fFile) fFile->Assign(entry->GetCStringText(kErrFile));
    if (fLine) *fLine = entry->GetValue<int32>(kErrLine, 0);
    if (fOSErr) *fOSErr = entry->GetValue<int32>(kErrOSErr, 0);
    if (fZFKErr) *fZFKErr = entry->GetValue<int32>(kErrZFKErr, 0);
    if (fText) fText->Assign(entry->GetCStringText(kErrText));
    return 1;
  }
  mErrorCursor = index;
  return 0;
}

int32 COS_ZFKMain::CountErrors(int32 fKind) {
  if (!mErrorList) return 0;
  int32 count = 0;
  for (CB_LLItem* item = mErrorList->GetFirst(); item; item = item->GetNext())
    if (static_cast<CB_LLArrayItem*>(item)->GetID() == fKind && ArrayOf(item)) ++count;
  return count;
}
