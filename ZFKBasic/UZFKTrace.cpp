#include "UZFKTrace.h"

// The trace log is opened by the application object's start-up; until then (and whenever
// the trace switch is off) the file stays null and nothing is written.
CFile* ZFK_TraceFile = nullptr;
int32 ZFK_TraceDepth = 0;

void ZFK_TracePrintf(const char* format, ...) {
  if (!ZFK_TraceIsOpen()) return;
  va_list args;
  va_start(args, format);
  ZFK_TraceWriteV(format, args);
  va_end(args);
}

void ZFK_TraceWriteV(const char*, va_list) {
  // No trace file can be open yet: there is nothing to write to.
}
