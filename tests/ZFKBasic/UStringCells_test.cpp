// CString: character sets, search and replace, the cell table and INI text.
#include <gtest/gtest.h>

#include <string>

#include "TestMemory.h"
#include "UString.h"

TEST(CStringSearch, SetsTrimAndReplace) {
  CString s("  x ");
  s.Trim(" ");
  EXPECT_STREQ("x", s.Get());
  CString blanks("   ");
  blanks.Trim(" ");
  EXPECT_STREQ("   ", blanks.Get());  // kept as it is, on purpose

  CString path("a/b\\c");
  EXPECT_EQ(1, path.FindFirstOf("/\\"));
  EXPECT_EQ(3, path.FindLastOf("/\\", -1));
  EXPECT_EQ(1, path.FindLastOf("/\\", 2));
  EXPECT_EQ(0, path.FindFirstNotOf(""));
  EXPECT_EQ(-1, CString("").FindFirstNotOf("a"));
  EXPECT_EQ(3, CString("aab").FindLastNotOf("a") + 1);
  path.ReplaceChars("/\\", "::");
  EXPECT_STREQ("a:b:c", path.Get());
  path.ReplaceCharsBy(":", 0);
  EXPECT_STREQ("a", path.Get());

  CString abcd("abcd");
  EXPECT_EQ(-1, abcd.Find(0, "", -1, 0));
  EXPECT_EQ(2, abcd.Find(2, "cd", -1, 0));
  EXPECT_EQ(-1, abcd.Find(3, "cd", -1, 0));
  EXPECT_EQ(1, abcd.Find(0, "BC", -1, 1));
  EXPECT_EQ(2, CString("abab").FindReverse(-1, "ab", -1, 0));
  EXPECT_EQ(0, CString("abab").FindReverse(1, "ab", -1, 0));

  struct ReplaceCase {
    const char *mText, *mFind, *mReplacement;
    int32 mFrom;
    int16 mIgnoreCase;
    int32 mCount;
    const char* mResult;
  } replaces[] = {
      {"aaa", "a", "aa", 0, 0, 3, "aaaaaa"},        // the replacement is not searched again
      {"aaaa", "aa", "b", 0, 0, 2, "bb"},           // places do not overlap
      {"a\nb\n\nc", "\n", "\r", 0, 0, 3, "a\rb\r\rc"},
      {"xAxa", "a", "", 0, 1, 2, "xx"},
      {"abab", "ab", "Q", 1, 0, 1, "abQ"},          // from an offset
      {"abc", "z", "Q", 0, 0, 0, "abc"},
      {"abc", "", "Q", 0, 0, 0, "abc"},
  };
  for (const ReplaceCase& c : replaces) {
    CString text(c.mText);
    EXPECT_EQ(c.mCount, text.ReplaceAll(c.mFrom, c.mFind, c.mReplacement, c.mIgnoreCase)) << c.mText;
    EXPECT_STREQ(c.mResult, text.Get()) << c.mText;
  }
  CString raw("xyz");
  EXPECT_EQ(3, raw.ReplaceAt(1, nullptr, 1, "AB", -1, 0));  // without a find text: bytes at from
  EXPECT_STREQ("xABz", raw.Get());
  CString file("a.b.c");
  EXPECT_EQ(3, file.CutAtLast(-1, ".", -1, 0));
  EXPECT_STREQ("a.b", file.Get());

  CString fields("x,y;z");
  CString token("old");
  EXPECT_EQ(1, fields.GetToken(token, 2, ",", ";"));
  EXPECT_STREQ("y", token.Get());
  EXPECT_EQ(0, fields.GetToken(token, 3, ",", ";"));
  EXPECT_STREQ("y", token.Get());
}

