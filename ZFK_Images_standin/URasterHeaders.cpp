#include "URasterHeaders.h"

#include "UGifFrame.h"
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

bool DataFits(uint64 claimedBytes, uint64 fileSize, uint64 ratio) {
  return claimedBytes / ratio <= fileSize;
}

// Bytes of w x h samples of the given bits per pixel, rows padded to `align` bytes.
uint64 RowBytes(uint64 w, uint64 bitsPerPixel, uint64 align) {
  return (w * bitsPerPixel + 8 * align - 1) / (8 * align) * align;
}

bool StartsWith(const std::string& b, const char* magic, size_t n) {
  return b.size() >= n && memcmp(b.data(), magic, n) == 0;
}

// A palette of (r, g, b) entries spaced `step` bytes apart, in the given channel order.
bool PaletteIsGray(const std::string& pal, size_t entries, size_t step, size_t r, size_t g, size_t b) {
  if (entries == 0 || pal.size() < entries * step) return false;
  for (size_t i = 0; i < entries; ++i) {
    const char* e = pal.data() + i * step;
    if (e[r] != e[g] || e[g] != e[b]) return false;
  }
  return true;
}

double DpiOfUnit(double value, uint64 unit) {
  if (value <= 0) return 0;
  if (unit == 2) return value;         // inch
  if (unit == 3) return value * 2.54;  // centimetre
  return 0;                            // no unit: an aspect ratio only
}

// ---- JPEG ----

struct SJpegResolutions {
  double jfifX = 0, jfifY = 0, exifX = 0, exifY = 0, psX = 0, psY = 0;
};

void ReadJfif(const std::string& d, SJpegResolutions& r) {
  if (d.size() < 12 || d.compare(0, 5, std::string("JFIF\0", 5)) != 0) return;
  uint8 units = (uint8)d[7];
  double x = BytesBE(d, 8, 2), y = BytesBE(d, 10, 2);
  if (units == 1) { r.jfifX = x; r.jfifY = y; }
  if (units == 2) { r.jfifX = x * 2.54; r.jfifY = y * 2.54; }
}

void ReadExif(const std::string& d, SJpegResolutions& r) {
  if (d.size() < 14 || d.compare(0, 6, std::string("Exif\0\0", 6)) != 0) return;
  std::string tiff = d.substr(6);
  CMemoryBytes src(tiff);
  CTiffDirectory ifd0;
  if (!ifd0.ReadFirst(src, 0)) return;
  uint64 unit = ifd0.Number(296, 2);
  r.exifX = DpiOfUnit(ifd0.Rational(282), unit);
  r.exifY = DpiOfUnit(ifd0.Rational(283), unit);
}

void ReadImageResourceBlock(const std::string& d, SJpegResolutions& r) {
  static const std::string kTag("Photoshop 3.0\0", 14);  // the block's marker, as files carry it
  if (d.compare(0, kTag.size(), kTag) != 0) return;
  ResolutionOfImageResources(d.substr(kTag.size()), r.psX, r.psY);
}

