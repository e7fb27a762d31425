// IUNI_WString: UTF-16 text in a memory block, narrow views through an owned CString.
#include "IUNI_WString.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <new>

#include "UOS_Handle.h"
#include "UScratch.h"
#include "UStream.h"
#include "UString.h"
#include "UStringTools.h"
#include "UWString.h"
#include "UZFKFormat.h"

namespace {

const int32 kMinUnits = 64;

int32 MaxUnits(int32 fCount) { return fCount > kMinUnits ? fCount : kMinUnits; }

bool InSet(const uchar16* fSet, uchar16 fUnit) {
  if (!fSet) return false;
  for (; *fSet; fSet++)
    if (*fSet == fUnit) return true;
  return false;
}

template <class B>
bool PointsInto(const void* fPointer, const B& fBlock) {
  return ZFK_PointsInto(fPointer, fBlock.GetData(), fBlock.GetSize());
}

// Returned when no CString can be made; four zero bytes end a UCS-4 text as well as a narrow one.
// All objects share it, so callers must not write to it.
char gEmptyView[4] = {0, 0, 0, 0};

}  // namespace

// Without a buffer mText stays null and mConstructFailed tells of it. Test that flag after
// construction, as ToLower, Clear and others read mText without a check.
IUNI_WString::IUNI_WString() : mText(nullptr), mNarrow(nullptr) {
  if (NewBuffer(kMinUnits) != 0) {
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    mConstructFailed = 1;
  }
}

IUNI_WString::~IUNI_WString() {
  delete mNarrow;
}

void IUNI_WString::Release() { delete this; }

