#pragma once
// Root object of the framework, result codes, the process-wide last error, error reports,
// the two scope objects of framework methods and the shortcuts to the application object.
#include <cstdarg>
#include "UZFKTypes.h"

class COS_ZFKMain;
class IOS_Application;

// Result codes with a symbolic name (the rest of the table is used as plain numbers).
enum : ZFKErr {
  errNoErr = 0,
  errIOError = -36,           // a file's length or position cannot be set
  errEndOfFile = -39,         // nothing read, or unreadable data
  errFileNotFound = -43,
  errWritePermission = -47,
  errMemory = -108,           // out of memory, or a file cannot be created or opened
  errFactoryNoObject = -109,  // the object factory returned no object
  errConstructFailed = 29000,
  errNewFailed = 29001,
  errPointerNULL = 29002,
  errFailed = 29003,
  errNoTempFile = 29004,      // no temporary file name could be made
  errWrongWindow = 29006,     // a dialog holds another window than the one made for it
  errBadArgument = 29007,
  errAlreadyAllocated = 29009,
  errNegativeSize = 29010,
  errReadPastEnd = 29011,
  errTimeOut = 29012,
  errTreeItemFailed = 29013,  // an item cannot be put into, or is not found in, an item tree
  errPathAboveRoot = 29022,   // a "..\" path climbs above its root
  errUserCancelled = 29014,
  errNotImplemented = 29015,
  errBadStreamHeader = 29016,
  errEndOfList = 29037,
  errAlreadyAttached = 29038,
  errItemNotMade = 29302,     // a dialog item's window could not be made
  errNoHostApplication = 29400
};

// The root of the framework's classes. Most classes derive from it virtually, so an object
// built from several framework classes carries one flag. Constructors never throw: a
// constructor that cannot get memory or a resource sets mConstructFailed, and the creator
// tests it right after construction.
class CZFKObject {
public:
  CZFKObject() : mConstructFailed(0) {}
  virtual ~CZFKObject();
  // Factory-made classes override this to delete themselves; the root keeps the object.
  virtual void Release();

  int16 mConstructFailed;
};

// Process-wide last error: the most recent non-zero code, never reset.
ZFKErr ZFK_SetLastError(ZFKErr code);  // stores a non-zero code; answers the code unchanged
ZFKErr ZFK_GetLastError();

// The construct-failure trace lines (written only while the trace log is open).
void ZFK_TraceNewFailed(const char* file, int32 line);        // "new failed in File: ..."
void ZFK_TraceConstructFailed(const char* file, int32 line);  // "ConstructFailed in File: ..."
void ZFK_TraceErrCode(ZFKErr code, const char* file, int32 line);  // "iErr: \"%ld\" in File: ..."
void ZFK_TraceFailedAt(const char* file, int32 line);          // "File: %s Line: %ld"
void ZFK_TraceInfo(const char* text, const char* file, int32 line);  // "INFO: \"%s\" in File: ..."

// Checks an object just made with new: null gives 29001, a failed construction 29000 (the
// object is deleted and the pointer nulled); both are traced and become the last error.
// Answers 0 for a sound object.
template <class T>
ZFKErr ZFK_CheckNewObject(T*& object, const char* file, int32 line) {
  if (!object) {
    ZFK_TraceNewFailed(file, line);
    return ZFK_SetLastError(errNewFailed);
  }
  if (object->mConstructFailed) {
    ZFK_TraceConstructFailed(file, line);
    delete object;
    object = nullptr;
    return ZFK_SetLastError(errConstructFailed);
  }
  return errNoErr;
}

// Error reports. To the application object's error list (kind 100 error, 101 warning);
// nothing happens while there is no application object.
void ZFK_ReportErrorToMain(const char* file, int32 line, int32 osErr, int32 zfkErr,
                           const char* format, ...);
void ZFK_ReportWarningToMain(const char* file, int32 line, int32 osErr, int32 zfkErr,
                             const char* format, ...);
// Developer hooks: they compose their text and show nothing.
void ZFK_ReportError(const char* file, int32 line, const char* format, ...);
void ZFK_DebugMessage(const char* format, ...);
void ZFK_OutOfMemory(const char* where, int32 code, int32 size);

// Shortcuts to the application object. ZFK_NewObject answers null while there is no
// application object; the caller owns the result and frees it through its Release.
void* ZFK_NewObject(int32 type, int32 argument);
IOS_Application* ZFK_GetHostApplication();  // host 0, or null

// Frees a block obtained with the plain allocation operator.
template <class T>
void ZFK_SafeDelete(T*& pointer) {
  delete pointer;
  pointer = nullptr;
}

// Holds a method's result code; writes "iErr=" lines while the trace log is open.
class CErrGuard {
public:
  CErrGuard() : iErr(0) {}
  ~CErrGuard();
  CErrGuard(const CErrGuard&) = delete;
  CErrGuard& operator=(const CErrGuard&) = delete;

  ZFKErr SetErr(ZFKErr code);  // stores the code; a non-zero code is also printed
  void Print();

  ZFKErr iErr;
};

// Writes method entry and leave lines into the trace log, indented by the call depth.
// Inert when the trace log was closed at construction.
class CMethodTrace {
public:
  CMethodTrace(const char* method, const char* valueName, const int32* value,
               const char* file, int32 line);
  ~CMethodTrace();
  CMethodTrace(const CMethodTrace&) = delete;
  CMethodTrace& operator=(const CMethodTrace&) = delete;

private:
  const char* mMethod;
  const char* mValueName;
  const int32* mValue;
};
