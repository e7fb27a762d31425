// The clipboard: bytes in movable shared memory under one format.
#include <cstring>

#include "UOS_Handle.h"
#include "UOS_HelpTools.h"

int16 OS_PutClipboardData(int32 fFormat, const void* fBytes, int32 fLength) {
  if (fLength < 0 || (fLength > 0 && !fBytes)) return 0;
  if (!OpenClipboard(nullptr)) return 0;  // a clipboard we cannot open took nothing
  int16 taken = 0;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, fLength > 0 ? (SIZE_T)fLength : 1);
  if (mem) {
    void* p = GlobalLock(mem);
    if (p) {
      if (fLength > 0) memcpy(p, fBytes, (size_t)fLength);
      GlobalUnlock(mem);
      if (SetClipboardData((UINT)fFormat, mem)) taken = 1;
    }
    if (!taken) GlobalFree(mem);  // the clipboard owns the memory only when it took it
  }
  CloseClipboard();
  return taken;
}

int16 OS_PutClipboardHandle(int32 fFormat, COS_Handle& fData) {
  const char* bytes = static_cast<const char*>(fData.GetData());
  int32 length = fData.GetSize();
  if (fFormat == CF_TEXT && bytes) length = (int32)strnlen(bytes, (size_t)length) + 1;
  if (fFormat == CF_TEXT && bytes && length > fData.GetSize()) {
    // A text block without its terminating NUL: copy it with one.
    COS_DisposeHandle text(bytes, fData.GetSize());
    if (text.mConstructFailed || !text.Append("", 1, 0)) return 0;
    return OS_PutClipboardData(fFormat, text.GetData(), text.GetSize());
  }
  return OS_PutClipboardData(fFormat, bytes, length);
}

int16 OS_GetClipboardData(int32 fFormat, COS_Handle& fOut) {
  if (!IsClipboardFormatAvailable((UINT)fFormat)) return 0;
  if (!OpenClipboard(nullptr)) return 0;
  int16 got = 0;
  HANDLE mem = GetClipboardData((UINT)fFormat);
  if (mem) {
    void* p = GlobalLock(mem);
    if (p) {
      SIZE_T size = GlobalSize(mem);
      if (size <= (SIZE_T)INT32_MAX && fOut.SetFromBytes(p, (int32)size, 0)) got = 1;
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  return got;
}
