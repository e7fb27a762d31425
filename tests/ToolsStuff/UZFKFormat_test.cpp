// The framework formatter: its own tokens and C conversions read with their real widths.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "UString.h"
#include "UWString.h"
#include "UZFKFormat.h"
#include "UStringTools.h"
#include "TestMemory.h"

namespace {

std::string Format(const char* fFormat, ...) {
  CString out("old");
  va_list args;
  va_start(args, fFormat);
  EXPECT_EQ(1, ZFK_FormatV(out, fFormat, args));
  va_end(args);
  return out.Get();
}

}  // namespace

TEST(Format, TokensAndConversions) {
  EXPECT_EQ("a\r\nb", Format("a%LFb"));
  EXPECT_EQ("100%", Format("100%%"));
  EXPECT_EQ(" 3.14", Format("%5.2f", 3.14159));
  EXPECT_EQ("x|-7|4294967295|ff|FF", Format("%s|%ld|%lu|%lx|%lX", "x", (long)-7, 0xFFFFFFFFul, 255ul, 255ul));
  EXPECT_EQ("[  ab][ab  ][a]", Format("[%4s][%-4s][%.1s]", "ab", "ab", "abc"));
  EXPECT_EQ("[007][  -5][+3]", Format("[%03d][%*d][%+d]", 7, 4, -5, 3));
  EXPECT_EQ("1.5e+", Format("%.1e", 1.5).substr(0, 5));
  EXPECT_EQ("c|\xE4", Format("%c|%s", 'c', "\xE4"));
  EXPECT_EQ("|", Format("%FD|"));
  EXPECT_EQ("1,2,3,4", Format("%MM,%MM,%MM,%MM", 1, 2, 3, 4));  // the tree dump's four sides
  EXPECT_EQ("NULL PTR", Format("%mm", (void*)nullptr));
  EXPECT_EQ("x", Format("%AN%PERx"));
  EXPECT_EQ("Q", Format("%Q"));                // not a conversion: the "%" goes, the text stays
  EXPECT_EQ("n", Format("%n", (int*)nullptr));  // "%n" never writes
  EXPECT_EQ("(null)", Format("%s", (const char*)nullptr));
  EXPECT_EQ("\xC4?", Format("%S", L"\u00C4\u4E2D"));  // a UTF-16 argument, in the system code page
}

TEST(Format, ArgumentsKeepTheirWidthOn64Bit) {
  // A pointer-sized argument must not be cut to 32 bits, nor shift the arguments after it.
  const char* high = reinterpret_cast<const char*>(uintptr_t(0x123456789ABCull));
  char expected[32];
  snprintf(expected, sizeof expected, "%016llX|7", 0x123456789ABCull);
  EXPECT_EQ(expected, Format("%p|%ld", high, (long)7));
  EXPECT_EQ("-5000000000|5000000000|7", Format("%lld|%llu|%d", -5000000000ll, 5000000000ull, 7));
  EXPECT_EQ("18446744073709551615|7", Format("%zu|%d", SIZE_MAX, 7));
  EXPECT_EQ("[     text]|2.5|9", Format("[%9s]|%g|%ld", "text", 2.5, (long)9));
  EXPECT_EQ("-1|65535", Format("%hd|%hu", 0xFFFF, 0xFFFF));
}

TEST(Format, TimeAndListTokens) {
  std::string time = Format("%TIMESTR(1,2)");
  ASSERT_EQ(24u + 8u, time.size());
  EXPECT_EQ("STR(1,2)", time.substr(24));  // text after %TIME is copied unchanged
  EXPECT_EQ("[]x", Format("[%STR(99999,1)]x"));  // a missing list inserts nothing
  EXPECT_EQ("STR(x", Format("%STR(x"));
}

TEST(Format, ModuleNameWithoutApplicationObject) {
  EXPECT_EQ("_Log.txt", Format("%NAME_Log.txt"));
  CString entry("old");
  EXPECT_EQ(29003, ZFK_GetListString(entry, 31999, 1));  // no such string table
  EXPECT_STREQ("", entry.Get());
}

TEST(Format, LongOutputGrows) {
  std::string big(5000, 'y');
  EXPECT_EQ(big + big, Format("%s%s", big.c_str(), big.c_str()));
}

