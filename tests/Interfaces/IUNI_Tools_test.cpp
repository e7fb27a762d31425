/*
 * Tests the tools object: the slot order of its methods, the range of its random numbers, its tick
 * and time readings, and its text formatter.
 */
#include "IUNI_Tools.h"
#include "SlotIndex.h"
#include "UString.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ctime>

namespace {
// FormatV takes a va_list, so this wrapper turns ordinary arguments into one and ends it before
// returning.
int16 Format(IUNI_Tools& tools, CString* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int16 result = tools.FormatV(out, format, args);
  va_end(args);
  return result;
}
}  // namespace

TEST(Tools, SlotOrderIsTheContract) {
  typedef IUNI_Tools T;
  long slots[] = {SlotIndex(&T::Release), SlotIndex(&T::Random), SlotIndex(&T::RandomRange),
                  SlotIndex(&T::GetTicks), SlotIndex(&T::GetTime), SlotIndex(&T::FormatV),
                  SlotIndex(&T::GetMenuItemText)};
  for (long i = 0; i < long(sizeof slots / sizeof slots[0]); ++i) EXPECT_EQ(i, slots[i]);
}

TEST(Tools, NumbersTimeAndFormatter) {
  IUNI_Tools* tools = new IUNI_Tools;
  for (int i = 0; i < 200; ++i) {
    int32 r = tools->Random();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
    int32 ranged = tools->RandomRange(3, 5);
    EXPECT_GE(ranged, 3);
    EXPECT_LE(ranged, 5);
  }
  uint32 first = tools->GetTicks();
  Sleep(50);
  uint32 later = tools->GetTicks();
  // The bounds are wide because Sleep can overrun. The unsigned difference stays right even if the
  // counter wraps between the readings.
  EXPECT_GE(later - first, 2u);
  EXPECT_LE(later - first, 30u);
  EXPECT_LE(std::abs(long(tools->GetTime()) - long(time(nullptr))), 1);

  CString out("old");
  EXPECT_NE(0, Format(*tools, &out, "%s=%ld", "n", long(5)));
  EXPECT_STREQ("n=5", out.Get());
  // Without an output string the formatter answers 0, its failure value.
  EXPECT_EQ(0, Format(*tools, nullptr, "x"));
  tools->Release();
}
