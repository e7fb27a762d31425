#include "JpegBounds.h"

#include "PictureBounds.h"

#include <algorithm>

extern "C" {
#include <jerror.h>
}

namespace {

// What libjpeg needs besides the coefficients: its row buffers and tables.
const uint64_t kRowAllowance = 16u << 20;

void JumpOnError(j_common_ptr fInfo) { longjmp(reinterpret_cast<SJpegError*>(fInfo->err)->jump, 1); }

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

// Only a decoder hits a marker inside scan data.
void OnMessage(j_common_ptr fInfo, int fLevel) {
  if (fLevel >= 0 || !fInfo->is_decompressor || fInfo->err->msg_code != JWRN_HIT_MARKER) return;
  const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(fInfo);
  if (JpegHasSeveralScans(*info) && CutShort(*info)) JumpOnError(fInfo);
}

// Each scan libjpeg decodes is a pass over every block of its components, however few bytes of
// the file it takes: a picture may have at most kMaxJpegScans of them, and its scans together at
// most this many block passes, a base and 32 a byte of the file (a real scan of DC terms takes at
// least a bit a block; one of AC terms a few bytes for a run of empty blocks).
const int kMaxJpegScans = 100;
uint64_t ScanBlockLimit(uint64_t fFileSize) { return ((uint64_t)16 << 20) + 32 * fFileSize; }

// The blocks of the component of id fId; 0 for none.
uint64_t ComponentBlocks(const jpeg_decompress_struct& fInfo, int fId) {
  for (int c = 0; c < fInfo.num_components; ++c)
    if (fInfo.comp_info[c].component_id == fId)
      return (uint64_t)fInfo.comp_info[c].width_in_blocks * fInfo.comp_info[c].height_in_blocks;
  return 0;
}

uint64_t ScanBlocks(const jpeg_decompress_struct& fInfo) {
  uint64_t blocks = 0;
  for (int c = 0; c < fInfo.comps_in_scan; ++c)
    blocks += (uint64_t)fInfo.cur_comp_info[c]->width_in_blocks * fInfo.cur_comp_info[c]->height_in_blocks;
  return blocks;
}

void CountScan(j_common_ptr fInfo) {
  const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(fInfo);
  SJpegScanBudget& budget = *reinterpret_cast<SJpegScanBudget*>(fInfo->progress);
  if (info->input_scan_number == budget.counted) return;
  budget.counted = info->input_scan_number;
  budget.spent += ScanBlocks(*info);
  if (budget.counted > kMaxJpegScans || budget.spent > budget.limit) JumpOnError(fInfo);
}

uint64_t RoundUp(uint64_t fN, uint64_t fTo) { return fTo ? (fN + fTo - 1) / fTo * fTo : fN; }

// The coefficient buffer of a picture of several scans: every component's blocks, padded to
// whole MCUs, 64 coefficients of 2 bytes each.
uint64_t CoefficientBytes(const jpeg_decompress_struct& fInfo) {
  uint64_t bytes = 0;
  for (int c = 0; c < fInfo.num_components; ++c) {
    const jpeg_component_info& comp = fInfo.comp_info[c];
    bytes += RoundUp(comp.width_in_blocks, comp.h_samp_factor) * RoundUp(comp.height_in_blocks, comp.v_samp_factor) * 128;
  }
  return bytes;
}

}  // namespace

bool JpegHasSeveralScans(const jpeg_decompress_struct& fInfo) {
  return fInfo.progressive_mode || fInfo.comps_in_scan < fInfo.num_components;
}

bool JpegScansFit(const jpeg_decompress_struct& fInfo, const std::vector<std::vector<uint8_t>>& fScans, uint64_t fFileSize) {
  if (fScans.size() > (size_t)kMaxJpegScans) return false;
  uint64_t blocks = 0;
  for (const std::vector<uint8_t>& scan : fScans)
    for (size_t i = 0; !scan.empty() && i < scan[0] && 1 + 2 * i < scan.size(); ++i) blocks += ComponentBlocks(fInfo, scan[1 + 2 * i]);
  return blocks <= ScanBlockLimit(fFileSize);
}

void UseJpegErrors(j_common_ptr fInfo, SJpegError& fError) {
  fInfo->err = jpeg_std_error(&fError.mgr);
  fError.mgr.error_exit = JumpOnError;
  fError.mgr.emit_message = OnMessage;
}

void BoundJpegDecoder(jpeg_decompress_struct& fInfo, SJpegScanBudget& fBudget, uint64_t fFileSize) {
  // Beyond this libjpeg keeps the coefficients packed (jmempacked.c).
  fInfo.mem->max_memory_to_use = (long)(kJpegMemory + kRowAllowance);
  fBudget = {};
  fBudget.limit = ScanBlockLimit(fFileSize);
  fBudget.mgr.progress_monitor = CountScan;
  fInfo.progress = &fBudget.mgr;
}

bool JpegHeaderFits(const jpeg_decompress_struct& fInfo, uint64_t fFileSize) {
  if (fInfo.image_width == 0 || fInfo.image_height == 0 || fInfo.image_width > kMaxJpegSide ||
      fInfo.image_height > kMaxJpegSide)
    return false;
  return !JpegHasSeveralScans(fInfo) || CoefficientBytes(fInfo) <= JpegCoefficientLimit(fFileSize);
}

unsigned JpegScaleDenominator(uint32_t fW, uint32_t fH, uint32_t fMinW, uint32_t fMinH) {
  if (fMinW == 0 || fMinH == 0) return 1;
  for (unsigned d : {8u, 4u, 2u})
    if ((fW + d - 1) / d >= fMinW && (fH + d - 1) / d >= fMinH) return d;
  return 1;
}
