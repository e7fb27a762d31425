// The framework formatter. One engine serves both forms: the format is walked unit by unit,
// framework tokens are expanded, and every C conversion reads its argument with the type its
// letter and length modifiers give (pointers and 64-bit values stay whole on this platform).
#include "UZFKFormat.h"

#include <windows.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "UString.h"
#include "UWString.h"
#include "UStringTools.h"
#include "UZFK_FileTools.h"
#include "UOS_HostCalls.h"
#include "UOS_ZFKMain.h"

namespace {

// Where the formatted pieces go: system-code-page text or UTF-16 units.
class FormatSink {
public:
  virtual void Narrow(const char* fText, int32 fLength) = 0;
  virtual void Wide(const uchar16* fUnits, int32 fLength) = 0;
  void Narrow(const char* fText) { Narrow(fText, ZFK_StrLen(fText)); }

protected:
  ~FormatSink() {}
};

class NarrowSink : public FormatSink {
public:
  explicit NarrowSink(CString& fOut) : mOut(fOut) {}
  void Narrow(const char* fText, int32 fLength) override { mOut.AppendBytes(fText, fLength); }
  void Wide(const uchar16* fUnits, int32 fLength) override {
    if (fLength <= 0) return;
    int32 bytes = WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)fUnits, fLength, nullptr, 0, nullptr, nullptr);
    CString text(nullptr, bytes, 0);
    if (bytes <= 0 || text.mConstructFailed) return;
    WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)fUnits, fLength, text.Get(), bytes, nullptr, nullptr);
    mOut.AppendBytes(text.Get(), bytes);
  }
  using FormatSink::Narrow;

private:
  CString& mOut;
};

class WideSink : public FormatSink {
public:
  explicit WideSink(IUNI_WString& fOut) : mOut(fOut) {}
  void Narrow(const char* fText, int32 fLength) override {
    if (fLength <= 0) return;
    int32 units = MultiByteToWideChar(CP_ACP, 0, fText, fLength, nullptr, 0);
    CWString text;
    if (units <= 0 || text->SetSize(units) != 0) return;
    MultiByteToWideChar(CP_ACP, 0, fText, fLength, (LPWSTR)text.Get(), units);
    mOut.Append(text.Get(), 0);
  }
  void Wide(const uchar16* fUnits, int32 fLength) override {
    if (fLength > 0) mOut.ReplaceAt(mOut.GetLength(), nullptr, 0, fUnits, fLength, 0);
  }
  using FormatSink::Narrow;

private:
  IUNI_WString& mOut;
};

// A parsed conversion specification.
struct Spec {
  char mFlags[8];
  int32 mWidth;      // -1: none
  int32 mPrecision;  // -1: none
  char mLength[4];   // "", "hh", "h", "l", "ll", "L", "z", "w"
  char mLetter;
};

template <class C>
bool ParseSpec(const C* fText, Spec& fSpec, int32& fUsed, va_list* fArgs) {
  C spec[kMaxFormatSpec];
  int32 n = 0;
  if constexpr (sizeof(C) == 1) {
    n = ZFK_ExtractFormatSpec(spec, fText);
  } else {
    uchar16 last;
    n = ZFK_ExtractFormatSpecW(spec, fText, last);
  }
  C letter = n > 1 ? spec[n - 1] : 0;
  fUsed = n - 1;
  memset(&fSpec, 0, sizeof fSpec);
  fSpec.mWidth = fSpec.mPrecision = -1;
  const C* p = spec + 1;
  int32 flags = 0;
  while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') {
    if (flags < 6) fSpec.mFlags[flags++] = (char)*p;
    p++;
  }
  if (*p == '*') {
    fSpec.mWidth = va_arg(*fArgs, int);
    if (fSpec.mWidth < 0) {
      fSpec.mWidth = -fSpec.mWidth;
      if (flags < 6) fSpec.mFlags[flags++] = '-';
    }
    p++;
  } else if (*p >= '0' && *p <= '9') {
    fSpec.mWidth = 0;
    while (*p >= '0' && *p <= '9') fSpec.mWidth = fSpec.mWidth * 10 + (*p++ - '0');
  }
  if (*p == '.') {
    p++;
    fSpec.mPrecision = 0;
    if (*p == '*') {
      fSpec.mPrecision = va_arg(*fArgs, int);
      if (fSpec.mPrecision < 0) fSpec.mPrecision = -1;
      p++;
    } else {
      while (*p >= '0' && *p <= '9') fSpec.mPrecision = fSpec.mPrecision * 10 + (*p++ - '0');
    }
  }
  // Length modifiers, reduced to the argument widths they select on 64-bit Windows.
  const C* letterAt = spec + n - 1;
  char modifiers[8] = {0};
  int32 m = 0;
  while (p < letterAt && m < 7) modifiers[m++] = (char)*p++;
  const char* mod = modifiers;
  if (!strcmp(mod, "ll") || !strcmp(mod, "I64") || !strcmp(mod, "q") || !strcmp(mod, "j") || !strcmp(mod, "z") ||
      !strcmp(mod, "t") || !strcmp(mod, "I"))
    strcpy(fSpec.mLength, "ll");
  else if (!strcmp(mod, "l") || !strcmp(mod, "I32") || !strcmp(mod, "h") || !strcmp(mod, "hh") || !strcmp(mod, "L") ||
           !strcmp(mod, "w"))
    strcpy(fSpec.mLength, mod[0] == 'I' ? "" : mod);
  else if (*mod)
    return false;
  if (p != letterAt) return false;
  fSpec.mLetter = (char)letter;
  return letter != 0;
}

