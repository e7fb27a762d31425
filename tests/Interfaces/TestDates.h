#pragma once
// UTC times for the date object's tests, and their seconds since 1970 worked out without any
// zone.
#include <windows.h>
#include <cstring>

#include "UZFKTypes.h"

inline SYSTEMTIME Utc(WORD y, WORD mo, WORD d, WORD h, WORD mi = 0, WORD s = 0) {
  SYSTEMTIME t;
  memset(&t, 0, sizeof t);
  t.wYear = y; t.wMonth = mo; t.wDay = d; t.wHour = h; t.wMinute = mi; t.wSecond = s;
  return t;
}

inline int64 Epoch(const SYSTEMTIME& t) {
  FILETIME ft;
  SystemTimeToFileTime(&t, &ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  return (int64)(u.QuadPart / 10000000ULL) - 11644473600LL;
}
