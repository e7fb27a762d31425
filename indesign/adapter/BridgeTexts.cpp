// The bridge helpers of texts, numbers, bytes and keys, and the module's text filter.
#include "BridgeTexts.h"

#include "IUNI_ModuleHooks.h"
#include "IUNI_WString.h"
#include "ModuleObjects.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "sdk/layout/Units.h"

void UTF8ToWideString(const char* fText, PMString& fOut) {
  std::string utf8 = NonNullText(fText);
  // The length -1 makes the count include the terminator: "abc" gives n = 4 and a string of 3
  // units, whose own terminator slot takes the fourth. A failed conversion (n = 0) and an empty
  // text (n = 1) both end as the empty text.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<size_t>(n - 1) : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], n);
  fOut = PMString(wide);
}

void AssignWideString(const PMString& fText, PMString& fTarget) { fTarget.SetUTF16(fText.Text().c_str(), fText.CharCount()); }

void AssignToString(CString* fTarget, const PMString& fText) {
  if (fTarget) fTarget->Assign(fText.GetCString().c_str());
}

void AssignToWString(IUNI_WStringInterface* fTarget, const std::wstring& fText) {
  // wchar_t is 16 bits wide on Windows, which is what lets the buffer pass as uchar16 units.
  if (fTarget) fTarget->Assign(reinterpret_cast<const uchar16*>(fText.c_str()), -1);
}

const char* NonNullText(const char* fText) { return fText ? fText : ""; }

PMString TextToHostString(const char* fText, int32 fFlags) {
  PMString text;
  if (fFlags & 0x20)
    UTF8ToWideString(fText, text);
  else
    AssignWideString(PMString(NonNullText(fText)), text);
  return text;
}

PMString FormatDecimal(double fValue, int32 fDecimals, const char* fUnit) {
  PMString text = NumberUtils::Format(fValue, fDecimals);
  text.Append(PMString(fUnit, PMString::kDontTranslateDuringCall));
  return text;
}

// The division is done in double: 600 pixels at 300 dpi are 2 inches, hence 50.8 mm. The test also
// keeps a zero resolution out of the divisor.
PMString FormatMillimetres(double fDpi, int32 fPixels) { return FormatDecimal(fDpi > 0 ? fPixels / fDpi * 25.4 : 0, 2, " mm"); }

void SwapKeyBytes(uint32_t& fKey) {
  // 0x11223344 becomes 0x44332211; a second call restores the key.
  fKey = (fKey >> 24) | ((fKey >> 8) & 0xFF00) | ((fKey << 8) & 0xFF0000) | (fKey << 24);
}

// The output needs room for 2 * fCount characters and gets no terminator, so the caller must add
// one to use it as a C string. The result counts bytes, not characters.
int32 BytesToHex(const uint8_t* fBytes, int32 fCount, char* fOut) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int32 i = 0; i < fCount; ++i) {
    fOut[2 * i] = kDigits[fBytes[i] >> 4];
    fOut[2 * i + 1] = kDigits[fBytes[i] & 15];
  }
  return fCount;
}

namespace {
bool IsNibble(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
uint8_t Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return 0;
}
}  // namespace

void HexToBytes(const char* fHex, uint8_t* fOut, int32 fCount) {
  // Reads 2 * fCount characters, high digit first: "a7" gives 10 << 4 | 7 = 0xA7. A caller that
  // must reject bad digits asks IsHexDigits first, with twice the byte count.
  for (int32 i = 0; i < fCount; ++i) fOut[i] = static_cast<uint8_t>(Nibble(fHex[2 * i]) << 4 | Nibble(fHex[2 * i + 1]));
}

bool IsHexDigits(const char* fHex, int32 fDigits) {
  // The scan stops at the first other character, a terminator included, so a C string that is too
  // short answers false without being read past its end. A count of 0 answers true.
  for (int32 i = 0; i < fDigits; ++i)
    if (!IsNibble(fHex[i])) return false;
  return true;
}

int16 FilterTextThroughModule(PMString& fText) {
  Made<CString> text(ModuleNew<CString>(kObjString));
  if (!text) return -1;
  Made<IUNI_ModuleHooks> hooks(ModuleNew<IUNI_ModuleHooks>(kModuleHooksKind));
  if (!hooks) return 0;
  AssignToString(text.get(), fText);
  // The text is written back just when the filter reports a change; otherwise the trip through the
  // system code page would cost it the characters that page cannot hold.
  if (hooks->FilterText(text.get()) != 0) fText = PMString(NonNullText(text->Get()));
  return 0;
}
