// The framework formatter. One engine serves both forms: the format is walked unit by unit,
// framework tokens are expanded, and every C conversion reads its argument with the type its
// letter and length modifiers give (pointers and 64-bit values stay whole on this platform).
// The text grows in one block of the target's units; widths, precisions and zero runs are
// written as runs, and the C library only ever formats a bounded piece (a floating-point
// number's digits), so neither a huge width nor a huge precision can make it slow or deep.
#include "UZFKFormat.h"

#include <windows.h>
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "UOS_Handle.h"
#include "UString.h"
#include "UWString.h"
#include "UStringTools.h"
#include "UZFK_FileTools.h"
#include "UOS_HostCalls.h"
#include "UZFKMainLink.h"

namespace {

// Beyond this many digits a double's decimal (or hexadecimal) expansion is all zeros (the
// smallest subnormal has 1074 digits after the point): larger precisions are these digits
// followed by a run of zeros.
const int32 kExactDigits = 1100;
const int32 kFirstBlockUnits = 512;

// Where the formatted pieces go.
class FormatSink {
public:
  virtual void Narrow(const char* fText, int32 fLength) = 0;  // system code page
  virtual void Wide(const uchar16* fUnits, int32 fLength) = 0;
  virtual void Fill(char fAscii, int32 fCount) = 0;
  virtual void Fail() = 0;
  void Narrow(const char* fText) { Narrow(fText, ZFK_StrLen(fText)); }

protected:
  ~FormatSink() {}
};

// The text being built, in units of C, in a block that grows geometrically up to
// kMaxFormatLength units. Once memory or room ran out it takes nothing more.
template <class C>
class BufferSink : public FormatSink {
public:
  BufferSink() : mLength(0), mFailed(false), mFailuresBefore(COS_Handle::CountFailedAllocations()) {
    if (!mBlock.SetSize(kFirstBlockUnits * (int32)sizeof(C))) mFailed = true;
  }

  void Narrow(const char* fText, int32 fLength) override {
    if (fLength <= 0) return;
    if constexpr (sizeof(C) == 1) {
      if (C* at = Take(fLength)) memcpy(at, fText, fLength);
    } else {
      int32 units = MultiByteToWideChar(CP_ACP, 0, fText, fLength, nullptr, 0);
      if (C* at = units > 0 ? Take(units) : nullptr) MultiByteToWideChar(CP_ACP, 0, fText, fLength, (LPWSTR)at, units);
    }
  }
  void Wide(const uchar16* fUnits, int32 fLength) override {
    if (fLength <= 0) return;
    if constexpr (sizeof(C) == 2) {
      if (C* at = Take(fLength)) memcpy(at, fUnits, fLength * 2);
    } else {
      int32 bytes = WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)fUnits, fLength, nullptr, 0, nullptr, nullptr);
      if (C* at = bytes > 0 ? Take(bytes) : nullptr)
        WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)fUnits, fLength, at, bytes, nullptr, nullptr);
    }
  }
  void Fill(char fAscii, int32 fCount) override {
    if (C* at = fCount > 0 ? Take(fCount) : nullptr) std::fill(at, at + fCount, (C)fAscii);
  }
  void Fail() override { mFailed = true; }

  // Whether the whole text was made: no piece refused, no allocation failed on the way (the
  // tokens' own strings included).
  bool Whole() const { return !mFailed && COS_Handle::CountFailedAllocations() == mFailuresBefore; }
  const C* Text() const { return (const C*)mBlock.GetData(); }
  int32 Length() const { return mLength; }

private:
  C* Take(int32 fCount) {
    if (mFailed) return nullptr;
    int64 length = (int64)mLength + fCount;
    if (length > kMaxFormatLength) {
      mFailed = true;
      return nullptr;
    }
    int64 needed = (length + 1) * (int64)sizeof(C);
    if (needed > mBlock.GetSize()) {
      int64 grown = std::min<int64>(std::max<int64>(needed, int64(mBlock.GetSize()) * 2),
                                    (int64(kMaxFormatLength) + 1) * (int64)sizeof(C));
      if (!mBlock.SetSize((int32)grown)) {
        mFailed = true;
        return nullptr;
      }
    }
    C* at = (C*)mBlock.GetData() + mLength;
    mLength = (int32)length;
    at[fCount] = 0;
    return at;
  }

  COS_DisposeHandle mBlock;
  int32 mLength;
  bool mFailed;
  uint32 mFailuresBefore;
};

