// CString: storage, the conversion table, the stream form and the virtual slot contract.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UOS_Handle.h"
#include "UStreamHandle.h"
#include "TestContract.h"
#include "TestMemory.h"
#include "UString.h"

// The plug-in's view of CString: the slots in their contract order. It has external linkage, so
// the compiler cannot assume that no object of it exists and must call through the vtable.
class CStringContract {
public:
  // Calls made through this class go by position alone, so the order of declarations is the
  // contract. A declaration moved, inserted or dropped here sends each later call to a different
  // operation of CString.
  virtual void Release() = 0;
  virtual void SetEncoding(int32) = 0;
  virtual int32 GetEncoding() = 0;
  virtual ZFKErr SetSize(int32) = 0;
  virtual int32 GetBufferSize() = 0;
  virtual int32 GetLength() = 0;
  virtual int32 GetLastIndex() = 0;
  virtual int16 IsNil() = 0;
  virtual int16 IsDigit() = 0;
  virtual int16 IsAlpha() = 0;
  virtual int16 IsAlnum() = 0;
  virtual int16 IsLower() = 0;
  virtual int16 IsUpper() = 0;
  virtual char* Get() = 0;
  virtual void Clear() = 0;
  virtual int16 AssignConverted(const void*, int32, int32) = 0;
  virtual int16 Convert(int32) = 0;
  virtual void Assign(const char*) = 0;
  virtual void Append(const char*) = 0;
  virtual int16 Equals(const char*) = 0;
  virtual int32 Find(int32, const char*, int32, int16) = 0;
  virtual int32 ReplaceAt(int32, const char*, int32, const char*, int32, int16) = 0;
  virtual int32 ReplaceAll(int32, const char*, const char*, int16) = 0;
  virtual void CutRight(int32) = 0;
  virtual void ToLower() = 0;
  virtual void ToUpper() = 0;
  virtual int16 FromClipboard() = 0;
  virtual int16 ToClipboard() = 0;
  virtual int16 GetRowRange(int32, int32&, int32&) = 0;
  virtual int16 GetCellRange(int32, int32, int32&, int32&) = 0;
  virtual int32 MakeCell(int32, int32) = 0;
  virtual void FreeTemporaries() = 0;
  virtual void SetDelimiters(const char*, const char*) = 0;
  virtual void GetDelimiters(char*, char*) = 0;
  virtual int16 HasCell(int32, int32) = 0;
  virtual void DeleteCells(int32, int32, int32) = 0;
  virtual void DeleteRows(int32, int32) = 0;
  virtual void AppendCell(const char*, int16) = 0;
  virtual void AppendCellLong(int32) = 0;
  virtual void AppendRowDelimiter() = 0;
  virtual void GetCellText(char*, int32, int32) = 0;
  virtual const char* GetCellPtr(int32, int32) = 0;
  virtual int32 GetCellLong(int32, int32) = 0;
  virtual int16 SetCell(const char*, int32, int32, int16) = 0;
  virtual int16 SetCellLong(int32, int32, int32) = 0;
  virtual int16 CellEquals(const char*, int32, int32) = 0;
  virtual int32 CountColumns(int32) = 0;
  virtual int32 CountRows() = 0;
  virtual int32 GetProfileLong(const char*, const char*, int32) = 0;
  virtual ZFKErr SetProfileString(const char*, const char*, const char*) = 0;
  virtual ZFKErr SetProfileLong(const char*, const char*, int32) = 0;
  virtual void AssignUTF8(CString&) = 0;
  virtual void CopyDelimiters(const CString&) = 0;
  virtual void GetDelimitersAsStrings(CString&, CString&) = 0;
  virtual void AppendCellString(const CString&, int16) = 0;
};

namespace {

// Copies up to the first zero byte. A prefixed text therefore compares with its length byte as an
// ordinary first character, for example "\x03" followed by "abc".
std::string Bytes(CString& s) { return std::string(s.Get(), strlen(s.Get())); }

}  // namespace

