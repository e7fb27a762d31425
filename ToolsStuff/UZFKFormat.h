#pragma once
// The framework formatter behind every log line, path and message. Besides the C conversions it
// knows "%LF" (CR LF), "%NAME" (the module name), "%TIME" (ctime text), "%STR(list,index)",
// "%FN" (a path's last component), "%FD", "%mm", "%AN", "%PER" and "%MM"; the wide form knows
// "%S" (UTF-16 text) and "%s" (system-code-page text). Each argument is read with the width its
// conversion and length modifiers give, as on every 64-bit build. "%n" writes nothing.
//
// Every form answers 1 with the whole text in the target, or 0 with the target as it was: when
// memory runs short anywhere on the way, or when the text would be longer than
// kMaxFormatLength units (a huge width or precision is refused that way, before any memory
// for it is taken). The time taken is linear in the text written.
#include <cstdarg>
#include "UZFKTypes.h"

class CString;
class CWString;

const int32 kMaxFormatLength = 64 * 1024 * 1024;

int16 ZFK_Format(CString& fTarget, const char* fFormat, ...);
int16 ZFK_FormatV(CString& fTarget, const char* fFormat, va_list fArgs);
int16 ZFK_FormatW(CWString& fTarget, const uchar16* fFormat, ...);
int16 ZFK_FormatWV(CWString& fTarget, const uchar16* fFormat, va_list fArgs);