// A parsed conversion specification.
struct Spec {
  bool mLeft, mPlus, mSpace, mAlt, mZero;
  int32 mWidth;      // -1: none
  int32 mPrecision;  // -1: none
  char mLength[4];   // "", "hh", "h", "l", "ll", "L", "w"
  char mLetter;
};

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A decimal number of the format, saturated at INT32_MAX (far beyond any text we make).
template <class C>
int32 ParseNumber(const C*& p) {
  int64 value = 0;
  for (; *p >= '0' && *p <= '9'; p++) value = std::min<int64>(value * 10 + (*p - '0'), INT32_MAX);
  return (int32)value;
}

// The length modifiers, reduced to the argument widths they select on 64-bit Windows; false
// when they are none of the known ones.
bool ReduceModifier(const char* fModifier, char* fLength) {
  static const char* const k64[] = {"ll", "I64", "q", "j", "z", "t", "I"};
  static const char* const kKept[] = {"l", "h", "hh", "L", "w"};
  fLength[0] = 0;
  if (!*fModifier || !strcmp(fModifier, "I32")) return true;
  for (const char* m : k64)
    if (!strcmp(fModifier, m)) return strcpy(fLength, "ll"), true;
  for (const char* m : kKept)
    if (!strcmp(fModifier, m)) return strcpy(fLength, m), true;
  return false;
}

// The conversion after a "%": flags, width, precision ("*" takes an int argument), length
// modifiers and the letter. Answers the units it covers, or 0 when it is not well formed.
template <class C>
int32 ParseSpec(const C* fText, Spec& fSpec, va_list* fArgs) {
  fSpec = Spec();
  fSpec.mWidth = fSpec.mPrecision = -1;
  const C* p = fText;
  for (;; p++) {
    if (*p == '-') fSpec.mLeft = true;
    else if (*p == '+') fSpec.mPlus = true;
    else if (*p == ' ') fSpec.mSpace = true;
    else if (*p == '#') fSpec.mAlt = true;
    else if (*p == '0') fSpec.mZero = true;
    else break;
  }
  if (*p == '*') {
    int64 width = va_arg(*fArgs, int);
    if (width < 0) fSpec.mLeft = true;
    fSpec.mWidth = (int32)std::min<int64>(width < 0 ? -width : width, INT32_MAX);
    p++;
  } else if (*p >= '0' && *p <= '9') {
    fSpec.mWidth = ParseNumber(p);
  }
  if (*p == '.') {
    p++;
    if (*p == '*') {
      int precision = va_arg(*fArgs, int);
      fSpec.mPrecision = precision < 0 ? -1 : precision;
      p++;
    } else {
      fSpec.mPrecision = ParseNumber(p);
    }
  }
  char modifier[8] = {0};
  int32 m = 0;
  while (m < 5 && (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't' ||
                   *p == 'w' || *p == 'I')) {
    bool digits = *p == 'I' && ((p[1] == '3' && p[2] == '2') || (p[1] == '6' && p[2] == '4'));
    if (*p == 'I' && !digits && IsLetter((int)p[1]) && !strchr("diouxX", (int)p[1])) break;
    modifier[m++] = (char)*p++;
    if (digits) {
      modifier[m++] = (char)*p++;
      modifier[m++] = (char)*p++;
    }
  }
  if (*p >= 128 || !IsLetter((int)*p) || !ReduceModifier(modifier, fSpec.mLength)) return 0;
  fSpec.mLetter = (char)*p++;
  return (int32)(p - fText);
}

void PutSpaces(FormatSink& fSink, int32 fCount) { fSink.Fill(' ', fCount); }

// Text with the width, the precision (at most that many units) and the "-" flag applied.
template <class C>
void PutPadded(FormatSink& fSink, const Spec& fSpec, const C* fText, int32 fLength) {
  if (fSpec.mPrecision >= 0 && fLength > fSpec.mPrecision) fLength = fSpec.mPrecision;
  int32 pad = fSpec.mWidth > fLength ? fSpec.mWidth - fLength : 0;
  if (!fSpec.mLeft) PutSpaces(fSink, pad);
  if constexpr (sizeof(C) == 1)
    fSink.Narrow((const char*)fText, fLength);
  else
    fSink.Wide((const uchar16*)fText, fLength);
  if (fSpec.mLeft) PutSpaces(fSink, pad);
}

