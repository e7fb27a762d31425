#include "TiffOpen.h"

namespace {

// Messages are not shown; a failure is seen in what the call answers.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TIFF* OpenBoundedTiff(const std::wstring& fPath) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TIFF* tif = TIFFOpenWExt(fPath.c_str(), "rm", options);
  TIFFOpenOptionsFree(options);
  return tif;
}
