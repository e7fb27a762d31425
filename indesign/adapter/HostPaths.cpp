#include "HostPaths.h"

#include <cmath>

namespace {
constexpr double kTolerance = 1e-8;
}

PMString FileToString(const IDFile& fFile) { return PMString(fFile.GetPath()); }
IDFile StringToFile(const PMString& fPath) { return IDFile(fPath.Text()); }
void StringToFile(const PMString& fPath, IDFile& fOut) { fOut.SetPath(fPath.Text()); }

void AppendBackslash(PMString& fPath) { fPath.Append(PMString(std::wstring(L"\\"))); }

void StripFileName(PMString& fPath) {
  size_t at = fPath.Text().find_last_of(L":/\\");
  fPath = PMString(at == std::wstring::npos ? std::wstring() : fPath.Text().substr(0, at));
}

bool GreaterBeyondTolerance(double fA, double fB) { return fA > fB + kTolerance; }

bool PointsDiffer(double fX1, double fY1, double fX2, double fY2) {
  return std::fabs(fX1 - fX2) >= kTolerance || std::fabs(fY1 - fY2) >= kTolerance;
}
