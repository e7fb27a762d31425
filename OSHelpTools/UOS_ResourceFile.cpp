/*
 * Opens another module as data, lists its numeric resource ids, copies resources out and replaces
 * single ones. Open has to succeed before the other calls find anything. EnumerateIds fills a list
 * that NextId then walks, and a new enumeration starts it over. Write has to let go of the module
 * to change its file, then opens it again from the kept path, so the same object can go on
 * reading.
 */
#include "UOS_ResourceFile.h"

#include <cstring>

#include "UOS_Handle.h"
#include "UOS_FileSystem.h"

namespace {
// The bitmap type is named by its text in the framework.
LPCSTR TypeOf(const char* fType) {
  return (fType && strcmp(fType, "BITMAP") == 0) ? (LPCSTR)RT_BITMAP : fType;
}

const WORD kGermanLanguage = 1031;
}  // namespace

COS_ResourceFile::COS_ResourceFile() : mModule(nullptr), mCursor(-1) {}

COS_ResourceFile::~COS_ResourceFile() { Unload(); }

void COS_ResourceFile::Release() { delete this; }

void COS_ResourceFile::Unload() {
  if (mModule) FreeLibrary(mModule);
  mModule = nullptr;
}

int16 COS_ResourceFile::Open(const char* fPath) {
  Unload();
  if (!fPath) return -1;
  mPath = fPath;
  // Loaded as data, the module gives access to its resources while none of its code runs.
  mModule = LoadLibraryExW(OS_WideText(fPath).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return mModule ? 0 : -1;
}

BOOL CALLBACK COS_ResourceFile::CollectId(HMODULE, LPCSTR, LPSTR fName, LONG_PTR fSelf) {
  // Resources named by text have no number and are skipped; TRUE keeps the enumeration going.
  if (IS_INTRESOURCE(fName)) reinterpret_cast<COS_ResourceFile*>(fSelf)->mIds.push_back((uint16)(ULONG_PTR)fName);
  return TRUE;
}

void COS_ResourceFile::EnumerateIds(const char* fType) {
  if (!mModule || !fType) return;
  mIds.clear();
  mCursor = -1;
  EnumResourceNamesA(mModule, TypeOf(fType), CollectId, (LONG_PTR)this);
}

int16 COS_ResourceFile::NextId() {
  // With the ids 5 and 9 the calls give 5, 9, 0 and then 0 again until the next enumeration.
  if (mCursor + 1 >= (int32)mIds.size()) {
    mCursor = (int32)mIds.size();  // stays past the end
    return 0;
  }
  return (int16)mIds[(size_t)++mCursor];
}

int16 COS_ResourceFile::Read(COS_Handle& fOut, int32 fId, const char* fType) {
  if (!mModule || !fType) return -1;
  HRSRC found = FindResourceA(mModule, MAKEINTRESOURCEA(fId), TypeOf(fType));
  if (!found) return -1;
  HGLOBAL loaded = LoadResource(mModule, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(mModule, found);
  if (!bytes) return -1;
  return fOut.SetFromBytes(bytes, (int32)size, 0) ? 0 : -1;
}

int16 COS_ResourceFile::Write(COS_Handle& fData, int32 fId, const char* fType) {
  if (!mModule || !fType) return -1;
  const char* bytes = static_cast<const char*>(fData.GetData());
  int32 size = fData.GetSize();
  bool bitmap = strcmp(fType, "BITMAP") == 0;
  if (bitmap) {
    // A bitmap resource is a ".bmp" file without its 14-byte file header.
    if (size < (int32)sizeof(BITMAPFILEHEADER) || !bytes) return -1;
    bytes += sizeof(BITMAPFILEHEADER);
    size -= (int32)sizeof(BITMAPFILEHEADER);
  }
  // The file cannot be rewritten while it is loaded here. The bytes belong to fData, not to the
  // module, so they outlast this.
  Unload();
  bool ok = false;
  HANDLE update = BeginUpdateResourceA(mPath.c_str(), FALSE);
  if (update) {
    ok = UpdateResourceA(update, TypeOf(fType), MAKEINTRESOURCEA(fId), kGermanLanguage, (void*)bytes, (DWORD)size) != 0;
    // TRUE as second argument discards the update, so a failed change is not written to the file.
    ok = EndUpdateResourceA(update, ok ? FALSE : TRUE) != 0 && ok;
  }
  int16 reopened = Open(mPath.c_str());
  return ok && reopened == 0 ? 0 : -1;
}