// A number's text with the width applied. fZeros zeros go in at fZerosAt (a precision beyond
// the written digits); with the "0" flag, when fZeroPad allows it, the width is filled with
// zeros at fPadAt (behind the sign and the radix prefix), else with blanks.
struct Number {
  const char* mText;
  int32 mLength;
  int32 mPadAt;
  int32 mZerosAt;
  int32 mZeros;
  bool mZeroPad;
};

void PutNumber(FormatSink& fSink, const Spec& fSpec, const Number& fNumber) {
  int64 length = (int64)fNumber.mLength + fNumber.mZeros;
  int32 pad = fSpec.mWidth > length ? (int32)(fSpec.mWidth - length) : 0;
  bool zeros = fSpec.mZero && !fSpec.mLeft && fNumber.mZeroPad;
  if (!fSpec.mLeft && !zeros) PutSpaces(fSink, pad);
  fSink.Narrow(fNumber.mText, fNumber.mPadAt);
  if (zeros) fSink.Fill('0', pad);
  fSink.Narrow(fNumber.mText + fNumber.mPadAt, fNumber.mZerosAt - fNumber.mPadAt);
  fSink.Fill('0', fNumber.mZeros);
  fSink.Narrow(fNumber.mText + fNumber.mZerosAt, fNumber.mLength - fNumber.mZerosAt);
  if (fSpec.mLeft) PutSpaces(fSink, pad);
}

// d, i, u, o, x and X as the C library writes them.
void PutInteger(FormatSink& fSink, const Spec& fSpec, uint64 fMagnitude, bool fNegative) {
  const char letter = fSpec.mLetter;
  const int base = letter == 'o' ? 8 : (letter == 'x' || letter == 'X') ? 16 : 10;
  const char* set = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char text[40];
  char* end = text + sizeof text;
  char* digits = end;
  if (fSpec.mPrecision != 0 || fMagnitude != 0)
    for (uint64 v = fMagnitude; digits == end || v; v /= base) *--digits = set[v % base];
  int32 count = (int32)(end - digits);
  int32 zeros = fSpec.mPrecision > count ? fSpec.mPrecision - count : 0;
  // "%#o" puts a zero in front of digits that do not begin with one; like the C library here,
  // it writes nothing for a zero with precision 0.
  if (letter == 'o' && fSpec.mAlt && zeros == 0 && count > 0 && *digits != '0') *--digits = '0';
  char* start = digits;
  if (base == 16 && fSpec.mAlt && fMagnitude) {
    *--start = letter;
    *--start = '0';
  }
  if (letter == 'd' || letter == 'i') {
    if (fNegative) *--start = '-';
    else if (fSpec.mPlus) *--start = '+';
    else if (fSpec.mSpace) *--start = ' ';
  }
  int32 prefix = (int32)(digits - start);
  PutNumber(fSink, fSpec, {start, (int32)(end - start), prefix, prefix, zeros, fSpec.mPrecision < 0});
}

// e, f, g and a through the C library, at most kExactDigits of precision; the zeros of a larger
// precision go in before the exponent (or at the end), except where "%g" drops them anyway.
void PutFloat(FormatSink& fSink, const Spec& fSpec, double fValue) {
  const char letter = fSpec.mLetter;
  const bool hex = letter == 'a' || letter == 'A';
  int32 precision = fSpec.mPrecision, zeros = 0;
  if (precision > kExactDigits) {
    if (!((letter == 'g' || letter == 'G') && !fSpec.mAlt)) zeros = precision - kExactDigits;
    precision = kExactDigits;
  }
  char format[24] = "%";
  if (fSpec.mPlus) strcat(format, "+");
  if (fSpec.mSpace) strcat(format, " ");
  if (fSpec.mAlt) strcat(format, "#");
  size_t at = strlen(format);
  if (precision >= 0) at += snprintf(format + at, sizeof format - at, ".%ld", (long)precision);
  format[at] = letter;
  format[at + 1] = 0;
  char text[kExactDigits + 400];
  int n = snprintf(text, sizeof text, format, fValue);
  if (n < 0 || n >= (int)sizeof text) {
    fSink.Fail();
    return;
  }
  bool finite = std::isfinite(fValue);
  int32 padAt = text[0] == '+' || text[0] == '-' || text[0] == ' ' ? 1 : 0;
  if (hex && text[padAt] == '0' && (text[padAt + 1] == 'x' || text[padAt + 1] == 'X')) padAt += 2;
  int32 zerosAt = n;
  if (zeros && finite) {
    const char* exponent = strpbrk(text + padAt, hex ? "pP" : "eE");
    if (exponent) zerosAt = (int32)(exponent - text);
  }
  PutNumber(fSink, fSpec, {text, n, padAt, zerosAt, finite ? zeros : 0, finite});
}

