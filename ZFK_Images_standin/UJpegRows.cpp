#include "UJpegRows.h"

#include "UFileBytes.h"
#include "UJpegScanSource.h"
#include "UPictureInfo.h"
#include "UZFKObject.h"

#include <io.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

// What libjpeg needs besides the coefficients: its row buffers and tables.
const uint64 kRowAllowance = 16u << 20;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the operation that called into the library. Warnings (a cut file, say) are not shown; the
// rows then end in gray, as with every other reader (but see OnMessage).
struct SJpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void JumpOnError(j_common_ptr fInfo) { longjmp(reinterpret_cast<SJpegError*>(fInfo->err)->jump, 1); }

// Whether libjpeg keeps the whole picture's coefficients, walking them once per scan.
bool HasSeveralScans(const jpeg_decompress_struct& fInfo) {
  return fInfo.progressive_mode || fInfo.comps_in_scan < fInfo.num_components;
}

// A scan whose data runs into a marker before its last row of blocks: another segment (a forged
// or broken scan), or the file's end inside the first row of the first scan (nothing of the
// picture would show). Past that point libjpeg decodes nothing of the scan yet still walks the
// whole coefficient buffer, and again for the output, so a picture of several scans fails there
// and then (ten bytes an empty scan cost a pass over every block). A file that ends later still
// gives what it holds, and a scan a few bits short at its end is read as libjpeg reads it.
bool CutShort(const jpeg_decompress_struct& fInfo) {
  if (fInfo.input_iMCU_row + 1 >= fInfo.total_iMCU_rows) return false;
  return fInfo.unread_marker != JPEG_EOI || (fInfo.input_scan_number == 1 && fInfo.input_iMCU_row == 0);
}

void OnMessage(j_common_ptr fInfo, int fLevel) {
  const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(fInfo);
  if (fLevel < 0 && fInfo->err->msg_code == JWRN_HIT_MARKER && HasSeveralScans(*info) && CutShort(*info))
    JumpOnError(fInfo);
}

// Each scan libjpeg decodes is a pass over every block of its components, however few bytes of
// the file it takes: a picture may have at most kMaxJpegScans of them, and its scans together at
// most this many block passes, a base and 32 a byte of the file (a real scan of DC terms takes at
// least a bit a block; one of AC terms a few bytes for a run of empty blocks).
const int kMaxJpegScans = 100;
uint64 ScanBlockLimit(uint64 fFileSize) { return ((uint64)16 << 20) + 32 * fFileSize; }

// libjpeg asks this before each row of blocks it reads: a new scan's blocks are counted before
// its pass begins, and past either bound the picture fails.
struct SScanBudget {
  jpeg_progress_mgr mgr;
  uint64 limit;
  uint64 spent;
  int counted;
};

uint64 ScanBlocks(const jpeg_decompress_struct& fInfo) {
  uint64 blocks = 0;
  for (int c = 0; c < fInfo.comps_in_scan; ++c)
    blocks += (uint64)fInfo.cur_comp_info[c]->width_in_blocks * fInfo.cur_comp_info[c]->height_in_blocks;
  return blocks;
}

void CountScan(j_common_ptr fInfo) {
  const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(fInfo);
  SScanBudget& budget = *reinterpret_cast<SScanBudget*>(fInfo->progress);
  if (info->input_scan_number == budget.counted) return;
  budget.counted = info->input_scan_number;
  budget.spent += ScanBlocks(*info);
  if (budget.counted > kMaxJpegScans || budget.spent > budget.limit) JumpOnError(fInfo);
}

// The largest reduction 1/8, 1/4, 1/2 that keeps at least the wanted size (0: full size).
unsigned ScaleDenominator(uint32 fW, uint32 fH, uint32 fMinW, uint32 fMinH) {
  if (fMinW == 0 || fMinH == 0) return 1;
  for (unsigned d : {8u, 4u, 2u})
    if ((fW + d - 1) / d >= fMinW && (fH + d - 1) / d >= fMinH) return d;
  return 1;
}

class CJpegRows : public CPixelRows {
public:
  CJpegRows() {
    mInfo.err = jpeg_std_error(&mError.mgr);
    mError.mgr.error_exit = JumpOnError;
    mError.mgr.emit_message = OnMessage;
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
    // Beyond this libjpeg keeps the coefficients packed (jmempacked.c).
    mInfo.mem->max_memory_to_use = (long)(kJpegMemory + kRowAllowance);
    mSource.reset(new CJpegScanSource(&mInfo, mFile));
    jpeg_read_header(&mInfo, TRUE);
    mInfo.scale_num = 1;
    mInfo.scale_denom = ScaleDenominator(mInfo.image_width, mInfo.image_height, fMinW, fMinH);
    LeaveOutUnusedScans();
    LimitScans();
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

  void LimitScans() {
    mScanBudget.limit = ScanBlockLimit((uint64)_filelengthi64(_fileno(mFile)));
    mScanBudget.mgr.progress_monitor = CountScan;
    mInfo.progress = &mScanBudget.mgr;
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
  SScanBudget mScanBudget = {};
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
