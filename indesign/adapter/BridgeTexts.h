#pragma once
// The bridge helpers of texts and bytes: the program's strings and the framework's, code pages,
// number texts, hex and key byte order, and the module's text filter.
#include <string>

#include "UZFKTypes.h"
#include "sdk/IDFile.h"
#include "sdk/PMString.h"

class CString;
class IUNI_WStringInterface;

void UTF8ToWideString(const char* fText, PMString& fOut);  // the whole text; null gives the empty text
void AssignWideString(const PMString& fText, PMString& fTarget);
void AssignToString(CString* fTarget, const PMString& fText);  // system code page
void AssignToWString(IUNI_WStringInterface* fTarget, const std::wstring& fText);
// Flag 0x20: the C string is UTF-8, else the system code page.
PMString TextToHostString(const char* fText, int32 fFlags);
const char* NonNullText(const char* fText);
// The number in the program's number format with that many decimals, the unit after it.
PMString FormatDecimal(double fValue, int32 fDecimals, const char* fUnit);
// pixels / dpi in millimetres, two decimals, " mm" (0 when the resolution is not above 0).
PMString FormatMillimetres(double fDpi, int32 fPixels);

void SwapKeyBytes(uint32_t& fKey);
int32 BytesToHex(const uint8_t* fBytes, int32 fCount, char* fOut);
void HexToBytes(const char* fHex, uint8_t* fOut, int32 fCount);
// Whether the first fDigits characters are all hexadecimal digits (HexToBytes reads others as 0).
bool IsHexDigits(const char* fHex, int32 fDigits);

// The module's text filter: the text goes through the module hooks object's FilterText in a
// framework string (system code page) and takes the string's text when the filter changed it.
// 0 (the text unchanged when no hooks object exists), -1 when no framework string could be made.
int16 FilterTextThroughModule(PMString& fText);