TEST(CStringSlots, PluginCallsReachTheOperationsInContractOrder) {
  CString* string = new CString("abc");
  // Both pointers name one object: c makes the call through its slot and string shows the effect
  // by a direct call. Every step works on the text the previous one left, so the order of steps
  // matters. After the final Release neither pointer may be used, and no delete follows.
  CStringContract* c = AsContract<CStringContract>(string);
  c->SetEncoding(kEncodingUTF8);
  EXPECT_EQ(kEncodingUTF8, c->GetEncoding());
  c->SetEncoding(kEncodingSystem);
  EXPECT_EQ(0, c->SetSize(10));
  EXPECT_EQ(13, c->GetBufferSize());
  EXPECT_EQ(3, c->GetLength());
  EXPECT_EQ(2, c->GetLastIndex());
  EXPECT_EQ(0, c->IsNil());
  EXPECT_EQ(0, c->IsDigit());
  EXPECT_EQ(1, c->IsAlpha());
  EXPECT_EQ(1, c->IsAlnum());
  EXPECT_EQ(1, c->IsLower());
  EXPECT_EQ(0, c->IsUpper());
  // Compares addresses, not contents: both calls must return the same buffer.
  EXPECT_EQ(string->Get(), c->Get());
  c->Clear();
  EXPECT_STREQ("", string->Get());
  // A length of 0 takes the source up to its terminator. The system byte C4 becomes the two UTF-8
  // bytes C3 84, and the Convert below takes the string's own text as its source and brings C4
  // back.
  EXPECT_EQ(1, c->AssignConverted("\xC4", 0, kConvFromSystem | kConvToUTF8));
  EXPECT_STREQ("\xC3\x84", string->Get());
  EXPECT_EQ(1, c->Convert(kConvFromOwn | kConvToSystem));
  EXPECT_STREQ("\xC4", string->Get());
  c->Assign("ab");
  c->Append("cab");
  EXPECT_EQ(1, c->Equals("abcab"));
  // In "abcab" a search from 1 passes over the match at 0 and finds 3. ReplaceAt returns the
  // offset behind the replacement, here 0 + 2, and leaves "xybcab". ReplaceAll returns the number
  // of places it replaced, one, which gives "xybcQ".
  EXPECT_EQ(3, c->Find(1, "ab", -1, 0));
  EXPECT_EQ(2, c->ReplaceAt(0, "a", -1, "xy", -1, 0));
  EXPECT_EQ(1, c->ReplaceAll(0, "ab", "Q", 0));
  EXPECT_STREQ("xybcQ", string->Get());
  c->CutRight(1);
  c->ToUpper();
  EXPECT_STREQ("XYBC", string->Get());
  c->ToLower();
  EXPECT_STREQ("xybc", string->Get());
  c->Assign("");
  c->AppendCell("a", 1);
  c->AppendCellLong(7);
  c->AppendRowDelimiter();
  EXPECT_STREQ("a\t7\t\r", string->Get());
  int32 start, length;
  EXPECT_EQ(1, c->GetRowRange(1, start, length));
  // The row is "a", TAB, "7", TAB, CR, so cell 2 starts at offset 2. Cells are addressed by column
  // first and row second, both counted from 1.
  EXPECT_EQ(1, c->GetCellRange(2, 1, start, length));
  EXPECT_EQ(2, start);
  EXPECT_EQ(1, c->HasCell(2, 1));
  EXPECT_EQ(7, c->GetCellLong(2, 1));
  EXPECT_STREQ("a", c->GetCellPtr(1, 1));
  c->FreeTemporaries();
  // The answer 1 says that the cell was already there and was overwritten; SetCell answers 0 when
  // it had to make the cell.
  EXPECT_EQ(1, c->SetCell("b", 1, 1, 1));
  EXPECT_EQ(1, c->SetCellLong(9, 2, 1));
  EXPECT_EQ(1, c->CellEquals("9", 2, 1));
  // Delimiters end cells and rows, so an empty one follows the last delimiter: two TABs count as
  // three columns and one CR as two rows.
  EXPECT_EQ(3, c->CountColumns(1));
  EXPECT_EQ(2, c->CountRows());
  // GetCellText is given no buffer size, so the caller must have room for the cell and its
  // terminator; "b" needs two bytes.
  char buffer[8];
  c->GetCellText(buffer, 1, 1);
  EXPECT_STREQ("b", buffer);
  // The third argument is the last column to delete. The cell goes together with its delimiter, so
  // "b", TAB disappears and "9" becomes column 1.
  c->DeleteCells(1, 1, 1);
  EXPECT_STREQ("9\t\r", string->Get());
  c->DeleteRows(1, 1);
  EXPECT_STREQ("", string->Get());
  EXPECT_EQ(4, c->MakeCell(3, 1));
  // The text still holds what MakeCell left and has no section S, so the set has to add one.
  // Reading 5 rather than the default 0 shows that the entry was found again.
  EXPECT_EQ(0, c->SetProfileLong("S", "k", 5));
  EXPECT_EQ(5, c->GetProfileLong("S", "k", 0));
  c->SetDelimiters(";", "|");
  // Each array holds one delimiter and its terminator; the call is not told their sizes.
  char column[2], row[2];
  c->GetDelimiters(column, row);
  EXPECT_STREQ(";", column);
  EXPECT_STREQ("|", row);
  CString other("\xE4");
  // The source holds the system byte E4, and the target receives it recoded as C3 A4, not as a
  // plain copy.
  c->AssignUTF8(other);
  EXPECT_STREQ("\xC3\xA4", string->Get());
  CString tabbed("", ",", "/");
  // Takes over the delimiters of the other string, here "," for columns and "/" for rows. The
  // AppendCellString further down therefore ends its cell with "," and no longer with ";".
  c->CopyDelimiters(tabbed);
  CString columnText, rowText;
  c->GetDelimitersAsStrings(columnText, rowText);
  EXPECT_STREQ(",", columnText.Get());
  EXPECT_STREQ("/", rowText.Get());
  c->Assign("");
  c->AppendCellString(CString("q"), 1);
  EXPECT_STREQ("q,", string->Get());
  c->Release();  // deletes the string
}

