#include "URasterHeaders.h"

#include "UGifFrame.h"
#include "UPngFirstRow.h"
#include "UTiffDirectory.h"
#include "UZFKObject.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {


// The most a compressed stream can expand: a header that claims more pixel data than its
// file could hold at this ratio is damaged (a few hundred bytes must not make the decoder
// fill gigabytes).
const uint64 kRatioPackBits = 64;    // 2 bytes for a run of 128
const uint64 kRatioDeflate = 1032;   // deflate's own limit
const uint64 kRatioLzw = 4096;       // a 12-bit code for a string of up to 4096 bytes
const uint64 kRatioRunLength = 128;  // BMP: 2 bytes for a run of 255 pixels

bool DataFits(uint64 fClaimedBytes, uint64 fFileSize, uint64 fRatio) {
  return fClaimedBytes / fRatio <= fFileSize;
}

// Bytes of w x h samples of the given bits per pixel, rows padded to `align` bytes.
uint64 RowBytes(uint64 fW, uint64 fBitsPerPixel, uint64 fAlign) {
  return (fW * fBitsPerPixel + 8 * fAlign - 1) / (8 * fAlign) * fAlign;
}

bool StartsWith(const std::string& fB, const char* fMagic, size_t fN) {
  return fB.size() >= fN && memcmp(fB.data(), fMagic, fN) == 0;
}

// A palette of (r, g, b) entries spaced `step` bytes apart, in the given channel order.
bool PaletteIsGray(const std::string& fPal, size_t fEntries, size_t fStep, size_t fR, size_t fG, size_t fB) {
  if (fEntries == 0 || fPal.size() < fEntries * fStep) return false;
  for (size_t i = 0; i < fEntries; ++i) {
    const char* e = fPal.data() + i * fStep;
    if (e[fR] != e[fG] || e[fG] != e[fB]) return false;
  }
  return true;
}

double DpiOfUnit(double fValue, uint64 fUnit) {
  if (fValue <= 0) return 0;
  if (fUnit == 2) return fValue;         // inch
  if (fUnit == 3) return fValue * 2.54;  // centimetre
  return 0;                            // no unit: an aspect ratio only
}

// ---- JPEG ----

struct SJpegResolutions {
  double jfifX = 0, jfifY = 0, exifX = 0, exifY = 0, psX = 0, psY = 0;
};

void ReadJfif(const std::string& fD, SJpegResolutions& fR) {
  if (fD.size() < 12 || fD.compare(0, 5, std::string("JFIF\0", 5)) != 0) return;
  uint8 units = (uint8)fD[7];
  double x = BytesBE(fD, 8, 2), y = BytesBE(fD, 10, 2);
  if (units == 1) { fR.jfifX = x; fR.jfifY = y; }
  if (units == 2) { fR.jfifX = x * 2.54; fR.jfifY = y * 2.54; }
}

void ReadExif(const std::string& fD, SJpegResolutions& fR) {
  if (fD.size() < 14 || fD.compare(0, 6, std::string("Exif\0\0", 6)) != 0) return;
  std::string tiff = fD.substr(6);
  CMemoryBytes src(tiff);
  CTiffDirectory ifd0;
  if (!ifd0.ReadFirst(src, 0)) return;
  uint64 unit = ifd0.Number(296, 2);
  fR.exifX = DpiOfUnit(ifd0.Rational(282), unit);
  fR.exifY = DpiOfUnit(ifd0.Rational(283), unit);
}

void ReadImageResourceBlock(const std::string& fD, SJpegResolutions& fR) {
  static const std::string kTag("Photoshop 3.0\0", 14);  // the block's marker, as files carry it
  if (fD.compare(0, kTag.size(), kTag) != 0) return;
  ResolutionOfImageResources(fD.substr(kTag.size()), fR.psX, fR.psY);
}

// Frame kinds libjpeg decodes here: baseline, extended and progressive, Huffman or arithmetic.
bool DecodableFrame(uint8 fMarker) {
  return fMarker == 0xC0 || fMarker == 0xC1 || fMarker == 0xC2 || fMarker == 0xC9 || fMarker == 0xCA;
}