ZFKErr IUNI_WString::NewBuffer(int32 fCount) {
  int32 bytes = MaxUnits(fCount) * 2;
  if (!mBuffer.SetSize(bytes)) {
    ZFK_TraceErrCode(errMemory, __FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
    return errConstructFailed;
  }
  memset(mBuffer.GetData(), 0, bytes);
  mText = (uchar16*)mBuffer.GetData();
  return errNoErr;
}

// Room for fCount units; when short, the buffer is regrown for fNewCount units.
int16 IUNI_WString::Reserve(int32 fCount, int32 fNewCount) {
  if (GetBufferSize() >= fCount) return 1;
  // The upper limit keeps (fNewCount + 1) * 2 within int32. A refusal here leaves buffer and text
  // as they were.
  if (fNewCount < fCount || fNewCount > (INT32_MAX - 8) / 2) return 0;
  if (!mBuffer.SetSize((fNewCount + 1) * 2)) return 0;
  // SetSize may move the block, so mText must be taken anew after it.
  mText = (uchar16*)mBuffer.GetData();
  mText[fNewCount] = 0;
  return 1;
}

// One unit is kept back for the terminator: 128 bytes are 64 units, room for 63.
int32 IUNI_WString::GetBufferSize() { return mText ? mBuffer.GetSize() / 2 - 1 : 0; }

// Makes room for at least fCount units and puts a terminator there. Growing takes twice the room
// needed: SetSize(10) on a new object wants 64 units, finds 63 and allocates 4 * 64 + 2 = 258
// bytes, room for 128. Units between the old end and fCount are not set here, so a larger size
// does not by itself lengthen the text.
ZFKErr IUNI_WString::SetSize(int32 fCount) {
  if (fCount < 0) fCount = 0;
  int32 units = MaxUnits(fCount);
  if (GetBufferSize() < units) {
    if (units > (INT32_MAX - 8) / 4) return errMemory;
    if (!mBuffer.SetSize(4 * units + 2)) return errMemory;
    mText = (uchar16*)mBuffer.GetData();
  }
  mText[fCount] = 0;
  return errNoErr;
}

// ---------------------------------------------------------------------------------------------
// Units and classification

uchar16 IUNI_WString::GetAt(int32 fIndex) { return mText[fIndex]; }
void IUNI_WString::SetAt(int32 fIndex, uchar16 fUnit) { mText[fIndex] = fUnit; }

uchar16 IUNI_WString::GetLastChar() {
  int32 length = GetLength();
  return length ? mText[length - 1] : 0;
}

int32 IUNI_WString::GetLength() { return ZFK_WStrLen(mText); }
int32 IUNI_WString::GetLastIndex() {
  int32 length = GetLength();
  return length ? length - 1 : 0;
}
int16 IUNI_WString::IsNil() { return !mText || !mText[0] ? 1 : 0; }

int16 IUNI_WString::Classify(int (*fTest)(wint_t)) { return ZFK_EveryUnit(mText, fTest); }

int16 IUNI_WString::IsDigit() { return Classify(iswdigit); }
int16 IUNI_WString::IsAlpha() { return Classify(iswalpha); }
int16 IUNI_WString::IsAlnum() { return Classify(iswalnum); }
int16 IUNI_WString::IsLower() { return Classify(iswlower); }
int16 IUNI_WString::IsUpper() { return Classify(iswupper); }
int16 IUNI_WString::IsPrint() { return Classify(iswprint); }

uchar16* IUNI_WString::Get() { return mText; }

void IUNI_WString::ToLower() {
  for (uchar16* p = mText; *p; p++)
    if (*p >= 'A' && *p <= 'Z') *p += 'a' - 'A';
}

void IUNI_WString::ToUpper() {
  for (uchar16* p = mText; *p; p++)
    if (*p >= 'a' && *p <= 'z') *p -= 'a' - 'A';
}

// ---------------------------------------------------------------------------------------------
// Trimming and sets

// A text made only of set units is left as it is.
void IUNI_WString::TrimLeft(const uchar16* fSet) {
  int32 first = FindFirstNotOf(fSet);
  if (first > 0) Delete(0, first);
}

void IUNI_WString::TrimRight(const uchar16* fSet) {
  // For "ab  " and a set of blanks the last other unit is at 1, so the zero goes to 2. With -1,
  // for an empty text or one made only of set units, nothing is cut.
  int32 last = FindLastNotOf(fSet);
  if (last >= 0) mText[last + 1] = 0;
}

void IUNI_WString::Trim(const uchar16* fSet) {
  TrimRight(fSet);
  TrimLeft(fSet);
}

void IUNI_WString::ReplaceChars(const uchar16* fSourceSet, const uchar16* fTargetSet) {
  if (!fSourceSet || !fTargetSet) return;
  int32 pairs = ZFK_WStrLen(fSourceSet);
  int32 targets = ZFK_WStrLen(fTargetSet);
  if (targets < pairs) pairs = targets;
  for (uchar16* p = mText; *p; p++)
    for (int32 k = 0; k < pairs; k++)
      if (*p == fSourceSet[k]) *p = fTargetSet[k];
}

int32 IUNI_WString::FindFirstNotOf(const uchar16* fSet) {
  if (IsNil()) return -1;
  for (int32 i = 0; mText[i]; i++)
    if (!InSet(fSet, mText[i])) return i;
  return -1;
}

int32 IUNI_WString::FindLastNotOf(const uchar16* fSet) {
  for (int32 i = GetLength() - 1; i >= 0; i--)
    if (!InSet(fSet, mText[i])) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Narrow views

char* IUNI_WString::MakeNarrow(int32 fFlags) {
  // An object keeps one narrow view. Each call frees the last one, so a pointer from GetAnsi is
  // dead after GetUTF8 or WriteTo; copy the text if you need both. A failed conversion gives an
  // empty text.
  delete mNarrow;
  mNarrow = new (std::nothrow) CString();
  if (!mNarrow || mNarrow->mConstructFailed) {
    delete mNarrow;
    mNarrow = nullptr;
    return gEmptyView;
  }
  if (!mNarrow->AssignConverted(mText, 0, fFlags)) mNarrow->Clear();
  return mNarrow->Get();
}

char* IUNI_WString::GetAnsi() { return MakeNarrow(kConvFromUTF16 | kConvToSystem); }
char* IUNI_WString::GetUTF8() { return MakeNarrow(kConvFromUTF16 | kConvToUTF8); }
char* IUNI_WString::GetUCS4() { return MakeNarrow(kConvFromUTF16 | kConvToUCS4); }
char* IUNI_WString::GetPrefixedString() { return MakeNarrow(kConvFromUTF16 | kConvToPrefixed); }

// ---------------------------------------------------------------------------------------------
// Assigning and appending

void IUNI_WString::Clear() { mText[0] = 0; }

// A null source empties the text, and a negative count means up to the terminator. If memory runs
// out, the old text stays.
void IUNI_WString::Assign(const uchar16* fUnits, int32 fCount) {
  if (fUnits == mText) return;
  if (!fUnits) fCount = 0;
  if (fCount < 0) fCount = ZFK_WStrLen(fUnits);
  IUNI_WString* copy = nullptr;
  // The source lies in our own buffer: Reserve could move it away and memcpy must not overlap, so
  // the units go through a second object.
  if (fCount > 0 && PointsInto(fUnits, mBuffer)) {
    copy = new (std::nothrow) IUNI_WString();
    if (!copy || copy->mConstructFailed || !copy->Reserve(fCount, fCount)) {
      delete copy;
      return;
    }
    memcpy(copy->mText, fUnits, fCount * 2);
    fUnits = copy->mText;
  }
  if (Reserve(fCount, fCount)) {
    if (fCount > 0) memcpy(mText, fUnits, fCount * 2);
    mText[fCount] = 0;
  }
  delete copy;
}

// fCount counts UTF-16 units after the conversion, not bytes of fText. A failed conversion leaves
// the text alone.
void IUNI_WString::AssignAnsi(const char* fText, int32 fCount) {
  CString wide;
  if (wide.AssignConverted(fText ? fText : "", 0, kConvFromSystem | kConvToUTF16))
    Assign((const uchar16*)wide.Get(), fCount);
}

void IUNI_WString::AssignUTF8(const char* fText) {
  CString wide;
  if (wide.AssignConverted(fText ? fText : "", 0, kConvFromUTF8 | kConvToUTF16)) Assign((const uchar16*)wide.Get(), -1);
}

void IUNI_WString::SetLong(int32 fNumber) { Format(L"%ld", (long)fNumber); }

void IUNI_WString::Delete(int32 fIndex, int32 fCount) {
  int32 length = GetLength();
  if (fIndex < 0 || fCount <= 0 || fIndex >= length) return;
  if (fCount > length - fIndex) fCount = length - fIndex;
  // The + 1 takes the terminator along: Delete(1, 2) on "abcdef" moves 6 - 1 - 2 + 1 = 4 units and
  // leaves "adef".
  memmove(mText + fIndex, mText + fIndex + fCount, (length - fIndex - fCount + 1) * 2);
}

void IUNI_WString::DeleteLeft(int32 fCount) { Delete(0, fCount); }

void IUNI_WString::AppendAnsi(const char* fText) {
  CString wide;
  if (wide.AssignConverted(fText ? fText : "", 0, kConvFromSystem | kConvToUTF16)) Append((const uchar16*)wide.Get(), 0);
}

// Writes over the text from fPosition on and ends it behind the new units; 0, a negative position
// or one past the end means the end. Append("XY", 2) on "abcdef" gives "abXY" and returns 4, the
// new length. A null source or failed growth returns the old length.
int32 IUNI_WString::Append(const uchar16* fUnits, int32 fPosition) {
  int32 length = GetLength();
  if (!fUnits) return length;
  if (fPosition <= 0 || fPosition > length) fPosition = length;
  int32 count = ZFK_WStrLen(fUnits);
  // Regrowing matters only when fUnits lies in our own buffer. If the room suffices nothing is
  // regrown, and memmove copes with the overlap.
  if (fPosition + count <= GetBufferSize() || !PointsInto(fUnits, mBuffer)) {
    if (!Reserve(fPosition + count, fPosition + count + 256)) return length;
    memmove(mText + fPosition, fUnits, count * 2);
    mText[fPosition + count] = 0;
    return fPosition + count;
  }
  CWString copy(fUnits);  // the source lies in the buffer that is about to move
  return copy.mConstructFailed ? length : Append(copy.Get(), fPosition);
}

ZFKErr IUNI_WString::AppendListString(int32 fListID, int32 fIndex) {
  CString entry;
  ZFKErr err = ZFK_GetListString(entry, fListID, fIndex);
  AppendAnsi(entry.Get());
  return err;
}

void IUNI_WString::AppendLong(int32 fNumber) { AppendFormat(L"%ld", (long)fNumber); }

void IUNI_WString::InsertAt(int32 fIndex, const uchar16* fUnits) {
  int32 length = GetLength();
  if (fIndex < 0 || !fUnits) return;
  if (fIndex >= length) {
    Append(fUnits, 0);
    return;
  }
  // With no search text and a count of 0, ReplaceAt removes nothing and only opens a gap.
  ReplaceAt(fIndex, nullptr, 0, fUnits, -1, 0);
}

ZFKErr IUNI_WString::LoadListString(int32 fListID, int32 fIndex) {
  CString entry;
  ZFKErr err = ZFK_GetListString(entry, fListID, fIndex);
  AssignAnsi(entry.Get());
  return err;
}

// The new text is built apart, so an argument may point into the old one.
void IUNI_WString::Format(const uchar16* fFormat, ...) {
  CWString text;
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatWV(text, fFormat, args);
  va_end(args);
  Assign(text.Get(), -1);
}

void IUNI_WString::AppendFormat(const uchar16* fFormat, ...) {
  CWString text;
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatWV(text, fFormat, args);
  va_end(args);
  Append(text.Get(), 0);
}

// ---------------------------------------------------------------------------------------------
// Search and replace

int16 IUNI_WString::Compare(const uchar16* fUnits) { return ZFK_WStrCompare(fUnits, mText, 0); }

// An empty search text gives -1. With 6 units and a search text of 2, the last start tried is 4.
int32 IUNI_WString::Find(int32 fFrom, const uchar16* fUnits, int32 fCount, int16 fIgnoreCase) {
  if (!fUnits) return -1;
  if (fCount < 0) fCount = ZFK_WStrLen(fUnits);
  if (fFrom < 0) fFrom = 0;
  int32 length = GetLength();
  if (fCount == 0 || length < fFrom + fCount) return -1;
  for (int32 i = fFrom; i + fCount <= length; i++)
    if (ZFK_WStrCompareN(mText + i, fUnits, fCount, fIgnoreCase) == 0) return i;
  return -1;
}

// fFrom is the highest start tried. A negative one, or one too near the end, becomes length -
// fCount: in "abcabc" the search for "abc" from -1 starts at 3, and from 2 it finds 0. Beyond the
// length the answer is -1.
int32 IUNI_WString::FindReverse(int32 fFrom, const uchar16* fUnits, int32 fCount, int16 fIgnoreCase) {
  if (!fUnits) return -1;
  if (fCount < 0) fCount = ZFK_WStrLen(fUnits);
  int32 length = GetLength();
  if (fCount == 0 || length < fCount || length < fFrom) return -1;
  if (fFrom < 0 || fFrom > length - fCount) fFrom = length - fCount;
  for (int32 i = fFrom; i >= 0; i--)
    if (ZFK_WStrCompareN(mText + i, fUnits, fCount, fIgnoreCase) == 0) return i;
  return -1;
}

// Searches for fFind from fFrom or, when fFind is null, takes the fFindCount units at fFrom as
// they are. Returns the position behind the replacement, where a further search can go on, or -1
// with the text unchanged.
int32 IUNI_WString::ReplaceAt(int32 fFrom, const uchar16* fFind, int32 fFindCount, const uchar16* fReplacement,
                              int32 fReplacementCount, int16 fIgnoreCase) {
  if (fFindCount < 0) fFindCount = ZFK_WStrLen(fFind);
  if (!fReplacement) fReplacementCount = 0;
  if (fReplacementCount < 0) fReplacementCount = ZFK_WStrLen(fReplacement);
  int32 length = GetLength();
  int32 at = fFrom;
  if (fFind) {
    if (fFindCount == 0) return -1;
    at = Find(fFrom, fFind, fFindCount, fIgnoreCase);
  } else if (fFrom < 0 || fFrom + fFindCount > length) {
    at = -1;
  }
  if (at < 0) return -1;
  if (fReplacementCount > 0 && PointsInto(fReplacement, mBuffer)) {
    // The replacement lies in the buffer that may move: work from a copy.
    CWString copy;
    copy->Assign(fReplacement, fReplacementCount);
    if (copy.GetLength() != fReplacementCount) return -1;
    return ReplaceAt(at, nullptr, fFindCount, copy.Get(), fReplacementCount, 0);
  }
  int32 newLength = length - fFindCount + fReplacementCount;
  if (!Reserve(newLength, newLength + 257)) return -1;
  // The tail moves first, terminator included, to make or close the gap. Replacing "cd" in
  // "abcdef" by "XYZ" moves 3 units from 4 to 5, then writes at 2 and returns 5.
  memmove(mText + at + fReplacementCount, mText + at + fFindCount, (length - at - fFindCount + 1) * 2);
  if (fReplacementCount > 0) memcpy(mText + at, fReplacement, fReplacementCount * 2);
  return at + fReplacementCount;
}

int32 IUNI_WString::Replace(int32 fFrom, const uchar16* fFind, const uchar16* fReplacement, int16 fIgnoreCase) {
  return ReplaceAt(fFrom, fFind, -1, fReplacement, -1, fIgnoreCase);
}

// Each round starts behind the last replacement, so replacing "a" by "aa" comes to an end.
int32 IUNI_WString::ReplaceAll(int32 fFrom, const uchar16* fFind, const uchar16* fReplacement, int16 fIgnoreCase) {
  int32 count = 0;
  if (!fFind) return 0;
  for (int32 at = fFrom; (at = ReplaceAt(at, fFind, -1, fReplacement, -1, fIgnoreCase)) >= 0;) count++;
  return count;
}

// Tries the pattern at one position after another. On a match fPosition is its start and the
// return value its length, which may be 0; after a vain search fPosition has run to the end of the
// text.
int32 IUNI_WString::FindPattern(int32& fPosition, const uchar16* fPattern) {
  int32 length = GetLength();
  if (fPosition < 0) fPosition = 0;
  if (fPosition >= length) return -1;
  for (; fPosition < length; fPosition++) {
    int32 match = ZFK_WildcardMatchW(fPattern, mText + fPosition);
    if (match >= 0) return match;
  }
  return -1;
}

int32 IUNI_WString::FindPatternText(int32& fPosition, const uchar16* fPattern, IUNI_WString& fTarget) {
  int32 match = FindPattern(fPosition, fPattern);
  if (match >= 0) SubString(fTarget, fPosition, match);
  return match;
}

// The wildcard match is turned into its literal text, which ReplaceAt finds again at the same
// place. An empty match gives -1 there, so ReplacePatternAll stops at it. fMatchHolder must be
// another object than this one, as it is overwritten before the replacement.
int32 IUNI_WString::ReplacePattern(int32 fPosition, const uchar16* fPattern, const uchar16* fReplacement,
                                   int32 fReplacementCount, IUNI_WString* fMatchHolder) {
  if (fReplacementCount < 0) fReplacementCount = ZFK_WStrLen(fReplacement);
  CWString holder;
  IUNI_WString& match = fMatchHolder ? *fMatchHolder : holder.mString;
  int32 at = fPosition;
  if (FindPatternText(at, fPattern, match) < 0) return -1;
  return ReplaceAt(at, match.Get(), match.GetLength(), fReplacement, fReplacementCount, 0);
}

int32 IUNI_WString::ReplacePatternAll(int32 fPosition, const uchar16* fPattern, const uchar16* fReplacement,
                                      int32 fReplacementCount) {
  int32 count = 0;
  for (int32 at = fPosition; (at = ReplacePattern(at, fPattern, fReplacement, fReplacementCount, nullptr)) >= 0;)
    count++;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Numbers, parts, stream form

double IUNI_WString::ToDouble() { return IsNil() ? 0 : atof(GetAnsi()); }
int32 IUNI_WString::ToLong() { return IsNil() ? 0 : (int32)atol(GetAnsi()); }

void IUNI_WString::Mid(IUNI_WString& fTarget, int32 fFrom, int32 fTo) {
  ZFK_ClampRange(fFrom, fTo, GetLength());
  if (&fTarget == this) {
    // In place the end is cut first, while fTo still counts from the old start: 2 to 5 of "abcdef"
    // cuts at 5, then drops 2 units and leaves "cde".
    mText[fTo] = 0;
    Delete(0, fFrom);
  } else {
    fTarget.Assign(mText + fFrom, fTo - fFrom);
  }
}

void IUNI_WString::SubString(IUNI_WString& fTarget, int32 fStart, int32 fCount) {
  Mid(fTarget, fStart, fStart + fCount);
}

// The count includes the terminator: "abc" is stored as 4 and four bytes, an empty text as 1 and a
// zero byte.
ZFKOk IUNI_WString::WriteTo(CStream* fStream) {
  const char* text = GetUTF8();
  uint32 count = (uint32)strlen(text) + 1;
  if (!fStream->WriteUInt32(count)) return 0;
  return fStream->Write(text, (int32)count);
}

ZFKOk IUNI_WString::ReadFrom(CStream* fStream) {
  uint32 count;
  if (!fStream->ReadLength(count)) return 0;
  // One byte more than stored, for a closing zero of our own; int64 keeps count + 1 from wrapping.
  CScratch<char> scratch((int64)count + 1);
  char* bytes = scratch.Get();
  if (!bytes || !fStream->Read(bytes, (int32)count)) return 0;
  bytes[count] = 0;
  // Measured and made room for first: a failed allocation answers 0 with the old text kept.
  // The writer writes well-formed UTF-8: anything else (a surrogate on its own among it) is
  // damage, not a character to guess.
  int32 length = CString::CountedLength(bytes, count);
  if (length < 0) return 0;
  // This call only measures, and 0 for a non-empty text means the bytes were refused. An empty
  // text skips it, because MultiByteToWideChar treats a length of 0 as an error.
  int32 units = length ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0) : 0;
  if ((length && !units) || !Reserve(units, units)) return 0;
  if (units) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, length, (LPWSTR)mText, units);
  // Given an explicit length, MultiByteToWideChar adds no terminator of its own.
  mText[units] = 0;
  return 1;
}
