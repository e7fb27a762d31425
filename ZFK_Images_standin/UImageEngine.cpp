#include "UImageEngine.h"

#include "UB_LLArray.h"
#include "UImageArgs.h"

#include <cmath>
#include <cstdio>

namespace {

void AddDecimal(CB_LLArray& fTree, int32 fID, double fValue, int fDecimals) {
  char text[64];
  snprintf(text, sizeof text, "%.*f", fDecimals, fValue);
  fTree.AddCStringItem(fID, text);
}

}  // namespace

int16 ImageInfoToXML(const SPictureInfo& fInfo, CString& fXML) {
  CB_LLArray tree;
  tree.AddInt32(kImgInfoWidth, fInfo.width);
  tree.AddInt32(kImgInfoHeight, fInfo.height);
  AddDecimal(tree, kImgInfoResolution, std::round(fInfo.dpiX), 0);
  tree.AddInt32(kImgInfoColourModel, fInfo.colourModel);
  tree.AddInt32(kImgInfoFormat, fInfo.format);
  AddDecimal(tree, kImgInfoWidthMM, fInfo.widthMM, 2);
  AddDecimal(tree, kImgInfoHeightMM, fInfo.heightMM, 2);
  tree.AddInt32(kImgInfoHasPreview, fInfo.hasPreview ? 1 : 0);
  return tree.ToXMLString(fXML);
}

CImageEngine& ImageEngineOfModule() {
  static CImageEngine engine;
  return engine;
}

void CImageEngine::Release() {}

int16 CImageEngine::Convert(const char* const* fArgs) {
  SConvertArgs args;
  ZFKErr err = ParseConvertArgs(fArgs, args);
  if (err) return err;
  return WicWritePreviewBmp(args.source.path, args.size, args.target.path);
}

int16 CImageEngine::ReadInfo(const char* fPath) {
  mInfoText.Clear();
  if (!fPath || !*fPath) return errBadArgument;
  SPictureInfo info;
  ZFKErr err = WicReadPictureInfo(WidePathOf(fPath, false), info);
  if (!err) err = ImageInfoToXML(info, mInfoText) == 0 ? errNoErr : errFailed;
  if (err) mInfoText.Clear();
  return err;
}

const char* CImageEngine::GetInfoText(int32) {
  return mInfoText.GetLength() > 0 ? mInfoText.Get() : nullptr;
}

int16 CImageEngine::Composite(const char* const* fArgs) {
  SCompositeArgs args;
  ZFKErr err = ParseCompositeArgs(fArgs, args);
  if (err) return err;
  return WicBlendToJpeg(args.base.path, args.overlay.path, args.percent, args.target.path);
}