// Markers before the frame that libjpeg reads or skips; any other (a reserved 0xC8 or 0xF0
// segment, say) makes it stop.
bool DecoderPassesMarker(uint8 fMarker) {
  return (fMarker >= 0xE0 && fMarker <= 0xEF) || fMarker == 0xFE || fMarker == 0xDB || fMarker == 0xC4 ||
         fMarker == 0xCC || fMarker == 0xDD || fMarker == 0xDC;
}

// The coefficient buffer a progressive frame needs: every component's blocks, padded to whole
// MCUs, 64 coefficients of 2 bytes each.
uint64 CoefficientBytes(const std::string& fD, uint64 fW, uint64 fH) {
  const size_t components = (uint8)fD[5];
  if (fD.size() < 6 + 3 * components) return UINT64_MAX;
  uint64 hMax = 1, vMax = 1;
  for (size_t i = 0; i < components; ++i) {
    hMax = std::max<uint64>(hMax, (uint8)fD[7 + 3 * i] >> 4);
    vMax = std::max<uint64>(vMax, (uint8)fD[7 + 3 * i] & 15);
  }
  uint64 bytes = 0;
  for (size_t i = 0; i < components; ++i) {
    const uint64 hs = std::max(1, (uint8)fD[7 + 3 * i] >> 4), vs = std::max(1, (uint8)fD[7 + 3 * i] & 15);
    const uint64 mcuX = (fW + 8 * hMax - 1) / (8 * hMax), mcuY = (fH + 8 * vMax - 1) / (8 * vMax);
    bytes += mcuX * hs * mcuY * vs * 128;
  }
  return bytes;
}

ZFKErr JpegFrame(const std::string& fD, uint8 fMarker, const SJpegResolutions& fR, uint64 fFileSize,
                 SPictureInfo& fInfo) {
  if (fD.size() < 6) return errEndOfFile;
  const uint8 precision = (uint8)fD[0], components = (uint8)fD[5];
  fInfo.height = (int32)BytesBE(fD, 1, 2);
  fInfo.width = (int32)BytesBE(fD, 3, 2);
  // A height given only after the data (DNL) is not supported by any decoder here.
  if (fInfo.width <= 0 || fInfo.height <= 0) return errEndOfFile;
  fInfo.format = kPicFmtJPG;
  fInfo.colourModel = components == 1 ? kPicModelGray : components == 3 ? kPicModelRGB
                   : components == 4 ? kPicModelCMYK : kPicModelOther;
  const bool progressive = fMarker == 0xC2 || fMarker == 0xCA;
  fInfo.hasPreview = precision == 8 && DecodableFrame(fMarker) && fInfo.colourModel != kPicModelOther &&
                    (uint32)fInfo.width <= kMaxJpegSide && (uint32)fInfo.height <= kMaxJpegSide &&
                    (!progressive || CoefficientBytes(fD, fInfo.width, fInfo.height) <= JpegCoefficientLimit(fFileSize));
  if (fR.jfifX >= kMinStatedDpi && fR.jfifY >= kMinStatedDpi) SetRasterResolution(fInfo, fR.jfifX, fR.jfifY);
  else if (fR.exifX >= kMinStatedDpi && fR.exifY >= kMinStatedDpi) SetRasterResolution(fInfo, fR.exifX, fR.exifY);
  else SetRasterResolution(fInfo, fR.psX, fR.psY);
  return 0;
}

// The next marker at or after `at` as libjpeg finds it: bytes that are no marker (data after
// a segment whose length is off, say) are skipped, fill bytes too. Reads in blocks; the end
// of the file when there is none.
uint64 NextMarker(const CByteSource& fSrc, uint64 fAt) {
  const uint32 kBlock = 64 * 1024;
  bool afterFF = false;
  for (; fAt < fSrc.Size();) {
    const std::string b = fSrc.Read(fAt, kBlock);
    if (b.empty()) break;
    for (size_t i = 0; i < b.size(); ++i) {
      const uint8 c = (uint8)b[i];
      if (afterFF && c != 0x00 && c != 0xFF) return fAt + i - 1;
      afterFF = c == 0xFF;
    }
    fAt += b.size();
  }
  return fSrc.Size();
}

// ---- PNG ----

