// Copies, comparisons and the wildcard matcher.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "UString.h"
#include "UStringTools.h"

// The limit counts characters without the closing zero, so the buffer needs one more. A copy cut
// at 2 answers 2; one that reaches the end counts the zero as well, so "abc" answers 4.
TEST(StringTools, CopiesAndLengths) {
  char buffer[11];
  EXPECT_EQ(2, ZFK_StrCopyN(buffer, "abc", 2));
  EXPECT_STREQ("ab", buffer);
  EXPECT_EQ(4, ZFK_StrCopyN(buffer, "abc", 10));
  EXPECT_STREQ("abc", buffer);
  // Room for the two units asked for and the closing zero.
  uchar16 units[3];
  EXPECT_EQ(2, ZFK_WStrCopyN(units, L"xyz", 2));
  EXPECT_STREQ(L"xy", units);
  EXPECT_EQ(0, ZFK_StrLen(nullptr));
  EXPECT_EQ(0, ZFK_WStrLen(nullptr));
  // The length is counted in 32-bit units up to the zero: 2, not 8 bytes.
  const uint32 wide[] = {1, 2, 0};
  EXPECT_EQ(2, ZFK_LStrLen(wide));
}

// The answers are exactly -1, 0 or 1, not a difference of characters. Null sorts before text and
// equals null, and a text sorts before a longer one that begins with it.
TEST(StringTools, Comparisons) {
  struct Case {
    const char* first;
    const char* second;
    int16 ignoreCase;
    int16 expected;
  } cases[] = {
      {"\xE4x", "a", 0, -1},  // bytes compare as signed: 0xE4 sorts first
      {"abc", "abd", 0, -1},  {"abc", "abc", 0, 0},  {"ABC", "abc", 1, 0}, {"ABC", "abc", 0, -1},
      {"ab", "abc", 0, -1},   {nullptr, "a", 0, -1}, {nullptr, nullptr, 0, 0}, {"b", "", 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ZFK_StrCompare(c.first, c.second, c.ignoreCase))
        << (c.first ? c.first : "null") << " / " << (c.second ? c.second : "null");
  // The texts differ only in their third character, beyond the limit of 2. With a limit of 0
  // nothing is compared, so "a" and "b" count as equal.
  EXPECT_EQ(0, ZFK_StrCompareN("abX", "abY", 2, 0));
  EXPECT_EQ(0, ZFK_StrCompareN("a", "b", 0, 0));
  EXPECT_EQ(1, ZFK_WStrCompare(L"\u00E4", L"z", 0));  // units compare unsigned
  EXPECT_EQ(-1, ZFK_WStrCompare(L"ab", L"abc", 0));
  EXPECT_EQ(0, ZFK_WStrCompare(L"Ab", L"aB", 1));
  EXPECT_EQ(0, ZFK_WStrCompareN(L"abX", L"abY", 2, 0));
}

// The text must fit into 64 units with its closing zero, which the length of -1 makes part of the
// conversion.
static std::wstring Utf16(const char* fUtf8) {
  wchar_t wide[64] = L"";
  MultiByteToWideChar(CP_UTF8, 0, fUtf8, -1, wide, 64);
  return wide;
}

// Names with case ignored used to fold A to Z only: "Übersicht" and "übersicht" were two names,
// and so were "Фото" and "фото". Equal now exactly where the system's ordinal comparison of
// names, ignoring case, finds them equal.
TEST(StringTools, NamesIgnoringCaseFoldEveryLetterAsTheSystemDoes) {
  struct Case {
    const char* first;
    const char* second;
    bool equal;
  } cases[] = {
      {u8"Übersicht.jpg", u8"übersicht.jpg", true}, {u8"Фото.jpg", u8"фото.jpg", true},
      {u8"ÆØÅ", u8"æøå", true}, {u8"ΑΒΓ", u8"αβγ", true}, {"CaseOnly.jpg", "caseonly.jpg", true},
      {u8"Übersicht", u8"Ubersicht", false}, {u8"straße", u8"STRASSE", false},  // no expansion, as the system
      {u8"😀a", u8"😀A", true}, {u8"😀", u8"😁", false},
      {"abc", "abd", false},
  };
  for (const Case& c : cases) {
    std::wstring a = Utf16(c.first), b = Utf16(c.second);
    // The system's answer is checked against the table too, so a wrong expectation in a row shows
    // up apart from a wrong answer of ZFK_NameCompareNoCase.
    bool system = CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
    EXPECT_EQ(c.equal, system) << c.first << " / " << c.second;
    EXPECT_EQ(c.equal, ZFK_NameCompareNoCase(c.first, c.second) == 0) << c.first << " / " << c.second;
  }
  // A byte that starts no character stands for itself; null sorts first.
  EXPECT_EQ(0, ZFK_NameCompareNoCase("A\xC3x", "a\xC3X"));
  // Two different stray bytes must stay different; a decoder that turned both into one replacement
  // character would make these names equal.
  EXPECT_NE(0, ZFK_NameCompareNoCase("a\xC3", "a\xC4"));
  EXPECT_EQ(-1, ZFK_NameCompareNoCase(nullptr, "a"));
  EXPECT_EQ(0, ZFK_NameCompareNoCase(nullptr, nullptr));

  // The order of the sorted lists stays ZFK_StrCompare's for names that need no folding beyond A-Z.
  const char* names[] = {"", "a", "B", "_x", "Z_", "photo", "PHOTO_1", "photo-2", "[", "`", u8"äx", u8"Äx", u8"ä", "zz"};
  // Runs through every ordered pair, each name with itself included.
  for (const char* a : names)
    for (const char* b : names) {
      // ZFK_StrCompare does not fold "Ä", so pairs that contain it may be ordered differently and
      // are left out of the comparison with it.
      bool folded = (strstr(a, u8"Ä") || strstr(b, u8"Ä"));
      if (!folded) {
        EXPECT_EQ(ZFK_StrCompare(a, b, 1), ZFK_NameCompareNoCase(a, b)) << a << " / " << b;
      }
      // Swapping the names must flip the sign, which sorting relies on. For a name paired with
      // itself this forces 0.
      EXPECT_EQ(ZFK_NameCompareNoCase(a, b), -ZFK_NameCompareNoCase(b, a)) << a << " / " << b;
    }
}

// The answer is the number of text units the match used, or -1. Text may be left over, and "*"
// takes as little as it can: "*.tif" on "a.tif.bak" takes "a" and then ".tif", so 5, and "a*" on
// "ab" stops after the "a", so 1.
TEST(StringTools, WildcardMatch) {
  struct Case {
    const uchar16* pattern;
    const uchar16* text;
    int32 expected;
  } cases[] = {
      {L"a?c", L"abcd", 3},  {L"a*", L"ab", 1},          {L"*", L"anything", 0}, {L"*", L"", 0},
      {L"a*c", L"acbc", 2},  {L"a*b", L"a", -1},         {L"*.tif", L"a.tif.bak", 5},
      {L"[a-c]", L"b", 1},   {L"[a-c]", L"d", -1},       {L"[xa-c]z", L"xz", 2}, {L"[[a]", L"[", -1},
      {L"ab", L"ABx", -1},   {L"*x*y", L"axbxy", 5},     {L"?", L"", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ZFK_WildcardMatchW(c.pattern, c.text)) << (const wchar_t*)c.pattern << " on "
                                                                   << (const wchar_t*)c.text;
}

// The input is the text after a "%". The specification ends at its conversion letter and is
// written with the "%" put back, and the answer is its length: "ld rest" gives "%ld" and 3.
TEST(StringTools, FormatSpecifications) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"ld rest", "%ld"}, {"5.2f", "%5.2f"}, {"-20s", "%-20s"}, {"lx", "%lx"},
               {"hd", "%hd"},     {"lu", "%lu"},     {"lld", "%lld"},   {"I64d", "%I64d"}, {"p", "%p"}};
  for (const Case& c : cases) {
    char out[kMaxFormatSpec];
    EXPECT_EQ((int32)strlen(c.expected), ZFK_ExtractFormatSpec(out, c.text)) << c.text;
    EXPECT_STREQ(c.expected, out) << c.text;
  }
  uchar16 out[kMaxFormatSpec];
  // Receives the conversion letter on its own, here the X of "%08X".
  uchar16 letter = 0;
  EXPECT_EQ(4, ZFK_ExtractFormatSpecW(out, L"08X", letter));
  EXPECT_STREQ(L"%08X", out);
  EXPECT_EQ(L'X', letter);

  const char* text = "LF rest";
  // The pointer is passed by reference and moves only on a match. After "LF" is skipped it stands
  // at " rest", so the second call answers 0 and leaves it there.
  EXPECT_EQ(1, ZFK_SkipPrefix(text, "LF"));
  EXPECT_STREQ(" rest", text);
  EXPECT_EQ(0, ZFK_SkipPrefix(text, "LF"));
  const uchar16* units = L"NAME_x";
  EXPECT_EQ(1, ZFK_SkipPrefixW(units, L"NAME"));
  EXPECT_STREQ(L"_x", units);
}

