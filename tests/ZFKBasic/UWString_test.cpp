// IUNI_WString and CWString: the interface slot contract, editing, patterns and the stream form.
#include <gtest/gtest.h>

#include <string>

#include <cstring>

#include "UOS_Handle.h"
#include "UStreamHandle.h"
#include "TestContract.h"
#include "TestMemory.h"
#include "UString.h"
#include "UWString.h"

// The plug-in's view of the wide string's interface, in contract order (external linkage, so
// every call goes through the vtable).
class WStringContract {
public:
  // The same rule of position holds here: the order of these declarations decides which operation
  // a call reaches. It must change only together with the interface of IUNI_WString.
  virtual void Release() = 0;
  virtual uchar16 GetAt(int32) = 0;
  virtual void SetAt(int32, uchar16) = 0;
  virtual uchar16 GetLastChar() = 0;
  virtual void Trim(const uchar16*) = 0;
  virtual void TrimLeft(const uchar16*) = 0;
  virtual void TrimRight(const uchar16*) = 0;
  virtual void ReplaceChars(const uchar16*, const uchar16*) = 0;
  virtual int32 GetLength() = 0;
  virtual int32 GetLastIndex() = 0;
  virtual int16 IsNil() = 0;
  virtual int16 IsDigit() = 0;
  virtual int16 IsAlpha() = 0;
  virtual int16 IsAlnum() = 0;
  virtual int16 IsLower() = 0;
  virtual int16 IsUpper() = 0;
  virtual int16 IsPrint() = 0;
  virtual uchar16* Get() = 0;
  virtual char* GetAnsi() = 0;
  virtual char* GetUTF8() = 0;
  virtual char* GetUCS4() = 0;
  virtual char* GetPrefixedString() = 0;
  virtual void Clear() = 0;
  virtual void Assign(const uchar16*, int32) = 0;
  virtual void AssignAnsi(const char*, int32) = 0;
  virtual void AssignUTF8(const char*) = 0;
  virtual void SetLong(int32) = 0;
  virtual void Delete(int32, int32) = 0;
  virtual void AppendAnsi(const char*) = 0;
  virtual int32 Append(const uchar16*, int32) = 0;
  virtual ZFKErr AppendListString(int32, int32) = 0;
  virtual void AppendLong(int32) = 0;
  virtual void InsertAt(int32, const uchar16*) = 0;
  virtual int16 Compare(const uchar16*) = 0;
  virtual int32 Find(int32, const uchar16*, int32, int16) = 0;
  // The first argument works both ways: it gives the offset to search from and comes back as the
  // place of the match. The return value is the length of the match, or -1 without one.
  virtual int32 FindPatternText(int32&, const uchar16*, IUNI_WString&) = 0;
  virtual int32 FindPattern(int32&, const uchar16*) = 0;
  virtual int32 ReplacePattern(int32, const uchar16*, const uchar16*, int32, IUNI_WString*) = 0;
  virtual int32 ReplacePatternAll(int32, const uchar16*, const uchar16*, int32) = 0;
  virtual int32 FindReverse(int32, const uchar16*, int32, int16) = 0;
  virtual int32 Replace(int32, const uchar16*, const uchar16*, int16) = 0;
  virtual int32 ReplaceAll(int32, const uchar16*, const uchar16*, int16) = 0;
  virtual void DeleteLeft(int32) = 0;
  virtual double ToDouble() = 0;
  virtual int32 ToLong() = 0;
  virtual void ToLower() = 0;
  virtual void ToUpper() = 0;
  virtual ZFKErr SetSize(int32) = 0;
  virtual int32 GetBufferSize() = 0;
  virtual int32 FindFirstNotOf(const uchar16*) = 0;
  virtual int32 FindLastNotOf(const uchar16*) = 0;
  virtual void Mid(IUNI_WString&, int32, int32) = 0;
  virtual void SubString(IUNI_WString&, int32, int32) = 0;
};

// The class's own slots behind the root's destructor pair and Release.
class WStringOwnContract {
public:
  // These two only hold the places of the destructor entries, so that Release comes third; the
  // test calls neither. The pair follows the Itanium C++ ABI, which gives a virtual destructor two
  // slots.
  virtual void DestroyComplete() = 0;
  virtual void DestroyDeleting() = 0;
  virtual void Release() = 0;
  virtual ZFKErr LoadListString(int32, int32) = 0;
  virtual int32 ReplaceAt(int32, const uchar16*, int32, const uchar16*, int32, int16) = 0;
  virtual int16 ReadFrom(CStream*) = 0;
  virtual int16 WriteTo(CStream*) = 0;
};

