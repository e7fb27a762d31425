#pragma once
// IWIN_DateTime (factory type 34): one local date and time, held as a Windows system time
// record (all zero after construction). Results are 16-bit codes, 0 for success.
#include <windows.h>

#include "IUNI_Object.h"
#include "UZFKObject.h"

class IUNI_WString;

class IWIN_DateTime : public IUNI_Object, public virtual CZFKObject {
public:
  IWIN_DateTime();

  // ---- slot order is a contract ----
  void Release() override;                                    // 0: deletes the object
  virtual int16 SetNow();                                     // 1: the current local time
  virtual int16 SetFromUniversalTime(const SYSTEMTIME* fUtc); // 2: kept as local time
  // 3: the C library's ctime text ("Wed Jul 01 12:00:00 2026\n", 25 characters) in system
  // code page; 29003 when the value is before 1970 or past the 32-bit range. The format code
  // does not change the text.
  virtual int16 GetText(IUNI_WString* fOut, int32 fFormat);
  virtual int16 GetDate(int32* fYear, int32* fMonth, int32* fDay);       // 4: each may be null
  virtual int16 GetTime(int32* fHour, int32* fMinute, int32* fSecond);   // 5: each may be null
  virtual int16 GetTimeT(int32* fSeconds);  // 6: seconds since 1970 (UTC); -1 when not convertible
  ~IWIN_DateTime() override;

  // Seconds since 1970 (UTC) of any year, for comparing times past 2038; false when the held
  // value is no valid time. Not a slot.
  bool GetTimeT64(int64& fSeconds) const;
  // GetText's form of any year, for the pages' dates past 2038; false when the held value is
  // no valid time. Not a slot.
  bool GetText64(IUNI_WString* fOut) const;

private:
  // The held local time as seconds since 1970, read with the daylight-saving rule of that
  // date; false before 1970 or past the 32-bit range.
  bool ToTimeT(int64& fSeconds) const;

  SYSTEMTIME mTime;
};