// Text with the width, the precision (at most that many units) and the "-" flag applied.
template <class C>
void PutPadded(FormatSink& fSink, const Spec& fSpec, const C* fText, int32 fLength) {
  if (fSpec.mPrecision >= 0 && fLength > fSpec.mPrecision) fLength = fSpec.mPrecision;
  int32 pad = fSpec.mWidth > fLength ? fSpec.mWidth - fLength : 0;
  bool left = strchr(fSpec.mFlags, '-') != nullptr;
  auto blanks = [&]() {
    for (int32 i = 0; i < pad; i++) fSink.Narrow(" ", 1);
  };
  if (!left) blanks();
  if constexpr (sizeof(C) == 1)
    fSink.Narrow((const char*)fText, fLength);
  else
    fSink.Wide((const uchar16*)fText, fLength);
  if (left) blanks();
}

// The C printf form of the conversion, the length modifier replaced by fModifier.
void CSpec(char* fOut, size_t fSize, const Spec& fSpec, const char* fModifier, char fLetter) {
  char width[16] = "", precision[16] = "";
  if (fSpec.mWidth >= 0) snprintf(width, sizeof width, "%ld", (long)fSpec.mWidth);
  if (fSpec.mPrecision >= 0) snprintf(precision, sizeof precision, ".%ld", (long)fSpec.mPrecision);
  snprintf(fOut, fSize, "%%%s%s%s%s%c", fSpec.mFlags, width, precision, fModifier, fLetter);
}

// The 64-bit modifier of the C library in use ("ll" or "I64").
const char* Modifier64() {
  static char modifier[4] = "";
  if (!modifier[0]) {
    const char* d = PRId64;
    size_t n = strlen(d) - 1;
    memcpy(modifier, d, n);
    modifier[n] = 0;
  }
  return modifier;
}

// One C conversion; false when the letter is not one (the caller then copies the text).
bool PutConversion(FormatSink& fSink, const Spec& fSpec, va_list* fArgs, bool fWideFormat) {
  char spec[48];
  char out[512];
  const char* length = fSpec.mLength;
  bool is64 = !strcmp(length, "ll");
  switch (fSpec.mLetter) {
    case 'd':
    case 'i': {
      int64 value = is64 ? va_arg(*fArgs, long long) : va_arg(*fArgs, int);
      if (!strcmp(length, "h")) value = (short)value;
      if (!strcmp(length, "hh")) value = (signed char)value;
      CSpec(spec, sizeof spec, fSpec, Modifier64(), 'd');
      snprintf(out, sizeof out, spec, (long long)value);
      fSink.Narrow(out);
      return true;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      uint64 value = is64 ? va_arg(*fArgs, unsigned long long) : va_arg(*fArgs, unsigned int);
      if (!strcmp(length, "h")) value = (unsigned short)value;
      if (!strcmp(length, "hh")) value = (unsigned char)value;
      CSpec(spec, sizeof spec, fSpec, Modifier64(), fSpec.mLetter);
      snprintf(out, sizeof out, spec, (unsigned long long)value);
      fSink.Narrow(out);
      return true;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
      double value = !strcmp(length, "L") ? (double)va_arg(*fArgs, long double) : va_arg(*fArgs, double);
      CSpec(spec, sizeof spec, fSpec, "", fSpec.mLetter);
      snprintf(out, sizeof out, spec, value);
      fSink.Narrow(out);
      return true;
    }
    case 'p': {
      void* value = va_arg(*fArgs, void*);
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
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (main) fSink.Narrow(main->GetModuleName());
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
    fValue = 0;
    while (*p >= '0' && *p <= '9') fValue = fValue * 10 + (*p++ - '0');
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
      int32 used = 0;
      if (ParseSpec(t, spec, used, fArgs) && PutConversion(fSink, spec, fArgs, wide))
        p = t + used;
      else
        p = t;  // not a conversion: the "%" is dropped, the rest is text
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
  CString out(nullptr, 512, 1);
  if (out.mConstructFailed) return 0;
  NarrowSink sink(out);
  FormatCopy(sink, fFormat, fArgs);
  fTarget.Assign(out.Get());
  return 1;
}

int16 ZFK_Format(CString& fTarget, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 result = ZFK_FormatV(fTarget, fFormat, args);
  va_end(args);
  return result;
}

int16 ZFK_FormatWV(CWString& fTarget, const uchar16* fFormat, va_list fArgs) {
  CWString out;
  if (out.mConstructFailed || out->SetSize(512) != 0) return 0;
  out->Clear();
  WideSink sink(out);
  FormatCopy(sink, fFormat, fArgs);
  fTarget.Assign(out);
  return 1;
}

int16 ZFK_FormatW(CWString& fTarget, const uchar16* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 result = ZFK_FormatWV(fTarget, fFormat, args);
  va_end(args);
  return result;
}
