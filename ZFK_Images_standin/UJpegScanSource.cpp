#include "UJpegScanSource.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <jerror.h>
}

namespace {

const size_t kBlock = 64u << 10;
// What one filling hands libjpeg at the least (unless the file ends first).
const size_t kMinHanded = 16u << 10;
const int kStartOfScan = 0xDA;

bool IsRestart(int fCode) { return fCode >= 0xD0 && fCode <= 0xD7; }
// Markers that stand alone, without a length: SOI, EOI, restarts and TEM.
bool StandsAlone(int fCode) { return IsRestart(fCode) || fCode == 0xD8 || fCode == 0xD9 || fCode == 0x01; }

}  // namespace

CJpegScanSource::CJpegScanSource(j_decompress_ptr fInfo, FILE* fFile)
    : mMgr(), mFile(fFile), mRaw(kBlock) {
  mMgr.init_source = Init;
  mMgr.fill_input_buffer = Fill;
  mMgr.skip_input_data = Skip;
  mMgr.resync_to_restart = jpeg_resync_to_restart;
  mMgr.term_source = Term;
  fInfo->src = &mMgr;
}

CJpegScanSource::CJpegScanSource(FILE* fFile) : mMgr(), mFile(fFile), mFiltering(true), mState(kSegments), mRaw(kBlock) {}

std::vector<std::vector<uint8>> CJpegScanSource::KeptScans(FILE* fFile) const {
  std::vector<std::vector<uint8>> kept;
  CJpegScanSource walk(fFile);
  std::copy(std::begin(mLeftOut), std::end(mLeftOut), walk.mLeftOut);
  walk.mKept = &kept;
  while (walk.Step()) walk.mOut.clear();
  return kept;
}

void CJpegScanSource::LeaveOutAcScans(int fComponentId) {
  mLeftOut[fComponentId & 255] = true;
  if (mFiltering) return;
  // What libjpeg has not read yet of the last block goes through the filter again (nothing,
  // when the file has ended and it holds the end marker inserted there).
  const bool inBlock = mMgr.next_input_byte >= mRaw.data() && mMgr.next_input_byte < mRaw.data() + mRawEnd;
  mRawAt = inBlock ? mRawEnd - mMgr.bytes_in_buffer : mRawEnd;
  mMgr.bytes_in_buffer = 0;
  mFiltering = true;
  mState = kScanData;
}

bool CJpegScanSource::RawAvailable() {
  if (mRawAt < mRawEnd) return true;
  mRawAt = 0;
  mRawEnd = fread(mRaw.data(), 1, mRaw.size(), mFile);
  return mRawEnd > 0;
}

int CJpegScanSource::Raw() { return RawAvailable() ? mRaw[mRawAt++] : -1; }

boolean CJpegScanSource::Fill(j_decompress_ptr fInfo) {
  CJpegScanSource& self = Of(fInfo);
  const uint8* data = nullptr;
  size_t size = 0;
  if (!self.mFiltering) {
    if (self.RawAvailable()) {
      data = self.mRaw.data() + self.mRawAt;
      size = self.mRawEnd - self.mRawAt;
      self.mRawAt = self.mRawEnd;
    }
  } else {
    self.mOut.clear();
    while (self.mOut.size() < kMinHanded && self.Step()) {}
    data = self.mOut.data();
    size = self.mOut.size();
  }
  if (size == 0) {
    // A file that ends early ends with the marker libjpeg's own source inserts there.
    static const uint8 kEnd[] = {0xFF, JPEG_EOI};
    WARNMS(fInfo, JWRN_JPEG_EOF);
    data = kEnd;
    size = sizeof kEnd;
  }
  self.mMgr.next_input_byte = data;
  self.mMgr.bytes_in_buffer = size;
  return TRUE;
}