TEST(CString, DefaultsAndSizes) {
  CString empty;
  EXPECT_EQ(0, empty.GetLength());
  EXPECT_EQ(1, empty.IsNil());
  // An empty text counts as all digits, since no character in it fails the test. Callers that need
  // a number must check for an empty text themselves.
  EXPECT_EQ(1, empty.IsDigit());
  EXPECT_EQ(kEncodingSystem, empty.GetEncoding());
  EXPECT_EQ(1, empty.GetBufferSize());

  CString abc("abc");
  EXPECT_EQ(0, abc.SetSize(1));
  EXPECT_STREQ("a", abc.Get());

  // A working string keeps a large enough block and grows with slack.
  CString working(nullptr, 10, 1);
  // Ten characters and the terminator make 11. Cutting to 4 below keeps that block, while growing
  // to 20 must leave at least 4096 bytes of slack, so that repeated appends do not move the text
  // each time.
  EXPECT_EQ(11, working.GetBufferSize());
  working.Assign("0123456789");
  EXPECT_EQ(0, working.SetSize(4));
  EXPECT_STREQ("0123", working.Get());
  EXPECT_EQ(11, working.GetBufferSize());
  EXPECT_EQ(0, working.SetSize(20));
  EXPECT_GE(working.GetBufferSize(), 20 + 4096);

  CString number(int32(-42));
  EXPECT_STREQ("-42", number.Get());
  EXPECT_EQ(-42, number.ToLong());
  // With a text and a third argument of 0, the second argument is the number of bytes to take, so
  // "def" is left out.
  CString fromBytes("abcdef", 3, 0);
  EXPECT_STREQ("abc", fromBytes.Get());
}

TEST(CString, ClassificationIsAsciiOnly) {
  EXPECT_EQ(0, CString("\xE4").IsAlpha());  // a German letter in 1252 is not ASCII
  EXPECT_EQ(1, CString("Ab1").IsAlnum());
  // The test holds only if every character passes: the one capital in "aB" is enough for 0.
  EXPECT_EQ(0, CString("aB").IsLower());
  CString mixed("\xC4x");
  mixed.ToUpper();
  EXPECT_STREQ("\xC4X", mixed.Get());
}

struct ConversionCase {
  const char* name;
  // Untyped because the rows pass different forms: bytes up to a terminator, a length byte
  // followed by text, or UTF-16 units. The flags alone tell how the source is read.
  const void* source;
  // One flag names the source form and one the target form, combined in a single number. The rows
  // "system to UTF-8" and "prefixed to UTF-8" share 0x400 for the target and differ in 0x8 and
  // 0x80 for the source.
  int32 flags;
  const char* expected;
  // The encoding reported afterwards. Prefixed results report UTF-8 although their characters are
  // system bytes, as the row giving "\x01\xE4" shows, so this value does not describe the bytes of
  // a prefixed text.
  int32 encoding;
  int16 answer;
};