TEST(WStringSlots, PluginCallsReachTheOperationsInContractOrder) {
  IUNI_WString* string = new IUNI_WString();
  // The string has more than one base with virtual functions, each with its own table. The cast
  // selects the interface part here and the CZFKObject part further down; a view laid over the
  // wrong part would call unrelated slots.
  WStringContract* c = AsContract<WStringContract>(static_cast<IUNI_WStringInterface*>(string));
  c->Assign(L" ab1 ", -1);
  EXPECT_EQ(L'a', c->GetAt(1));
  c->SetAt(1, L'A');
  EXPECT_EQ(L' ', c->GetLastChar());
  c->Trim(L" ");
  EXPECT_STREQ(L"Ab1", c->Get());
  c->TrimLeft(L"A");
  c->TrimRight(L"1");
  EXPECT_STREQ(L"b", c->Get());
  c->ReplaceChars(L"b", L"x");
  EXPECT_EQ(1, c->GetLength());
  EXPECT_EQ(0, c->GetLastIndex());
  EXPECT_EQ(0, c->IsNil());
  EXPECT_EQ(0, c->IsDigit());
  EXPECT_EQ(1, c->IsAlpha());
  EXPECT_EQ(1, c->IsAlnum());
  EXPECT_EQ(1, c->IsLower());
  EXPECT_EQ(0, c->IsUpper());
  EXPECT_EQ(1, c->IsPrint());
  c->Assign(L"\u00C4", -1);
  EXPECT_STREQ("\xC4", c->GetAnsi());
  EXPECT_STREQ("\xC3\x84", c->GetUTF8());
  // GetUCS4 answers an empty text here even though the string is not empty, while the calls around
  // it return the converted letter.
  EXPECT_STREQ("", c->GetUCS4());
  EXPECT_STREQ("\x01\xC4", c->GetPrefixedString());
  c->Clear();
  EXPECT_EQ(1, c->IsNil());
  c->AssignAnsi("\xE4x", -1);
  EXPECT_STREQ(L"\u00E4x", c->Get());
  c->AssignUTF8("\xE4\xB8\xAD");
  EXPECT_STREQ(L"\u4E2D", c->Get());
  // From "-12" the steps run: "12" without the sign, "123", "12345", "123456" and, with the "0"
  // put in front, "0123456". Append takes the whole source for a length of 0 and returns the new
  // total length, 5.
  c->SetLong(-12);
  EXPECT_STREQ(L"-12", c->Get());
  c->Delete(0, 1);
  c->AppendAnsi("3");
  EXPECT_EQ(5, c->Append(L"45", 0));
  c->AppendListString(-1, 0);  // a missing list appends nothing
  c->AppendLong(6);
  c->InsertAt(0, L"0");
  EXPECT_STREQ(L"0123456", c->Get());
  // The sign is the reverse of strcmp: 1 means that the string's own text sorts before the
  // argument. "b" compared with "a" gives -1 in the test below.
  EXPECT_EQ(1, c->Compare(L"1"));
  EXPECT_EQ(2, c->Find(0, L"23", -1, 0));
  int32 at = 0;
  CWString match;
  EXPECT_EQ(2, c->FindPatternText(at, L"3?", match));
  EXPECT_EQ(3, at);
  EXPECT_STREQ(L"34", match.Get());
  // The previous search moved the offset to 3, so it is set back before the next one starts from
  // the beginning.
  at = 0;
  EXPECT_EQ(1, c->FindPattern(at, L"[5-9]"));
  EXPECT_EQ(5, at);
  // Returns the offset behind the replacement, 5 + 2 = 7, with the text now "01234556".
  // ReplacePatternAll returns a count instead: both fives become "x".
  EXPECT_EQ(7, c->ReplacePattern(0, L"5", L"55", -1, nullptr));
  EXPECT_EQ(2, c->ReplacePatternAll(0, L"5", L"x", -1));
  EXPECT_EQ(0, c->FindReverse(-1, L"01", -1, 0));
  EXPECT_EQ(1, c->Replace(0, L"0", L"Z", 0));
  EXPECT_EQ(1, c->ReplaceAll(0, L"z", L"Q", 1));
  c->DeleteLeft(1);
  EXPECT_STREQ(L"1234xx6", c->Get());
  c->Assign(L"2.5", -1);
  EXPECT_DOUBLE_EQ(2.5, c->ToDouble());
  EXPECT_EQ(2, c->ToLong());
  c->Assign(L"aB", -1);
  c->ToLower();
  EXPECT_STREQ(L"ab", c->Get());
  c->ToUpper();
  EXPECT_STREQ(L"AB", c->Get());
  EXPECT_EQ(0, c->SetSize(1));
  EXPECT_STREQ(L"A", c->Get());
  EXPECT_EQ(128, c->GetBufferSize());  // growing makes room for twice the units asked for
  c->Assign(L"xxay", -1);
  EXPECT_EQ(2, c->FindFirstNotOf(L"x"));
  EXPECT_EQ(2, c->FindLastNotOf(L"y"));
  CWString part;
  // Mid ends before offset 3 and gives "xa" from "xxay"; SubString takes two characters from
  // offset 2 and gives "ay".
  c->Mid(part, 1, 3);
  EXPECT_STREQ(L"xa", part.Get());
  c->SubString(part, 2, 2);
  EXPECT_STREQ(L"ay", part.Get());

  // ReplaceAt, LoadListString and the stream calls are not in the interface's contract, so they
  // are reached through the table of the CZFKObject base. Both views work on the same text.
  WStringOwnContract* own = AsContract<WStringOwnContract>(static_cast<CZFKObject*>(string));
  c->Assign(L"abc", -1);
  EXPECT_EQ(3, own->ReplaceAt(0, L"b", -1, L"XY", -1, 0));
  EXPECT_STREQ(L"aXYc", c->Get());
  CStreamHandle stream;
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  EXPECT_EQ(1, own->WriteTo(&stream));
  ASSERT_EQ(1, stream.OpenRead(nullptr));
  // Cleared first, so that the text found after the read can only have come from the stream.
  c->Clear();
  EXPECT_EQ(1, own->ReadFrom(&stream));
  EXPECT_STREQ(L"aXYc", c->Get());
  EXPECT_EQ(29003, own->LoadListString(-1, 0));
  own->Release();  // deletes the string
}

