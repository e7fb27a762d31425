#pragma once
// libjpeg's source of a JPEG file, read in blocks, that can leave out the scans of AC
// coefficients of chosen components from a point on: a component decoded at 1/8 scale takes
// each block's DC term only, so a progressive picture's AC scans of it (most of its data and of
// its work, each of them a pass over the whole coefficient buffer) need not be decoded at all.
#include "UZFKTypes.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

class CJpegScanSource {
public:
  // Reads fFile (owned by the caller) for fInfo, whose src it becomes.
  CJpegScanSource(j_decompress_ptr fInfo, FILE* fFile);
  // From here on, scans of AC terms of the component with the id fComponentId are passed over.
  // Called after jpeg_read_header, inside the first scan's data.
  void LeaveOutAcScans(int fComponentId);
  // The scans this filter keeps of the whole of fFile (the same file, opened again and owned by
  // the caller), read from its start: each scan's header (Ns, then Ns pairs of a component id and
  // its tables, Ss, Se, Ah/Al), so that they can be counted before libjpeg decodes any.
  std::vector<std::vector<uint8>> KeptScans(FILE* fFile) const;

private:
  explicit CJpegScanSource(FILE* fFile);
  enum EState { kSegments, kSegmentBytes, kScanData, kSkippedScanData };

  static CJpegScanSource& Of(j_decompress_ptr fInfo) { return *reinterpret_cast<CJpegScanSource*>(fInfo->src); }
  static void Init(j_decompress_ptr) {}
  static boolean Fill(j_decompress_ptr fInfo);
  static void Skip(j_decompress_ptr fInfo, long fBytes);
  static void Term(j_decompress_ptr) {}

  // The next byte of the file, or -1 at its end.
  int Raw();
  bool RawAvailable();
  void Emit(int fByte) { mOut.push_back((uint8)fByte); }
  // One step of the filter: a marker, a run of segment bytes or of scan data.
  bool Step();
  void Marker(int fCode);
  void ScanData(bool fKeep);

  jpeg_source_mgr mMgr;  // first, so that libjpeg's src is this object
  FILE* mFile;
  bool mFiltering = false;
  bool mLeftOut[256] = {};  // by component id
  EState mState = kScanData;
  size_t mSegmentLeft = 0;
  std::vector<uint8> mRaw, mOut;
  size_t mRawAt = 0, mRawEnd = 0;
  std::vector<std::vector<uint8>>* mKept = nullptr;  // where KeptScans gathers the headers
};
