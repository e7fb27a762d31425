/*
 * Turns log calls into formatted lines for one shared writer object. ZFK_IsLogOn creates the
 * writer and the process name on demand; until it has succeeded in getting a writer, ZFK_Log and
 * the value functions write nothing. Value functions and checks build on ZFK_Log, which passes
 * through ZFK_LogV to the writer, and handles and arrays are also dumped. ZFK_LogRelease drops the
 * shared pointers at the end. The pointers are plain statics without locking.
 */
#include "UZFKLog.h"

#include <cstdint>
#include <cstdio>

#include "IUNI_Tools.h"
#include "IUNI_WString.h"
#include "UOS_Handle.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMainLogging.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKFormat.h"
#include "UZFKObject.h"

// Obtained once and kept for the module's life; it belongs to the application object.
static COS_ZFKMainLogging* gWriter = nullptr;
// Owned here, unlike the writer, and released in ZFK_LogRelease. Until it exists, lines carry an
// empty process name.
static CString* gProcessName = nullptr;

// Keeps null pointers away from the %s conversions and from the writer.
static const char* Text(const char* text) { return text ? text : ""; }

static const char* ProcessName() { return gProcessName ? gProcessName->Get() : ""; }

// Has a side effect besides its answer: it is the one place that creates the shared objects. A
// failed creation is tried again on the next call.
int16 ZFK_IsLogOn() {
  // Made while missing, so a first call before the factory can make strings is no loss.
  if (!gProcessName) {
    gProcessName = static_cast<CString*>(ZFK_NewObject(kObjString, 0));
    if (gProcessName) gProcessName->Assign("Unknown ProcessName");
  }
  if (!gWriter) gWriter = static_cast<COS_ZFKMainLogging*>(ZFK_NewObject(kObjLogWriter, 0));
  // Activity is asked anew on each call, so a writer that turns active or inactive later is
  // noticed.
  return gWriter && gWriter->IsActive() ? 1 : 0;
}

// Clearing both pointers makes later log calls return early instead of using a writer that is
// gone. A later ZFK_IsLogOn would ask the factory for both again.
void ZFK_LogRelease() {
  if (gProcessName) gProcessName->Release();
  gProcessName = nullptr;
  gWriter = nullptr;  // the writer belongs to the application object, which is going
}

int16 ZFK_Log(int32 flags, int32 sourceType, const char* file, int32 line, const char* method,
              const char* format, ...) {
  // Tests only that the writer exists, not that it is active; callers wanting to save the
  // formatting ask ZFK_IsLogOn first.
  if (!gWriter) return 0;
  va_list args;
  va_start(args, format);
  int16 result = ZFK_LogV(flags, sourceType, file, line, method, format, args);
  va_end(args);
  return result;
}

// Consumes args, so the caller must not read further values from the list, only end it. The text
// and tools objects are made for each line and released here. Answers the writer's result, or 0
// when there is no writer or no string object.
int16 ZFK_LogV(int32 flags, int32 sourceType, const char* file, int32 line, const char* method,
               const char* format, va_list args) {
  if (!gWriter) return 0;
  CString* text = static_cast<CString*>(ZFK_NewObject(kObjString, 0));
  IUNI_Tools* tools = static_cast<IUNI_Tools*>(ZFK_NewObject(kObjTools, 0));
  int16 result = 0;
  if (text) {
    // A factory without the tools object (the installer's) still gets its lines: the tools
    // object's formatter is the framework's own.
    if (tools) tools->FormatV(text, Text(format), args);
    else ZFK_FormatV(*text, Text(format), args);
    // The text is still owned here during the call and is released only afterwards.
    result = gWriter->WriteLine(flags, ProcessName(), sourceType, Text(file), line, Text(method),
                                Text(text->Get()));
  }
  if (tools) tools->Release();
  if (text) text->Release();
  return result;
}

// A value line: the method column stays empty, name and value go into the text.
static void LogValue(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* format, const char* name, const char* value) {
  // The value goes to a %s unguarded, so callers must pass a non-null text.
  ZFK_Log(flags, sourceType, file, line, "", format, Text(name), value);
}

// The formatter takes 32-bit numbers only, so addresses are written as text beforehand.
struct AddressText {
  explicit AddressText(const void* address) {
    // A 64-bit address needs at most 16 hex digits and the end mark, which fits the 24 bytes.
    snprintf(text, sizeof text, "%llx", (unsigned long long)(uintptr_t)address);
  }
  char text[24];
};

int16 ZFK_LogInt32(int32 flags, int32 sourceType, const char* file, int32 line,
                   const char* name, int32 value) {
  if (gWriter) ZFK_Log(flags, sourceType, file, line, "", "int32: [%s:%ld]", Text(name), (long)value);
  return 0;
}

int16 ZFK_LogCharPtr(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, const char* value) {
  // A null value is written as NULL, while an empty string shows nothing after the colon.
  if (gWriter) LogValue(flags, sourceType, file, line, "char *: [%s:%s]", name, value ? value : "NULL");
  return 0;
}