TEST(CStringCells, CountsAndRanges) {
  struct Case {
    const char* text;
    int32 rows, columns;
  } cases[] = {{"", 1, 1}, {"a\tb\r", 2, 2}, {"a\tb\t", 1, 3}, {"a\r\tb\tc", 2, 1}};
  for (const Case& c : cases) {
    CString table(c.text);
    EXPECT_EQ(c.rows, table.CountRows()) << c.text;
    EXPECT_EQ(c.columns, table.CountColumns(1)) << c.text;
  }
  EXPECT_EQ(-1, CString("a").CountColumns(2));
  EXPECT_EQ(3, CString("a\r\tb\tc").CountColumns(2));

  int32 start, length;
  EXPECT_EQ(0, CString("a\rb").GetCellRange(1, 3, start, length));
  EXPECT_EQ(-1, start);
  EXPECT_EQ(0, CString("\rx\ty").GetCellRange(2, 1, start, length));  // stops at the row's end
  CString table("ab\tcd\r\tef");
  EXPECT_EQ(1, table.GetCellRange(2, 2, start, length));
  EXPECT_EQ(7, start);
  EXPECT_EQ(2, length);
  int32 fieldLength;
  EXPECT_EQ(3, ZFK_ScanField(fieldLength, "ab;cd", 2, ';', 0));
  EXPECT_EQ(2, fieldLength);
  std::string huge(kMaxFieldLength + 10, 'x');
  EXPECT_EQ(0, ZFK_ScanField(fieldLength, huge.c_str(), 1, ';', 0));
  EXPECT_EQ(-1, fieldLength);

  CStringRowIterator rows(*new CString("a\tb\rc\td\r"));
  EXPECT_EQ(2, rows.mColumns);
  EXPECT_EQ(2, rows.mRows);
  delete rows.mTable;
  CString empty;
  CStringRowIterator none(empty);
  EXPECT_EQ(1, none.mColumns);
  EXPECT_EQ(0, none.mRows);
}

TEST(CStringCells, WritingCells) {
  CString table;
  EXPECT_EQ(0, table.SetCell("x", 2, 1, 1));
  EXPECT_STREQ("\tx\t\r", table.Get());
  EXPECT_EQ(1, table.SetCell("y", 2, 1, 1));
  EXPECT_STREQ("\ty\t\r", table.Get());

  CString escaped;
  escaped.SetCell("a\tb", 1, 1, 1);
  EXPECT_STREQ("a\\#009b\t\r", escaped.Get());
  CString cell;
  EXPECT_EQ(1, escaped.GetCellAsCString(cell, 1, 1, 1));
  EXPECT_STREQ("a\tb", cell.Get());
  EXPECT_EQ(1, escaped.GetCellAsCString(cell, 1, 1, 0));
  EXPECT_STREQ("a\\#009b", cell.Get());
  EXPECT_EQ(0, escaped.GetCellAsCString(cell, 1, 5, 1));
  EXPECT_STREQ("", cell.Get());

  CString appended;
  appended.AppendCell("a", 1);
  appended.AppendCell("b\rc", 1);
  appended.AppendRowDelimiter();
  appended.AppendCellLong(-3);
  EXPECT_STREQ("a\tb\\#013c\t\r-3\t", appended.Get());
  EXPECT_STREQ("b\rc", appended.GetCellPtr(2, 1));
  const char* kept = appended.GetCellPtr(1, 2);
  appended.Assign("changed");
  EXPECT_STREQ("-3", kept);  // valid until the temporaries are freed
  appended.FreeTemporaries();

  CString rows("a\tb\tc\t\rd\t\re\t\r");
  rows.DeleteCells(2, 1, 0);  // up to the last cell of the row
  EXPECT_STREQ("a\t\rd\t\re\t\r", rows.Get());
  rows.DeleteCells(1, 1, 5);  // the end cell is missing: nothing happens
  rows.DeleteRows(1, 2);
  EXPECT_STREQ("e\t\r", rows.Get());
  rows.DeleteRows(1, 9);
  EXPECT_STREQ("e\t\r", rows.Get());

  CString semicolons("1;2|3;4|", ";", "|");
  EXPECT_EQ(4, semicolons.GetCellLong(2, 2));
  EXPECT_EQ(0, semicolons.GetCellLong(3, 3));
}