// One C conversion; false when the letter is not one (the caller then copies the text).
bool PutConversion(FormatSink& fSink, const Spec& fSpec, va_list* fArgs, bool fWideFormat) {
  const char* length = fSpec.mLength;
  bool is64 = !strcmp(length, "ll");
  switch (fSpec.mLetter) {
    case 'd':
    case 'i': {
      int64 value = is64 ? va_arg(*fArgs, long long) : va_arg(*fArgs, int);
      if (!strcmp(length, "h")) value = (short)value;
      if (!strcmp(length, "hh")) value = (signed char)value;
      PutInteger(fSink, fSpec, value < 0 ? 0 - (uint64)value : (uint64)value, value < 0);
      return true;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      uint64 value = is64 ? va_arg(*fArgs, unsigned long long) : va_arg(*fArgs, unsigned int);
      if (!strcmp(length, "h")) value = (unsigned short)value;
      if (!strcmp(length, "hh")) value = (unsigned char)value;
      PutInteger(fSink, fSpec, value, false);
      return true;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      PutFloat(fSink, fSpec, !strcmp(length, "L") ? (double)va_arg(*fArgs, long double) : va_arg(*fArgs, double));
      return true;
    case 'p': {
      void* value = va_arg(*fArgs, void*);
      char out[24];
      snprintf(out, sizeof out, "%016" PRIX64, (uint64)(uintptr_t)value);
      PutPadded(fSink, fSpec, out, ZFK_StrLen(out));
      return true;
    }
    case 'c':
    case 'C': {
      int value = va_arg(*fArgs, int);
      bool wide = fSpec.mLetter == 'C' || length[0] == 'l' || length[0] == 'w' || (fWideFormat && length[0] != 'h');
      if (wide) {
        uchar16 unit = (uchar16)value;
        PutPadded(fSink, fSpec, &unit, 1);
      } else {
        char byte = (char)value;
        PutPadded(fSink, fSpec, &byte, 1);
      }
      return true;
    }
    case 's':
    case 'S': {
      const void* value = va_arg(*fArgs, const void*);
      bool wide = fSpec.mLetter == 'S' || length[0] == 'l' || length[0] == 'w';
      if (!value) {
        PutPadded(fSink, fSpec, "(null)", 6);
      } else if (wide) {
        PutPadded(fSink, fSpec, (const uchar16*)value, ZFK_WStrLen((const uchar16*)value));
      } else {
        PutPadded(fSink, fSpec, (const char*)value, ZFK_StrLen((const char*)value));
      }
      return true;
    }
    default:  // "%n" and unknown letters write nothing and take no argument
      return false;
  }
}

void PutTime(FormatSink& fSink) {
  CString text;
  text.SetTime(time(nullptr));
  fSink.Narrow(text.Get());
}

void PutModuleName(FormatSink& fSink) {
  if (const char* name = ZFK_MainModuleName()) fSink.Narrow(name);
}

typedef void (*MeasureFormatter)(IOS_FixedValue*, CString&);

void PutMeasure(FormatSink& fSink, va_list* fArgs, MeasureFormatter fFormatter) {
  IOS_FixedValue* value = va_arg(*fArgs, IOS_FixedValue*);
  CString text("NULL PTR");
  if (value) fFormatter(value, text);
  fSink.Narrow(text.Get());
}

// "%STR(list,index)": the string-list entry; false when the token is not well formed.
template <class C>
bool PutListString(FormatSink& fSink, const C*& fText) {
  const C* p = fText;
  auto number = [&](int32& fValue) {
    bool negative = *p == '-';
    if (negative) p++;
    if (*p < '0' || *p > '9') return false;
    fValue = ParseNumber(p);
    if (negative) fValue = -fValue;
    return true;
  };
  int32 list, index;
  if (!number(list) || *p++ != ',') return false;
  while (*p == ' ') p++;
  if (!number(index) || *p++ != ')') return false;
  CString entry(list, index);
  fSink.Narrow(entry.Get());
  fText = p;
  return true;
}

template <class C>
bool Skip(const C*& fText, const char* fPrefix) {
  const C* p = fText;
  for (; *fPrefix; fPrefix++, p++)
    if (*p != (C)*fPrefix) return false;
  fText = p;
  return true;
}

template <class C>
void FormatInto(FormatSink& fSink, const C* fFormat, va_list* fArgs) {
  const bool wide = sizeof(C) != 1;
  const C* p = fFormat;
  while (p && *p) {
    const C* run = p;
    while (*p && *p != '%') p++;
    if (p > run) {
      if constexpr (sizeof(C) == 1)
        fSink.Narrow((const char*)run, (int32)(p - run));
      else
        fSink.Wide((const uchar16*)run, (int32)(p - run));
    }
    if (!*p) break;
    const C* t = p + 1;
    if (*t == '%') {
      fSink.Narrow("%", 1);
      p = t + 1;
    } else if (Skip(t, "LF")) {
      fSink.Narrow("\r\n", 2);
      p = t;
    } else if (Skip(t, "NAME")) {
      PutModuleName(fSink);
      p = t;
    } else if (Skip(t, "TIME")) {
      PutTime(fSink);
      p = t;
    } else if (!wide && Skip(t, "STR(")) {
      p = PutListString(fSink, t) ? t : p + 1;
    } else if (!wide && Skip(t, "FN")) {
      const char* path = va_arg(*fArgs, const char*);
      CString name(path);
      ZFK_GetFileName(name, nullptr);
      fSink.Narrow(name.Get());
      p = t;
    } else if (!wide && Skip(t, "FD")) {
      p = t;
    } else if (Skip(t, "mm")) {
      PutMeasure(fSink, fArgs, OS_FormatFixedValueMM);
      p = t;
    } else if (Skip(t, "AN")) {
      if (wide) PutMeasure(fSink, fArgs, OS_FormatFixedValueAN);
      p = t;
    } else if (Skip(t, "PER")) {
      if (wide) PutMeasure(fSink, fArgs, OS_FormatFixedValuePER);
      p = t;
    } else if (!wide && Skip(t, "MM")) {
      // The tree's text dump passes one whole number per "%MM".
      char number[16];
      snprintf(number, sizeof number, "%ld", (long)va_arg(*fArgs, int));
      fSink.Narrow(number);
      p = t;
    } else {
      Spec spec;
      int32 used = ParseSpec(t, spec, fArgs);
      // Not a conversion: the "%" is dropped, the rest is text.
      p = used && PutConversion(fSink, spec, fArgs, wide) ? t + used : t;
    }
  }
}

// FormatInto over a copy of the caller's argument list, which stays unread.
template <class C>
void FormatCopy(FormatSink& fSink, const C* fFormat, va_list fArgs) {
  va_list args;
  va_copy(args, fArgs);
  FormatInto(fSink, fFormat, &args);
  va_end(args);
}

}  // namespace

int16 ZFK_FormatV(CString& fTarget, const char* fFormat, va_list fArgs) {
  BufferSink<char> sink;
  FormatCopy(sink, fFormat, fArgs);
  if (!sink.Whole()) return 0;
  return fTarget.ReplaceRange(0, -1, sink.Text(), sink.Length()) ? 1 : 0;
}

int16 ZFK_Format(CString& fTarget, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 result = ZFK_FormatV(fTarget, fFormat, args);
  va_end(args);
  return result;
}

int16 ZFK_FormatWV(CWString& fTarget, const uchar16* fFormat, va_list fArgs) {
  BufferSink<uchar16> sink;
  FormatCopy(sink, fFormat, fArgs);
  if (!sink.Whole()) return 0;
  return fTarget->ReplaceAt(0, nullptr, fTarget.GetLength(), sink.Text(), sink.Length(), 0) >= 0 ? 1 : 0;
}

int16 ZFK_FormatW(CWString& fTarget, const uchar16* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 result = ZFK_FormatWV(fTarget, fFormat, args);
  va_end(args);
  return result;
}
