/*
 * Hands picture files to the image engine as vectors of texts; the engine does the converting and
 * blending. Pictures given as data are first written to a file, and results wanted in a handle are
 * read back from one, so ConvertDataToHandle can use two temporary files for one preview. The
 * engine is asked for again in each operation that needs it and left in mEngine. ReadPictureInfo
 * must come before GetPictureInfoText, whose text is fetched once and kept until the next read.
 */
#include "IUNI_PicConvert.h"

#include "IUNI_Handle.h"
#include "IUNI_Images.h"
#include "IUNI_WString.h"
#include "UOS_ZFKMain.h"
#include "UWString.h"
#include "UZFK_FileTools.h"

#include <vector>

namespace {

const char* kCreator = "CWIE";

IUNI_Images* EngineOfModule() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app ? (IUNI_Images*)app->GetImageModule() : nullptr;
}

bool IsEmpty(CString* fText) { return !fText || fText->GetLength() == 0; }

// Owns the texts of one argument vector for the engine; the vector ends with a null pointer.
class CArgs {
public:
  // A null text becomes an empty one, as a null pointer in the vector would end it early.
  CArgs& operator<<(const char* fText) {
    mTexts.emplace_back(new CString(fText ? fText : ""));
    return *this;
  }
  // Prefix and text form one argument: "bmp3:" and "a.bmp" give "bmp3:a.bmp".
  CArgs& Joined(const char* fPrefix, const char* fText) {
    *this << fPrefix;
    mTexts.back()->Append(fText ? fText : "");
    return *this;
  }
  // Call it after the last argument is added: the pointers lead into mTexts and last only as long
  // as this object. Five texts give six pointers.
  const char* const* Vector() {
    mVector.clear();
    for (auto& t : mTexts) mVector.push_back(t->Get() ? t->Get() : "");
    mVector.push_back(nullptr);
    return mVector.data();
  }
  ~CArgs() {
    for (CString* t : mTexts) delete t;
  }

private:
  std::vector<CString*> mTexts;
  std::vector<const char*> mVector;
};

// {"", "-resize", size, source, "bmp3:" target}
int16 ConvertToPreview(IUNI_Images* fEngine, int32 fSize, const char* fSourcePrefix, const char* fSource,
                       const char* fTarget) {
  CString size((int32)fSize);
  CArgs args;
  args << "" << "-resize" << size.Get();
  args.Joined(fSourcePrefix, fSource).Joined("bmp3:", fTarget);
  return fEngine->Convert(args.Vector());
}

}  // namespace

IUNI_PicConvert::IUNI_PicConvert() : mEngine(nullptr), mInfoFetched(0), mPreviewSize(150) {}

IUNI_PicConvert::~IUNI_PicConvert() {}

void IUNI_PicConvert::Release() { delete this; }

int16 IUNI_PicConvert::MakeTempFile(const char* fPrefix, CString& fPath) {
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (!app || app->GetTempFolder().GetLength() == 0) return errPointerNULL;
  if (ZFK_MakeTempFileName(app->GetTempFolder().Get(), fPath, fPrefix) != 0 || fPath.GetLength() == 0)
    return errNoTempFile;
  return errNoErr;
}

int16 IUNI_PicConvert::ResizeFileToBitmap(CString* fSource, CString* fTarget, int32 fFormat) {
  mEngine = EngineOfModule();
  if (!mEngine) return errPointerNULL;
  if (IsEmpty(fSource) || IsEmpty(fTarget) || fFormat != kPicDataPreview) return errBadArgument;
  return ConvertToPreview(mEngine, mPreviewSize, "", fSource->Get(), fTarget->Get());
}

// Equal formats mean a plain copy, without the preview size: JPEG to JPEG (2, 2) keeps the bytes.
// JPEG or BMP to preview (2 or 3 to 4) goes through a temporary file and the engine, and other
// pairs give errBadArgument.
int16 IUNI_PicConvert::ConvertDataToFile(IUNI_Handle* fData, int32 fDataFormat, CString* fTarget,
                                         int32 fWantedFormat) {
  mEngine = EngineOfModule();
  if (!mEngine) return errPointerNULL;
  COS_DisposeHandle bytes;
  if (!fData || bytes.CopyFromObject(fData) != errNoErr) return errBadArgument;

  if (fDataFormat == fWantedFormat && !IsEmpty(fTarget)) {
    int16 err = ZFK_WriteTextFile(fTarget->Get(), bytes, kCreator);
    if (err) fTarget->Clear();
    return err;
  }
  if (fWantedFormat != kPicDataPreview || (fDataFormat != kPicDataJPEG && fDataFormat != kPicDataBMP) ||
      IsEmpty(fTarget))
    return errBadArgument;

  CString temp;
  int16 err = MakeTempFile("PicConvDB", temp);
  if (err) return err;
  err = ZFK_WriteTextFile(temp.Get(), bytes, kCreator);
  if (!err) {
    // The engine takes the module's own temporary name in UTF-8.
    CWString wide(temp);
    // The prefix tells the engine the format, so the temporary name need not show it.
    err = ConvertToPreview(mEngine, mPreviewSize, fDataFormat == kPicDataJPEG ? "jpg:" : "bmp:",
                           wide.GetUTF8(), fTarget->Get());
  }
  // Also after a failed write: a partial temporary file is no use to anybody.
  ZFK_FileDelete(temp.Get());
  return err;
}