// The chunks before the image data, and whether the data gives the first row: a damaged length,
// an end before any data, a palette picture without its palette or data that fails first leaves
// no preview, as libpng fails on each.
ZFKErr PngChunks(const CByteSource& fSrc, SPictureInfo& fInfo, uint8 fColourType, uint64 fFirstRowBytes) {
  double dpiX = 0, dpiY = 0;
  bool grayPalette = false, palette = fColourType != 3;
  uint64 at = 8;
  fInfo.hasPreview = false;
  while (at + 8 <= fSrc.Size()) {
    std::string h = fSrc.Read(at, 8);
    uint32 length = BytesBE(h, 0, 4);
    std::string type = h.substr(4, 4);
    // Rows wider than the decoders take get no preview anyway: their data is not inflated.
    if (type == "IDAT")
      fInfo.hasPreview =
          palette && fFirstRowBytes <= kMaxDecodeWidth * 8 + 1 && PngFirstRowInflates(fSrc, at, fFirstRowBytes);
    if (length > 0x7fffffffu || type == "IDAT" || type == "IEND") break;
    if (type == "pHYs" && length >= 9) {
      std::string d = fSrc.Read(at + 8, 9);
      if ((uint8)d[8] == 1) {
        dpiX = BytesBE(d, 0, 4) * 0.0254;
        dpiY = BytesBE(d, 4, 4) * 0.0254;
      }
    }
    palette = palette || type == "PLTE";
    if (type == "PLTE" && length >= 3 && length <= 768)
      grayPalette = PaletteIsGray(fSrc.Read(at + 8, length), length / 3, 3, 0, 1, 2);
    at += 12 + (uint64)length;
  }
  if (fColourType == 3) fInfo.colourModel = grayPalette ? kPicModelGray : kPicModelRGB;
  SetRasterResolution(fInfo, dpiX, dpiY);
  return 0;
}

bool PngDepthFits(uint8 fColourType, uint8 fDepth) {
  switch (fColourType) {
    case 0: return fDepth == 1 || fDepth == 2 || fDepth == 4 || fDepth == 8 || fDepth == 16;
    case 3: return fDepth == 1 || fDepth == 2 || fDepth == 4 || fDepth == 8;
    case 2: case 4: case 6: return fDepth == 8 || fDepth == 16;
    default: return false;
  }
}

// ---- BMP ----

bool BmpCompressionFits(uint32 fCompression, uint32 fBits) {
  switch (fCompression) {
    case 0: return fBits == 1 || fBits == 4 || fBits == 8 || fBits == 16 || fBits == 24 || fBits == 32;
    case 1: return fBits == 8;   // RLE8
    case 2: return fBits == 4;   // RLE4
    case 3: return fBits == 16 || fBits == 32;  // bit fields
    default: return false;      // embedded JPEG or PNG
  }
}

// ---- TIFF ----

enum : uint16 {
  kTagWidth = 256, kTagHeight = 257, kTagBits = 258, kTagCompression = 259, kTagPhotometric = 262,
  kTagSamples = 277, kTagXRes = 282, kTagYRes = 283, kTagPlanar = 284, kTagResUnit = 296,
  kTagTileWidth = 322, kTagTileLength = 323, kTagInkSet = 332, kTagExtraSamples = 338, kTagSampleFormat = 339
};

// Palette pictures count as RGB, as their colour map states; YCbCr holds an RGB picture.
int32 TiffModel(const CTiffDirectory& fD, uint64 fPhotometric, uint64 fSamples) {
  switch (fPhotometric) {
    case 0: case 1: return kPicModelGray;
    case 2: case 3: case 6: return kPicModelRGB;
    case 5: return fSamples >= 4 && fD.Number(kTagInkSet, 1) == 1 ? kPicModelCMYK : kPicModelOther;
    default: return kPicModelOther;  // Lab, LogLuv and the rest
  }
}