TEST(CString, AssignConvertedFollowsTheConversionTable) {
  static const char kLong[] =
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  // One length byte can say 255 at most, so the expected text is FF followed by 255 letters. It
  // needs a named string because the table keeps only the pointer from c_str(), which would dangle
  // if taken from a temporary.
  static const std::string kLongPrefixed = std::string("\xFF") + std::string(255, 'a');
  const ConversionCase cases[] = {
      {"system to UTF-8", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF", 0x408, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
       kEncodingUTF8, 1},
      {"UTF-8 to system", "\xC3\x84\xC3\x9F", 0x2002, "\xC4\xDF", kEncodingSystem, 1},
      {"UTF-8 outside 1252", "\xE4\xB8\xAD", 0x2002, "?", kEncodingSystem, 1},
      {"UTF-8 euro sign", "\xE2\x82\xAC", 0x2002, "\x80", kEncodingSystem, 1},
      {"system copy", "x\xE4", 0x2008, "x\xE4", kEncodingSystem, 1},
      {"system to prefixed", "abc", 0x10008, "\x03" "abc", kEncodingUTF8, 1},
      {"long text to prefixed is cut at 255", kLong, 0x10008, kLongPrefixed.c_str(), kEncodingUTF8, 1},
      {"UTF-8 to prefixed", "\xC3\xA4", 0x10002, "\x01\xE4", kEncodingUTF8, 1},
      {"prefixed to system", "\x02xyz", 0x2080, "xy", kEncodingSystem, 1},
      {"prefixed to UTF-8", "\x02\xE4x", 0x480, "\xC3\xA4x", kEncodingUTF8, 1},
      {"prefixed copy", "\x02xyz", 0x10080, "\x02xy", kEncodingUTF8, 1},
      {"UTF-16 to system", L"\u00C4\u4E2D", 0x2001, "\xC4?", kEncodingSystem, 1},
      {"UTF-16 to UTF-8", L"\u00C4\u4E2D", 0x401, "\xC3\x84\xE4\xB8\xAD", kEncodingUTF8, 1},
      {"UTF-16 to prefixed", L"\u00C4\u4E2D", 0x10001, "\x02\xC4?", kEncodingUTF8, 1},
      {"UTF-16 to 32-bit units changes nothing", L"ab", 0x4001, "keep", kEncodingSystem, 0},
  };
  for (const ConversionCase& c : cases) {
    // Each row starts from a fresh "keep", so a conversion that is refused shows up as this text,
    // still in the system encoding.
    CString s("keep");
    EXPECT_EQ(c.answer, s.AssignConverted(c.source, 0, c.flags)) << c.name;
    EXPECT_EQ(std::string(c.expected), Bytes(s)) << c.name;
    EXPECT_EQ(c.encoding, s.GetEncoding()) << c.name;
  }
  CString untouched("keep");
  // A null source or a negative length is accepted and changes nothing. The answer 1 therefore
  // does not prove that a text was assigned.
  EXPECT_EQ(1, untouched.AssignConverted(nullptr, 0, 0x408));
  EXPECT_EQ(1, untouched.AssignConverted("x", -1, 0x408));
  EXPECT_STREQ("keep", untouched.Get());
}

TEST(CString, ConvertInPlace) {
  CString utf8("\xC3\x84");
  // Only labels the bytes and does not recode them. Convert goes by this label: C3 84 marked as
  // UTF-8 stays as it is, while the unmarked C4 below is read as system text and becomes C3 84.
  utf8.SetEncoding(kEncodingUTF8);
  EXPECT_EQ(1, utf8.Convert(0x420));
  EXPECT_STREQ("\xC3\x84", utf8.Get());

  CString system("\xC4");
  EXPECT_EQ(1, system.Convert(0x420));
  EXPECT_STREQ("\xC3\x84", system.Get());
  EXPECT_EQ(kEncodingUTF8, system.GetEncoding());

  CString ab("ab");
  // Recodes the string itself and not a copy, as the encoding afterwards shows. GetLength then
  // counts units, so "ab" has length 2 although it takes four bytes.
  const uchar16* units = ab.GetUTF16();
  EXPECT_EQ(0x61, units[0]);
  EXPECT_EQ(0x62, units[1]);
  EXPECT_EQ(0, units[2]);
  EXPECT_EQ(kEncodingUTF16, ab.GetEncoding());
  EXPECT_EQ(2, ab.GetLength());

  // A round trip through UTF-16 keeps characters outside 1252 in UTF-8.
  CString round("\xC3\x84\xE4\xB8\xAD");
  round.SetEncoding(kEncodingUTF8);
  // Six bytes are two 16-bit units and the terminator. The wide literal fits this comparison only
  // where wchar_t has 16 bits.
  EXPECT_EQ(0, memcmp(round.GetUTF16(), L"\u00C4\u4E2D", 6));
  EXPECT_STREQ("\xC3\x84\xE4\xB8\xAD", round.GetUTF8());
  // This conversion comes last because it loses text: the character outside 1252 becomes "?" and
  // cannot be recovered from the string afterwards.
  EXPECT_STREQ("\xC4?", round.GetAnsi());
  EXPECT_EQ(kEncodingSystem, round.GetEncoding());
}