TEST(CStringCells, CellEqualsComparesWholeCells) {
  CString table("abc\t\tx\r");
  struct Case {
    const char* text;
    int32 column;
    int16 equal;
  } cases[] = {{"abc", 1, 1}, {"abcd", 1, 0}, {"ab", 1, 0}, {"", 2, 1}, {"y", 2, 0}, {"x", 3, 1}, {"x", 4, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.equal, table.CellEquals(c.text, c.column, 1)) << c.text << c.column;
}

TEST(CStringIni, GetValue) {
  CString text("[S]\r\nkk=1\r\nk = 2\r\n[T]\r\nk=3\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {{"S", "k", " 2"}, {"S", "kk", "1"}, {"T", "k", "3"}, {"T", "kk", "d"}, {"U", "k", "d"}, {"S", "x", "d"}};
  for (const Case& c : cases) {
    CString value;
    ZFK_IniGetValue(c.section, c.key, "d", value, text);
    EXPECT_STREQ(c.expected, value.Get()) << c.section << "/" << c.key;
  }
  // A "[" inside a value does not end the section.
  CString login("[Login]\r\npassword=a[b\r\nuser=me\r\n");
  CString user;
  ZFK_IniGetValue("Login", "user", "none", user, login);
  EXPECT_STREQ("me", user.Get());
  EXPECT_EQ(7, CString("[S]\r\nk=7\r\n").GetProfileLong("S", "k", 1));
  EXPECT_EQ(1, CString("").GetProfileLong("S", "k", 1));
}

// Under any one failed allocation a set either works or leaves the text as it was: a section
// line that could not be made once read as a missing section and was appended twice.
TEST(CStringIni, SetValueUnderFailedAllocationsNeverAddsASecondSection) {
  const char* kBefore = "[S]\r\nk=1\r\n";
  for (long n = 1; n < 64; ++n) {
    CString text(kBefore);
    ZFKErr err;
    {
      TestFailingNthAllocation failing(n);
      err = ZFK_IniSetValue("S", "k", "2", text);
      if (!failing.Failed()) break;
    }
    if (err) {
      EXPECT_STREQ(kBefore, text.Get()) << n;
    } else {
      EXPECT_STREQ("[S]\r\nk=2\r\n", text.Get()) << n;
    }
  }
}

// Under a failed allocation a read used to hand back the default as if the entry were missing;
// now it is told through the last error, and a read that went through gives the value.
TEST(CStringIni, GetValueUnderFailedAllocationsTellsTheFailure) {
  CString text("[S]\r\nk=value\r\n");
  bool sawFailure = false;
  for (long n = 1; n < 64; ++n) {
    CString value;
    ZFK_SetLastError(errBadArgument);
    bool failed;
    {
      TestFailingNthAllocation failing(n);
      ZFK_IniGetValue("S", "k", "default", value, text);
      failed = failing.Failed();
    }
    if (!failed) {
      EXPECT_STREQ("value", value.Get());
      break;
    }
    bool told = ZFK_GetLastError() == errFailed;
    sawFailure = sawFailure || told;
    if (!told) {
      EXPECT_STREQ("value", value.Get()) << n << ": a failure neither told nor got around";
    }
  }
  EXPECT_TRUE(sawFailure);
}

TEST(CStringIni, SetValue) {
  CString text;
  EXPECT_EQ(0, ZFK_IniSetValue("S", "k", "5", text));
  EXPECT_STREQ("[S]\r\nk=5\r\n", text.Get());
  EXPECT_EQ(0, ZFK_IniSetValue("S", "k", "6", text));
  EXPECT_STREQ("[S]\r\nk=6\r\n", text.Get());
  EXPECT_EQ(0, ZFK_IniSetValue("S", "n", "x", text));
  EXPECT_STREQ("[S]\r\nn=x\r\nk=6\r\n", text.Get());

  // The entry that is read is the one that is written: not kk, not another section's k.
  CString similar("[S]\r\nkk=1\r\nk=1\r\n[T]\r\nk=1\r\n");
  EXPECT_EQ(0, similar.SetProfileLong("S", "k", 5));
  EXPECT_STREQ("[S]\r\nkk=1\r\nk=5\r\n[T]\r\nk=1\r\n", similar.Get());
  CString spaced("[S]\r\nk = 2\r\n");
  EXPECT_EQ(0, spaced.SetProfileString("S", "k", "3"));
  CString value;
  ZFK_IniGetValue("S", "k", "d", value, spaced);
  EXPECT_STREQ("3", value.Get());

  // A new section starts on its own line.
  CString open("x=1");
  EXPECT_EQ(0, open.SetProfileString("S", "k", "v"));
  EXPECT_STREQ("x=1\r\n[S]\r\nk=v\r\n", open.Get());
}

// A header with text behind it used to take the new key into the header line, then made a
// second section of the same name; line breaks in a value wrote new entries and sections; keys
// holding a blank, TAB or "=" were written but never read back.
TEST(CStringIni, HeadersWithTextBehindAreTheirSectionAndWhatCannotBeReadBackIsRefused) {
  struct Header {
    const char* text;
    const char* expected;
  } headers[] = {
      {"[s] ; note\r\nk=1\r\n", "[s] ; note\r\nk=2\r\n"},
      {"[s] ; note\r\nx=1\r\n", "[s] ; note\r\nk=2\r\nx=1\r\n"},
      {"[s]]\r\n", "[s]]\r\nk=2\r\n"},
      {"[s]\r\nk=1\r\n", "[s]\r\nk=2\r\n"},
      {"[s]", "[s]\r\nk=2"},
      {"[st]\r\nk=1\r\n", "[st]\r\nk=1\r\n[s]\r\nk=2\r\n"},
  };
  for (const Header& h : headers) {
    CString text(h.text);
    EXPECT_EQ(0, ZFK_IniSetValue("s", "k", "2", text)) << h.text;
    EXPECT_STREQ(h.expected, text.Get()) << h.text;
    CString value;
    ZFK_IniGetValue("s", "k", "d", value, text);
    EXPECT_STREQ("2", value.Get()) << h.text;
  }

  struct Refused {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {{"s", "k", "2\r\n[other]\r\nx=evil"}, {"s", "k", "a\nb"}, {"s", "k", "a\rb"},
                 {"s", "a b", "1"},  {"s", "a\tb", "1"}, {"s", "a=b", "1"},
                 {"s", "", "1"},     {"s", "[x", "1"},   {"s\r\n[t]", "k", "1"}};
  for (const Refused& r : refused) {
    CString text("[s]\r\nk=1\r\n");
    EXPECT_EQ(errBadArgument, ZFK_IniSetValue(r.section, r.key, r.value, text)) << r.key << "=" << r.value;
    EXPECT_STREQ("[s]\r\nk=1\r\n", text.Get()) << r.key << "=" << r.value;
  }
}

// A text holding the escape form of TAB or CR used to come back as the control character, and
// a delimiter among the escape form's own characters split the escaped cell.
TEST(CStringCells, EveryTextComesBackAsItselfAndLeavesItsNeighbours) {
  const char* texts[] = {"\\#009", "a\\#013b", "\\\\#009", "\\#092", "tab\there", "end\\", "C:\\x\\#1\r\\#0"};
  for (const char* text : texts) {
    CString table;
    table.AppendCell("left", 1);
    table.AppendCell(text, 1);
    table.AppendCell("right", 1);
    CString cell;
    EXPECT_EQ(1, table.GetCellAsCString(cell, 2, 1, 1)) << text;
    EXPECT_STREQ(text, cell.Get());
    EXPECT_STREQ("right", table.GetCellPtr(3, 1)) << text;
    EXPECT_EQ(0, table.SetCell(text, 2, 2, 1));
    EXPECT_STREQ(text, table.GetCellPtr(2, 2));
  }
  CString path;
  path.AppendCell("C:\\x", 1);
  EXPECT_STREQ("C:\\x\t", path.Get());  // a plain backslash is no escape form: stored as it is

  struct Delimiters {
    const char* column;
    const char* row;
  } delimiters[] = {{"#", "\r"}, {"\\", "\r"}, {"0", "\r"}, {"\t", "9"}};
  for (const Delimiters& d : delimiters) {
    CString table("a", d.column, d.row);
    table.AppendCell("b", 1);
    std::string before = table.Get();
    std::string text = std::string("x") + d.column + d.row + "\\#y";
    table.AppendCell(text.c_str(), 1);
    EXPECT_EQ(before, table.Get()) << d.column << d.row;
    table.SetCell(text.c_str(), 1, 1, 1);
    EXPECT_EQ(before, table.Get()) << d.column << d.row;
    table.SetCell("plain", 3, 1, 1);
    EXPECT_STREQ("plain", table.GetCellPtr(3, 1)) << d.column << d.row;
    EXPECT_STREQ("b", table.GetCellPtr(2, 1)) << d.column << d.row;
  }
}

// Escaping recodes the target with this string's delimiters, whatever the target's own are.
TEST(CStringCells, EscapeDelimitersUsesThisStringsDelimitersAndUnescapesOnlyItsOwnForms) {
  struct Escape {
    const char* column;
    const char* row;
    const char* text;
    const char* escaped;
  } escapes[] = {
      {"\t", "\r", "", ""},
      {"\t", "\r", "plain", "plain"},
      {"\t", "\r", "a\tb\rc", "a\\#009b\\#013c"},
      {"\t", "\r", "\\#009", "\\#092#009"},
      {"\t", "\r", "C:\\x\\", "C:\\x\\"},
      {";", "|", "a;b|c\td", "a\\#059b\\#124c\td"},
      {"#", "\r", "a#b\r", "a#b\r"},  // the escape form would split: left as it is
  };
  for (const Escape& e : escapes) {
    CString self(e.text, e.column, e.row);
    self.EscapeDelimiters(nullptr);
    EXPECT_STREQ(e.escaped, self.Get()) << e.text;
    self.UnescapeDelimiters(nullptr);
    EXPECT_STREQ(e.text, self.Get()) << e.text;

    CString table("keep", e.column, e.row);
    CString target(e.text);
    table.EscapeDelimiters(&target);
    EXPECT_STREQ(e.escaped, target.Get()) << e.text;
    EXPECT_STREQ("keep", table.Get());
    table.UnescapeDelimiters(&target);
    EXPECT_STREQ(e.text, target.Get()) << e.text;
  }

  struct Unescape {
    const char* text;
    const char* unescaped;
  } unescapes[] = {
      {"\\#009\\#013\\#092", "\t\r\\"},
      {"\\#065", "\\#065"},  // a byte that is neither delimiter nor backslash
      {"\\#999", "\\#999"},
      {"\\#9x", "\\#9x"},
      {"end\\#00", "end\\#00"},
      {"\\#", "\\#"},
  };
  for (const Unescape& u : unescapes) {
    CString text(u.text);
    text.UnescapeDelimiters(nullptr);
    EXPECT_STREQ(u.unescaped, text.Get()) << u.text;
  }
}

// In a row over 100,000 bytes SetCell used to do nothing; far rows and columns were made one
// delimiter at a time, each after counting the whole text again.
TEST(CStringCells, LongRowsAndFarCells) {
  CString table;
  std::string piece(6000, 'p');
  for (int i = 0; i < 20; i++) table.AppendCell(piece.c_str(), 0);
  EXPECT_EQ(0, table.SetCell("new", 21, 1, 1));
  EXPECT_EQ(1, table.SetCell("again", 5, 1, 1));
  EXPECT_STREQ("again", table.GetCellPtr(5, 1));
  EXPECT_STREQ("new", table.GetCellPtr(21, 1));
  EXPECT_EQ(piece, table.GetCellPtr(20, 1));
  EXPECT_EQ(22, table.CountColumns(1));

  CString distant;
  EXPECT_EQ(0, distant.SetCell("r", 1, 300000, 1));
  EXPECT_EQ(300001, distant.CountRows());
  EXPECT_STREQ("r", distant.GetCellPtr(1, 300000));
  EXPECT_EQ(0, distant.SetCell("c", 300000, 2, 1));
  EXPECT_EQ(300001, distant.CountColumns(2));
  EXPECT_STREQ("c", distant.GetCellPtr(300000, 2));
  EXPECT_STREQ("r", distant.GetCellPtr(1, 300000));
}
