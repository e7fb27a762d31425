#pragma once
// libtiff opened for reading with its allocations bounded and its messages quiet, as both the
// image module and the stand-in program read TIFFs.
#include <string>

#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

// The most libtiff may allocate at once; the header checks keep rows and tiles well below.
const tmsize_t kMaxTiffAllocation = (tmsize_t)64 << 20;

// Null when the file cannot be opened or is no TIFF. Read, not mapped: a mapped file would count
// all its touched pages. fPath as the file functions take it (long paths prefixed).
TIFF* OpenBoundedTiff(const std::wstring& fPath);
