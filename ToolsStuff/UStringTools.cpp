// Copies, lengths, comparisons, the wildcard matcher and format parsing.
#include "UStringTools.h"

#include <cstring>

char ZFK_MessageBuffer[kMessageBufferSize];

namespace {

template <class C>
C FoldAZ(C c) {
  return c >= 'A' && c <= 'Z' ? (C)(c + ('a' - 'A')) : c;
}

// Counts the terminator in the answer when the whole text fits, but not when the text is cut.
// "abc" with count 5 writes 4 units and answers 4; with count 3 it writes the three letters and a
// terminator at index 3, and answers 3. A null source acts as an empty text.
template <class C>
int32 CopyN(C* fDestination, const C* fSource, int32 fCount) {
  int32 length = 0;
  if (fSource)
    while (fSource[length]) length++;
  if (length < fCount) {
    memcpy(fDestination, fSource, length * sizeof(C));
    fDestination[length] = 0;
    return length + 1;
  }
  if (fCount < 0) fCount = 0;
  memcpy(fDestination, fSource, fCount * sizeof(C));
  fDestination[fCount] = 0;
  return fCount;
}

template <class C>
int32 Length(const C* fText) {
  int32 n = 0;
  if (fText)
    while (fText[n]) n++;
  return n;
}

int16 Sign(int32 fValue) { return fValue < 0 ? -1 : (fValue > 0 ? 1 : 0); }

// V is the value type units compare as (signed char for bytes, unsigned for UTF-16).
template <class C, class V>
int16 CompareN(const C* fFirst, const C* fSecond, int32 fCount, int16 fIgnoreCase) {
  // Null sorts before any text, the empty one included; two nulls are equal.
  if (!fFirst || !fSecond) return fFirst == fSecond ? 0 : (fFirst ? 1 : -1);
  if (fCount <= 0) return 0;
  if (!fFirst[0] || !fSecond[0]) fCount = 1;
  for (int32 i = 0; i < fCount; i++) {
    // As signed char, the byte 0xC3 is -61 and sorts before "A" (65); as uint16, units beyond
    // ASCII sort after it.
    V a = (V)fFirst[i], b = (V)fSecond[i];
    if (fIgnoreCase) {
      a = (V)FoldAZ(fFirst[i]);
      b = (V)FoldAZ(fSecond[i]);
    }
    if (a != b) return a < b ? -1 : 1;
    if (!a) return 0;
  }
  return 0;
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "%" + flags, width, precision, length modifiers and the conversion letter.
template <class C>
int32 ExtractSpec(C* fOut, const C* fText, C& fLetter) {
  int32 n = 0;
  auto put = [&](C c) {
    // Units beyond the buffer are dropped while parsing goes on, so an overlong width is cut in
    // fOut, yet fLetter still receives the conversion letter.
    if (n < kMaxFormatSpec - 1) fOut[n++] = c;
  };
  put('%');
  const C* p = fText;
  while (*p && strchr("-+ #0", (int)*p) && *p < 128) put(*p++);
  while ((*p >= '0' && *p <= '9') || *p == '*') put(*p++);
  if (*p == '.') {
    put(*p++);
    while ((*p >= '0' && *p <= '9') || *p == '*') put(*p++);
  }
  // Length modifiers: h hh l ll L q j z t w I I32 I64.
  while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'w' ||
         *p == 'I') {
    bool digits = *p == 'I' && ((p[1] == '3' && p[2] == '2') || (p[1] == '6' && p[2] == '4'));
    // An "I" before a letter that is no integer conversion is not a modifier: "Id" gives a
    // modifier and the letter "d", while "IV" stops here and "I" itself becomes the letter.
    if (*p == 'I' && !digits && IsLetter((int)p[1]) && !strchr("diouxX", (int)p[1])) break;
    put(*p++);
    if (digits) {
      put(*p++);
      put(*p++);
    }
  }
  // Stays 0 when no ASCII letter follows: "5" at the end of a text gives "%5", length 2 and no
  // letter.
  fLetter = 0;
  if (*p < 128 && IsLetter((int)*p)) {
    fLetter = *p;
    put(*p++);
  }
  fOut[n] = 0;
  return n;
}

}  // namespace