TEST(WString, EditingEdgeCases) {
  CWString blanks(L"   ");
  blanks->Trim(L" ");
  EXPECT_STREQ(L"   ", blanks.Get());  // kept as it is, on purpose

  CWString chained(L"a");
  chained->ReplaceChars(L"ab", L"bc");  // a becomes b, then b becomes c
  EXPECT_STREQ(L"c", chained.Get());

  EXPECT_EQ(0, CWString(L"1")->IsAlpha());
  EXPECT_EQ(1, CWString(L"1")->IsAlnum());
  EXPECT_EQ(-1, CWString(L"b")->Compare(L"a"));
  EXPECT_EQ(-1, CWString(L"b").Compare(CWString(L"a")));

  EXPECT_EQ(63, CWString()->GetBufferSize());
  CWString twenty(L"01234567890123456789");
  EXPECT_EQ(0, twenty->SetSize(10));
  EXPECT_STREQ(L"0123456789", twenty.Get());

  // The own text as source, also when the buffer has to move.
  CWString self(L"0123456789");
  // Each round doubles the text: 10 * 32 = 320. The Assign below then takes the last ten
  // characters out of the very buffer it overwrites.
  for (int i = 0; i < 5; i++) self->Append(self.Get(), 0);
  EXPECT_EQ(320, self.GetLength());
  self->Assign(self.Get() + 310, -1);
  EXPECT_STREQ(L"0123456789", self.Get());
  self->InsertAt(99, L"!");
  self->InsertAt(-1, L"?");
  // The replacement is three units of the string's own text, "123", read from offset 1. They must
  // be taken before the tail is shifted, or the moved characters would be copied instead.
  self->ReplaceAt(0, L"0", -1, self.Get() + 1, 3, 0);
  EXPECT_STREQ(L"123123456789!", self.Get());

  // Only "c" is left from offset 2, so the search must stop at the end of the text. An empty
  // search text finds nothing, and does not match at offset 0.
  EXPECT_EQ(-1, CWString(L"abc")->Find(2, L"cd", -1, 0));
  EXPECT_EQ(-1, CWString(L"abc")->Find(0, L"", -1, 0));
  EXPECT_EQ(1, CWString(L"aBc")->Find(0, L"bC", -1, 1));

  CWString narrow("\xE4");  // system code page
  EXPECT_STREQ(L"\u00E4", narrow.Get());
  CString bytes("\xC4");
  bytes.SetEncoding(kEncodingUTF8);  // taken as system code page whatever its code
  EXPECT_STREQ(L"\u00C4", CWString(bytes).Get());

  CWString formatted;
  // In this wide format "%S" takes a wide text and "%s" a narrow one in the system code page, so
  // E4 arrives as the letter U+00E4. Swapping the arguments would read them with the wrong
  // character width.
  formatted.Format(L"%S-%s-%ld", L"\u4E2D", "\xE4", (long)5);
  formatted.AppendFormat(L"%LF");
  EXPECT_STREQ(L"\u4E2D-\u00E4-5\r\n", formatted.Get());
}

