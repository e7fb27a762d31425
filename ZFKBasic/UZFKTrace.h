#pragma once
// The developer trace log ":TEMP:%NAME_Log.txt": a plain text file that exists only while the
// application object's trace switch is on. It takes construction failures, error-guard results,
// method entry and leave lines indented by call depth, error-list entries, a start-up header and
// dumps of the module preference tree. Every function does nothing while ZFK_TraceFile is null.
#include <cstdarg>
#include "UZFKTypes.h"

class CFile;

extern CFile* ZFK_TraceFile;   // the open trace file, null while the trace log is closed
extern int32 ZFK_TraceDepth;   // indentation of the trace lines, never below 0

inline bool ZFK_TraceIsOpen() { return ZFK_TraceFile != nullptr; }

void ZFK_TracePrintf(const char* format, ...);
void ZFK_TraceWriteV(const char* format, va_list args);

// Opens the trace log when the application object's trace switch is on: 0, or the file layer's
// code when the file cannot be prepared (then there is no trace log).
int16 ZFK_InitTraceLogFile();
// Closes the trace log (the module's last act when its file is unloaded, and for tests).
void ZFK_CloseTraceLogFile();
void ZFK_TracePreferenceFile();
void ZFK_TraceOSVersion();
void ZFK_TraceFolderList();