int32 ZFK_StrCopyN(char* fDestination, const char* fSource, int32 fCount) { return CopyN(fDestination, fSource, fCount); }
int32 ZFK_WStrCopyN(uchar16* fDestination, const uchar16* fSource, int32 fCount) {
  return CopyN(fDestination, fSource, fCount);
}

int32 ZFK_StrLen(const char* fText) { return Length(fText); }
int32 ZFK_WStrLen(const uchar16* fUnits) { return Length(fUnits); }
int32 ZFK_LStrLen(const uint32* fUnits) { return Length(fUnits); }

int16 ZFK_PointsInto(const void* fPointer, const void* fBegin, int32 fBytes) {
  const char* p = (const char*)fPointer;
  const char* b = (const char*)fBegin;
  return b && p >= b && p < b + fBytes ? 1 : 0;
}

// fTo is raised to fFrom last, so the part may be empty but never negative. fFrom is not lowered
// to the length: 12 to 20 in a text of 10 becomes 12 to 12.
void ZFK_ClampRange(int32& fFrom, int32& fTo, int32 fLength) {
  if (fFrom < 0) fFrom = 0;
  if (fTo > fLength) fTo = fLength;
  if (fTo < fFrom) fTo = fFrom;
}

int16 ZFK_StrCompareN(const char* fFirst, const char* fSecond, int32 fCount, int16 fIgnoreCase) {
  return CompareN<char, signed char>(fFirst, fSecond, fCount, fIgnoreCase);
}

int16 ZFK_StrCompare(const char* fFirst, const char* fSecond, int16 fIgnoreCase) {
  return ZFK_StrCompareN(fFirst, fSecond, 0x40000000, fIgnoreCase);
}

int16 ZFK_WStrCompareN(const uchar16* fFirst, const uchar16* fSecond, int32 fCount, int16 fIgnoreCase) {
  return CompareN<uchar16, uint16>(fFirst, fSecond, fCount, fIgnoreCase);
}

