#pragma once
// Front end of the structured log. It formats each line and hands it to the module's log
// writer (COS_ZFKMainLogging, factory type 38), which filters and writes it. Callers ask
// ZFK_IsLogOn first, so a disabled log costs one call and no formatting.
#include <cstdarg>
#include "UZFKTypes.h"

class CString;
class CWString;
class COS_Handle;
class CB_LLArray;

// Flag word: level bits, then the kind of line.
enum : int32 {
  kLogInfo = 0x2,
  kLogDebug = 0x4,
  kLogWarning = 0x8,
  kLogError = 0x10,
  kLogForce = 0x400,    // written whatever the configured level and source types
  kLogEntry = 0x800,
  kLogLeave = 0x1000,
  kLogValue = 0x2000,
  kLogCheck = 0x4000,
  kLogTrace = 0x8000,

  kLogMethodEntry = kLogTrace | kLogEntry | kLogInfo,  // 0x8802
  kLogMethodLeave = kLogTrace | kLogLeave | kLogInfo,  // 0x9002
  kLogText = kLogTrace | kLogInfo,                     // 0x8002
  kLogValueLine = kLogValue | kLogInfo,                // 0x2002
  kLogCheckWarning = kLogCheck | kLogWarning,          // 0x4008
  kLogCheckError = kLogCheck | kLogError               // 0x4010
};

// Source type: the area a line comes from, matched against the writer's configuration.
enum : uint32 {
  kLogSrcDefault = 0x2,
  kLogSrcFileIO = 0x4,
  kLogSrcNetworkIO = 0x8,
  kLogSrcDatabase = 0x10,
  kLogSrcCInt = 0x20,
  kLogSrcPlatformGUI = 0x40,
  kLogSrcUniversalGUI = 0x80,
  kLogSrcUser0 = 0x400000,
  kLogSrcUser1 = 0x80000000,  // the tool's own code
  kLogSrcUser2 = 0x40000000,  // the tool's HTML page writer
  kLogSrcUser3 = 0x20000000,
  kLogSrcUser4 = 0x10000000,
  kLogSrcUser5 = 0x8000000,
  kLogSrcUser6 = 0x4000000,
  kLogSrcUser7 = 0x2000000,   // the web download object
  kLogSrcUser8 = 0x1000000,
  kLogSrcUser9 = 0x800000
};

int16 ZFK_IsLogOn();     // 1 while a log writer exists and reports itself active
void ZFK_LogRelease();   // releases the process-name object (application object's destructor)

int16 ZFK_Log(int32 flags, int32 sourceType, const char* file, int32 line, const char* method,
              const char* format, ...);
int16 ZFK_LogV(int32 flags, int32 sourceType, const char* file, int32 line, const char* method,
               const char* format, va_list args);

// Value lines: the name and the value go into the text; all answer 0.
int16 ZFK_LogInt32(int32 flags, int32 sourceType, const char* file, int32 line,
                   const char* name, int32 value);
int16 ZFK_LogCharPtr(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, const char* value);
int16 ZFK_LogCString(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, CString* value);
int16 ZFK_LogCWString(int32 flags, int32 sourceType, const char* file, int32 line,
                      const char* name, CWString* value);
int16 ZFK_LogUChar16(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, const uchar16* value);
int16 ZFK_LogHandle(int32 flags, int32 sourceType, const char* file, int32 line,
                    const char* name, COS_Handle* value);
int16 ZFK_LogLLArray(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, CB_LLArray* value);
// "text1 text2" with the flags 0x8002; 1 when written, 0 when the log is off.
int16 ZFK_LogText(int32 sourceType, const char* file, int32 line, const char* text1,
                  const char* text2);

// Checks: the answer never depends on the log; the line is written only while it is on.
int16 ZFK_CheckNullPtr(int32 flags, int32 sourceType, const char* file, int32 line,
                       const char* name, const void* pointer);  // 1 for null
int16 ZFK_CheckErr(int32 flags, int32 sourceType, const char* file, int32 line,
                   const char* name, int32 code);                // 1 for a non-zero code
int16 ZFK_CheckOk(int32 flags, int32 sourceType, const char* file, int32 line,
                  const char* name, int16 status);               // logs unless 1; answers status
int16 ZFK_CheckOkZero(int32 flags, int32 sourceType, const char* file, int32 line,
                      const char* name, int16 status);           // logs unless 0; answers status

// Method entry and leave lines, for example ZFK_LOG_ENTRY(kLogSrcDefault, "CB_LLArray::ReadFromFile").
#define ZFK_LOG_ENTRY(sourceType, method) \
  do { if (ZFK_IsLogOn()) ZFK_Log(kLogMethodEntry, (sourceType), __FILE__, __LINE__, (method), ""); } while (0)
#define ZFK_LOG_LEAVE(sourceType, method) \
  do { if (ZFK_IsLogOn()) ZFK_Log(kLogMethodLeave, (sourceType), __FILE__, __LINE__, (method), ""); } while (0)