// What the TIFF reader decodes (the rest gets no preview): uncompressed, LZW, Deflate or
// PackBits strips or tiles of unsigned samples, chunky, in gray, palette, RGB or CMYK.
bool TiffDecodable(const CTiffDirectory& fD, uint64 fW, uint64 fH, uint64 fPhotometric, uint64 fSamples,
                   uint64 fBits) {
  uint64 compression = fD.Number(kTagCompression, 1);
  if (fD.BigTiff() || fD.Number(kTagSampleFormat, 1) != 1) return false;
  if (compression != 1 && compression != 5 && compression != 8 && compression != 32946 && compression != 32773)
    return false;
  if (fSamples > 1 && fD.Number(kTagPlanar, 1) != 1) return false;
  std::vector<uint32> allBits = fD.Numbers(kTagBits, 16);
  for (uint32 b : allBits)
    if (b != fBits) return false;
  const uint64 extra = fD.Numbers(kTagExtraSamples, 16).size();
  if ((fD.Has(kTagTileWidth) || fD.Has(kTagTileLength)) &&
      !TiffTileFits(fD.Number(kTagTileWidth, 0), fD.Number(kTagTileLength, 0), fW, fH, fSamples, fBits))
    return false;
  switch (fPhotometric) {
    case 0: case 1: return (fBits == 1 || fBits == 4 || fBits == 8 || fBits == 16) && fSamples == 1 + extra && extra <= 1;
    case 3: return (fBits == 1 || fBits == 4 || fBits == 8) && fSamples == 1;
    case 2: return (fBits == 8 || fBits == 16) && (fSamples == 3 || fSamples == 4) && fSamples == 3 + extra;
    case 5: return (fBits == 8 || fBits == 16) && fSamples == 4 && fD.Number(kTagInkSet, 1) == 1;
    default: return false;
  }
}

// Whether the file can hold the samples the directory claims, at the most its compression
// expands (compressions decoded nowhere here are not checked).
bool TiffDataFits(const CTiffDirectory& fD, uint64 fFileSize, uint64 fW, uint64 fH, uint64 fSamples, uint64 fBits) {
  uint64 ratio = 0;
  switch (fD.Number(kTagCompression, 1)) {
    case 1: ratio = 1; break;
    case 32773: ratio = kRatioPackBits; break;
    case 5: ratio = kRatioLzw; break;
    case 8: case 32946: ratio = kRatioDeflate; break;
    default: return true;
  }
  if (fSamples == 0 || fSamples > 64 || fBits == 0 || fBits > 64) return false;
  return DataFits(RowBytes(fW, fSamples * fBits, 1) * fH, fFileSize, ratio);
}

}  // namespace

void SetRasterResolution(SPictureInfo& fInfo, double fDpiX, double fDpiY) {
  // Under the floor a resolution is an aspect ratio or a field left unset (1 dpi, 1/65536 dpi),
  // not a density: taken as not stated.
  const bool stated = fDpiX >= kMinStatedDpi && fDpiY >= kMinStatedDpi;
  fInfo.dpiX = stated ? fDpiX : kDefaultDpi;
  fInfo.dpiY = stated ? fDpiY : kDefaultDpi;
  fInfo.widthMM = fInfo.width / fInfo.dpiX * 25.4;
  fInfo.heightMM = fInfo.height / fInfo.dpiY * 25.4;
}

bool ResolutionOfImageResources(const std::string& fB, double& fDpiX, double& fDpiY) {
  size_t at = 0;
  while (at + 12 <= fB.size() && fB.compare(at, 4, "8BIM") == 0) {
    uint32 id = BytesBE(fB, at + 4, 2);
    size_t name = 1 + (uint8)fB[at + 6];
    size_t dataAt = at + 6 + name + (name & 1);
    uint32 size = BytesBE(fB, dataAt, 4);
    dataAt += 4;
    if (dataAt > fB.size()) break;
    if (id == 0x03ED && size >= 16 && dataAt + 16 <= fB.size()) {
      // 16.16 fixed-point pixels per inch, horizontal then vertical; a unit of 2 means per cm.
      double h = BytesBE(fB, dataAt, 4) / 65536.0, v = BytesBE(fB, dataAt + 8, 4) / 65536.0;
      if (BytesBE(fB, dataAt + 4, 2) == 2) h *= 2.54;
      if (BytesBE(fB, dataAt + 12, 2) == 2) v *= 2.54;
      if (h <= 0 || v <= 0) return false;
      fDpiX = h;
      fDpiY = v;
      return true;
    }
    at = dataAt + size + (size & 1);
  }
  return false;
}

