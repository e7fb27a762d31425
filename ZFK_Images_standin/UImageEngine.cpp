/*
 * Runs the image module's operations and answers each with an error code. Convert and Composite
 * parse their argument vector and pass the paths on to the picture functions. ReadInfo leaves its
 * result as XML in mInfoText, which GetInfoText hands out, so ReadInfo has to come first. The work
 * of all three goes through Guarded.
 */
#include "UImageEngine.h"

#include "UB_LLArray.h"
#include "UImageArgs.h"
#include "UPictureFiles.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

void AddDecimal(CB_LLArray& fTree, int32 fID, double fValue, int fDecimals) {
  char text[64];
  // The value is stored as text with fixed decimals: 210 with two of them becomes "210.00".
  snprintf(text, sizeof text, "%.*f", fDecimals, fValue);
  fTree.AddCStringItem(fID, text);
}

// Runs one operation of the engine: an allocation that fails anywhere inside it (a huge
// picture, a damaged file) is an error code here, never an exception into the host.
template <class Op> int16 Guarded(Op fOp) {
  try {
    return fOp();
  } catch (const std::bad_alloc&) {
    return errNewFailed;
  } catch (...) {
    return errFailed;
  }
}

}  // namespace

ZFKErr ImageInfoToXML(const SPictureInfo& fInfo, CString& fXML) {
  CB_LLArray tree;
  tree.AddInt32(kImgInfoWidth, fInfo.width);
  tree.AddInt32(kImgInfoHeight, fInfo.height);
  // std::round takes halves away from zero, so 72.5 is stored as "73" however the formatting
  // treats halves.
  AddDecimal(tree, kImgInfoResolution, std::round(fInfo.dpiX), 0);
  tree.AddInt32(kImgInfoColourModel, fInfo.colourModel);
  tree.AddInt32(kImgInfoFormat, fInfo.format);
  AddDecimal(tree, kImgInfoWidthMM, fInfo.widthMM, 2);
  AddDecimal(tree, kImgInfoHeightMM, fInfo.heightMM, 2);
  tree.AddInt32(kImgInfoHasPreview, fInfo.hasPreview ? 1 : 0);
  return tree.ToXMLString(fXML);
}

CImageEngine& ImageEngineOfModule() {
  // Built on the first call; later calls share this object and so its mInfoText.
  static CImageEngine engine;
  return engine;
}

void CImageEngine::Release() {}

int16 CImageEngine::Convert(const char* const* fArgs) {
  return Guarded([&]() -> int16 {
    SConvertArgs args;
    ZFKErr err = ParseConvertArgs(fArgs, args);
    if (err) return err;
    return WritePreviewBmp(args.source.path, args.size, args.target.path);
  });
}

int16 CImageEngine::ReadInfo(const char* fPath) {
  // Cleared before the argument check, so that a refused call does not leave the previous
  // picture's text.
  mInfoText.Clear();
  if (!fPath || !*fPath) return errBadArgument;
  int16 err = Guarded([&]() -> int16 {
    SPictureInfo info;
    ZFKErr e = ReadPictureInfo(PlainPathOf(fPath), info);
    if (!e) e = ImageInfoToXML(info, mInfoText) == 0 ? errNoErr : errFailed;
    return e;
  });
  // A failure while the XML is being written could leave part of it behind.
  if (err) mInfoText.Clear();
  return err;
}

const char* CImageEngine::GetInfoText(int32) {
  // The next ReadInfo clears this text, so a caller has to be done with the pointer by then.
  return mInfoText.GetLength() > 0 ? mInfoText.Get() : nullptr;
}

int16 CImageEngine::Composite(const char* const* fArgs) {
  return Guarded([&]() -> int16 {
    SCompositeArgs args;
    ZFKErr err = ParseCompositeArgs(fArgs, args);
    if (err) return err;
    return BlendToJpeg(args.base.path, args.overlay.path, args.percent, args.target.path);
  });
}
