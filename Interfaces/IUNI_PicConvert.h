#pragma once
// IUNI_PicConvert (factory type 41): the framework's front for the image engine (type 32, made
// by the image module). It turns picture files and picture data into small preview bitmaps,
// reads picture information and blends an overlay into a picture; the pixel work is the
// engine's. Results are 16-bit codes.
#include "IUNI_Object.h"
#include "UString.h"
#include "UZFKObject.h"

class IUNI_Handle;
class IUNI_WString;
class IUNI_Images;
class COS_Handle;

// Picture data formats.
enum {
  kPicDataJPEG = 2,
  kPicDataBMP = 3,
  kPicDataPreview = 4  // BMP version 3, the only target format
};

class IUNI_PicConvert : public IUNI_Object, public virtual CZFKObject {
public:
  IUNI_PicConvert();

  // ---- slot order is a contract ----
  void Release() override;                                                              // 0
  virtual int16 ResizeFileToBitmap(CString* fSource, CString* fTarget, int32 fFormat);   // 1
  virtual int16 ConvertDataToFile(IUNI_Handle* fData, int32 fDataFormat, CString* fTarget,
                                  int32 fWantedFormat);                                  // 2
  virtual int16 ResizeFileToHandle(CString* fSource, IUNI_Handle* fOut, int32 fFormat);  // 3
  virtual int16 ConvertDataToHandle(IUNI_Handle* fData, int32 fDataFormat, IUNI_Handle* fOut,
                                    int32 fWantedFormat);                                // 4
  virtual int16 ReadPictureInfo(CString* fPath);                                        // 5
  virtual int16 GetPictureInfoText(CString* fOut);                                      // 6
  virtual int16 BlendOverlay(IUNI_Handle* fData, int32 fDataFormat, IUNI_WString* fTarget,
                             IUNI_WString* fOverlay);                                    // 7
  ~IUNI_PicConvert() override;

  // The size (pixels) of the next previews; 150 after construction.
  void SetPreviewSize(int32 fPixels) { mPreviewSize = fPixels; }

private:
  // A temporary file of the module's temporary folder; 29002 without one, 29004 when no name.
  int16 MakeTempFile(const char* fPrefix, CString& fPath);
  // Runs a fill step into a temporary "PicToHdleDB" file and appends its bytes to fOut.
  template <class Fill> int16 ThroughTempFile(IUNI_Handle* fOut, Fill fFill);

  IUNI_Images* mEngine;  // not owned
  CString mInfoText;
  int16 mInfoFetched;    // the text belongs to the last ReadPictureInfo
  int32 mPreviewSize;
};