TEST(Format, WideFormatter) {
  CWString out(L"old");
  EXPECT_EQ(1, ZFK_FormatW(out, L"%S|%s|%ld|%5.1f|%c|%p%LF", L"\u4E2D", "\xE4", (long)-3, 2.25, L'\u00DF',
                           (void*)uintptr_t(0xABCDEF012345ull)));
  EXPECT_STREQ(L"\u4E2D|\u00E4|-3|  2.2|\u00DF|0000ABCDEF012345\r\n", out.Get());
  EXPECT_EQ(1, ZFK_FormatW(out, L"%mm|%AN|%PER", (void*)nullptr, (void*)nullptr, (void*)nullptr));
  EXPECT_STREQ(L"NULL PTR|NULL PTR|NULL PTR", out.Get());
  std::wstring big(3000, L'w');
  EXPECT_EQ(1, ZFK_FormatW(out, L"%S%S", big.c_str(), big.c_str()));
  EXPECT_EQ(6000, out.GetLength());
}

// The C library's own snprintf is the reference for every C conversion, also where a single
// conversion is longer than the formatter's first block (it used to cut one at 511 bytes).
TEST(Format, ConversionsAsTheCLibraryWritesThem) {
  struct Case {
    const char* format;
    char kind;  // i int, u unsigned, l long long, d double
  } cases[] = {
      {"[%d|%5d|%-5d|%05d|%+d|% d|%.3d|%.0d|%8.3d|%-+8d]", 'i'}, {"[%i|%+.0i|%0+6i]", 'i'},
      {"[%u|%o|%#o|%#.0o|%x|%#x|%#X|%08x|%#010x|%.6x|%-#8o]", 'u'}, {"[%lld|%llx|%+020lld|%I64d]", 'l'},
      {"[%f|%.0f|%#.0f|%10.3f|%-10.2f|%010.2f|%+.1f|% f]", 'd'}, {"[%e|%.0e|%12.4E|%-+12.2e|%012.3e]", 'd'},
      {"[%g|%G|%#g|%.10g|%010g|%-10g|%+g]", 'd'}, {"[%a|%.3a|%A|%015a]", 'd'},
      {"%.700d|%-900d|%0750x", 'i'}, {"%.3000f|%1200.5e|%#.2000g|%.1500e", 'd'}, {"%.5000f|%#.4000G", 'd'},
  };
  const int32 ints[] = {0, 7, -42, 123456789, INT32_MIN, INT32_MAX};
  const double doubles[] = {0.0, 1.0 / 3, -2.5, 1e300, 5e-324, -0.0, 123456.789};
  for (const Case& c : cases) {
    auto check = [&](auto value) {
      int n = snprintf(nullptr, 0, c.format, value, value, value, value, value, value, value, value, value, value, value);
      std::string expected(n, 0);
      snprintf(&expected[0], n + 1, c.format, value, value, value, value, value, value, value, value, value, value, value);
      EXPECT_EQ(expected, Format(c.format, value, value, value, value, value, value, value, value, value, value, value))
          << c.format << " with " << value;
    };
    if (c.kind == 'd') {
      for (double v : doubles) check(v);
    } else {
      for (int32 v : ints) {
        if (c.kind == 'i') check((int)v);
        if (c.kind == 'u') check((unsigned)v);
        if (c.kind == 'l') check((long long)v * 1000003);
      }
    }
  }
  const double specials[] = {HUGE_VAL, -HUGE_VAL, NAN};
  for (double v : specials) {
    char expected[64];
    snprintf(expected, sizeof expected, "[%f|%8e|%-8g|%+G]", v, v, v, v);
    EXPECT_EQ(expected, Format("[%f|%8e|%-8g|%+G]", v, v, v, v));
  }
}

