#pragma once
// The module's log writer as the log front end sees it. The application object owns the
// writer (factory type 38, answered as a COS_ZFKMainLogging pointer), so Release does
// nothing. The virtual order is a contract.
#include "UZFKObject.h"

// What a dump holds.
enum : int32 { kDumpHandle = 1, kDumpTree = 2 };

class COS_ZFKMainLogging : public virtual CZFKObject {
public:
  void Release() override {}
  virtual int16 IsActive() = 0;  // non-zero while the log file is open
  // Filters and writes one line; 0, or 29007 when no mode is configured.
  virtual int16 WriteLine(int32 flags, const char* processName, int32 sourceType,
                          const char* file, int32 line, const char* method,
                          const char* text) = 0;
  // Dumps a memory block (kDumpHandle, a COS_Handle) or an item tree (kDumpTree, a CB_LLArray) into
  // a numbered file; processName is passed along and not used by the writer.
  virtual int16 Dump(int32 sourceType, const char* processName, int32 kind, void* data) = 0;
};
