#pragma once
// The image module's engine object (factory type 32): argument vectors in, picture files out.
// One engine per module; it belongs to the module, so Release does nothing. No exception
// leaves it: a picture too large for the memory there is answers 29001.
#include "IUNI_Images.h"
#include "UString.h"
#include "UPictureInfo.h"

class CImageEngine : public IUNI_Images {
public:
  void Release() override;
  int16 Convert(const char* const* fArgs) override;
  int16 ReadInfo(const char* fPath) override;
  const char* GetInfoText(int32 fWhich) override;
  int16 Composite(const char* const* fArgs) override;

private:
  CString mInfoText;  // of the last picture read; empty when that read failed
};

// The information text: the XML form of an item tree with the items of IUNI_Images.h.
[[nodiscard]] ZFKErr ImageInfoToXML(const SPictureInfo& fInfo, CString& fXML);

CImageEngine& ImageEngineOfModule();