ZFKErr ParseJpegHeader(const CByteSource& fSrc, SPictureInfo& fInfo) {
  if (!StartsWith(fSrc.Read(0, 2), "\xFF\xD8", 2)) return kErrUnknownHeader;
  SJpegResolutions res;
  bool decoderStops = false;
  // Every step moves on by two bytes at least: the walk ends with the file.
  for (uint64 at = 2;;) {
    std::string m = fSrc.Read(at, 4);
    if (m.size() >= 2 && ((uint8)m[0] != 0xFF || (uint8)m[1] == 0xFF || (uint8)m[1] == 0)) {
      at = NextMarker(fSrc, at);
      m = fSrc.Read(at, 4);
    }
    if (m.size() < 2) return errEndOfFile;
    const uint8 marker = (uint8)m[1];
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9 || m.size() < 4) return errEndOfFile;  // no frame header
    const uint32 length = BytesBE(m, 2, 2);
    if (length < 2) return errEndOfFile;
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof || marker == 0xE0 || marker == 0xE1 || marker == 0xED) {
      std::string d = fSrc.Read(at + 4, length - 2);
      if (sof) {
        ZFKErr err = JpegFrame(d, marker, res, fSrc.Size(), fInfo);
        if (decoderStops) fInfo.hasPreview = false;
        return err;
      }
      if (marker == 0xE0) ReadJfif(d, res);
      if (marker == 0xE1) ReadExif(d, res);
      if (marker == 0xED) ReadImageResourceBlock(d, res);
    }
    if (!DecoderPassesMarker(marker)) decoderStops = true;
    at += 2 + length;
  }
}

ZFKErr ParsePngHeader(const CByteSource& fSrc, SPictureInfo& fInfo) {
  std::string h = fSrc.Read(0, 33);
  if (!StartsWith(h, "\x89PNG\r\n\x1A\n", 8)) return kErrUnknownHeader;
  if (h.size() < 33 || h.compare(12, 4, "IHDR") != 0 || BytesBE(h, 8, 4) < 13) return errEndOfFile;
  const uint32 w = BytesBE(h, 16, 4), hgt = BytesBE(h, 20, 4);
  const uint8 depth = (uint8)h[24], colourType = (uint8)h[25];
  if (w == 0 || hgt == 0 || w > INT32_MAX || hgt > INT32_MAX || !PngDepthFits(colourType, depth))
    return errEndOfFile;
  static const uint8 kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const uint64 bits = (uint64)kChannels[colourType] * depth;
  // Each row is its filter byte and its samples, all inside the deflate stream.
  if (!DataFits((RowBytes(w, bits, 1) + 1) * hgt, fSrc.Size(), kRatioDeflate)) return errEndOfFile;
  fInfo.width = (int32)w;
  fInfo.height = (int32)hgt;
  fInfo.format = kPicFmtPNG;
  // Gray stays gray with an alpha channel or a transparent colour.
  fInfo.colourModel = colourType == 0 || colourType == 4 ? kPicModelGray : kPicModelRGB;
  // An interlaced picture's first row is its first pass's, of every 8th pixel.
  const uint64 firstRowPixels = h[28] ? ((uint64)w + 7) / 8 : w;
  return PngChunks(fSrc, fInfo, colourType, RowBytes(firstRowPixels, bits, 1) + 1);
}

ZFKErr ParseGifHeader(const CByteSource& fSrc, SPictureInfo& fInfo) {
  std::string h = fSrc.Read(0, 13);
  if (!StartsWith(h, "GIF87a", 6) && !StartsWith(h, "GIF89a", 6)) return kErrUnknownHeader;
  if (h.size() < 13) return errEndOfFile;
  fInfo.width = (int32)BytesLE(h, 6, 2);
  fInfo.height = (int32)BytesLE(h, 8, 2);
  if (fInfo.width <= 0 || fInfo.height <= 0) return errEndOfFile;
  fInfo.format = kPicFmtGIF;
  SGifFrame frame;
  const bool found = ReadGifFirstFrame(fSrc, frame);
  const uint64 framePixels = (uint64)frame.width * frame.height;
  // The decoder fills the whole first frame: one the file cannot hold is damaged.
  if (found && !DataFits(framePixels, fSrc.Size(), kRatioLzw)) return errEndOfFile;
  // Without any colour table the decoder has nothing to draw with: no preview.
  fInfo.hasPreview = found && !frame.colourTable.empty() && framePixels > 0 && framePixels <= kMaxDecodePixels;
  fInfo.colourModel = PaletteIsGray(frame.colourTable, frame.colourTable.size() / 3, 3, 0, 1, 2) ? kPicModelGray
                                                                                               : kPicModelRGB;
  SetRasterResolution(fInfo, 0, 0);
  return 0;
}

