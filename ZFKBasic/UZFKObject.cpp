/*
 * Implements the root object, the last error, trace lines and the two scope guards. Trace output
 * goes through ZFK_TracePrintf, and CMethodTrace steers the shared ZFK_TraceDepth around a
 * method's body. The last error is one plain static for all callers, without locking.
 */
#include "UZFKObject.h"

#include <cstdio>
#include <windows.h>

#include "UZFKTrace.h"

static const char kLineEnd[] = "\r\n";
static ZFKErr gLastError = 0;

CZFKObject::~CZFKObject() {}

void CZFKObject::Release() {}

// Zero passes through without clearing: after 29001 and then 0, ZFK_GetLastError still answers
// 29001. Success must therefore be judged by the returned code.
ZFKErr ZFK_SetLastError(ZFKErr code) {
  if (code != 0) gLastError = code;
  return code;
}

ZFKErr ZFK_GetLastError() { return gLastError; }

void ZFK_TraceNewFailed(const char* file, int32 line) {
  ZFK_TracePrintf("new failed in File: %s Line: %ld%s", file, (long)line, kLineEnd);
}

void ZFK_TraceConstructFailed(const char* file, int32 line) {
  ZFK_TracePrintf("ConstructFailed in File: %s Line: %ld%s", file, (long)line, kLineEnd);
}

void ZFK_TraceErrCode(ZFKErr code, const char* file, int32 line) {
  ZFK_TracePrintf("iErr: \"%ld\" in File: %s Line: %ld%s", (long)code, file, (long)line, kLineEnd);
}

void ZFK_TraceFailedAt(const char* file, int32 line) {
  ZFK_TracePrintf("File: %s Line: %ld%s", file, (long)line, kLineEnd);
}

void ZFK_TraceInfo(const char* text, const char* file, int32 line) {
  ZFK_TracePrintf("INFO: \"%s\" in File: %s Line: %ld%s", text, file, (long)line, kLineEnd);
}

// The developer reports compose their text as the developer build would and show nothing.
static void ComposeDiscarded(const char* format, va_list args) {
  // Longer text is cut to 1023 characters; format and arguments must still match, as they really
  // are formatted.
  char text[1024];
  vsnprintf(text, sizeof text, format ? format : "", args);
}

void ZFK_ReportError(const char* file, int32 line, const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format ? format : "", args);
  va_end(args);
  char text[1200];
  snprintf(text, sizeof text, "Source:%s Line:%ld Msg:'%s'", file ? file : "", (long)line, message);
}

void ZFK_DebugMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ComposeDiscarded(format, args);
  va_end(args);
}

void ZFK_OutOfMemory(const char* where, int32 code, int32 size) {
  MEMORYSTATUSEX status;
  // Windows requires the size to be set before the call, otherwise the query fails and 0 is
  // reported as free.
  status.dwLength = sizeof status;
  long freeKB = GlobalMemoryStatusEx(&status) ? (long)(status.ullAvailPhys / 1024) : 0;
  ZFK_DebugMessage("(Err: %ld Wo: %s) Need: %ld Frei: %ld PurgeFrei %ld", (long)code,
                   where ? where : "", (long)size, freeKB, freeKB);
}

// Prints the final code even when it is 0, so a code set through SetErr appears once when set and
// again at scope end.
CErrGuard::~CErrGuard() { Print(); }

ZFKErr CErrGuard::SetErr(ZFKErr code) {
  iErr = code;
  if (code != 0) Print();
  return code;
}

void CErrGuard::Print() { ZFK_TracePrintf("iErr=%ld%s", (long)iErr, kLineEnd); }

// The floor at zero keeps unbalanced calls from making the depth negative.
static void LowerDepth() {
  if (ZFK_TraceDepth > 0) --ZFK_TraceDepth;
}

// Stores the pointers only, so the names and the value must outlive this object.
CMethodTrace::CMethodTrace(const char* method, const char* valueName, const int32* value,
                           const char* file, int32 line)
    : mMethod(nullptr), mValueName(nullptr), mValue(nullptr) {
  if (!ZFK_TraceIsOpen()) return;
  // A non-null mMethod marks the entry as logged, which is why a null name becomes an empty text.
  mMethod = method ? method : "";
  mValueName = valueName;
  mValue = value;
  ++ZFK_TraceDepth;
  ZFK_TracePrintf("[Entry Methode:%s File: %s Line: %ld%s", mMethod, file ? file : "",
                  (long)line, kLineEnd);
  // Raised twice in all: from depth 0 the entry line is written at 1 and the body at 2; the
  // destructor writes the leave line at 1 and returns to 0.
  ++ZFK_TraceDepth;
}

CMethodTrace::~CMethodTrace() {
  // A log opened after construction gets no leave line, because no entry was written.
  if (!ZFK_TraceIsOpen() || !mMethod) return;
  LowerDepth();
  // The value is read now, so the line shows what the variable holds on leaving.
  if (mValueName && mValue)
    ZFK_TracePrintf("Leaving Methode:%s]  (%s=%ld)%s", mMethod, mValueName, (long)*mValue,
                    kLineEnd);
  else
    ZFK_TracePrintf("Leaving Methode:%s]%s", mMethod, kLineEnd);
  LowerDepth();
}