TEST(StringTools, AskTextCutsALongPromptAndKeepsTheTextWithoutAnAnswer) {
  // 100 characters more than the message buffer holds, so the prompt must be cut to the buffer
  // size less one for the closing zero.
  std::string prompt(kMessageBufferSize + 100, 'p');
  CString text("kept");
  EXPECT_EQ(0, ZFK_AskTextF(&text, 0, 0, 0, 0, 0, "%s!", prompt.c_str()));
  EXPECT_EQ(kMessageBufferSize - 1, (int32)strlen(ZFK_MessageBuffer));
  EXPECT_STREQ("kept", text.Get());
  EXPECT_EQ(0, ZFK_Alert(130, 0, 0, "%s", "no dialog manager, no answer"));
}

// The prompt (a string-table entry) used to go through the C library's vsnprintf, where "%n"
// writes into an argument.
TEST(StringTools, AskTextFormatsThePromptWithTheFrameworkFormatter) {
  // A marker value: a C library "%n" would store 2 here, the length of "ab". The framework
  // formatter copies the "n" as text and leaves the variable at 7.
  int written = 7;
  CString text("kept");
  EXPECT_EQ(0, ZFK_AskTextF(&text, 0, 0, 0, 0, 0, "%s%n|%LF", "ab", &written));
  EXPECT_EQ(7, written);
  EXPECT_STREQ("abn|\r\n", ZFK_MessageBuffer);
}
