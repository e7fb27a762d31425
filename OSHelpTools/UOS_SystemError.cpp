/*
 * Turns Win32 and HRESULT codes into framework codes: 5 stays 5, while 0 and 40000 become
 * errFailed.
 */
#include "UOS_SystemError.h"

ZFKErr OS_ErrFromSystem(DWORD fCode) {
  return fCode == 0 || fCode > 32767 ? ZFKErr(errFailed) : static_cast<ZFKErr>(fCode);
}

ZFKErr OS_LastSystemErr() { return OS_ErrFromSystem(GetLastError()); }

ZFKErr OS_ErrFromHResult(HRESULT fResult) {
  if (SUCCEEDED(fResult)) return errNoErr;
  // 0x80070005 has the Win32 facility and code 5, so it gives 5.
  return HRESULT_FACILITY(fResult) == FACILITY_WIN32 ? OS_ErrFromSystem(HRESULT_CODE(fResult)) : ZFKErr(errFailed);
}