TEST(WString, Patterns) {
  CWString name(L"a.tif.bak");
  int32 at = 0;
  // The pattern need not reach the end of the text: "*.tif" matches "a.tif", five characters from
  // offset 0, and ".bak" stays outside.
  EXPECT_EQ(5, name->FindPattern(at, L"*.tif"));
  EXPECT_EQ(0, at);
  CWString xyz(L"xyz");
  // A search without a match moves the offset too, here to 3, the end of the text. A caller must
  // set it again before reusing it.
  at = 0;
  EXPECT_EQ(-1, xyz->FindPattern(at, L"b*"));
  EXPECT_EQ(3, at);
  CWString pairs(L"axbxcx");
  EXPECT_EQ(3, pairs->ReplacePatternAll(0, L"?x", L"Y", -1));
  EXPECT_STREQ(L"YYY", pairs.Get());
  CWString empty(L"abc");
  // A match of length 0 would never move the search forward, so the loop has to end there; nothing
  // is replaced and the count is 0.
  EXPECT_EQ(0, empty->ReplacePatternAll(0, L"*", L"Y", -1));  // an empty match stops at once
  EXPECT_STREQ(L"abc", empty.Get());
}

TEST(WString, StreamForm) {
  CStreamHandle out;
  ASSERT_EQ(1, out.OpenWrite(nullptr));
  CWString text(L"\u00C4");
  EXPECT_EQ(1, text.WriteTo(&out));
  // Eight leading bytes, four for the count and three for the text. The text is stored as UTF-8,
  // and the count is in bytes with the terminator: C3, 84 and 0 for a single character.
  ASSERT_EQ(15, out.GetSize());
  EXPECT_EQ(0, memcmp(out.GetBytes() + 8, "\x00\x00\x00\x03\xC3\x84\x00", 7));
  ASSERT_EQ(1, out.OpenRead(nullptr));
  CWString read;
  EXPECT_EQ(1, read.ReadFrom(&out));
  EXPECT_STREQ(L"\u00C4", read.Get());

  const uint8 bad[] = {0, 0, 0, 1, 0, 0, 0, 2, 0x40, 0, 0, 0, 'a'};
  CStreamHandle damaged;
  damaged.SetBytes(bad, sizeof bad);
  ASSERT_EQ(1, damaged.OpenRead(nullptr));
  CWString kept(L"kept");
  // The count claims 0x40000000 bytes while one remains, so the read answers 0 before touching the
  // old text.
  EXPECT_EQ(0, kept.ReadFrom(&damaged));
  EXPECT_STREQ(L"kept", kept.Get());
}

TEST(WString, FailedGrowthLeavesTheTextUnchanged) {
  CWString text(L"abc");
  {
    // The source is built while allocations fail, so the failure must reach only the string's own
    // allocations and not those of std::wstring.
    TestFailingAllocations failing;
    std::wstring longer(200, L'x');
    text->Assign(longer.c_str(), -1);
    text->Append(longer.c_str(), 0);
    text->InsertAt(1, longer.c_str());
    EXPECT_EQ(-1, text->Replace(0, L"a", longer.c_str(), 0));
    EXPECT_EQ(-108, text->SetSize(500));
  }
  EXPECT_STREQ(L"abc", text.Get());
}

// Reading under a failed allocation used to answer success and keep the old text.
TEST(WString, ReadingUnderAFailedAllocationAnswersTheFailure) {
  // Longer than the old text's buffer and than a reader's stack scratch: both take memory.
  std::wstring longer = L"a longer text read back " + std::wstring(600, L'x');
  CWString written(longer.c_str());
  CStreamHandle stream;
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  ASSERT_EQ(1, written.WriteTo(&stream));
  long failures = 0;
  // Each round lets the next allocation fail, so the failure passes through every allocation the
  // read makes. The loop has no upper limit and ends in the first round where nothing failed.
  for (long n = 1;; ++n) {
    // A new string each round starts again with the small buffer; one already grown by an earlier
    // read would skip the allocation under test.
    CWString text(L"old");
    ASSERT_EQ(1, stream.OpenRead(nullptr));
    int16 answer;
    bool failed;
    {
      TestFailingNthAllocation failing(n);
      answer = text.ReadFrom(&stream);
      failed = failing.Failed();
    }
    // A read may get around a failed allocation, but then the text must be complete. If it answers
    // 0, an allocation must really have failed and the old text must still be there.
    if (answer) {
      EXPECT_STREQ(longer.c_str(), text.Get()) << n;
    } else {
      ++failures;
      EXPECT_TRUE(failed) << n;
      EXPECT_STREQ(L"old", text.Get()) << n;
    }
    if (!failed) break;
  }
  // Without this the test would also pass if no read had ever been refused.
  EXPECT_GT(failures, 0);
}