int16 ZFK_WStrCompare(const uchar16* fFirst, const uchar16* fSecond, int16 fIgnoreCase) {
  if (!fFirst || !fSecond) return fFirst == fSecond ? 0 : (fFirst ? 1 : -1);
  for (;; fFirst++, fSecond++) {
    uint16 a = fIgnoreCase ? FoldAZ(*fFirst) : *fFirst;
    uint16 b = fIgnoreCase ? FoldAZ(*fSecond) : *fSecond;
    if (a != b) return Sign((int32)a - (int32)b);
    if (!a) return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// File names ignoring case

// The system's invariant upper-casing, the table the file system compares names by.
extern "C" __declspec(dllimport) wchar_t __stdcall RtlUpcaseUnicodeChar(wchar_t fUnit);

namespace {

bool IsContinuation(unsigned char fByte) { return (fByte & 0xC0) == 0x80; }

// One character of a UTF-8 name as the name comparison sees it: the UTF-8 bytes of its folded
// unit (a character beyond the 16-bit range is not folded, as the system folds no surrogate),
// or the one byte when no valid character starts there.
struct FoldedChar {
  unsigned char mBytes[4];
  int mLength = 1;  // of mBytes
  int mTaken = 1;   // bytes of the name

  explicit FoldedChar(const unsigned char* fText) {
    const unsigned char lead = fText[0];
    mBytes[0] = lead;
    uint32 code = 0;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, so they are left out. The tests
    // run left to right and a terminator is no continuation byte, so a name cut short is not read
    // past its end. "ü", C3 BC, gives 0xFC here, folds to 0xDC and is encoded as C3 9C.
    if (lead >= 0xC2 && lead <= 0xDF && IsContinuation(fText[1])) {
      code = (lead & 0x1Fu) << 6 | (fText[1] & 0x3Fu);
      mTaken = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && IsContinuation(fText[1]) && IsContinuation(fText[2])) {
      code = (lead & 0x0Fu) << 12 | (fText[1] & 0x3Fu) << 6 | (fText[2] & 0x3Fu);
      // A value below 0x800 in three bytes is overlong, such as E0 80 80; then only the lead byte
      // is taken, and it stands for itself.
      mTaken = code >= 0x800 ? 3 : 1;
    } else if (lead >= 0xF0 && lead <= 0xF4 && IsContinuation(fText[1]) && IsContinuation(fText[2]) &&
               IsContinuation(fText[3])) {
      mLength = mTaken = 4;
      memcpy(mBytes, fText, 4);
      return;
    }
    if (mTaken == 1 && lead >= 0x80) return;  // no valid character: the byte itself
    if (mTaken == 1) code = lead;
    Encode(ZFK_FoldNameUnit((uchar16)code));
  }

  void Encode(uchar16 fUnit) {
    if (fUnit < 0x80) {
      mBytes[0] = (unsigned char)fUnit;
      mLength = 1;
    } else if (fUnit < 0x800) {
      mBytes[0] = (unsigned char)(0xC0 | fUnit >> 6);
      mBytes[1] = (unsigned char)(0x80 | (fUnit & 0x3F));
      mLength = 2;
    } else {
      mBytes[0] = (unsigned char)(0xE0 | fUnit >> 12);
      mBytes[1] = (unsigned char)(0x80 | (fUnit >> 6 & 0x3F));
      mBytes[2] = (unsigned char)(0x80 | (fUnit & 0x3F));
      mLength = 3;
    }
  }

  // Byte by byte as signed numbers; of two where one begins the other, the shorter first.
  int16 Compare(const FoldedChar& fOther) const {
    for (int i = 0; i < mLength && i < fOther.mLength; i++) {
      signed char a = (signed char)mBytes[i], b = (signed char)fOther.mBytes[i];
      if (a != b) return a < b ? -1 : 1;
    }
    return Sign(mLength - fOther.mLength);
  }
};

}  // namespace

uchar16 ZFK_FoldNameUnit(uchar16 fUnit) {
  // FoldAZ after the upper-casing brings a result that lands in A to Z to the same lower-case form
  // that ASCII units get.
  return fUnit < 0x80 ? FoldAZ(fUnit) : FoldAZ((uchar16)RtlUpcaseUnicodeChar((wchar_t)fUnit));
}

int16 ZFK_NameCompareNoCase(const char* fFirst, const char* fSecond) {
  if (!fFirst || !fSecond) return fFirst == fSecond ? 0 : (fFirst ? 1 : -1);
  const unsigned char* a = (const unsigned char*)fFirst;
  const unsigned char* b = (const unsigned char*)fSecond;
  for (;;) {
    if ((*a | *b) < 0x80) {  // two ASCII bytes (or the end): the common case, kept cheap
      signed char x = (signed char)FoldAZ(*a), y = (signed char)FoldAZ(*b);
      if (x != y) return x < y ? -1 : 1;
      if (!x) return 0;
      a++, b++;
      continue;
    }
    // At least one byte here is beyond ASCII. If the other name has ended, its zero differs from
    // that character's bytes, so Compare decides and neither pointer passes a terminator: "A"
    // sorts after "Aü", since 0 is above the signed 0xC3.
    FoldedChar x(a), y(b);
    if (int16 order = x.Compare(y)) return order;
    // The step is the bytes read, not mLength, as a folded character can have another UTF-8
    // length.
    a += x.mTaken;
    b += y.mTaken;
  }
}

// ---------------------------------------------------------------------------------------------
// Wildcards

namespace {

// Length of the pattern element at fPattern: a closed set "[...]" or one unit.
int32 ElementLength(const uchar16* fPattern) {
  if (*fPattern == '[') {
    for (int32 i = 1; fPattern[i]; i++)
      if (fPattern[i] == ']') return i + 1;
  }
  // A "[" that is never closed counts as an ordinary unit.
  return 1;
}

bool ElementMatches(const uchar16* fPattern, int32 fLength, uchar16 fUnit) {
  if (*fPattern == '?') return true;
  if (*fPattern != '[' || fLength == 1) return *fPattern == fUnit;
  const uchar16* end = fPattern + fLength - 1;  // the "]"
  for (const uchar16* m = fPattern + 1; m < end; m++) {
    if (*m == '[') continue;
    // A range needs an upper end before the "]": "[a-c]" covers a to c, but "[a-]" is the two
    // units "a" and "-".
    if (m + 2 < end && m[1] == '-') {
      if (fUnit >= m[0] && fUnit <= m[2]) return true;
      m += 2;
    } else if (*m == fUnit) {
      return true;
    }
  }
  return false;
}

bool OnlyStars(const uchar16* fPattern) {
  while (*fPattern == '*') fPattern++;
  return !*fPattern;
}

}  // namespace

int32 ZFK_WildcardMatchW(const uchar16* fPattern, const uchar16* fText) {
  if (!fPattern || !fText) return -1;
  const int32 length = ZFK_WStrLen(fText);
  const uchar16* p = fPattern;
  int32 t = 0;
  // Phase 1: up to the first star.
  while (*p) {
    if (t >= length || *p == '*') break;
    int32 element = ElementLength(p);
    if (!ElementMatches(p, element, fText[t])) return -1;
    p += element;
    t++;
    if (!*p) return t;
  }
  // Phase 2: each star covers as little as possible.
  const uchar16* restartPattern = p;
  int32 restartText = t;
  while (*p && t < length) {
    if (*p == '*') {
      // A star at the end adds nothing to the count: "ab*" on "abcd" answers 2.
      if (!p[1]) return t;
      restartPattern = p + 1;
      restartText = t + 1;
      p = restartPattern;
      continue;
    }
    int32 element = ElementLength(p);
    if (ElementMatches(p, element, fText[t])) {
      p += element;
      t++;
    } else {
      // After a mismatch the latest star covers one unit more: "*bc" on "abbc" is tried from 0, 1
      // and 2 and answers 4. Going back to an earlier star is not needed, as it already covers the
      // least it can and leaves the most text.
      p = restartPattern;
      t = restartText;
      restartText++;
    }
  }
  if (!*p) return t;
  // The text is used up, so the rest of the pattern must match nothing: on "a", "a*" answers 1 and
  // "a?" answers -1.
  if (t >= length && OnlyStars(p)) return t < length ? t : length;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Format parsing

int32 ZFK_ExtractFormatSpec(char* fOut, const char* fText) {
  char letter;
  return ExtractSpec(fOut, fText, letter);
}

int32 ZFK_ExtractFormatSpecW(uchar16* fOut, const uchar16* fText, uchar16& fLetter) {
  return ExtractSpec(fOut, fText, fLetter);
}

int16 ZFK_SkipPrefix(const char*& fText, const char* fPrefix) {
  size_t n = strlen(fPrefix);
  // fText moves only on a full match, so a caller can try one prefix after another from the same
  // place.
  if (strncmp(fText, fPrefix, n) != 0) return 0;
  fText += n;
  return 1;
}

int16 ZFK_SkipPrefixW(const uchar16*& fText, const uchar16* fPrefix) {
  int32 n = ZFK_WStrLen(fPrefix);
  // A text shorter than the prefix fails at its terminator, so no unit behind it is read.
  for (int32 i = 0; i < n; i++)
    if (fText[i] != fPrefix[i]) return 0;
  fText += n;
  return 1;
}
