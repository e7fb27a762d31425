// INI-style text in a CString: "[section]" lines and "key=value" entries ended by CR LF.
#include <cstdlib>
#include <cstring>

#include "UString.h"
#include "UStringTools.h"
#include "UZFKFormat.h"

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The offset of the first line that begins with fText at or after fFrom, or -1.
int32 FindAtLineStart(CString& fText, const char* fFind, int32 fFrom) {
  const char* text = fText.Get();
  int32 length = ZFK_StrLen(fFind);
  for (int32 at = fFrom; (at = fText.Find(at, fFind, length, 0)) >= 0; at++)
    if (at == 0 || IsLineBreak(text[at - 1])) return at;
  return -1;
}

// What a line of the format can carry: no line break anywhere, and in a key no blank, TAB or
// "=" (they end the key) nor a leading "[" (which starts a section).
bool CarriesText(const char* fText) { return !fText || !strpbrk(fText, "\r\n"); }
bool CarriesKey(const char* fKey) { return fKey && *fKey && *fKey != '[' && !strpbrk(fKey, " \t=\r\n"); }

struct IniEntry {
  int32 mSectionLineEnd;  // just behind "[section]"; -1 when the section is missing
  int32 mValueStart;      // behind "=", -1 when the key is missing
  int32 mValueEnd;
};

// Finds the entry the way every reader does: the first line that begins with "[section]" (text
// behind the "]", a note say, belongs to that header line), then the first line of the section
// whose key (the text before "=", cut at a blank or TAB) equals fKey. The section ends at the
// next line that begins with "[". false when the section line could not be made (memory ran
// out): the entry is then unknown, not missing.
bool FindIniEntry(const char* fSection, const char* fKey, CString& fText, IniEntry& entry) {
  entry = {-1, -1, -1};
  CString line;
  line.Format("[%s]", fSection);
  if (line.IsNil() || line.GetLength() < 2) return false;
  int32 sectionStart = FindAtLineStart(fText, line.Get(), 0);
  if (sectionStart < 0) return true;
  const char* text = fText.Get();
  entry.mSectionLineEnd = sectionStart + line.GetLength();
  while (text[entry.mSectionLineEnd] && !IsLineBreak(text[entry.mSectionLineEnd])) entry.mSectionLineEnd++;
  int32 sectionEnd = FindAtLineStart(fText, "[", entry.mSectionLineEnd);
  if (sectionEnd < 0) sectionEnd = fText.GetLength();
  int32 keyLength = ZFK_StrLen(fKey);
  if (keyLength == 0) return true;
  for (int32 hit = entry.mSectionLineEnd; (hit = fText.Find(hit, fKey, keyLength, 0)) >= 0 && hit < sectionEnd; hit++) {
    if (!IsLineBreak(text[hit - 1])) continue;
    int32 end = hit;
    while (text[end] && !IsLineBreak(text[end]) && text[end] != '=') end++;
    if (text[end] != '=') continue;
    int32 keyEnd = hit;
    while (keyEnd < end && text[keyEnd] != ' ' && text[keyEnd] != '\t') keyEnd++;
    if (keyEnd - hit != keyLength) continue;
    entry.mValueStart = end + 1;
    entry.mValueEnd = entry.mValueStart;
    while (text[entry.mValueEnd] && !IsLineBreak(text[entry.mValueEnd])) entry.mValueEnd++;
    return true;
  }
  return true;
}

}  // namespace

// A text that could not be made (memory ran out) is told through the last error (29003), not
// handed back as the default or a cut value.
void ZFK_IniGetValue(const char* fSection, const char* fKey, const char* fDefault, CString& fOut, CString& fText) {
  IniEntry entry;
  bool known = FindIniEntry(fSection, fKey, fText, entry);
  int32 length = entry.mValueEnd - entry.mValueStart;
  if (entry.mValueStart < 0) {
    fOut.Assign(fDefault);
    length = ZFK_StrLen(fDefault);
  } else {
    fOut.SetFromBuffer(fText.Get(), entry.mValueStart, length);
  }
  if (!known || (length > 0 && fOut.IsNil())) ZFK_SetLastError(errFailed);
}

// Rewrites the value of the entry ZFK_IniGetValue finds; a missing entry becomes the first line
// of its section, a missing section is appended. 29007 (text unchanged) for a section or value
// holding a line break or a key the format cannot read back; 29003 when the text could not be
// changed.
ZFKErr ZFK_IniSetValue(const char* fSection, const char* fKey, const char* fValue, CString& fText) {
  if (!CarriesText(fSection) || !CarriesKey(fKey) || !CarriesText(fValue)) return ZFK_SetLastError(errBadArgument);
  IniEntry entry;
  if (!FindIniEntry(fSection, fKey, fText, entry)) return ZFK_SetLastError(errFailed);
  int32 valueLength = ZFK_StrLen(fValue);
  int16 ok;
  if (entry.mValueStart >= 0) {
    ok = fText.ReplaceRange(entry.mValueStart, entry.mValueEnd - entry.mValueStart, fValue ? fValue : "", valueLength);
  } else if (entry.mSectionLineEnd >= 0) {
    CString line;
    line.Format("%LF%s=%s", fKey, fValue ? fValue : "");
    ok = !line.IsNil() && fText.ReplaceRange(entry.mSectionLineEnd, 0, line.Get(), line.GetLength());
  } else {
    CString lines;
    int32 length = fText.GetLength();
    lines.Format("%s[%s]%LF%s=%s%LF", length && !IsLineBreak(fText.Get()[length - 1]) ? "\r\n" : "", fSection,
                 fKey, fValue ? fValue : "");
    ok = !lines.IsNil() && fText.ReplaceRange(length, 0, lines.Get(), lines.GetLength());
  }
  return ok ? (ZFKErr)errNoErr : ZFK_SetLastError(errFailed);
}

int32 CString::GetProfileLong(const char* fSection, const char* fKey, int32 fDefault) {
  CString value;
  ZFK_IniGetValue(fSection, fKey, CString(fDefault).Get(), value, *this);
  return value.ToLong();
}

ZFKErr CString::SetProfileString(const char* fSection, const char* fKey, const char* fValue) {
  return ZFK_IniSetValue(fSection, fKey, fValue, *this);
}

ZFKErr CString::SetProfileLong(const char* fSection, const char* fKey, int32 fNumber) {
  return SetProfileString(fSection, fKey, CString(fNumber).Get());
}