TEST(CString, TextsInAndOut) {
  CString s;
  // A negative third argument acts as an end offset instead of a count: from 2 up to, but not
  // including, 5 is "cde".
  s.SetFromBuffer("abcdef", 2, -5);
  EXPECT_STREQ("cde", s.Get());

  CString mid("abcd");
  // The target is also the source. Mid takes a start and an end that is not included, so 1 to 3
  // gives "bc"; SubString below takes a start and a count, so 2 and 3 give "cde".
  mid.Mid(mid, 1, 3);
  EXPECT_STREQ("bc", mid.Get());
  CString part;
  CString("abcdef").SubString(part, 2, 3);
  EXPECT_STREQ("cde", part.Get());

  CString edit("ace");
  edit.InsertAt(1, "b");
  // An offset behind the end appends, while the negative one below is ignored: "ace" becomes
  // "abce", then "abcef", and the "x" never appears.
  edit.InsertAt(99, "f");
  edit.InsertAt(-1, "x");
  EXPECT_STREQ("abcef", edit.Get());
  edit.DeleteLeft(2);
  EXPECT_STREQ("cef", edit.Get());

  // The own text as source, also when the block has to move.
  CString self("0123456789");
  // Each round doubles the text, so ten characters become 10 * 64 = 640. The pointer passed in
  // goes stale if the block moves during the append, so the source must be copied with that in
  // mind.
  for (int i = 0; i < 6; i++) self.Append(self.Get());
  EXPECT_EQ(640, self.GetLength());
  EXPECT_EQ(0, strncmp(self.Get() + 630, "0123456789", 10));
  CString tail("abcdef");
  tail.Assign(tail.Get() + 2);
  EXPECT_STREQ("cdef", tail.Get());

  // CopyTo writes the terminator behind the characters it counts, so the buffer needs one byte
  // more than the 3 asked for.
  char buffer[4];
  EXPECT_EQ(3, CString("abcdef").CopyTo(buffer, 3));
  EXPECT_STREQ("abc", buffer);

  CString time;
  time.SetTime(0);
  EXPECT_EQ(24, time.GetLength());
  EXPECT_EQ(nullptr, strchr(time.Get(), '\n'));

  CString formatted;
  formatted.Format("%s-%ld", "a", (long)7);
  // "%LF" takes no argument and writes a line break, CR and LF. It is not the floating-point form
  // of printf.
  formatted.AppendFormat("%LF");
  EXPECT_STREQ("a-7\r\n", formatted.Get());
  EXPECT_DOUBLE_EQ(2.5, CString("2.5").ToDouble());
  EXPECT_EQ(0, CString().ToLong());
}

