/*
 * Small Win32-backed helpers: a formatted message box, rectangle scaling and centring, the time,
 * and version resource queries. The functions keep no state of their own, except that the message
 * box formats its text into the shared ZFK_MessageBuffer. The rectangle wrappers funnel into
 * ZFK_FitRect. The version queries load a whole resource into a local VersionBlock and read their
 * texts out of it, and the module variants first find the module's own path.
 */
#include "UZFKGlobal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "UOS_HelpTools.h"
#include "UOS_FileSystem.h"
#include "UOS_SystemError.h"
#include "UString.h"
#include "UStringTools.h"
#include "UZFKMainLink.h"

// With a string id the format comes from the module's string table and the variable arguments are
// its values. With id 0 the first variable argument is the format itself and the values follow it.
// The arguments must match the format in type and order, as nothing here checks them.
int16 ZFK_MessageBox(int32 fKind, int32 fStringId, int32 fReserved, ...) {
  va_list args;
  va_start(args, fReserved);
  const char* format = "";
  char resource[256] = "";
  if (fStringId != 0) {
    // An id without a string leaves the format empty, so the box still appears. A longer resource
    // string is cut to 255 characters.
    if (LoadStringA(ZFK_MainInstance(), (UINT)fStringId, resource, sizeof resource) > 0) format = resource;
  } else {
    format = va_arg(args, const char*);
    if (!format) format = "";
  }
  ZFK_FormatMessageBuffer(format, args);
  va_end(args);

  UINT style;
  if (fKind == kZFKBoxWarnOkCancel) style = MB_ICONWARNING | MB_OKCANCEL | MB_DEFBUTTON2;
  else if (fKind == kZFKBoxInfo) style = MB_ICONINFORMATION | MB_OK;
  else style = MB_ICONERROR | MB_OK;
  // The owner window is disabled while the box is open; with neither window found, the box has no
  // owner.
  HWND owner = OS_GetMainWindow();
  if (!owner) owner = OS_GetOwnForegroundWindow();
  return MessageBoxA(owner, ZFK_MessageBuffer, "Info", style) == IDOK ? 2 : 1;
}

// Works in place, because the references alias fRect; width and height are therefore taken before
// any edge changes. Without fCentre the rectangle keeps its own top left corner and only its size
// is fitted, so it need not lie inside the target.
double ZFK_FitRect(double fTop, double fLeft, double fBottom, double fRight, double fRect[4], int16 fCentre,
                   int16* fOutSide) {
  double tw = fRight - fLeft, th = fBottom - fTop;
  double& top = fRect[0];
  double& left = fRect[1];
  double& bottom = fRect[2];
  double& right = fRect[3];
  double w = right - left, h = bottom - top;
  // Avoids dividing by zero; *fOutSide is not written on this path.
  if (w == 0 || h == 0) return 0;  // nothing to scale
  double s = tw / w;
  int16 side;
  // Tries the full width first. For a target 100 wide and 50 high, a 40 by 10 rectangle gets s =
  // 2.5 and becomes 100 by 25. A 40 by 40 one would be 100 high, so the height decides: s = 1.25,
  // giving 50 by 50.
  if (s * h <= th) {
    right = left + tw;
    bottom = top + s * h;
    side = 1;
  } else {
    s = th / h;
    bottom = top + th;
    right = left + s * w;
    side = 0;
  }
  if (fOutSide) *fOutSide = side;
  if (fCentre) {
    // The new size must be saved before top and left move. In the 100 by 25 example, top ends 12.5
    // below the target's top.
    double nw = right - left, nh = bottom - top;
    top = fTop + (th - nh) / 2;
    left = fLeft + (tw - nw) / 2;
    bottom = top + nh;
    right = left + nw;
  }
  return s;
}

// Takes left before top, while ZFK_FitRect takes top before left, hence the swapped arguments.
// Coordinates must fit 16 bits, and the fitted edges lose their fractions towards zero.
double ZFK_FitRectShort(int32 fLeft, int32 fTop, int32 fRight, int32 fBottom, RECT* fRect) {
  if (!fRect) return 0;
  double r[4] = {(double)(int16)fRect->top, (double)(int16)fRect->left, (double)(int16)fRect->bottom,
                 (double)(int16)fRect->right};
  double s = ZFK_FitRect((int16)fTop, (int16)fLeft, (int16)fBottom, (int16)fRight, r, 1, nullptr);
  fRect->top = (int16)r[0];
  fRect->left = (int16)r[1];
  fRect->bottom = (int16)r[2];
  fRect->right = (int16)r[3];
  return s;
}

double ZFK_FitRectInPlace(const RECT* fTarget, RECT* fRect) {
  if (!fTarget) return 0;
  return ZFK_FitRectShort(fTarget->left, fTarget->top, fTarget->right, fTarget->bottom, fRect);
}

