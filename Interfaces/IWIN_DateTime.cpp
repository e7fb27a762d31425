#include "IWIN_DateTime.h"

#include "IUNI_WString.h"

#include <cstring>
#include <cstdio>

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

// The local record goes back to UTC with the zone's rule for that very date, so a summer date
// is read as summer time (a fixed "no daylight saving" would put it an hour off).
bool IWIN_DateTime::GetTimeT64(int64& fSeconds) const {
  SYSTEMTIME utc;
  FILETIME ft;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &mTime, &utc) || !SystemTimeToFileTime(&utc, &ft))
    return false;
  ULARGE_INTEGER ticks;
  ticks.LowPart = ft.dwLowDateTime;
  ticks.HighPart = ft.dwHighDateTime;
  const int64 kEpochSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
  fSeconds = (int64)(ticks.QuadPart / 10000000ULL) - kEpochSeconds;
  return true;
}

bool IWIN_DateTime::ToTimeT(int64& fSeconds) const {
  int64 value = 0;
  // The 32-bit seconds of the slot: before 1970 and past 2038 do not convert.
  if (!GetTimeT64(value) || value < 0 || value > 0x7fffffffLL) return false;
  fSeconds = value;
  return true;
}

int16 IWIN_DateTime::GetText(IUNI_WString* fOut, int32) {
  int64 seconds;
  if (!ToTimeT(seconds)) return errFailed;
  return GetText64(fOut) ? errNoErr : errFailed;
}

bool IWIN_DateTime::GetText64(IUNI_WString* fOut) const {
  // The C library's ctime form of the held local time: "Wed Jul 01 12:00:05 2026\n".
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The weekday of the held date (the record's own field may not be set).
  SYSTEMTIME day = mTime;
  FILETIME ft;
  if (!SystemTimeToFileTime(&day, &ft) || !FileTimeToSystemTime(&ft, &day)) return false;
  char text[32];
  snprintf(text, sizeof text, "%s %s %02u %02u:%02u:%02u %04u\n", kDays[day.wDayOfWeek % 7],
           kMonths[(mTime.wMonth + 11) % 12], mTime.wDay, mTime.wHour, mTime.wMinute, mTime.wSecond,
           mTime.wYear);
  if (fOut) fOut->AssignAnsi(text);
  return true;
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