// Frame kinds libjpeg decodes here: baseline, extended and progressive, Huffman or arithmetic.
bool DecodableFrame(uint8 marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Markers before the frame that libjpeg reads or skips; any other (a reserved 0xC8 or 0xF0
// segment, say) makes it stop.
bool DecoderPassesMarker(uint8 marker) {
  return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDB || marker == 0xC4 ||
         marker == 0xCC || marker == 0xDD || marker == 0xDC;
}

// The coefficient buffer a progressive frame needs: every component's blocks, padded to whole
// MCUs, 64 coefficients of 2 bytes each.
uint64 CoefficientBytes(const std::string& d, uint64 w, uint64 h) {
  const size_t components = (uint8)d[5];
  if (d.size() < 6 + 3 * components) return UINT64_MAX;
  uint64 hMax = 1, vMax = 1;
  for (size_t i = 0; i < components; ++i) {
    hMax = std::max<uint64>(hMax, (uint8)d[7 + 3 * i] >> 4);
    vMax = std::max<uint64>(vMax, (uint8)d[7 + 3 * i] & 15);
  }
  uint64 bytes = 0;
  for (size_t i = 0; i < components; ++i) {
    const uint64 hs = std::max(1, (uint8)d[7 + 3 * i] >> 4), vs = std::max(1, (uint8)d[7 + 3 * i] & 15);
    const uint64 mcuX = (w + 8 * hMax - 1) / (8 * hMax), mcuY = (h + 8 * vMax - 1) / (8 * vMax);
    bytes += mcuX * hs * mcuY * vs * 128;
  }
  return bytes;
}

ZFKErr JpegFrame(const std::string& d, uint8 marker, const SJpegResolutions& r, uint64 fileSize,
                 SPictureInfo& info) {
  if (d.size() < 6) return errEndOfFile;
  const uint8 precision = (uint8)d[0], components = (uint8)d[5];
  info.height = (int32)BytesBE(d, 1, 2);
  info.width = (int32)BytesBE(d, 3, 2);
  // A height given only after the data (DNL) is not supported by any decoder here.
  if (info.width <= 0 || info.height <= 0) return errEndOfFile;
  info.format = kPicFmtJPG;
  info.colourModel = components == 1 ? kPicModelGray : components == 3 ? kPicModelRGB
                   : components == 4 ? kPicModelCMYK : kPicModelOther;
  const bool progressive = marker == 0xC2 || marker == 0xCA;
  info.hasPreview = precision == 8 && DecodableFrame(marker) && info.colourModel != kPicModelOther &&
                    (uint32)info.width <= kMaxJpegSide && (uint32)info.height <= kMaxJpegSide &&
                    (!progressive || CoefficientBytes(d, info.width, info.height) <= JpegMemoryLimit(fileSize));
  if (r.jfifX >= kMinStatedDpi && r.jfifY >= kMinStatedDpi) SetRasterResolution(info, r.jfifX, r.jfifY);
  else if (r.exifX >= kMinStatedDpi && r.exifY >= kMinStatedDpi) SetRasterResolution(info, r.exifX, r.exifY);
  else SetRasterResolution(info, r.psX, r.psY);
  return 0;
}

// The next marker at or after `at` as libjpeg finds it: bytes that are no marker (data after
// a segment whose length is off, say) are skipped, fill bytes too. Reads in blocks; the end
// of the file when there is none.
uint64 NextMarker(const CByteSource& src, uint64 at) {
  const uint32 kBlock = 64 * 1024;
  bool afterFF = false;
  for (; at < src.Size();) {
    const std::string b = src.Read(at, kBlock);
    if (b.empty()) break;
    for (size_t i = 0; i < b.size(); ++i) {
      const uint8 c = (uint8)b[i];
      if (afterFF && c != 0x00 && c != 0xFF) return at + i - 1;
      afterFF = c == 0xFF;
    }
    at += b.size();
  }
  return src.Size();
}

// ---- PNG ----

ZFKErr PngChunks(const CByteSource& src, SPictureInfo& info, uint8 colourType) {
  double dpiX = 0, dpiY = 0;
  bool grayPalette = false;
  uint64 at = 8;
  // The chunks that matter come before the image data; a damaged length ends the walk.
  for (int i = 0; i < 100000 && at + 8 <= src.Size(); ++i) {
    std::string h = src.Read(at, 8);
    uint32 length = BytesBE(h, 0, 4);
    std::string type = h.substr(4, 4);
    if (length > 0x7fffffffu || type == "IDAT" || type == "IEND") break;
    if (type == "pHYs" && length >= 9) {
      std::string d = src.Read(at + 8, 9);
      if ((uint8)d[8] == 1) {
        dpiX = BytesBE(d, 0, 4) * 0.0254;
        dpiY = BytesBE(d, 4, 4) * 0.0254;
      }
    }
    if (type == "PLTE" && length >= 3 && length <= 768)
      grayPalette = PaletteIsGray(src.Read(at + 8, length), length / 3, 3, 0, 1, 2);
    at += 12 + (uint64)length;
  }
  if (colourType == 3) info.colourModel = grayPalette ? kPicModelGray : kPicModelRGB;
  SetRasterResolution(info, dpiX, dpiY);
  return 0;
}

bool PngDepthFits(uint8 colourType, uint8 depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// ---- BMP ----

bool BmpCompressionFits(uint32 compression, uint32 bits) {
  switch (compression) {
    case 0: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case 1: return bits == 8;   // RLE8
    case 2: return bits == 4;   // RLE4
    case 3: return bits == 16 || bits == 32;  // bit fields
    default: return false;      // embedded JPEG or PNG
  }
}

// Bit-field masks the system decoder reads (red, green, blue); it refuses the rest.
bool BmpMasksDecodable(const CByteSource& src, uint32 compression, uint32 bits) {
  if (compression != 3) return true;
  static const uint32 kMasks[][4] = {
      {16, 0x7C00, 0x03E0, 0x001F}, {16, 0xF800, 0x07E0, 0x001F}, {32, 0xFF0000, 0xFF00, 0xFF},
      {32, 0xFF, 0xFF00, 0xFF0000}, {32, 0xFF000000, 0xFF0000, 0xFF00}};
  const std::string m = src.Read(54, 12);  // after a 40-byte header, or inside a later one
  for (const auto& k : kMasks)
    if (k[0] == bits && BytesLE(m, 0, 4) == k[1] && BytesLE(m, 4, 4) == k[2] && BytesLE(m, 8, 4) == k[3])
      return true;
  return false;
}

// ---- TIFF ----

enum : uint16 {
  kTagWidth = 256, kTagHeight = 257, kTagBits = 258, kTagCompression = 259, kTagPhotometric = 262,
  kTagSamples = 277, kTagXRes = 282, kTagYRes = 283, kTagPlanar = 284, kTagResUnit = 296,
  kTagInkSet = 332, kTagExtraSamples = 338, kTagSampleFormat = 339
};

// Palette pictures count as RGB, as their colour map states; YCbCr holds an RGB picture.
int32 TiffModel(const CTiffDirectory& d, uint64 photometric, uint64 samples) {
  switch (photometric) {
    case 0: case 1: return kPicModelGray;
    case 2: case 3: case 6: return kPicModelRGB;
    case 5: return samples >= 4 && d.Number(kTagInkSet, 1) == 1 ? kPicModelCMYK : kPicModelOther;
    default: return kPicModelOther;  // Lab, LogLuv and the rest
  }
}

// What the system decoder reads and converts correctly here (the rest gets no preview):
// uncompressed, LZW, Deflate or PackBits strips of unsigned samples, chunky, in gray,
// palette, RGB or CMYK.
bool TiffDecodable(const CTiffDirectory& d, uint64 photometric, uint64 samples, uint64 bits) {
  uint64 compression = d.Number(kTagCompression, 1);
  if (d.BigTiff() || d.Number(kTagSampleFormat, 1) != 1) return false;
  if (compression != 1 && compression != 5 && compression != 8 && compression != 32946 && compression != 32773)
    return false;
  if (samples > 1 && d.Number(kTagPlanar, 1) != 1) return false;
  std::vector<uint32> allBits = d.Numbers(kTagBits, 16);
  for (uint32 b : allBits)
    if (b != bits) return false;
  const uint64 extra = d.Numbers(kTagExtraSamples, 16).size();
  switch (photometric) {
    case 0: case 1: return (bits == 1 || bits == 4 || bits == 8 || bits == 16) && samples == 1 + extra && extra <= 1;
    case 3: return (bits == 1 || bits == 4 || bits == 8) && samples == 1;
    case 2: return (bits == 8 || bits == 16) && (samples == 3 || samples == 4) && samples == 3 + extra;
    case 5: return (bits == 8 || bits == 16) && samples == 4 && d.Number(kTagInkSet, 1) == 1;
    default: return false;
  }
}

// Whether the file can hold the samples the directory claims, at the most its compression
// expands (compressions decoded nowhere here are not checked).
bool TiffDataFits(const CTiffDirectory& d, uint64 fileSize, uint64 w, uint64 h, uint64 samples, uint64 bits) {
  uint64 ratio = 0;
  switch (d.Number(kTagCompression, 1)) {
    case 1: ratio = 1; break;
    case 32773: ratio = kRatioPackBits; break;
    case 5: ratio = kRatioLzw; break;
    case 8: case 32946: ratio = kRatioDeflate; break;
    default: return true;
  }
  if (samples == 0 || samples > 64 || bits == 0 || bits > 64) return false;
  return DataFits(RowBytes(w, samples * bits, 1) * h, fileSize, ratio);
}

}  // namespace

void SetRasterResolution(SPictureInfo& info, double dpiX, double dpiY) {
  // Under the floor a resolution is an aspect ratio or a field left unset (1 dpi, 1/65536 dpi),
  // not a density: taken as not stated.
  const bool stated = dpiX >= kMinStatedDpi && dpiY >= kMinStatedDpi;
  info.dpiX = stated ? dpiX : kDefaultDpi;
  info.dpiY = stated ? dpiY : kDefaultDpi;
  info.widthMM = info.width / info.dpiX * 25.4;
  info.heightMM = info.height / info.dpiY * 25.4;
}

bool ResolutionOfImageResources(const std::string& b, double& dpiX, double& dpiY) {
  size_t at = 0;
  while (at + 12 <= b.size() && b.compare(at, 4, "8BIM") == 0) {
    uint32 id = BytesBE(b, at + 4, 2);
    size_t name = 1 + (uint8)b[at + 6];
    size_t dataAt = at + 6 + name + (name & 1);
    uint32 size = BytesBE(b, dataAt, 4);
    dataAt += 4;
    if (dataAt > b.size()) break;
    if (id == 0x03ED && size >= 16 && dataAt + 16 <= b.size()) {
      // 16.16 fixed-point pixels per inch, horizontal then vertical; a unit of 2 means per cm.
      double h = BytesBE(b, dataAt, 4) / 65536.0, v = BytesBE(b, dataAt + 8, 4) / 65536.0;
      if (BytesBE(b, dataAt + 4, 2) == 2) h *= 2.54;
      if (BytesBE(b, dataAt + 12, 2) == 2) v *= 2.54;
      if (h <= 0 || v <= 0) return false;
      dpiX = h;
      dpiY = v;
      return true;
    }
    at = dataAt + size + (size & 1);
  }
  return false;
}

ZFKErr ParseJpegHeader(const CByteSource& src, SPictureInfo& info) {
  if (!StartsWith(src.Read(0, 2), "\xFF\xD8", 2)) return kErrUnknownHeader;
  SJpegResolutions res;
  bool decoderStops = false;
  uint64 at = 2;
  for (int i = 0; i < 100000; ++i) {
    std::string m = src.Read(at, 4);
    if (m.size() >= 2 && ((uint8)m[0] != 0xFF || (uint8)m[1] == 0xFF || (uint8)m[1] == 0)) {
      at = NextMarker(src, at);
      m = src.Read(at, 4);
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
      std::string d = src.Read(at + 4, length - 2);
      if (sof) {
        ZFKErr err = JpegFrame(d, marker, res, src.Size(), info);
        if (decoderStops) info.hasPreview = false;
        return err;
      }
      if (marker == 0xE0) ReadJfif(d, res);
      if (marker == 0xE1) ReadExif(d, res);
      if (marker == 0xED) ReadImageResourceBlock(d, res);
    }
    if (!DecoderPassesMarker(marker)) decoderStops = true;
    at += 2 + length;
  }
  return errEndOfFile;
}

ZFKErr ParsePngHeader(const CByteSource& src, SPictureInfo& info) {
  std::string h = src.Read(0, 33);
  if (!StartsWith(h, "\x89PNG\r\n\x1A\n", 8)) return kErrUnknownHeader;
  if (h.size() < 33 || h.compare(12, 4, "IHDR") != 0 || BytesBE(h, 8, 4) < 13) return errEndOfFile;
  const uint32 w = BytesBE(h, 16, 4), hgt = BytesBE(h, 20, 4);
  const uint8 depth = (uint8)h[24], colourType = (uint8)h[25];
  if (w == 0 || hgt == 0 || w > INT32_MAX || hgt > INT32_MAX || !PngDepthFits(colourType, depth))
    return errEndOfFile;
  static const uint8 kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  // Each row is its filter byte and its samples, all inside the deflate stream.
  if (!DataFits((RowBytes(w, (uint64)kChannels[colourType] * depth, 1) + 1) * hgt, src.Size(), kRatioDeflate))
    return errEndOfFile;
  info.width = (int32)w;
  info.height = (int32)hgt;
  info.format = kPicFmtPNG;
  // Gray stays gray with an alpha channel or a transparent colour.
  info.colourModel = colourType == 0 || colourType == 4 ? kPicModelGray : kPicModelRGB;
  info.hasPreview = true;
  info.interlaced = h[28] != 0;
  return PngChunks(src, info, colourType);
}

ZFKErr ParseGifHeader(const CByteSource& src, SPictureInfo& info) {
  std::string h = src.Read(0, 13);
  if (!StartsWith(h, "GIF87a", 6) && !StartsWith(h, "GIF89a", 6)) return kErrUnknownHeader;
  if (h.size() < 13) return errEndOfFile;
  info.width = (int32)BytesLE(h, 6, 2);
  info.height = (int32)BytesLE(h, 8, 2);
  if (info.width <= 0 || info.height <= 0) return errEndOfFile;
  info.format = kPicFmtGIF;
  SGifFrame frame;
  const bool found = ReadGifFirstFrame(src, false, frame);
  const uint64 framePixels = (uint64)frame.width * frame.height;
  // The decoder fills the whole first frame: one the file cannot hold is damaged.
  if (found && !DataFits(framePixels, src.Size(), kRatioLzw)) return errEndOfFile;
  // Without any colour table the decoder has nothing to draw with: no preview.
  info.hasPreview = found && !frame.colourTable.empty() && framePixels > 0 && framePixels <= kMaxDecodePixels;
  info.colourModel = PaletteIsGray(frame.colourTable, frame.colourTable.size() / 3, 3, 0, 1, 2) ? kPicModelGray
                                                                                               : kPicModelRGB;
  SetRasterResolution(info, 0, 0);
  return 0;
}

ZFKErr ParseBmpHeader(const CByteSource& src, SPictureInfo& info) {
  std::string h = src.Read(0, 54);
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
  if (offBits > src.Size()) return errEndOfFile;
  info.width = (int32)w;
  info.height = (int32)hgt;
  info.format = kPicFmtDIB;
  info.hasPreview = BmpCompressionFits(compression, bits) && BmpMasksDecodable(src, compression, bits);
  // Unpacked rows must all be in the file (but for the last row's padding). Run-length data
  // may end early on purpose, so a short one only gets no preview.
  const uint64 data = src.Size() - offBits;
  if (compression == 1 || compression == 2) {
    if (!DataFits((uint64)w * (uint64)hgt, data, kRatioRunLength)) info.hasPreview = false;
  } else if (compression == 0 || compression == 3) {
    const uint64 stride = RowBytes((uint64)w, bits, 4);
    if (stride * (uint64)hgt - stride + RowBytes((uint64)w, bits, 1) > data) return errEndOfFile;
  }
  info.colourModel = kPicModelRGB;
  if (bits <= 8) {
    uint32 used = core ? 0 : BytesLE(h, 46, 4);
    size_t entries = used && used < (1u << bits) ? used : (1u << bits);
    size_t step = core ? 3 : 4;
    if (PaletteIsGray(src.Read(14 + headerSize, (uint32)(entries * step)), entries, step, 2, 1, 0))
      info.colourModel = kPicModelGray;
  }
  SetRasterResolution(info, core ? 0 : BytesLE(h, 38, 4) * 0.0254, core ? 0 : BytesLE(h, 42, 4) * 0.0254);
  return 0;
}

ZFKErr ParseTiffHeader(const CByteSource& src, SPictureInfo& info) {
  std::string h = src.Read(0, 4);
  const bool little = StartsWith(h, "II", 2) && (BytesLE(h, 2, 2) == 42 || BytesLE(h, 2, 2) == 43);
  const bool big = StartsWith(h, "MM", 2) && (BytesBE(h, 2, 2) == 42 || BytesBE(h, 2, 2) == 43);
  if (!little && !big) return kErrUnknownHeader;
  CTiffDirectory d;
  if (!d.ReadFirst(src, 0)) return errEndOfFile;
  const uint64 w = d.Number(kTagWidth, 0), hgt = d.Number(kTagHeight, 0);
  if (w == 0 || hgt == 0 || w > INT32_MAX || hgt > INT32_MAX) return errEndOfFile;
  const uint64 photometric = d.Number(kTagPhotometric, 1), samples = d.Number(kTagSamples, 1);
  const uint64 bits = d.Number(kTagBits, 1);
  info.width = (int32)w;
  info.height = (int32)hgt;
  info.format = kPicFmtTIFF;
  info.colourModel = TiffModel(d, photometric, samples);
  info.hasPreview = TiffDecodable(d, photometric, samples, bits);
  if (!TiffDataFits(d, src.Size(), w, hgt, samples, bits)) return errEndOfFile;
  info.bitsPerSample = (int32)bits;
  info.bigEndianSamples = d.BigEndian();
  const uint64 unit = d.Number(kTagResUnit, 2);
  SetRasterResolution(info, DpiOfUnit(d.Rational(kTagXRes), unit), DpiOfUnit(d.Rational(kTagYRes), unit));
  return 0;
}
