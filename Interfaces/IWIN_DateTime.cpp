#include "IWIN_DateTime.h"

#include "IUNI_WString.h"

#include <cstring>
#include <ctime>

IWIN_DateTime::IWIN_DateTime() { memset(&mTime, 0, sizeof mTime); }

IWIN_DateTime::~IWIN_DateTime() {}

void IWIN_DateTime::Release() { delete this; }

int16 IWIN_DateTime::SetNow() {
  GetLocalTime(&mTime);
  return errNoErr;
}

int16 IWIN_DateTime::SetFromUniversalTime(const SYSTEMTIME* fUtc) {
  if (!fUtc) return errPointerNULL;
  SYSTEMTIME local;
  // The zone's rule for that date, so a summer date gets summer time.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, fUtc, &local)) return errFailed;
  mTime = local;
  return errNoErr;
}

bool IWIN_DateTime::ToTimeT(int64& fSeconds) const {
  struct tm t;
  memset(&t, 0, sizeof t);
  t.tm_year = mTime.wYear - 1900;
  t.tm_mon = mTime.wMonth - 1;
  t.tm_mday = mTime.wDay;
  t.tm_hour = mTime.wHour;
  t.tm_min = mTime.wMinute;
  t.tm_sec = mTime.wSecond;
  // Let the C library decide whether daylight saving applies on that date: a fixed 0 would
  // put every summer date one hour off.
  t.tm_isdst = -1;
  __time64_t value = _mktime64(&t);
  if (value < 0 || value > 0x7fffffff) return false;
  fSeconds = value;
  return true;
}

int16 IWIN_DateTime::GetText(IUNI_WString* fOut, int32) {
  int64 seconds;
  if (!ToTimeT(seconds)) return errFailed;
  __time64_t value = seconds;
  const char* text = _ctime64(&value);
  if (!text) return errFailed;
  if (fOut) fOut->AssignAnsi(text);
  return errNoErr;
}

int16 IWIN_DateTime::GetDate(int32* fYear, int32* fMonth, int32* fDay) {
  if (fYear) *fYear = mTime.wYear;
  if (fMonth) *fMonth = mTime.wMonth;
  if (fDay) *fDay = mTime.wDay;
  return errNoErr;
}

int16 IWIN_DateTime::GetTime(int32* fHour, int32* fMinute, int32* fSecond) {
  if (fHour) *fHour = mTime.wHour;
  if (fMinute) *fMinute = mTime.wMinute;
  if (fSecond) *fSecond = mTime.wSecond;
  return errNoErr;
}

int16 IWIN_DateTime::GetTimeT(int32* fSeconds) {
  int64 seconds;
  bool ok = ToTimeT(seconds);
  if (fSeconds) *fSeconds = ok ? (int32)seconds : -1;
  return errNoErr;
}
