/*
 * Performs file work on one Win32 handle for the item given to Attach. Create only makes or
 * empties the file and leaves no handle, so the usual order is Attach, Create if needed, Open,
 * transfers, Close. Reads, writes, SetPosition and SetSize share the handle's single file
 * position. A null mHandle means closed, and each operation tests it before calling the system.
 */
#include "IWIN_File.h"

#include "IWIN_FileSystemItem.h"
#include "UOS_FileSystem.h"
#include "UOS_SystemError.h"
#include "UWString.h"

namespace {
// The path in the long form the system takes at any length.
std::wstring SystemPath(CWString& fPath) { return OS_LongPathW(std::wstring(fPath.Get() ? fPath.Get() : L"")); }
}  // namespace

IWIN_File::IWIN_File() : mItem(nullptr), mHandle(nullptr) {}

IWIN_File::~IWIN_File() {
  if (mItem) mItem->Release();
  Close();
}

void IWIN_File::Release() { delete this; }

int16 IWIN_File::PathOfItem(CWString& fPath, int16 fFolderAndName) {
  if (!mItem) return errFailed;
  if (!fFolderAndName) return mItem->GetPath(&fPath.mString);
  CWString name;
  // The folder goes straight into fPath, so after an error the path may be half built and must not
  // be used. Folder C:\Data and name a.txt give C:\Data\a.txt.
  int16 err = mItem->GetFolder(&fPath.mString);
  if (!err) err = mItem->GetName(&name.mString);
  if (err) return err;
  fPath.Append((const uchar16*)L"\\");
  fPath.Append(name);
  return errNoErr;
}

int16 IWIN_File::Attach(IWIN_FileSystemItem* fItem) {
  // Cloning comes before the old item is released, so a failure keeps the old one. An open handle
  // stays on its former file until Open or Close.
  IWIN_FileSystemItem* clone = fItem ? fItem->Clone() : nullptr;
  if (!clone) return errFileNotFound;
  if (mItem) mItem->Release();
  mItem = clone;
  return errNoErr;
}

int16 IWIN_File::Create() {
  CWString path;
  int16 err = PathOfItem(path, 0);
  if (err) return err;
  // CREATE_ALWAYS empties an existing file, but fails with access denied on one marked hidden or
  // system.
  HANDLE h = CreateFileW(SystemPath(path).c_str(), 0, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return OS_LastSystemErr();
  CloseHandle(h);
  return errNoErr;
}

int16 IWIN_File::Open(int32, int32 fMode) {
  // Closing first means that a failed Open leaves the object closed, not on the previous file.
  Close();
  CWString path;
  int16 err = PathOfItem(path, 1);
  if (err) return err;
  DWORD access = 0, share = 0, flags = FILE_ATTRIBUTE_NORMAL;
  switch (fMode) {
    case kFileOpenRead: access = GENERIC_READ; share = FILE_SHARE_READ; break;
    case kFileOpenWrite: access = GENERIC_WRITE; share = FILE_SHARE_WRITE; break;
    case kFileOpenReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    case kFileOpenAttributes: flags = FILE_ATTRIBUTE_READONLY; break;
    // An unknown mode still opens the file, with no access, like the attributes mode.
    default: break;
  }
  HANDLE h = CreateFileW(SystemPath(path).c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  // CreateFileW reports failure with a non-null value; storing only good handles keeps the null
  // tests elsewhere valid.
  if (h == INVALID_HANDLE_VALUE) return OS_LastSystemErr();
  mHandle = h;
  return errNoErr;
}

int64 IWIN_File::GetPosition() {
  if (!mHandle) return 0;
  LARGE_INTEGER zero, pos;
  zero.QuadPart = 0;
  return SetFilePointerEx(mHandle, zero, &pos, FILE_CURRENT) ? pos.QuadPart : 0;
}

int16 IWIN_File::SetPosition(int64 fPosition) {
  if (!mHandle) return errFailed;
  LARGE_INTEGER pos;
  // A position past the end is accepted and does not lengthen the file by itself.
  pos.QuadPart = fPosition;
  return SetFilePointerEx(mHandle, pos, nullptr, FILE_BEGIN) ? (int16)errNoErr : OS_LastSystemErr();
}

int64 IWIN_File::GetSize() {
  if (!mHandle) return 0;
  LARGE_INTEGER zero, here, end;
  zero.QuadPart = 0;
  // The size is found by going to the end and back: at position 10 of 100 bytes, here is 10, end
  // is 100, and the last call returns to 10.
  if (!SetFilePointerEx(mHandle, zero, &here, FILE_CURRENT)) return 0;
  if (!SetFilePointerEx(mHandle, zero, &end, FILE_END)) return 0;
  if (!SetFilePointerEx(mHandle, here, nullptr, FILE_BEGIN)) return 0;
  return end.QuadPart;
}

int16 IWIN_File::SetSize(int64 fSize) {
  if (!mHandle) return errFailed;
  // The position stays at the new size: from 80 in a 100-byte file, SetSize(50) leaves it at 50.
  int16 err = SetPosition(fSize);
  if (err) return err;
  return SetEndOfFile(mHandle) ? (int16)errNoErr : OS_LastSystemErr();
}

int16 IWIN_File::Read(void* fBuffer, int32* fCount) {
  if (!fCount) return errPointerNULL;
  if (!mHandle) {
    *fCount = 0;
    return errFailed;
  }
  DWORD done = 0;
  // A count of zero or less succeeds without touching the buffer. At the end of the file ReadFile
  // also succeeds with 0 bytes, so callers detect the end by the count, not the code.
  BOOL ok = *fCount > 0 ? ReadFile(mHandle, fBuffer, (DWORD)*fCount, &done, nullptr) : TRUE;
  int16 err = ok ? (int16)errNoErr : OS_LastSystemErr();
  *fCount = (int32)done;
  return err;
}

int16 IWIN_File::Write(const void* fBuffer, int32* fCount) {
  if (!fCount) return errPointerNULL;
  if (!mHandle) {
    *fCount = 0;
    return errFailed;
  }
  DWORD done = 0;
  BOOL ok = *fCount > 0 ? WriteFile(mHandle, fBuffer, (DWORD)*fCount, &done, nullptr) : TRUE;
  int16 err = ok ? (int16)errNoErr : OS_LastSystemErr();
  *fCount = (int32)done;
  return err;
}

int16 IWIN_File::Flush() {
  if (!mHandle) return errFailed;
  // The system refuses this on a handle without write access, so it fails after a read-only Open.
  return FlushFileBuffers(mHandle) ? (int16)errNoErr : OS_LastSystemErr();
}

int16 IWIN_File::Close() {
  if (mHandle) CloseHandle(mHandle);
  // Resetting the handle lets Close be called repeatedly, as Open and the destructor do.
  mHandle = nullptr;
  return errNoErr;
}
