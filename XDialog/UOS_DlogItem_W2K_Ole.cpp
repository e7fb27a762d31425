/*
 * Tests a path by forming a file-system item from it, and converts narrow paths to UTF-16 for
 * controls that want wide text.
 */
#include "UOS_DlogItem_W2K_Ole.h"
#include <vector>
#include "IWIN_FileSystemItem.h"
#include "UOS_ObjectTypes.h"
#include "UWString.h"
#include "UZFKObject.h"

int16 ZFK_CheckItemPath(const char* fPath) {
  auto* item = fPath ? static_cast<IWIN_FileSystemItem*>(ZFK_NewObject(kObjFileSystemItem, 0)) : nullptr;
  int16 err = item ? 0 : -1;
  if (item) {
    CWString path(fPath);
    if (item->SetPath(&path.mString, 0, 0)) err = -1;
    item->Release();
  }
  if (err) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
  }
  return err;
}

std::wstring ZFK_WidePath(const char* fPath) {
  if (!fPath) return std::wstring();
  // With length -1 the count includes the terminator, so "abc" gives 4; 0 means failure and leads
  // to an empty result.
  int n = MultiByteToWideChar(CP_ACP, 0, fPath, -1, nullptr, 0);
  std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, fPath, -1, wide.data(), n);
  return std::wstring(wide.data());
}
