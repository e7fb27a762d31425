// The framework formatter: its own tokens and C conversions read with their real widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "UString.h"
#include "UWString.h"
#include "UZFKFormat.h"
#include "UStringTools.h"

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
