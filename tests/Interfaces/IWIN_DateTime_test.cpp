// The date object: local time from UTC with the rule of the date itself, ctime text, seconds.
#include "IWIN_DateTime.h"
#include "TestDates.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DateTime, UniversalTimesComeBackAsTheSameSecondsWinterAndSummer) {
  // Round trip through local time: a summer date converted with standard time would be an
  // hour off wherever the zone has daylight saving.
  const SYSTEMTIME cases[] = {Utc(2026, 1, 15, 12, 0, 0), Utc(2026, 7, 1, 12, 0, 0),
                              Utc(2026, 3, 29, 0, 59, 59), Utc(2026, 10, 25, 3, 0, 0),
                              Utc(2038, 1, 19, 3, 14, 7)};
  for (const SYSTEMTIME& utc : cases) {
    IWIN_DateTime date;
    ASSERT_EQ(0, date.SetFromUniversalTime(&utc));
    int32 seconds = 0;
    EXPECT_EQ(0, date.GetTimeT(&seconds));
    EXPECT_EQ(Epoch(utc), seconds) << utc.wYear << "-" << utc.wMonth << "-" << utc.wDay;
  }
}

TEST(DateTime, TextIsTheCtimeForm) {
  SYSTEMTIME utc = Utc(2026, 7, 1, 12, 0, 5);
  IWIN_DateTime date;
  ASSERT_EQ(0, date.SetFromUniversalTime(&utc));
  CWString text;
  ASSERT_EQ(0, date.GetText(&text.mString, 4));
  std::string s = text.GetAnsi();
  ASSERT_EQ(25u, s.size());
  EXPECT_EQ('\n', s.back());
  EXPECT_EQ("2026\n", s.substr(20));
  int32 h = -1, m = -1, sec = -1;
  date.GetTime(&h, &m, &sec);
  char hms[16];
  snprintf(hms, sizeof hms, "%02d:%02d:%02d", (int)h, (int)m, (int)sec);
  EXPECT_EQ(hms, s.substr(11, 8));  // the text shows the held local time
  EXPECT_EQ(5, sec);
}

TEST(DateTime, DatesBefore1970OrPastThe32BitRangeDoNotConvert) {
  const SYSTEMTIME cases[] = {Utc(1969, 6, 1, 12, 0, 0), Utc(2039, 1, 1, 0, 0, 0)};
  for (const SYSTEMTIME& utc : cases) {
    IWIN_DateTime date;
    ASSERT_EQ(0, date.SetFromUniversalTime(&utc));
    CWString text;
    EXPECT_EQ(errFailed, date.GetText(&text.mString, 4));
    int32 seconds = 0;
    EXPECT_EQ(0, date.GetTimeT(&seconds));
    EXPECT_EQ(-1, seconds);
  }
}

TEST(DateTime, NowAndTheDatePartsAnswerTheHeldValue) {
  IWIN_DateTime date;
  int32 y = -1;
  date.GetDate(&y, nullptr, nullptr);
  EXPECT_EQ(0, y);  // all zero after construction
  ASSERT_EQ(0, date.SetNow());
  SYSTEMTIME now;
  GetLocalTime(&now);
  int32 mo = 0, d = 0;
  date.GetDate(&y, &mo, &d);
  EXPECT_EQ(now.wYear, y);
  EXPECT_EQ(now.wMonth, mo);
  int32 seconds = 0;
  date.GetTimeT(&seconds);
  EXPECT_LE(std::llabs((long long)seconds - (long long)time(nullptr)), 2);
  EXPECT_EQ(errPointerNULL, date.SetFromUniversalTime(nullptr));
}

}  // namespace

