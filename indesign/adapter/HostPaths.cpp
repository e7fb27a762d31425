/*
 * Small helpers for path strings; StripFileName turns "C:\a\b.txt" into "C:\a", dropping the
 * separator as well.
 */
#include "HostPaths.h"

PMString FileToString(const IDFile& fFile) { return PMString(fFile.GetPath()); }

void AppendBackslash(PMString& fPath) { fPath.Append(PMString(std::wstring(L"\\"))); }

void StripFileName(PMString& fPath) {
  size_t at = fPath.Text().find_last_of(L":/\\");
  fPath = PMString(at == std::wstring::npos ? std::wstring() : fPath.Text().substr(0, at));
}