TEST(CString, StreamForm) {
  CStreamHandle out;
  ASSERT_EQ(1, out.OpenWrite(nullptr));
  CString abc("abc");
  EXPECT_EQ(1, abc.WriteTo(&out));
  // Eight leading bytes, a four-byte count and four bytes of text make 16. The count is stored
  // high byte first and includes the terminator, hence 4 for "abc".
  ASSERT_EQ(16, out.GetSize());
  EXPECT_EQ(0, memcmp(out.GetBytes() + 8, "\x00\x00\x00\x04" "abc\x00", 8));

  // Written on a Mac: the German letters come back in their Windows codes.
  const uint8 mac[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0x8A, 0x41, 0x9F, 0};
  CStreamHandle in;
  in.SetBytes(mac, sizeof mac);
  ASSERT_EQ(1, in.OpenRead(nullptr));
  CString read;
  EXPECT_EQ(1, read.ReadFrom(&in));
  // 8A and 9F are the Mac Roman codes of the two letters, E4 and FC their codes in 1252; the plain
  // "A" between them stays the same.
  EXPECT_STREQ("\xE4" "A\xFC", read.Get());

  // A count beyond the bytes that remain is refused before anything is sized.
  const uint8 bad[] = {0, 0, 0, 1, 0, 0, 0, 2, 0x7F, 0xFF, 0xFF, 0xF0, 'a', 'b'};
  CStreamHandle damaged;
  damaged.SetBytes(bad, sizeof bad);
  ASSERT_EQ(1, damaged.OpenRead(nullptr));
  CString kept("kept");
  EXPECT_EQ(0, kept.ReadFrom(&damaged));
  EXPECT_STREQ("kept", kept.Get());
}

TEST(CString, FailedGrowthLeavesTheTextUnchanged) {
  CString s("abc");
  CString table("a\tb\r");
  {
    // Allocations fail only while this object lives. The strings are made before it and compared
    // after it, so just the operations in between are affected. Append and InsertAt return
    // nothing, and their failure shows only in the unchanged text.
    TestFailingAllocations failing;
    s.Append("defghijklmnopqrstuvwxyz");
    s.InsertAt(1, "0123456789");
    EXPECT_EQ(-108, s.SetSize(100));
    EXPECT_EQ(-1, s.ReplaceAt(0, "a", -1, "0123456789", -1, 0));
    // Wide enough for a block of its own: short conversions fit inside the string.
    EXPECT_EQ(0, s.AssignConverted("\xC4\xE4\xC4\xE4\xC4\xE4\xC4\xE4\xC4\xE4\xC4\xE4\xC4\xE4\xC4\xE4", 0, 0x808));
    EXPECT_EQ(29003, table.SetProfileString("Section", "key", "value"));
  }
  EXPECT_STREQ("abc", s.Get());
  // The refused conversion must not have switched the encoding either, or the old system bytes
  // would be read as UTF-8 from then on.
  EXPECT_EQ(kEncodingSystem, s.GetEncoding());
  EXPECT_STREQ("a\tb\r", table.Get());
  CString wide("ab");
  wide.GetUTF16();
  // At two bytes a unit, 0x40000000 units need 0x80000000 bytes, one more than a signed 32-bit
  // size can hold. The length must be checked in bytes and not in units.
  EXPECT_EQ(-108, wide.SetSize(0x40000000));  // more bytes than a block can describe
  EXPECT_EQ(2, wide.GetLength());
}

// Short texts live inside the string object: every copy, assignment and move across the
// inline room must leave each string with its own text, also when a container moves them.
TEST(CString, ShortAndLongTextsStayTheirOwnAcrossCopies) {
  const std::string longText(200, 'L');
  std::vector<CString> strings;
  // Even places hold the long text and odd ones the short text. Without a reserve the vector moves
  // its elements several times while it grows, which carries both kinds to new addresses.
  for (int i = 0; i < 40; ++i) strings.push_back(CString(i % 2 ? "short" : longText.c_str()));
  CString copy(strings[1]);
  CString assigned;
  assigned = strings[0];
  strings[1].Assign(longText.c_str());  // short to long: the text leaves the object
  strings[0].Assign("now short");
  strings[0].Append("!");
  EXPECT_STREQ("short", copy.Get());
  EXPECT_STREQ(longText.c_str(), assigned.Get());
  EXPECT_STREQ(longText.c_str(), strings[1].Get());
  EXPECT_STREQ("now short!", strings[0].Get());
  // Starts at 2 because the first two strings were rewritten above.
  for (size_t i = 2; i < strings.size(); ++i)
    EXPECT_STREQ(i % 2 ? "short" : longText.c_str(), strings[i].Get()) << i;
}

TEST(CString, ConstructionWithoutMemoryFails) {
  CString* s;
  {
    TestFailingAllocations failing;
    s = new CString("a text longer than the room inside the string");
  }
  // The object exists although its text found no memory. The constructor returns no error, so the
  // caller has to look at this flag or the last error, and must still delete the object.
  EXPECT_EQ(1, s->mConstructFailed);
  EXPECT_EQ(29000, ZFK_GetLastError());
  delete s;
}
