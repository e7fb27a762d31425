// The date object in a zone with daylight saving: this program runs with TZ set to central
// European rules (see CMakeLists.txt), so a summer date must be read as summer time.
#include "IWIN_DateTime.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

SYSTEMTIME Utc(WORD y, WORD mo, WORD d, WORD h) {
  SYSTEMTIME t;
  memset(&t, 0, sizeof t);
  t.wYear = y; t.wMonth = mo; t.wDay = d; t.wHour = h;
  return t;
}

int64 Epoch(const SYSTEMTIME& t) {
  FILETIME ft;
  SystemTimeToFileTime(&t, &ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  return (int64)(u.QuadPart / 10000000ULL) - 11644473600LL;
}

TEST(DateTimeZone, SummerAndWinterDatesKeepTheirSeconds) {
  const struct { SYSTEMTIME utc; int32 localHour; const char* text; } cases[] = {
      {Utc(2026, 7, 1, 12), 14, "Wed Jul 01 14:00:00 2026\n"},
      {Utc(2026, 1, 15, 12), 13, "Thu Jan 15 13:00:00 2026\n"},
  };
  for (const auto& c : cases) {
    IWIN_DateTime date;
    ASSERT_EQ(0, date.SetFromUniversalTime(&c.utc));
    int32 hour = -1, seconds = 0;
    date.GetTime(&hour, nullptr, nullptr);
    ASSERT_EQ(c.localHour, hour) << "the program did not run in the zone with summer time";
    date.GetTimeT(&seconds);
    EXPECT_EQ(Epoch(c.utc), seconds) << c.text;
    CWString text;
    ASSERT_EQ(0, date.GetText(&text.mString, 4));
    EXPECT_EQ(c.text, std::string(text.GetAnsi()));
  }
}

}  // namespace
