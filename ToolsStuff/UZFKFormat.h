#pragma once
// The framework formatter behind every log line, path and message. Besides the C conversions it
// knows "%LF" (CR LF), "%NAME" (the module name), "%TIME" (ctime text), "%STR(list,index)",
// "%FN" (a path's last component), "%FD", "%mm", "%AN", "%PER" and "%MM"; the wide form knows
// "%S" (UTF-16 text) and "%s" (system-code-page text). Each argument is read with the width its
// conversion and length modifiers give, as on every 64-bit build.
#include <cstdarg>
#include "UZFKTypes.h"

class CString;
class CWString;

int16 ZFK_Format(CString& fTarget, const char* fFormat, ...);
int16 ZFK_FormatV(CString& fTarget, const char* fFormat, va_list fArgs);
int16 ZFK_FormatW(CWString& fTarget, const uchar16* fFormat, ...);
int16 ZFK_FormatWV(CWString& fTarget, const uchar16* fFormat, va_list fArgs);