// Only the width and height of fSize count, not its position. A width of 40 centred in 0 to 100
// gives 30 to 70; a larger size overhangs both sides.
void ZFK_CenterRect(RECT* fRect, const RECT* fSize) {
  if (!fRect || !fSize) return;
  LONG ow = fSize->right - fSize->left, oh = fSize->bottom - fSize->top;
  // Needs the old right edge, so left is set before right; the same holds for top and bottom.
  fRect->left = fRect->left + ((fRect->right - fRect->left) - ow) / 2;
  fRect->right = fRect->left + ow;
  fRect->top = fRect->top + ((fRect->bottom - fRect->top) - oh) / 2;
  fRect->bottom = fRect->top + oh;
}

time_t ZFK_GetTime() { return time(nullptr); }
// difftime takes the later time first, so the result is positive seconds when fEnd follows fStart.
double ZFK_DiffTime(time_t fStart, time_t fEnd) { return difftime(fEnd, fStart); }

namespace {
// The whole version resource of a file; empty when it has none.
struct VersionBlock {
  std::vector<char> bytes;
  bool Load(const char* fPath) {
    DWORD ignored = 0;
    std::wstring path = OS_WideText(fPath);
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (!size) return false;
    bytes.resize(size);
    return GetFileVersionInfoW(path.c_str(), 0, size, bytes.data()) != 0;
  }
  // The answer points into bytes and is valid only while this block lives and is not loaded again.
  const char* Text(const char* fKey) {
    char* value = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(bytes.data(), fKey, (void**)&value, &len) || !value) return nullptr;
    return value;
  }
};

void ModulePath(char fPath[MAX_PATH]) {
  wchar_t wide[MAX_PATH];
  std::string narrow;
  DWORD n = GetModuleFileNameW(ZFK_MainInstance(), wide, MAX_PATH);
  fPath[0] = 0;
  // A length of MAX_PATH means the name was cut; then, or when it cannot be narrowed, the path
  // stays empty.
  if (n > 0 && n < MAX_PATH && OS_NarrowPath(wide, narrow) && narrow.size() < MAX_PATH) strcpy(fPath, narrow.c_str());
}
}  // namespace

int16 ZFK_GetFileVersionInfo(const char* fPath, CString* fDescription, CString* fVersion, int16* fMajor,
                             int16* fMinor, int16* fPatch, int16* fBuild) {
  VersionBlock info;
  if (!fPath || !info.Load(fPath)) return -1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(info.bytes.data(), "\\", (void**)&fixed, &len) || !fixed)
    return OS_LastSystemErr();
  // Each 32-bit half packs two numbers: 0x00030002 gives major 3 and minor 2. These are the
  // product version, whereas fVersion below receives the FileVersion text, which may differ. They
  // stay set even if a later query fails.
  if (fMajor) *fMajor = (int16)HIWORD(fixed->dwProductVersionMS);
  if (fMinor) *fMinor = (int16)LOWORD(fixed->dwProductVersionMS);
  if (fPatch) *fPatch = (int16)HIWORD(fixed->dwProductVersionLS);
  if (fBuild) *fBuild = (int16)LOWORD(fixed->dwProductVersionLS);

  WORD* translation = nullptr;
  if (!VerQueryValueA(info.bytes.data(), "\\VarFileInfo\\Translation", (void**)&translation, &len) ||
      !translation || len < 4)
    return OS_LastSystemErr();
  char key[96];
  if (fDescription) {
    // The first translation pair selects the string table: 0x0409 and 0x04B0 give the key part
    // 040904B0.
    snprintf(key, sizeof key, "\\StringFileInfo\\%04X%04X\\FileDescription", translation[0], translation[1]);
    const char* text = info.Text(key);
    if (!text) return OS_LastSystemErr();
    fDescription->Assign(text);
  }
  if (fVersion) {
    snprintf(key, sizeof key, "\\StringFileInfo\\%04X%04X\\FileVersion", translation[0], translation[1]);
    const char* text = info.Text(key);
    if (!text) return OS_LastSystemErr();
    fVersion->Assign(text);
  }
  return 0;
}

int16 ZFK_GetModuleVersionInfo(CString* fDescription, CString* fVersion, int16* fMajor, int16* fMinor,
                               int16* fPatch, int16* fBuild) {
  char path[MAX_PATH];
  ModulePath(path);
  return ZFK_GetFileVersionInfo(path, fDescription, fVersion, fMajor, fMinor, fPatch, fBuild);
}

// Reads one fixed string table instead of asking for the translation. The answer is 0 on every
// path and a missing text leaves its buffer untouched, so callers should set the buffers
// beforehand.
int16 ZFK_GetModuleCopyrightAndVersion(int32, char* fProductVersion, char* fLegalText, int32 fBufferSize) {
  char path[MAX_PATH];
  ModulePath(path);
  VersionBlock info;
  if (!info.Load(path) || fBufferSize <= 0) return 0;
  const char* version = info.Text("\\StringFileInfo\\040904b0\\ProductVersion");
  const char* legal = info.Text("\\StringFileInfo\\040904b0\\LegalCopyright");
  if (fProductVersion && version && *version) snprintf(fProductVersion, (size_t)fBufferSize, "%s", version);
  if (fLegalText && legal && *legal) snprintf(fLegalText, (size_t)fBufferSize, "%s", legal);
  return 0;
}