// A failure of the fill step comes back as errNoTempFile, whatever its own code was. The callers
// check fOut beforehand, and the file is deleted after a failed fill or read as well.
template <class Fill> int16 IUNI_PicConvert::ThroughTempFile(IUNI_Handle* fOut, Fill fFill) {
  CString temp;
  int16 err = MakeTempFile("PicToHdleDB", temp);
  if (err) return err;
  if (fFill(temp) != errNoErr) {
    err = errNoTempFile;
  } else {
    COS_DisposeHandle bytes;
    err = ZFK_ReadFileToHandle(temp.Get(), bytes);
    if (!err && !fOut->Append(bytes.GetData(), bytes.GetSize(), 0)) err = -1;
  }
  ZFK_FileDelete(temp.Get());
  return err;
}

int16 IUNI_PicConvert::ResizeFileToHandle(CString* fSource, IUNI_Handle* fOut, int32 fFormat) {
  if (IsEmpty(fSource) || !fOut) return errBadArgument;
  return ThroughTempFile(fOut, [&](CString& fTemp) { return ResizeFileToBitmap(fSource, &fTemp, fFormat); });
}

int16 IUNI_PicConvert::ConvertDataToHandle(IUNI_Handle* fData, int32 fDataFormat, IUNI_Handle* fOut,
                                           int32 fWantedFormat) {
  // Any given handle takes the bytes, an empty one too.
  if (!fOut) return errBadArgument;
  return ThroughTempFile(fOut, [&](CString& fTemp) {
    return ConvertDataToFile(fData, fDataFormat, &fTemp, fWantedFormat);
  });
}

int16 IUNI_PicConvert::ReadPictureInfo(CString* fPath) {
  mEngine = EngineOfModule();
  if (!mEngine || !fPath) return errPointerNULL;
  if (fPath->GetLength() == 0) return errBadArgument;
  // The text belongs to the picture read last: the next GetPictureInfoText fetches it anew.
  mInfoFetched = 0;
  mInfoText.Clear();
  return mEngine->ReadInfo(fPath->Get());
}

int16 IUNI_PicConvert::GetPictureInfoText(CString* fOut) {
  mEngine = EngineOfModule();
  if (!mEngine || !fOut) return errPointerNULL;
  if (!mInfoFetched) {
    const char* text = mEngine->GetInfoText(0);
    mInfoText.Assign(text ? text : "");
    // An empty answer is not marked as fetched, so the next call asks the engine again.
    mInfoFetched = mInfoText.GetLength() > 0;
  }
  if (mInfoText.GetLength() == 0) return errPointerNULL;
  fOut->Assign(mInfoText.Get());
  return errNoErr;
}

// The target file serves twice: it first receives the data, then the engine reads it as a source
// and writes the result over it. The result is written as JPEG even when the data came as BMP, and
// a format other than JPEG is read as BMP.
int16 IUNI_PicConvert::BlendOverlay(IUNI_Handle* fData, int32 fDataFormat, IUNI_WString* fTarget,
                                    IUNI_WString* fOverlay) {
  mEngine = EngineOfModule();
  if (!mEngine) return -1;
  if (!fData || !fTarget || !fOverlay) return errPointerNULL;
  COS_DisposeHandle bytes;
  int16 err = bytes.CopyFromObject(fData);
  if (err) return err;
  CWString target(fTarget->Get());
  err = ZFK_WriteHandleToFileW(target, bytes);
  if (err) return err;
  CArgs args;
  args << "" << fOverlay->GetAnsi() << "-gravity" << "center" << "-blend" << "23";
  args.Joined(fDataFormat == kPicDataJPEG ? "jpg:" : "bmp:", target.GetAnsi()).Joined("jpg:", target.GetAnsi());
  return mEngine->Composite(args.Vector());
}
