#pragma once
// The developer trace log: a plain text file that exists only while the trace switch is on.
// Every function does nothing while ZFK_TraceFile is null.
#include <cstdarg>
#include "UZFKTypes.h"

class CFile;

extern CFile* ZFK_TraceFile;   // the open trace file, null while the trace log is closed
extern int32 ZFK_TraceDepth;   // indentation of the trace lines, never below 0

inline bool ZFK_TraceIsOpen() { return ZFK_TraceFile != nullptr; }

void ZFK_TracePrintf(const char* format, ...);
void ZFK_TraceWriteV(const char* format, va_list args);
