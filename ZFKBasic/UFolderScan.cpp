#include "UFolderScan.h"

#include "UOS_FileSystem.h"
#include "UZFKTrace.h"

CFolderScan::CFolderScan(const char* path, const char* filter, int16 flags)
    : mPath(path ? path : ""), mFilter(filter ? filter : ""), mFlags(flags) {
  if (mPath.mConstructFailed || mFilter.mConstructFailed) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

CFolderScan::~CFolderScan() {}

int32 CFolderScan::CreateDirectory(const char* path) {
  if (!path) return ERROR_INVALID_PARAMETER;
  return ::CreateDirectoryW(OS_LongPathW(path).c_str(), nullptr) ? 0 : static_cast<int32>(GetLastError());
}
