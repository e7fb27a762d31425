#pragma once
// The one way from a system error to a framework code. The system's own code (GetLastError, or
// the Win32 code inside an HRESULT) is kept as it is. Where the system said nothing although
// the call failed (0), or gave a code that a framework code cannot carry (beyond 32767, or an
// HRESULT of another facility), the answer is errFailed: a failure never reads as success.
#include <windows.h>

#include "UZFKObject.h"

ZFKErr OS_ErrFromSystem(DWORD fCode);
ZFKErr OS_LastSystemErr();                  // OS_ErrFromSystem(GetLastError())
ZFKErr OS_ErrFromHResult(HRESULT fResult);  // 0 for a success code
