// CString: storage, construction, encodings and the basic operations.
#include "UString.h"

#include <windows.h>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "UOS_Handle.h"
#include "UOS_HelpTools.h"
#include "UB_RecordStack.h"
#include "UStream.h"
#include "UStringTools.h"
#include "UScratch.h"
#include "UZFKFormat.h"

namespace {

// Only A to Z are mapped, independent of the C locale. Bytes of 0x80 and above pass unchanged, so
// UTF-8 sequences stay whole and accented letters keep their case.
int ToLowerC(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
int ToUpperC(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

void CString::Init() {
  // Null tells the other methods that there is no usable buffer; NewBuffer sets the pointer once
  // the block exists.
  mText = nullptr;
  mEncoding = kEncodingSystem;
  mTemporaries = nullptr;
  mGrow = 0;
  mColumnDelimiter = '\t';
  mRowDelimiter = '\r';
}

// Init with a fresh buffer for fLength characters; false, with the string marked as failed,
// when there is no memory for it.
bool CString::InitWithBuffer(int32 fLength) {
  Init();
  if (NewBuffer(fLength) == 0) return true;
  ZFK_TraceFailedAt(__FILE__, __LINE__);
  mConstructFailed = 1;
  return false;
}

bool CString::InitWithText(const char* fText) {
  int32 length = ZFK_StrLen(fText);
  if (!InitWithBuffer(length)) return false;
  // An empty text needs no copy because NewBuffer has zeroed the block. The extra byte is the
  // terminator.
  if (length) memcpy(mText, fText, length + 1);
  return true;
}

CString::CString() { InitWithBuffer(0); }

// Copies the source block byte for byte instead of measuring its text, so UTF-16 and 32-bit
// contents survive too. NewBuffer adds two bytes to the length it is given, hence the subtraction:
// a 10-byte block asks for 8 and gets 10 again. The temporaries stay with the source.
CString::CString(const CString& fOther) : CZFKObject() {
  CString& other = const_cast<CString&>(fOther);
  int32 bytes = other.mText ? other.mBlock.GetSize() : 0;
  bool made = InitWithBuffer(bytes > 2 ? bytes - 2 : 0);
  mEncoding = other.mEncoding;
  mGrow = other.mGrow;
  mColumnDelimiter = other.mColumnDelimiter;
  mRowDelimiter = other.mRowDelimiter;
  if (made && bytes > 0) memcpy(mText, other.mText, bytes);
}

CString::CString(const char* fText) { InitWithText(fText); }

CString::CString(int32 fListID, int32 fIndex) {
  if (InitWithBuffer(0)) ZFK_GetListString(*this, fListID, fIndex);
}

// The longest number, -2147483648, takes 11 characters and a terminator. The bound of 13 stays
// inside the 14 bytes that a length of 12 reserves.
CString::CString(int32 fNumber) {
  if (InitWithBuffer(12)) snprintf(mText, 13, "%ld", (long)fNumber);
}

// fBytes needs no terminator, since the scan stops at fCount or at the first zero byte. With null
// the result is a zeroed buffer, which the conversions below use as scratch space.
CString::CString(const char* fBytes, int32 fCount, int16 fGrow) {
  if (fCount < 0) fCount = 0;
  if (!InitWithBuffer(fCount)) return;
  mGrow = fGrow ? 1 : 0;
  if (fBytes) {
    int32 n = 0;
    while (n < fCount && fBytes[n]) n++;
    memcpy(mText, fBytes, n);
    mText[n] = 0;
  }
}

CString::CString(const char* fText, const char* fColumnDelimiter, const char* fRowDelimiter) {
  if (InitWithText(fText)) SetDelimiters(fColumnDelimiter, fRowDelimiter);
}

CString& CString::operator=(const CString& fOther) {
  if (&fOther == this) return *this;
  CString& other = const_cast<CString&>(fOther);
  int32 bytes = other.mText ? other.mBlock.GetSize() : 0;
  // A block that is already large enough is kept and not shrunk. The encoding changes only
  // together with the bytes, because it decides how they are read.
  if (bytes > 0 && (mBlock.GetSize() >= bytes || ResizeBlock(bytes))) {
    RefreshText();
    memcpy(mText, other.mText, bytes);
    mEncoding = other.mEncoding;
  }
  mColumnDelimiter = other.mColumnDelimiter;
  mRowDelimiter = other.mRowDelimiter;
  return *this;
}

// The temporaries go first, while the record stack that belongs to them still exists. The text
// block is a member and is released after this body.
CString::~CString() {
  FreeTemporaries();
  delete mTemporaries;
}

// The string must have been created with new, and no pointer to it or to its text may be used
// afterwards.
void CString::Release() { delete this; }

// ---------------------------------------------------------------------------------------------
// Storage

ZFKErr CString::NewBuffer(int32 fLength) {
  // The upper limit keeps the addition of two below from overflowing.
  if (fLength < 0 || fLength > INT_MAX - 8) return ZFK_SetLastError(errMemory);
  if (!mBlock.SetSize(fLength + 2)) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    return ZFK_SetLastError(errConstructFailed);
  }
  // The whole block is zeroed, not just its end. InitWithText relies on this for empty texts, and
  // the two spare bytes also terminate an empty UTF-16 text.
  memset(mBlock.GetData(), 0, fLength + 2);
  RefreshText();
  return errNoErr;
}

// mText is a cached pointer into mBlock. Resizing can move the bytes, for example out of the
// inline area, so this has to follow each successful change of size.
void CString::RefreshText() { mText = mBlock.GetData(); }

int16 CString::ResizeBlock(int32 fBytes) {
  if (!mBlock.SetSize(fBytes)) return 0;
  RefreshText();
  return 1;
}

// fLength counts units of the current encoding, so a caller that switches encoding must set
// mEncoding first. For UTF-16 a length of 10 becomes 20 bytes plus 4 for the terminator. A string
// without mGrow is resized to the request even when it shrinks.
ZFKErr CString::SetSize(int32 fLength) {
  if (fLength < 0) fLength = 0;
  if (!mText) return errMemory;
  int64 bytes = fLength;
  int32 unit = 1;
  if (mEncoding == kEncodingUTF16) {
    unit = 2;
  } else if (mEncoding == kEncodingUCS4) {
    unit = 4;
  } else if (mGrow) {
    // A growing 8-bit string with enough room only moves its terminator. Otherwise it takes 4096
    // bytes extra, so that a run of small additions seldom touches the block.
    if (GetBufferSize() >= fLength) {
      mText[fLength] = 0;
      return errNoErr;
    }
    bytes += 4096;
  }
  bytes *= unit;
  if (bytes > INT_MAX - 8) return errMemory;
  // Four zero bytes end the text in each encoding, as the widest unit is four bytes. The sum was
  // built in 64 bits and checked before this cast.
  if (!ResizeBlock((int32)bytes + 4)) return errMemory;
  // The terminator sits at the requested length, whatever slack was added.
  memset(mText + (int64)fLength * unit, 0, 4);
  return errNoErr;
}

ZFKOk CString::Resize(int32 fLength) { return SetSize(fLength) == 0 ? 1 : 0; }

// The 8-bit answer leaves out one byte for the terminator, while the UTF-16 and 32-bit answers
// count all units in the block, including the one a terminator needs.
int32 CString::GetBufferSize() {
  if (!mText) {
    ZFK_OutOfMemory("CString::GetBufferSize: Handle is NULL", 0, 0);
    return 0;
  }
  int32 size = mBlock.GetSize();
  switch (mEncoding) {
    case kEncodingUTF16: return size / 2;
    case kEncodingUCS4: return size / 4;
    default: return size > 0 ? size - 1 : 0;
  }
}

// Room for fLength characters, adding fSlack when the block must grow.
int16 CString::EnsureCapacity(int32 fLength, int32 fSlack) {
  // One unit beyond the length is demanded. An 8-bit block of 12 bytes reports 11, so 10
  // characters fit as it stands and 11 make it grow.
  if (GetBufferSize() >= fLength + 1) return 1;
  if ((int64)fLength + fSlack > INT_MAX - 8) return 0;
  return SetSize(fLength + fSlack) == 0 ? 1 : 0;
}

// Replaces fCount bytes at fStart by fLength bytes of fText (which may lie in the own text).
// Answers 0, with the text unchanged, when the block cannot grow.
int16 CString::ReplaceRange(int32 fStart, int32 fCount, const char* fText, int32 fLength) {
  // Offsets are bytes while GetLength counts units, so the text must be in an 8-bit encoding here.
  // A start outside the text is clamped to its ends, and a negative fCount means everything up to
  // the end.
  if (!mText) return 0;
  int32 length = GetLength();
  if (fStart < 0) fStart = 0;
  if (fStart > length) fStart = length;
  if (fCount < 0 || fCount > length - fStart) fCount = length - fStart;
  if (fLength < 0) fLength = 0;
  int64 newLength = (int64)length - fCount + fLength;
  // The margin of 512 covers the slack of 257 and the terminator added further down.
  if (newLength > INT_MAX - 512) return 0;
  CString* copy = nullptr;
  // A source inside the own block is copied first, since growing may move the block and shifting
  // the tail may overwrite the source.
  if (fLength > 0 && ZFK_PointsInto(fText, mText, mBlock.GetSize())) {
    copy = new (std::nothrow) CString(fText, fLength, 0);
    if (!copy || copy->mConstructFailed) {
      delete copy;
      return 0;
    }
    fText = copy->Get();
  }
  int16 ok = EnsureCapacity((int32)newLength, fLength > fCount ? 257 : 0);
  if (ok) {
    // The tail moves before the new bytes are written, or they would overwrite it. Replacing 2
    // bytes at 1 of "abcdef" by "XYZ" moves "def" and its terminator from 3 to 4 and gives
    // "aXYZdef".
    memmove(mText + fStart + fLength, mText + fStart + fCount, length - fStart - fCount + 1);
    if (fLength > 0) memmove(mText + fStart, fText, fLength);
  }
  delete copy;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Basic operations

void CString::SetEncoding(int32 fCode) { mEncoding = fCode; }
int32 CString::GetEncoding() { return mEncoding; }

// The length is measured anew on each call, in units of the current encoding, so direct writes
// through Get need no bookkeeping. Keep it out of loop conditions on long texts.
int32 CString::GetLength() {
  if (!mText) return 0;
  if (mEncoding == kEncodingUTF16) return ZFK_WStrLen((const uchar16*)mText);
  if (mEncoding == kEncodingUCS4) return ZFK_LStrLen((const uint32*)mText);
  return (int32)strlen(mText);
}

// An empty text answers 0 just like a text of one character; IsNil tells them apart.
int32 CString::GetLastIndex() {
  int32 length = GetLength();
  return length > 0 ? length - 1 : 0;
}

int16 CString::IsNil() { return !mText || GetLength() == 0 ? 1 : 0; }

// Bytes of 0x80 and above are in no class: the C library would read them in the code page.
int16 CString::Classify(int (*fTest)(int)) {
  // The bytes are read as unsigned because the C classification functions are undefined for
  // negative values other than EOF.
  return ZFK_EveryUnit(reinterpret_cast<const unsigned char*>(mText), [fTest](unsigned char c) { return c < 0x80 && fTest(c); });
}

int16 CString::IsDigit() { return Classify(isdigit); }
int16 CString::IsAlpha() { return Classify(isalpha); }
int16 CString::IsAlnum() { return Classify(isalnum); }
int16 CString::IsLower() { return Classify(islower); }
int16 CString::IsUpper() { return Classify(isupper); }

char* CString::Get() { return mText; }

void CString::Clear() {
  // Up to four zero bytes empty the text in each encoding. The block keeps its size, and the test
  // covers a block of only two bytes.
  if (mText) memset(mText, 0, mBlock.GetSize() < 4 ? mBlock.GetSize() : 4);
}

// The count of -1 replaces the whole text. A pointer further inside the own text is allowed
// because ReplaceRange copies it first. If the block cannot grow, the old text stays.
void CString::Assign(const char* fText) {
  if (fText == mText) return;
  ReplaceRange(0, -1, fText ? fText : "", ZFK_StrLen(fText));
}

void CString::Append(const char* fText) {
  if (fText) ReplaceRange(GetLength(), 0, fText, ZFK_StrLen(fText));
}

int16 CString::Equals(const char* fText) { return strcmp(mText ? mText : "", fText ? fText : "") == 0 ? 1 : 0; }

void CString::CutRight(int32 fCount) {
  if (fCount <= 0 || !mText) return;
  int32 length = GetLength();
  // The block keeps its size; only the terminator moves. Cutting 2 from "abcdef" puts it at index
  // 4, and a count of the length or more empties the text.
  mText[fCount >= length ? 0 : length - fCount] = 0;
}

void CString::MapCase(int (*fMap)(int)) {
  if (!mText) return;
  for (char* p = mText; *p; p++) *p = (char)fMap((unsigned char)*p);
}

void CString::ToLower() { MapCase(ToLowerC); }
void CString::ToUpper() { MapCase(ToUpperC); }

// The answer is that of the clipboard call. The old text is cleared even when the clipboard yields
// nothing.
int16 CString::FromClipboard() {
  COS_DisposeHandle data;
  int16 result = OS_GetClipboardData(CF_TEXT, data);
  Clear();
  if (result && data.GetSize() > 0) {
    const char* bytes = (const char*)data.GetData();
    int32 length = 0;
    while (length < data.GetSize() && bytes[length]) length++;
    // The clipboard block may be larger than its text, so the length ends at the first zero byte
    // or at the block's size.
    ReplaceRange(0, -1, bytes, length);
  }
  return result;
}

// CF_TEXT data must end in a zero byte, hence the extra one.
int16 CString::ToClipboard() { return OS_PutClipboardData(CF_TEXT, mText, GetLength() + 1); }

void CString::AssignUTF8(CString& fOther) {
  // Assign copies bytes without touching mEncoding, so this string is brought to UTF-8 first. The
  // other string is converted in place as well and stays UTF-8.
  GetUTF8();
  if (&fOther == this) return;
  Assign(fOther.GetUTF8());
}

// ---------------------------------------------------------------------------------------------
// Texts in and out

void CString::SetFromBuffer(const char* fSource, int32 fOffset, int32 fCount) {
  if (!fSource) return;
  // A negative count carries the total size of the source, negated: with -10 and an offset of 4,
  // the last 6 bytes are taken.
  if (fCount < 0) fCount = -fCount - fOffset;
  if (fCount < 0) fCount = 0;
  ReplaceRange(0, -1, fSource + fOffset, fCount);
}

void CString::AppendBytes(const char* fSource, int32 fCount) {
  if (!fSource) return;
  if (fCount < 0) fCount = ZFK_StrLen(fSource);
  ReplaceRange(GetLength(), 0, fSource, fCount);
}

int32 CString::CopyTo(char* fBuffer, int32 fCount) { return ZFK_StrCopyN(fBuffer, mText, fCount); }

void CString::DeleteLeft(int32 fCount) {
  if (fCount > 0) ReplaceRange(0, fCount, "", 0);
}

void CString::InsertAt(int32 fPosition, const char* fText) {
  if (fPosition < 0 || !fText) return;
  int32 length = GetLength();
  ReplaceRange(fPosition > length ? length : fPosition, 0, fText, ZFK_StrLen(fText));
}

// The range runs from fFrom up to but not including fTo. When the target is this string, the right
// end is cut first, while fTo is still a valid index: 2 to 4 of "abcdef" leaves "abcd", then "cd".
void CString::Mid(CString& fTarget, int32 fFrom, int32 fTo) {
  ZFK_ClampRange(fFrom, fTo, GetLength());
  if (&fTarget == this) {
    mText[fTo] = 0;
    DeleteLeft(fFrom);
  } else {
    fTarget.SetFromBuffer(mText, fFrom, fTo - fFrom);
  }
}

void CString::SubString(CString& fTarget, int32 fStart, int32 fCount) { Mid(fTarget, fStart, fStart + fCount); }

void CString::Format(const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatV(*this, fFormat, args);
  va_end(args);
}

void CString::AppendFormat(const char* fFormat, ...) {
  // Formatting goes into a separate string, so the arguments may point into this text, which
  // changes only afterwards.
  CString text;
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatV(text, fFormat, args);
  va_end(args);
  Append(text.Get());
}

double CString::ToDouble() { return IsNil() ? 0 : atof(mText); }
int32 CString::ToLong() { return IsNil() ? 0 : (int32)atol(mText); }

void CString::SetTime(time_t fTime) {
  // ctime answers null for a time it cannot represent, and otherwise a shared static buffer ending
  // in a newline. The text is therefore copied at once and the newline removed.
  const char* text = ctime(&fTime);
  Assign(text ? text : "");
  int32 length = GetLength();
  if (length > 0 && mText[length - 1] == '\n') mText[length - 1] = 0;
}

ZFKErr CString::LoadListString(int32 fListID, int32 fIndex) { return ZFK_GetListString(*this, fListID, fIndex); }

// The conversion happens in place: the encoding of the string changes with it, and pointers
// obtained earlier may no longer be valid. The same holds for GetUTF8 and GetUTF16.
char* CString::GetAnsi() {
  Convert(kConvFromOwn | kConvToSystem);
  return mText;
}

char* CString::GetUTF8() {
  Convert(kConvFromOwn | kConvToUTF8);
  return mText;
}

uchar16* CString::GetUTF16() {
  Convert(kConvFromOwn | kConvToUTF16);
  return (uchar16*)mText;
}

// ---------------------------------------------------------------------------------------------
// Encodings

int16 CString::ResolveConvertFlags(int32& fFlags) {
  // Both tables are indexed by mEncoding minus kEncodingSystem, so their order must match the
  // encoding codes.
  static const int32 kFrom[] = {kConvFromSystem, kConvFromUTF8, kConvFromUTF16, kConvFromUCS4};
  static const int32 kTo[] = {kConvToSystem, kConvToUTF8, kConvToUTF16, kConvToUCS4};
  int32 own = mEncoding - kEncodingSystem;
  bool known = own >= 0 && own < 4;
  if ((fFlags & kConvFromOwn) && known) fFlags |= kFrom[own];
  if ((fFlags & kConvToOwn) && known) fFlags |= kTo[own];
  // 0 means that the target is already the own encoding. For a UTF-8 string, kConvFromOwn with
  // kConvToUTF8 gains kConvFromUTF8 and answers 0. An unknown encoding adds no bits and answers 1.
  return known && (fFlags & kTo[own]) ? 0 : 1;
}

// fSource (8-bit in code page fCodePage) becomes the UTF-16 text of this string.
int16 CString::ConvertWide(const void* fSource, uint32 fCodePage) {
  // Convert passes the own text as the source, so it is copied before SetSize can move or
  // overwrite it.
  CString copy((const char*)fSource);
  if (copy.mConstructFailed) return 0;
  int32 length = copy.GetLength();
  int32 units = length ? MultiByteToWideChar(fCodePage, 0, copy.Get(), length, nullptr, 0) : 0;
  int32 oldEncoding = mEncoding;
  // The encoding is set before SetSize so that the length is taken in 2-byte units, and it is put
  // back when the block cannot be had.
  mEncoding = kEncodingUTF16;
  if (SetSize(units + 1) != 0) {
    mEncoding = oldEncoding;
    return 0;
  }
  // The length passed leaves out the terminator, so Windows writes none and it is added by hand.
  if (units) MultiByteToWideChar(fCodePage, 0, copy.Get(), length, (LPWSTR)mText, units);
  ((uchar16*)mText)[units] = 0;
  return length > 0 && units == 0 ? 0 : 1;
}

// The UTF-16 fSource becomes 8-bit text in code page fCodePage. fSystemRules: an empty result
// empties the text and answers 1 (the system-code-page row); otherwise it answers 0.
int16 CString::NarrowWide(const uchar16* fSource, uint32 fCodePage, int16 fSystemRules) {
  // With -1 the count includes the terminator: "abc" needs 4 bytes and an empty source still needs
  // 1. Zero therefore means that the call failed.
  int32 bytes = WideCharToMultiByte(fCodePage, 0, (LPCWSTR)fSource, -1, nullptr, 0, nullptr, nullptr);
  int32 encoding = fCodePage == CP_UTF8 ? kEncodingUTF8 : kEncodingSystem;
  if (bytes <= 0) {
    if (!fSystemRules) return 0;
    mEncoding = encoding;
    Clear();
    return 1;
  }
  // The result is built in a separate buffer because fSource may be the own text, and the API does
  // not allow source and target to overlap.
  CString temp(nullptr, bytes + 1, 0);
  if (temp.mConstructFailed) return 0;
  int32 done = WideCharToMultiByte(fCodePage, 0, (LPCWSTR)fSource, -1, temp.Get(), bytes, nullptr, nullptr);
  temp.mText[done > 0 ? done : 0] = 0;
  int32 oldEncoding = mEncoding;
  mEncoding = encoding;
  if (!EnsureCapacity(bytes, 0)) {
    mEncoding = oldEncoding;
    return 0;
  }
  memcpy(mText, temp.Get(), bytes + 1);
  mText[bytes] = 0;
  return done > 0 ? 1 : 0;
}

// The 8-bit text becomes a length byte followed by at most 255 bytes.
void CString::TurnIntoPrefixed() {
  int32 length = (int32)strlen(mText);
  if (length > 255) length = 255;
  mText[length] = 0;
  // A blank holds the place of the length byte. InsertAt gives no answer, so the check below finds
  // out whether the block could grow. "abc" ends as the byte 3 followed by the three letters.
  InsertAt(0, " ");
  if (mText[0] != ' ' || GetLength() != length + 1) return;
  mText[0] = (char)length;
}

int16 CString::AssignConverted(const void* fSource, int32 fCount, int32 fFlags) {
  // A null source or a negative count leaves the text alone and counts as success. Otherwise
  // fCount is not used: the source is measured by its terminator or its length byte.
  if (!fSource || fCount < 0) return 1;
  ResolveConvertFlags(fFlags);
  enum { kUTF16 = 1, kUTF8, kSystem, kPrefixed, kOther };
  // When several source bits are set, the first one in this order wins. 32-bit text has no branch
  // here, so it ends as kOther and answers 0.
  int from = (fFlags & kConvFromUTF16)   ? kUTF16
             : (fFlags & kConvFromUTF8)   ? kUTF8
             : (fFlags & kConvFromSystem) ? kSystem
             : (fFlags & kConvFromPrefixed) ? kPrefixed : kOther;
  int to = (fFlags & kConvToUTF8)     ? kUTF8
           : (fFlags & kConvToUTF16)  ? kUTF16
           : (fFlags & kConvToSystem) ? kSystem
           : (fFlags & kConvToPrefixed) ? kPrefixed : kOther;
  if (from == kOther || to == kOther) return 0;

  // Two-step conversions: the second step works on the own text.
  auto twoSteps = [&](int32 fFirst, int32 fSecond) -> int16 {
    if (!AssignConverted(fSource, 0, fFirst)) return 0;
    return AssignConverted(mText, 0, fSecond);
  };
  auto copyBytes = [&](int32 fEncoding, int32 fLength) -> int16 {
    CString copy((const char*)fSource, fLength, 0);
    if (copy.mConstructFailed) return 0;
    int32 oldEncoding = mEncoding;
    mEncoding = fEncoding;
    if (!EnsureCapacity(fLength, 0)) {
      mEncoding = oldEncoding;
      return 0;
    }
    memcpy(mText, copy.Get(), fLength);
    mText[fLength] = 0;
    return 1;
  };

  switch (from) {
    case kUTF16:
      switch (to) {
        case kUTF8: return NarrowWide((const uchar16*)fSource, CP_UTF8, 0);
        case kSystem: return NarrowWide((const uchar16*)fSource, CP_ACP, 1);
        case kUTF16: {
          int32 units = ZFK_WStrLen((const uchar16*)fSource);
          // An 8-bit string serves as a plain byte buffer. Three units need 8 bytes including
          // their terminator, and the copy keeps them intact while SetSize changes the own block.
          CString copy(nullptr, units * 2 + 2, 0);
          if (copy.mConstructFailed) return 0;
          memcpy(copy.Get(), fSource, units * 2 + 2);
          int32 oldEncoding = mEncoding;
          mEncoding = kEncodingUTF16;
          if (SetSize(units) != 0) {
            mEncoding = oldEncoding;
            return 0;
          }
          memcpy(mText, copy.Get(), units * 2 + 2);
          return 1;
        }
        default: return twoSteps(kConvFromUTF16 | kConvToSystem, kConvFromSystem | kConvToPrefixed);
      }
    case kUTF8:
      switch (to) {
        case kUTF16: return ConvertWide(fSource, CP_UTF8);
        case kSystem: return twoSteps(kConvFromUTF8 | kConvToUTF16, kConvFromUTF16 | kConvToSystem);
        case kUTF8: return copyBytes(kEncodingUTF8, ZFK_StrLen((const char*)fSource));
        default: return twoSteps(kConvFromUTF8 | kConvToSystem, kConvFromSystem | kConvToPrefixed);
      }
    case kSystem:
      switch (to) {
        case kUTF16: return ConvertWide(fSource, CP_ACP);
        case kUTF8: return twoSteps(kConvFromSystem | kConvToUTF16, kConvFromUTF16 | kConvToUTF8);
        case kSystem: return copyBytes(kEncodingSystem, ZFK_StrLen((const char*)fSource));
        default:
          // kEncodingUTF8 also marks length-prefixed text, which is why Convert treats a string
          // with that code as already prefixed.
          if (!copyBytes(kEncodingUTF8, ZFK_StrLen((const char*)fSource))) return 0;
          TurnIntoPrefixed();
          return 1;
      }
    default:  // length-prefixed
      switch (to) {
        // The length byte alone decides how much is copied, so the source needs no terminator: a
        // first byte of 3 means 4 bytes.
        case kPrefixed: return copyBytes(kEncodingUTF8, 1 + *(const uint8*)fSource);
        case kSystem: {
          if (!AssignConverted(fSource, 0, kConvFromPrefixed | kConvToPrefixed)) return 0;
          DeleteLeft(1);
          mEncoding = kEncodingSystem;
          return 1;
        }
        case kUTF8: return twoSteps(kConvFromPrefixed | kConvToSystem, kConvFromSystem | kConvToUTF8);
        default: return twoSteps(kConvFromPrefixed | kConvToSystem, kConvFromSystem | kConvToUTF16);
      }
  }
}

int16 CString::Convert(int32 fFlags) {
  // 1 also covers the cases where nothing had to be done, so it does not prove that the text
  // changed.
  if (!ResolveConvertFlags(fFlags)) return 1;
  if ((fFlags & kConvToPrefixed) && mEncoding == kEncodingUTF8) return 1;
  bool fromUTF16 = fFlags & kConvFromUTF16, fromUTF8 = fFlags & kConvFromUTF8, fromSystem = fFlags & kConvFromSystem;
  bool toUTF16 = fFlags & kConvToUTF16, toUTF8 = fFlags & kConvToUTF8, toSystem = fFlags & kConvToSystem;
  bool converted = (fromUTF16 && (toUTF8 || toSystem)) || (fromUTF8 && (toUTF16 || toSystem)) ||
                   (fromSystem && (toUTF16 || toUTF8));
  // Only changes between system, UTF-8 and UTF-16 go further; other combinations leave the text as
  // it is.
  if (!converted) return 1;
  return AssignConverted(mText, 0, fFlags);
}

// ---------------------------------------------------------------------------------------------
// Stream form

ZFKOk CString::WriteTo(CStream* fStream) {
  // The count is in units but is written as a number of bytes, so the text must be in an 8-bit
  // encoding. "abc" gives a count of 4.
  uint32 count = (uint32)GetLength() + 1;
  if (!fStream->WriteUInt32(count)) return 0;
  return fStream->Write(mText, (int32)count);
}

// The count is checked against the bytes that remain before anything is sized from it.
ZFKOk CString::ReadFrom(CStream* fStream) {
  uint32 count;
  if (!fStream->ReadLength(count)) return 0;
  // One byte more than the count is reserved for a closing zero, because CountedLength uses strlen
  // and the stream data may lack one.
  CScratch<char> scratch((int64)count + 1);
  char* bytes = scratch.Get();
  if (!bytes || !fStream->Read(bytes, (int32)count)) return 0;
  bytes[count] = 0;
  if (fStream->IsMacWritten()) {
    static const unsigned char kMac[] = {0x8A, 0x80, 0x9A, 0x85, 0x9F, 0x86, 0xA7};
    static const unsigned char kWindows[] = {0xE4, 0xC4, 0xF6, 0xD6, 0xFC, 0xDC, 0xDF};
    // Bytes found in the first table are replaced by the entry at the same index in the second,
    // which leaves the length unchanged.
    for (uint32 i = 0; i < count; i++)
      for (int k = 0; k < 7; k++)
        if ((unsigned char)bytes[i] == kMac[k]) {
          bytes[i] = (char)kWindows[k];
          break;
        }
  }
  int32 length = CountedLength(bytes, count);
  // The own text is untouched up to this point, so a read that fails leaves the old contents.
  if (length < 0 || !EnsureCapacity(length, 0)) return 0;
  memcpy(mText, bytes, length + 1);
  return 1;
}

int32 CString::CountedLength(const char* fBytes, uint32 fCount) {
  int32 length = (int32)strlen(fBytes);
  // With a count of 4, "abc" and its zero give 3. A zero after the first of four bytes gives 1,
  // and 2 is below 4, so the answer is -1. A count of 0 gives an empty text.
  return (uint32)length + 1 < fCount ? -1 : length;
}
