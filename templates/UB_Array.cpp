// Reports of CB_Array.
#include "UB_Array.h"

// Passes an out-of-range index to ZFK_ReportError; the cast matches %ld.
void ZFK_ReportArrayIndex(const char* fFile, int32 fLine, int32 fIndex) {
  ZFK_ReportError(fFile, fLine, "ARRAY ITEM (%ld) NOT EXIST", (long)fIndex);
}