int16 ZFK_LogCString(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, CString* value) {
  if (gWriter)
    LogValue(flags, sourceType, file, line, "CString *: [%s:%s]", name,
             value ? Text(value->Get()) : "NULL");
  return 0;
}

int16 ZFK_LogCWString(int32 flags, int32 sourceType, const char* file, int32 line,
                      const char* name, CWString* value) {
  if (!gWriter) return 0;
  // Tells three cases apart: no object gives NULL, an object that reports itself nil gives NULL
  // STR, anything else its UTF-8 text.
  const char* text = !value ? "NULL" : value->IsNil() ? "NULL STR" : Text(value->GetUTF8());
  LogValue(flags, sourceType, file, line, "CWString : [%s:%s]", name, text);
  return 0;
}

int16 ZFK_LogUChar16(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, const uchar16* value) {
  if (!gWriter) return 0;
  const char* format = "uchar16 *: [%s:%s]";
  // Null and empty are settled first, so they need no conversion object and are logged even if the
  // factory cannot make one.
  if (!value || !*value) {
    LogValue(flags, sourceType, file, line, format, name, value ? "EMPTY" : "NULL");
    return 0;
  }
  IUNI_WStringInterface* wide = static_cast<IUNI_WStringInterface*>(ZFK_NewObject(kObjWString, 0));
  if (!wide) return 0;
  wide->Assign(value, -1);
  // The UTF-8 text is fetched from the wide object, so the line is written before that object is
  // released.
  LogValue(flags, sourceType, file, line, format, name, Text(wide->GetUTF8()));
  wide->Release();
  return 0;
}

int16 ZFK_LogHandle(int32 flags, int32 sourceType, const char* file, int32 line,
                    const char* name, COS_Handle* value) {
  if (!gWriter) return 0;
  if (!value) {
    LogValue(flags, sourceType, file, line, "COS_Handle *: [%s:%s]", name, "NULL");
    return 0;
  }
  // The temporary AddressText lives until the end of this full statement, long enough for the
  // formatting. The casts to long match the %ld conversions.
  ZFK_Log(flags, sourceType, file, line, "", "COS_Handle *: [%s:%s:size:%ld]", Text(name),
          AddressText(value).text, (long)value->GetSize());
  // The dump follows the summary line, so the address and size come ahead of the contents.
  gWriter->Dump(sourceType, ProcessName(), kDumpHandle, value);
  return 0;
}

int16 ZFK_LogLLArray(int32 flags, int32 sourceType, const char* file, int32 line,
                     const char* name, CB_LLArray* value) {
  if (!gWriter) return 0;
  const char* format = "CB_LLArray *: [%s:%s]";
  if (!value) {
    LogValue(flags, sourceType, file, line, format, name, "NULL");
    return 0;
  }
  LogValue(flags, sourceType, file, line, format, name, AddressText(value).text);
  gWriter->Dump(sourceType, ProcessName(), kDumpTree, value);
  return 0;
}

// Turns the log on by itself through ZFK_IsLogOn, so it needs no earlier call. The 1 means the log
// was on; the result of ZFK_Log is not looked at.
int16 ZFK_LogText(int32 sourceType, const char* file, int32 line, const char* text1,
                  const char* text2) {
  if (ZFK_IsLogOn() != 1) return 0;
  ZFK_Log(kLogText, sourceType, file, line, "", "%s %s", Text(text1), Text(text2));
  return 1;
}

// The checks name what they check in the method column.
int16 ZFK_CheckNullPtr(int32 flags, int32 sourceType, const char* file, int32 line,
                       const char* name, const void* pointer) {
  if (pointer) return 0;
  if (ZFK_IsLogOn() == 1) ZFK_Log(flags, sourceType, file, line, name, "NULL Pointer: %s", Text(name));
  return 1;
}

// Any non-zero code, negative ones included, counts as an error and answers 1, not the code
// itself.
int16 ZFK_CheckErr(int32 flags, int32 sourceType, const char* file, int32 line,
                   const char* name, int32 code) {
  if (code == 0) return 0;
  if (ZFK_IsLogOn() == 1) ZFK_Log(flags, sourceType, file, line, name, "ErrorCode: %ld", (long)code);
  return 1;
}

// Shared by the two status checks, which differ only in the value they expect. Status 0 is logged
// as "Check Ok: 0" by ZFK_CheckOk and passes silently in ZFK_CheckOkZero. The status comes back
// unchanged, so a call can wrap an expression.
static int16 CheckStatus(int16 expected, int32 flags, int32 sourceType, const char* file,
                         int32 line, const char* name, int16 status) {
  if (status != expected && ZFK_IsLogOn() == 1)
    ZFK_Log(flags, sourceType, file, line, name, "Check Ok: %ld", (long)status);
  return status;
}

int16 ZFK_CheckOk(int32 flags, int32 sourceType, const char* file, int32 line,
                  const char* name, int16 status) {
  return CheckStatus(1, flags, sourceType, file, line, name, status);
}

int16 ZFK_CheckOkZero(int32 flags, int32 sourceType, const char* file, int32 line,
                      const char* name, int16 status) {
  return CheckStatus(0, flags, sourceType, file, line, name, status);
}