void CJpegScanSource::Skip(j_decompress_ptr fInfo, long fBytes) {
  jpeg_source_mgr& mgr = Of(fInfo).mMgr;
  if (fBytes <= 0) return;
  while ((size_t)fBytes > mgr.bytes_in_buffer) {
    fBytes -= (long)mgr.bytes_in_buffer;
    Fill(fInfo);
  }
  mgr.next_input_byte += fBytes;
  mgr.bytes_in_buffer -= (size_t)fBytes;
}

bool CJpegScanSource::Step() {
  if (!RawAvailable()) return false;
  switch (mState) {
    case kSegmentBytes: {
      const size_t n = std::min(mSegmentLeft, mRawEnd - mRawAt);
      mOut.insert(mOut.end(), &mRaw[mRawAt], &mRaw[mRawAt] + n);
      mRawAt += n;
      if ((mSegmentLeft -= n) == 0) mState = kSegments;
      return true;
    }
    case kScanData: ScanData(true); return true;
    case kSkippedScanData: ScanData(false); return true;
    default: break;
  }
  // Between segments: bytes before a marker are passed on (libjpeg skips them, as it does
  // in any file), fill bytes included.
  const int b = Raw();
  if (b != 0xFF) {
    Emit(b);
    return true;
  }
  int code = Raw();
  while (code == 0xFF) {
    Emit(0xFF);
    code = Raw();
  }
  if (code >= 0) Marker(code);
  return code >= 0;
}

// The entropy-coded data of a scan, up to the next marker (stuffed bytes and restarts belong
// to the data); kept or passed over.
void CJpegScanSource::ScanData(bool fKeep) {
  const uint8* from = &mRaw[mRawAt];
  const void* ff = memchr(from, 0xFF, mRawEnd - mRawAt);
  const size_t run = ff ? (size_t)(static_cast<const uint8*>(ff) - from) : mRawEnd - mRawAt;
  if (fKeep) mOut.insert(mOut.end(), from, from + run);
  mRawAt += run;
  if (!ff) return;
  ++mRawAt;
  int code = Raw();
  while (code == 0xFF) code = Raw();
  if (code < 0) return;
  if (code == 0x00 || IsRestart(code)) {
    if (fKeep) {
      Emit(0xFF);
      Emit(code);
    }
    return;
  }
  mState = kSegments;
  Marker(code);
}

// A marker read: a scan's header decides whether its data is kept; other segments pass.
void CJpegScanSource::Marker(int fCode) {
  if (StandsAlone(fCode)) {
    Emit(0xFF);
    Emit(fCode);
    return;
  }
  const int hi = Raw(), lo = Raw();
  if (hi < 0 || lo < 0) return;
  const size_t length = (size_t)(hi << 8 | lo);
  if (fCode != kStartOfScan) {
    Emit(0xFF);
    Emit(fCode);
    Emit(hi);
    Emit(lo);
    mSegmentLeft = length >= 2 ? length - 2 : 0;
    mState = mSegmentLeft ? kSegmentBytes : kSegments;
    return;
  }
  std::vector<uint8> header;
  for (size_t i = 2; i < length; ++i) {
    const int b = Raw();
    if (b < 0) break;
    header.push_back((uint8)b);
  }
  // Ns, Ns pairs of component and tables, then Ss: a scan of AC terms starts after 0 and has
  // one component (libjpeg refuses it otherwise, so such a scan is kept).
  const size_t ss = header.empty() ? 0 : 1 + 2 * (size_t)header[0];
  const bool keep = ss >= header.size() || header[ss] == 0 || header[0] != 1 || !mLeftOut[header[1]];
  if (keep && mKept) mKept->push_back(header);
  if (keep) {
    const uint8 head[] = {0xFF, (uint8)fCode, (uint8)hi, (uint8)lo};
    mOut.insert(mOut.end(), head, head + sizeof head);
    mOut.insert(mOut.end(), header.begin(), header.end());
  }
  mState = keep ? kScanData : kSkippedScanData;
}
