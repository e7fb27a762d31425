#include "UJpegRows.h"

#include "JpegBounds.h"
#include "UFileBytes.h"
#include "UJpegScanSource.h"
#include "UPictureInfo.h"
#include "UZFKObject.h"

#include <io.h>

#include <memory>
#include <vector>

namespace {

class CJpegRows : public CPixelRows {
public:
  CJpegRows() {
    UseJpegErrors((j_common_ptr)&mInfo, mError);
  }
  ~CJpegRows() override {
    if (mCreated) jpeg_destroy_decompress(&mInfo);
    if (mFile) fclose(mFile);
  }

  ZFKErr Open(const std::wstring& fPath, uint32 fMinW, uint32 fMinH) {
    mFile = _wfopen(FileApiPath(fPath).c_str(), L"rb");
    if (!mFile) return errFileNotFound;
    if (setjmp(mError.jump)) return errFailed;
    jpeg_create_decompress(&mInfo);
    mCreated = true;
    BoundJpegDecoder(mInfo, mScanBudget, (uint64)_filelengthi64(_fileno(mFile)));
    mSource.reset(new CJpegScanSource(&mInfo, mFile));
    jpeg_read_header(&mInfo, TRUE);
    mInfo.scale_num = 1;
    mInfo.scale_denom = JpegScaleDenominator(mInfo.image_width, mInfo.image_height, fMinW, fMinH);
    LeaveOutUnusedScans();
    if (!ScansFit(fPath)) return errFailed;
    mCmyk = mInfo.num_components == 4;
    // Adobe-marked CMYK stores 255 - ink; YCCK comes back as such CMYK too.
    mInverted = mCmyk && mInfo.saw_Adobe_marker;
    mInfo.out_color_space = mCmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&mInfo);
    if (mCmyk) mCmykRow.resize((size_t)mInfo.output_width * 4);
    return 0;
  }

  // A component decoded at 1/8 scale takes a block's DC term alone: a progressive picture's AC
  // scans of it are not read, and nothing is guessed for the AC terms they would have brought.
  // (libjpeg may decode subsampled colour at a larger scale than the picture, from AC terms.)
  void LeaveOutUnusedScans() {
    if (!mInfo.progressive_mode || mInfo.scale_denom != 8) return;
    jpeg_calc_output_dimensions(&mInfo);
    for (int c = 0; c < mInfo.num_components; ++c)
      if (mInfo.comp_info[c].DCT_scaled_size == 1) mSource->LeaveOutAcScans(mInfo.comp_info[c].component_id);
    mInfo.do_block_smoothing = FALSE;
  }

  // A picture of several scans has them counted before any is decoded: one beyond the bounds
  // fails at once, not after decoding its first hundred scans.
  bool ScansFit(const std::wstring& fPath) {
    if (!JpegHasSeveralScans(mInfo)) return true;
    FILE* again = _wfopen(FileApiPath(fPath).c_str(), L"rb");
    if (!again) return false;
    const bool fits = JpegScansFit(mInfo, mSource->KeptScans(again), (uint64)_filelengthi64(_fileno(mFile)));
    fclose(again);
    return fits;
  }

  uint32 Width() const override { return mInfo.output_width; }
  uint32 Height() const override { return mInfo.output_height; }

  ZFKErr SendTo(CRowSink& fSink) override {
    if (setjmp(mError.jump)) return errFailed;
    const uint32 w = mInfo.output_width;
    mRow.resize((size_t)w * 4);
    for (uint32 y = 0; y < mInfo.output_height; ++y) {
      JSAMPROW row = mCmyk ? mCmykRow.data() : mRow.data();
      if (jpeg_read_scanlines(&mInfo, &row, 1) != 1) return errFailed;
      if (mCmyk)
        for (uint32 x = 0; x < w; ++x) CmykToBgra(&mCmykRow[x * 4], mInverted, &mRow[x * 4]);
      fSink.Put(y, 0, 1, w, mRow.data());
    }
    return 0;
  }

private:
  jpeg_decompress_struct mInfo = {};
  SJpegError mError = {};
  FILE* mFile = nullptr;
  std::unique_ptr<CJpegScanSource> mSource;
  SJpegScanBudget mScanBudget = {};
  bool mCreated = false;
  bool mCmyk = false;
  bool mInverted = false;
  std::vector<uint8> mCmykRow, mRow;
};

}  // namespace

std::unique_ptr<CPixelRows> OpenJpegRows(const std::wstring& fPath, uint32 fMinWidth, uint32 fMinHeight,
                                         ZFKErr& fErr) {
  std::unique_ptr<CJpegRows> rows(new CJpegRows());
  fErr = rows->Open(fPath, fMinWidth, fMinHeight);
  if (fErr) rows.reset();
  return rows;
}
