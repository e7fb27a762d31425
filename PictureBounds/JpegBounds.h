#pragma once
// libjpeg held to the picture bounds: fatal errors jump back to the caller, a scan cut short
// fails a picture of several scans, the memory kept is bounded and so are the scans decoded.
// The image module's rows and the stand-in program's proxies both decode through these.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps to `jump`,
// which the caller sets with setjmp around every call into the library. Warnings (a cut file,
// say) are not shown, but for a scan cut short of a picture of several scans (see JpegBounds.cpp).
struct SJpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
// Makes fError the error manager of a decoder or an encoder.
void UseJpegErrors(j_common_ptr fInfo, SJpegError& fError);

// libjpeg asks this before each row of blocks it reads: a new scan's blocks are counted before
// its pass begins, and past either bound the picture fails.
struct SJpegScanBudget {
  jpeg_progress_mgr mgr;
  uint64_t limit;
  uint64_t spent;
  int counted;
};
// After jpeg_create_decompress: the memory libjpeg keeps as it is (beyond it, packed) and the
// scans of a file of fFileSize bytes that it may decode. fBudget lives as long as fInfo.
void BoundJpegDecoder(jpeg_decompress_struct& fInfo, SJpegScanBudget& fBudget, uint64_t fFileSize);

// After jpeg_read_header: whether the picture is one to decode within the bounds: its sides, and
// for a picture of several scans the coefficients kept for the whole of it.
bool JpegHeaderFits(const jpeg_decompress_struct& fInfo, uint64_t fFileSize);

// Whether libjpeg keeps the whole picture's coefficients, walking them once per scan.
bool JpegHasSeveralScans(const jpeg_decompress_struct& fInfo);
// After jpeg_read_header: whether the scans to decode, each given by its header (the body of its
// SOS segment: Ns, Ns pairs of a component id and its tables, Ss, Se, Ah/Al), keep within the
// scan bounds, so that a picture beyond them is refused before any is decoded.
bool JpegScansFit(const jpeg_decompress_struct& fInfo, const std::vector<std::vector<uint8_t>>& fScans, uint64_t fFileSize);

// The largest reduction 1/8, 1/4, 1/2 that keeps at least the wanted size (0: full size).
unsigned JpegScaleDenominator(uint32_t fW, uint32_t fH, uint32_t fMinW, uint32_t fMinH);
