// The date object in a zone with daylight saving: this program runs with TZ set to central
// European rules (see CMakeLists.txt), so a summer date must be read as summer time.
#include "IWIN_DateTime.h"
#include "TestDates.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