ZFKErr ParseBmpHeader(const CByteSource& fSrc, SPictureInfo& fInfo) {
  std::string h = fSrc.Read(0, 54);
  if (!StartsWith(h, "BM", 2)) return kErrUnknownHeader;
  const uint32 headerSize = BytesLE(h, 14, 4);
  const bool core = headerSize == 12;
  if (h.size() < (core ? 26u : 54u) || (!core && headerSize < 40)) return errEndOfFile;
  // Signed in the later headers: a negative height stores the rows top-down.
  const int64 w = core ? (int64)BytesLE(h, 18, 2) : (int64)(int32)BytesLE(h, 18, 4);
  int64 hgt = core ? (int64)BytesLE(h, 20, 2) : (int64)(int32)BytesLE(h, 22, 4);
  if (hgt < 0) hgt = -hgt;  // -2^31 has no positive counterpart and is refused
  const uint32 bits = BytesLE(h, core ? 24 : 28, 2), compression = core ? 0 : BytesLE(h, 30, 4);
  if (w <= 0 || hgt <= 0 || hgt > INT32_MAX || bits == 0 || bits > 32) return errEndOfFile;
  const uint64 offBits = BytesLE(h, 10, 4);
  if (offBits > fSrc.Size()) return errEndOfFile;
  fInfo.width = (int32)w;
  fInfo.height = (int32)hgt;
  fInfo.format = kPicFmtDIB;
  fInfo.hasPreview = BmpCompressionFits(compression, bits);
  // Unpacked rows must all be in the file (but for the last row's padding). Run-length data
  // may end early on purpose, so a short one only gets no preview.
  const uint64 data = fSrc.Size() - offBits;
  if (compression == 1 || compression == 2) {
    if (!DataFits((uint64)w * (uint64)hgt, data, kRatioRunLength)) fInfo.hasPreview = false;
  } else if (compression == 0 || compression == 3) {
    const uint64 stride = RowBytes((uint64)w, bits, 4);
    if (stride * (uint64)hgt - stride + RowBytes((uint64)w, bits, 1) > data) return errEndOfFile;
  }
  fInfo.colourModel = kPicModelRGB;
  if (bits <= 8) {
    uint32 used = core ? 0 : BytesLE(h, 46, 4);
    size_t entries = used && used < (1u << bits) ? used : (1u << bits);
    size_t step = core ? 3 : 4;
    if (PaletteIsGray(fSrc.Read(14 + headerSize, (uint32)(entries * step)), entries, step, 2, 1, 0))
      fInfo.colourModel = kPicModelGray;
  }
  SetRasterResolution(fInfo, core ? 0 : BytesLE(h, 38, 4) * 0.0254, core ? 0 : BytesLE(h, 42, 4) * 0.0254);
  return 0;
}

ZFKErr ParseTiffHeader(const CByteSource& fSrc, SPictureInfo& fInfo) {
  std::string h = fSrc.Read(0, 4);
  const bool little = StartsWith(h, "II", 2) && (BytesLE(h, 2, 2) == 42 || BytesLE(h, 2, 2) == 43);
  const bool big = StartsWith(h, "MM", 2) && (BytesBE(h, 2, 2) == 42 || BytesBE(h, 2, 2) == 43);
  if (!little && !big) return kErrUnknownHeader;
  CTiffDirectory d;
  if (!d.ReadFirst(fSrc, 0)) return errEndOfFile;
  const uint64 w = d.Number(kTagWidth, 0), hgt = d.Number(kTagHeight, 0);
  if (w == 0 || hgt == 0 || w > INT32_MAX || hgt > INT32_MAX) return errEndOfFile;
  const uint64 photometric = d.Number(kTagPhotometric, 1), samples = d.Number(kTagSamples, 1);
  const uint64 bits = d.Number(kTagBits, 1);
  fInfo.width = (int32)w;
  fInfo.height = (int32)hgt;
  fInfo.format = kPicFmtTIFF;
  fInfo.colourModel = TiffModel(d, photometric, samples);
  fInfo.hasPreview = TiffDecodable(d, w, hgt, photometric, samples, bits);
  if (!TiffDataFits(d, fSrc.Size(), w, hgt, samples, bits)) return errEndOfFile;
  const uint64 unit = d.Number(kTagResUnit, 2);
  SetRasterResolution(fInfo, DpiOfUnit(d.Rational(kTagXRes), unit), DpiOfUnit(d.Rational(kTagYRes), unit));
  return 0;
}
