#pragma once
// Free functions over C texts and UTF-16 texts shared by the string classes and the rest of the
// framework: bounded copies, lengths, comparisons, the wildcard matcher, format parsing, string
// lists and the ask-for-text and alert calls.
#include <cstdarg>
#include "UZFKTypes.h"

class CString;
class CWString;

// Copies and lengths. The destination must hold n + 1 bytes (units).
int32 ZFK_StrCopyN(char* fDestination, const char* fSource, int32 fCount);
int32 ZFK_WStrCopyN(uchar16* fDestination, const uchar16* fSource, int32 fCount);
int32 ZFK_StrLen(const char* fText);
int32 ZFK_WStrLen(const uchar16* fUnits);
int32 ZFK_LStrLen(const uint32* fUnits);

// Whether a pointer lies inside [fBegin, fBegin + fBytes): the string classes copy such a
// source before their own block moves.
int16 ZFK_PointsInto(const void* fPointer, const void* fBegin, int32 fBytes);
// The bounds of a part [fFrom, fTo) of a text of fLength characters: fFrom not below 0, fTo not
// beyond fLength and not below fFrom.
void ZFK_ClampRange(int32& fFrom, int32& fTo, int32 fLength);

// Decimal numbers in texts, read into 32 bits; false, with value untouched, when the number
// does not fit (never a wrapped value). ZFK_LeadingDecimal reads as atol does (blanks, a sign,
// the digits up to the first other character; none give 0); ZFK_DigitsDecimal takes a text made
// of digits only (an empty text gives 0).
template <typename C>
bool ZFK_DecimalValue(const C* fText, int32& fValue, bool fDigitsOnly) {
  bool negative = false;
  if (!fDigitsOnly) {
    while (*fText == ' ' || (*fText >= 9 && *fText <= 13)) fText++;
    if (*fText == '-' || *fText == '+') negative = *fText++ == '-';
  }
  int64 v = 0;
  for (; *fText >= '0' && *fText <= '9'; ++fText) {
    v = v * 10 + int64(*fText - '0');
    if (v > int64(INT32_MAX) + 1) return false;
  }
  if (fDigitsOnly && *fText) return false;
  if (negative) v = -v;
  if (v > INT32_MAX) return false;
  fValue = static_cast<int32>(v);
  return true;
}
template <typename C>
bool ZFK_LeadingDecimal(const C* fText, int32& fValue) { return ZFK_DecimalValue(fText, fValue, false); }
template <typename C>
bool ZFK_DigitsDecimal(const C* fText, int32& fValue) { return ZFK_DecimalValue(fText, fValue, true); }

// 1 when the test holds for every unit of the text up to its terminator (a null or empty text
// too), else 0: the string classes' character-class questions (IsDigit, ...).
template <typename C, typename Test>
int16 ZFK_EveryUnit(const C* fText, Test fTest) {
  for (const C* p = fText; p && *p; p++)
    if (!fTest(*p)) return 0;
  return 1;
}

// Comparisons: -1, 0 or 1 as the first text sorts before, equal to or after the second.
// Bytes compare as signed 8-bit numbers; units as unsigned 16-bit numbers.
int16 ZFK_StrCompareN(const char* fFirst, const char* fSecond, int32 fCount, int16 fIgnoreCase);
int16 ZFK_StrCompare(const char* fFirst, const char* fSecond, int16 fIgnoreCase);
int16 ZFK_WStrCompareN(const uchar16* fFirst, const uchar16* fSecond, int32 fCount, int16 fIgnoreCase);
int16 ZFK_WStrCompare(const uchar16* fFirst, const uchar16* fSecond, int16 fIgnoreCase);

// File names as the Windows file system compares them when case is ignored: every unit
// upper-cased by the system's own table (ordinal, no locale), so "Ü" equals "ü" and "Ф" "ф".
// ASCII letters come out as a to z, so ASCII names keep the order ZFK_StrCompare gives them.
uchar16 ZFK_FoldNameUnit(uchar16 fUnit);
// Two UTF-8 names by their folded characters, each compared as its UTF-8 bytes (signed, as
// ZFK_StrCompare does); a byte that starts no valid character stands for itself.
int16 ZFK_NameCompareNoCase(const char* fFirst, const char* fSecond);

// Matches the pattern ("*", "?", "[a-c]") against the beginning of the text; answers the units
// the match covers, or -1.
int32 ZFK_WildcardMatchW(const uchar16* fPattern, const uchar16* fText);

// Format parsing. fText points behind the "%"; out receives "%" and the conversion up to and
// including its conversion letter (length modifiers included); answers the length of out.
// Out holds at least kMaxFormatSpec bytes (units).
const int32 kMaxFormatSpec = 64;
int32 ZFK_ExtractFormatSpec(char* fOut, const char* fText);
int32 ZFK_ExtractFormatSpecW(uchar16* fOut, const uchar16* fText, uchar16& fLetter);
int16 ZFK_SkipPrefix(const char*& fText, const char* fPrefix);
int16 ZFK_SkipPrefixW(const uchar16*& fText, const uchar16* fPrefix);

// String lists: the module's "XSTR" resources.
ZFKErr ZFK_LoadListString(CString& fTarget, int32 fListID, int32 fIndex);
ZFKErr ZFK_GetListString(CString& fTarget, int32 fListID, int32 fIndex);

// Asking for a text (standard dialog 30001) and alerts.
const int32 kMessageBufferSize = 16384;
extern char ZFK_MessageBuffer[kMessageBufferSize];
// Formats into ZFK_MessageBuffer with ZFK_Format (so "%n" writes nothing); a longer text is cut.
void ZFK_FormatMessageBuffer(const char* fFormat, va_list fArgs);

// ZFK_AskTextRecord's flags that the ask-text dialog reads: the title and the text are UTF-8;
// the answer is read as UTF-8.
enum { kAskTextUTF8 = 0x2, kAskAnswerUTF8 = 0x400 };
struct ZFK_AskTextRecord {
  int32 mFlags;
  CString* mText;     // input and output
  int32 mOption;      // passed to the dialog
  int32 mPromptListID;
  int32 mPromptIndex;
  int32 mLabelListID;
  int32 mLabelIndex;
  va_list mArgs;      // of the prompt
};
int16 ZFK_AskText(ZFK_AskTextRecord* fRecord);
int16 ZFK_AskTextF(CString* fText, int32 fOption, int32 fPromptListID, int32 fPromptIndex, int32 fLabelListID,
                   int32 fLabelIndex, ...);
// As ZFK_AskTextF, with the text wide: the field is handed and answers every character a user
// types (the narrow form holds only the system code page's).
int16 ZFK_AskTextWideF(CWString* fText, int32 fOption, int32 fPromptListID, int32 fPromptIndex, int32 fLabelListID,
                       int32 fLabelIndex, ...);
int32 ZFK_Alert(int32 fKind, int32 fListID, int32 fIndex, ...);