// A width or precision near 2^31 used to overflow the stack; a huge width took seconds. Now a
// text beyond the limit is refused before any memory is taken for it, and the target stays.
TEST(Format, HugeWidthsAreRefusedAndLargeOnesLinear) {
  struct Refused {
    const char* format;
    char kind;  // d int, f double, s text
  } refused[] = {{"%2147483647d", 'd'}, {"%.2147483647d", 'd'},  {"%2147483648s", 's'}, {"%.2147483647f", 'f'},
                 {"%99999999999c", 'd'}, {"%2147483647.2147483647e", 'f'}, {"%67108865c", 'd'}};
  for (const Refused& r : refused) {
    CString out("old");
    int16 answer = r.kind == 'f' ? ZFK_Format(out, r.format, 5.0)
                   : r.kind == 's' ? ZFK_Format(out, r.format, "x") : ZFK_Format(out, r.format, 5);
    EXPECT_EQ(0, answer) << r.format;
    EXPECT_STREQ("old", out.Get()) << r.format;
  }
  CString out("old");
  EXPECT_EQ(0, ZFK_Format(out, "%*d|%*d", INT32_MAX, 1, INT32_MIN, 2));
  EXPECT_STREQ("old", out.Get());
  CWString wide(L"old");
  EXPECT_EQ(0, ZFK_FormatW(wide, L"%2147483647S", L"x"));
  EXPECT_STREQ(L"old", wide.Get());

  std::string big = Format("%2000000c", 'x');
  ASSERT_EQ(2000000u, big.size());
  EXPECT_EQ('x', big.back());
  EXPECT_EQ(1999999u, big.find_first_not_of(' '));
  EXPECT_EQ(3000000u, Format("%-1000000d%.1000000f%01000000x", 1, 0.5, 3u).size() - 2);

  // Random formats with large widths: each answers 1 with the C library's length, or 0 when it
  // is beyond the limit, and the whole run stays well under a second.
  std::mt19937 random(7);
  for (int i = 0; i < 100; i++) {
    const char letters[] = "dxfeg";
    char letter = letters[random() % 5];
    long width = (long)(random() % 20000), precision = (long)(random() % 3000);
    if (random() % 10 == 0) width = (long)(random() % 0x7FFFFFFF);
    char format[64];
    snprintf(format, sizeof format, "%%%ld.%ld%c|", width, precision, letter);
    CString text;
    bool isFloat = letter == 'f' || letter == 'e' || letter == 'g';
    int16 answer = isFloat ? ZFK_Format(text, format, 1.0 / 7) : ZFK_Format(text, format, 12345);
    if (width > kMaxFormatLength) {
      EXPECT_EQ(0, answer) << format;
      continue;
    }
    ASSERT_EQ(1, answer) << format;
    int expected = isFloat ? snprintf(nullptr, 0, format, 1.0 / 7) : snprintf(nullptr, 0, format, 12345);
    EXPECT_EQ(expected, text.GetLength()) << format;
  }
}

// Under a failing allocation every formatter used to answer success with a cut text.
TEST(Format, EveryFailingAllocationIsAnErrorThatKeepsTheTarget) {
  std::string long1(3000, 'a');
  std::wstring long2(2000, L'b');
  std::string expectedNarrow = "x" + long1 + "|    7|STR(1,2)|name.tif";
  std::wstring expectedWide = L"w" + long2 + L"|" + std::wstring(long1.begin(), long1.end()) + L"|  2.5";
  CString narrow("kept");
  CWString wide(L"kept");
  int16 answer = 0;
  long runs = TestEveryAllocationFailing(
      [&] { answer = ZFK_Format(narrow, "x%s|%5d|%TIMESTR(1,2)|%FN", long1.c_str(), 7, "C:\\a\\name.tif"); },
      [&](long n, bool failed, long blocks) {
        if (answer == 1) {
          std::string text = narrow.Get();
          ASSERT_GE(text.size(), 24u) << "allocation " << n;
          EXPECT_EQ(expectedNarrow, text.substr(0, 3008) + text.substr(3008 + 24)) << "allocation " << n;
          narrow.Assign("kept");
          return;
        }
        EXPECT_TRUE(failed) << "allocation " << n;
        EXPECT_EQ(0, blocks) << "allocation " << n;
        EXPECT_STREQ("kept", narrow.Get()) << "allocation " << n;
      });
  EXPECT_GT(runs, 3);
  runs = TestEveryAllocationFailing(
      [&] { answer = ZFK_FormatW(wide, L"w%S|%s|%5.1f", long2.c_str(), long1.c_str(), 2.5); },
      [&](long n, bool failed, long blocks) {
        if (answer == 1) {
          EXPECT_EQ(expectedWide, std::wstring((const wchar_t*)wide.Get())) << "allocation " << n;
          wide.Assign(L"kept");
          return;
        }
        EXPECT_TRUE(failed) << "allocation " << n;
        EXPECT_EQ(0, blocks) << "allocation " << n;
        EXPECT_STREQ(L"kept", wide.Get()) << "allocation " << n;
      });
  EXPECT_GT(runs, 3);
}
