// Forged and unusual raster headers: what a few hundred bytes claim is checked against the
// file's size and against what the decoders read, so the answer is right and costs little.
#include "TestFiles.h"
#include "TestPictures.h"
#include "UImageEngine.h"
#include "UPdfObjectStreams.h"
#include "UPictureHeaders.h"
#include "URasterHeaders.h"
#include "UZFKObject.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

void PutBE(std::string& b, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back((char)(v >> (8 * i)));
}
void PutLE(std::string& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((char)(v >> (8 * i)));
}

// SOI and a frame header of the given kind; the first component sampled 2 x 2 when subsampled.
std::string JpegFrame(uint8_t marker, uint16_t w, uint16_t h, int components, bool subsampled = false) {
  std::string b = "\xFF\xD8\xFF";
  b += (char)marker;
  PutBE(b, 8 + 3 * components, 2);
  b += '\x08';
  PutBE(b, h, 2);
  PutBE(b, w, 2);
  b += (char)components;
  for (int i = 0; i < components; ++i) {
    b += (char)(i + 1);
    b += i == 0 && subsampled ? '\x22' : '\x11';
    b += '\0';
  }
  return b + "\xFF\xDA";
}

// The same frame header after an APP13 segment whose length is short by `off` bytes, and
// after stray bytes between two segments: libjpeg skips both to the next marker.
std::string JpegWithStrayBytes(int off) {
  std::string app = "\xFF\xED";
  const std::string body = std::string("Photoshop 3.0\0", 14) + std::string(20, 'x');
  PutBE(app, (uint32_t)(body.size() + 2 - off), 2);
  std::string frame = JpegFrame(0xC0, 40, 30, 3);
  return frame.substr(0, 2) + app + body + std::string("junk\x00\x01", 6) + frame.substr(2);
}

// A BMP file: header of 40 bytes, then `extra` (masks or palette), then `data` bytes of pixels.
std::string Bmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression, const std::string& extra, size_t data) {
  std::string b = "BM";
  const uint32_t off = 14 + 40 + (uint32_t)extra.size();
  PutLE(b, off + (uint32_t)data, 4);
  PutLE(b, 0, 4);
  PutLE(b, off, 4);
  PutLE(b, 40, 4);
  PutLE(b, (uint32_t)w, 4);
  PutLE(b, (uint32_t)h, 4);
  PutLE(b, 1, 2);
  PutLE(b, bits, 2);
  PutLE(b, compression, 4);
  PutLE(b, (uint32_t)data, 4);
  PutLE(b, 5906, 4);  // 150 dpi
  PutLE(b, 5906, 4);
  PutLE(b, 0, 4);
  PutLE(b, 0, 4);
  return b + extra + std::string(data, '\x80');
}

std::string Masks(uint32_t r, uint32_t g, uint32_t b) {
  std::string m;
  PutLE(m, r, 4);
  PutLE(m, g, 4);
  PutLE(m, b, 4);
  return m;
}

struct TiffEntry { uint16_t tag, type; uint32_t count, value; };

// A little-endian TIFF of 8-bit gray with one strip, and the extra entries after its own.
std::string Tiff(uint32_t w, uint32_t h, uint16_t compression, uint32_t compressionCount, size_t data,
                 const std::vector<TiffEntry>& extra = {}) {
  std::vector<TiffEntry> entries = {{256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 1, 8}, {259, 3, compressionCount, compression},
                                    {262, 3, 1, 1}, {273, 4, 1, 0}, {277, 3, 1, 1}, {278, 4, 1, h}, {279, 4, 1, (uint32_t)data}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  const uint32_t n = (uint32_t)entries.size(), dataAt = 8 + 2 + n * 12 + 4;
  std::string b = "II*";
  b += '\0';
  PutLE(b, 8, 4);
  PutLE(b, n, 2);
  for (const TiffEntry& e : entries) {
    // SHORT and SSHORT values lie in the first two bytes of the value field.
    const bool shortValue = (e.type == 3 || e.type == 8) && e.count == 1;
    PutLE(b, e.tag, 2);
    PutLE(b, e.type, 2);
    PutLE(b, e.count, 4);
    PutLE(b, e.tag == 273 ? dataAt : e.value, shortValue ? 2 : 4);
    if (shortValue) PutLE(b, 0, 2);
  }
  PutLE(b, 0, 4);
  return b + std::string(data, '\x80');
}

std::string PngChunk(const char* type, const std::string& data) {
  std::string c;
  PutBE(c, (uint32_t)data.size(), 4);
  c += std::string(type, 4) + data;
  PutBE(c, (uint32_t)crc32(crc32(0, (const Bytef*)type, 4), (const Bytef*)data.data(), (uInt)data.size()), 4);
  return c;
}

std::string Deflated(const std::string& data) {
  uLongf size = compressBound((uLong)data.size());
  std::string packed(size, '\0');
  compress((Bytef*)&packed[0], &size, (const Bytef*)data.data(), (uLong)data.size());
  packed.resize(size);
  return packed;
}

// An 8-bit PNG (RGB, or palette with the PLTE given) whose image data is `idat`.
std::string Png(uint32_t w, uint32_t h, const std::string& idat, uint8_t colourType = 2, bool interlaced = false,
                const std::string& plte = "") {
  std::string ihdr;
  PutBE(ihdr, w, 4);
  PutBE(ihdr, h, 4);
  ihdr += {'\x08', (char)colourType, '\0', '\0', (char)interlaced};
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + (plte.empty() ? "" : PngChunk("PLTE", plte)) +
         PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

// `rows` rows of `rowBytes` bytes of noise, each behind the filter byte given.
std::string PngRows(size_t rowBytes, size_t rows, char filter = 0) {
  std::string b;
  uint32_t x = 44;
  for (size_t y = 0; y < rows; ++y) {
    b += filter;
    for (size_t i = 0; i < rowBytes; ++i, x = x * 1103515245 + 12345) b += (char)(x >> 24);
  }
  return b;
}

struct ForgedCase {
  const char* why;
  std::string bytes;
  ZFKErr (*parse)(const CByteSource&, SPictureInfo&);
  ZFKErr err;
  int32 width, height;
  bool preview;
};

TEST(ForgedHeaders, ClaimsTheFileCannotHoldOrTheDecoderRefusesGetNoPreview) {
  const ForgedCase cases[] = {
      // The coefficient buffer of a progressive 16384 x 16384 picture is 1.6 GB.
      {"progressive 16384 square", JpegFrame(0xC2, 16384, 16384, 3), ParseJpegHeader, 0, 16384, 16384, false},
      {"progressive CMYK 16384 square", JpegFrame(0xC2, 16384, 16384, 4), ParseJpegHeader, 0, 16384, 16384, false},
      {"progressive 4:2:0 of 1000 square", JpegFrame(0xC2, 1000, 1000, 3, true), ParseJpegHeader, 0, 1000, 1000, true},
      // 300 MB of coefficients, most of them kept packed: a flat picture's file is that small.
      {"progressive 4:2:0 of 100 MP in 300 KB", JpegFrame(0xC2, 10000, 10000, 3, true) + std::string(300000, '\0'),
       ParseJpegHeader, 0, 10000, 10000, true},
      {"wider than libjpeg decodes", JpegFrame(0xC0, 65535, 8, 3), ParseJpegHeader, 0, 65535, 8, false},
      {"reserved 0xC8 segment first",
       std::string("\xFF\xD8\xFF\xC8\x00\x04\x00\x00", 8) + JpegFrame(0xC0, 8, 8, 3).substr(2), ParseJpegHeader, 0, 8,
       8, false},
      {"stray bytes, APP13 length 3 short", JpegWithStrayBytes(3), ParseJpegHeader, 0, 40, 30, true},
      {"stray bytes, APP13 length 3 long", JpegWithStrayBytes(-3), ParseJpegHeader, 0, 40, 30, true},
      {"BMP 16384 square in 154 bytes", Bmp(16384, 16384, 24, 0, "", 100), ParseBmpHeader, errEndOfFile, 0, 0, false},
      {"bit-field BMP 16777219 x 2", Bmp(16777219, 2, 32, 3, Masks(0xFF0000, 0xFF00, 0xFF), 96), ParseBmpHeader,
       errEndOfFile, 0, 0, false},
      {"negative width", Bmp(-4, 4, 24, 0, "", 48), ParseBmpHeader, errEndOfFile, 0, 0, false},
      {"top-down rows", Bmp(4, -4, 24, 0, "", 48), ParseBmpHeader, 0, 4, 4, true},
      {"last row without its padding", Bmp(5, 3, 24, 0, "", 2 * 16 + 15), ParseBmpHeader, 0, 5, 3, true},
      {"bit fields 10-10-10", Bmp(4, 4, 32, 3, Masks(0x3FF00000, 0xFFC00, 0x3FF), 64), ParseBmpHeader, 0, 4, 4, true},
      {"run-length BMP 16384 square in 200 bytes", Bmp(16384, 16384, 8, 1, std::string(1024, '\0'), 100),
       ParseBmpHeader, 0, 16384, 16384, false},
      {"TIFF compression entry of 461 M values", Tiff(64, 64, 1, 461000000, 4096), ParseTiffHeader, errEndOfFile, 0, 0,
       false},
      {"TIFF 16384 square uncompressed without data", Tiff(16384, 16384, 1, 1, 16), ParseTiffHeader, errEndOfFile, 0,
       0, false},
      {"TIFF 64 square", Tiff(64, 64, 1, 1, 4096), ParseTiffHeader, 0, 64, 64, true},
      // Tile sizes in the signed types libtiff takes, once passed over as none; a tile far beyond
      // its picture is refused, whatever type it is written in.
      {"TIFF 64 square, SLONG tiles of 16384", Tiff(64, 64, 1, 1, 4096, {{322, 9, 1, 16384}, {323, 9, 1, 16384}}),
       ParseTiffHeader, 0, 64, 64, false},
      {"TIFF 64 square, SSHORT tiles of 16384", Tiff(64, 64, 1, 1, 4096, {{322, 8, 1, 16384}, {323, 8, 1, 16384}}),
       ParseTiffHeader, 0, 64, 64, false},
      {"TIFF 64 square, LONG tiles of 32768", Tiff(64, 64, 1, 1, 4096, {{322, 4, 1, 32768}, {323, 4, 1, 32768}}),
       ParseTiffHeader, 0, 64, 64, false},
      {"TIFF 64 square, SLONG tiles of -16", Tiff(64, 64, 1, 1, 4096, {{322, 9, 1, 0xFFFFFFF0}, {323, 9, 1, 16}}),
       ParseTiffHeader, 0, 64, 64, false},
      {"TIFF 64 square, SSHORT tiles of 64", Tiff(64, 64, 1, 1, 4096, {{322, 8, 1, 64}, {323, 8, 1, 64}}),
       ParseTiffHeader, 0, 64, 64, true},
      {"TIFF 64 square, tiles of 1024", Tiff(64, 64, 1, 1, 4096, {{322, 3, 1, 1024}, {323, 3, 1, 1024}}),
       ParseTiffHeader, 0, 64, 64, true},
      {"PNG 16384 square in 80 bytes", Png(16384, 16384, std::string(20, '\0')), ParsePngHeader, errEndOfFile, 0, 0, false},
  };
  for (const ForgedCase& c : cases) {
    SPictureInfo info;
    ASSERT_EQ(c.err, c.parse(CMemoryBytes(c.bytes), info)) << c.why;
    if (c.err) continue;
    EXPECT_EQ(c.width, info.width) << c.why;
    EXPECT_EQ(c.height, info.height) << c.why;
    EXPECT_EQ(c.preview, info.hasPreview) << c.why;
  }
}

// Counts the reads a parser makes.
class CCountingBytes : public CMemoryBytes {
public:
  using CMemoryBytes::CMemoryBytes;
  std::string Read(uint64 at, uint32 n) const override {
    ++reads;
    return CMemoryBytes::Read(at, n);
  }
  mutable int reads = 0;
};

TEST(ForgedHeaders, GifSubBlocksAreReadInBlocksNotOneReadEach) {
  std::string gif = "GIF89a";
  PutLE(gif, 16, 2);
  PutLE(gif, 16, 2);
  gif += std::string("\0\0\0", 3);  // no global colour table
  gif += "\x21\xFE";                 // a comment of a million 1-byte sub-blocks
  for (int i = 0; i < 1000000; ++i) gif += "\x01x";
  gif += '\0';
  gif += "\x2C";
  PutLE(gif, 0, 4);
  PutLE(gif, 16, 2);
  PutLE(gif, 16, 2);
  gif += '\x80';  // local table of 2 entries
  gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
  CCountingBytes src(gif);
  SPictureInfo info;
  ASSERT_EQ(0, ParseGifHeader(src, info));
  EXPECT_TRUE(info.hasPreview);
  EXPECT_LT(src.reads, 100);
}

// A JPEG of 262,000 comment segments before its frame, and a PNG of 100,000 chunks before its
// data: both are answered, through a few reads of the file.
TEST(ForgedHeaders, HeaderWalksReadTheFileInWindowsNotOnceASegment) {
  std::string jpeg = "\xFF\xD8";
  for (int i = 0; i < 262000; ++i) jpeg += std::string("\xFF\xFE\x00\x03x", 5);
  jpeg += JpegFrame(0xC0, 40, 30, 3).substr(2);
  std::string png = Png(40, 30, Deflated(PngRows(120, 30)));
  const size_t idat = png.find("IDAT") - 4;
  std::string chunks;
  for (int i = 0; i < 100000; ++i) chunks += PngChunk("tEXt", "a");
  png.insert(idat, chunks);
  for (const std::string* bytes : {&jpeg, &png}) {
    CCountingBytes src(*bytes);
    SPictureInfo info;
    ASSERT_EQ(0, ParseHeaderInfo(src, info));
    EXPECT_EQ(40, info.width);
    EXPECT_TRUE(info.hasPreview);
    EXPECT_LT(src.reads, 100);
  }
}

// The page size a PDF's header answers, in points.
void ExpectPdfPointSize(const std::string& fPdf, int32 fW, int32 fH) {
  SPictureInfo info;
  ASSERT_EQ(0, ParsePdfHeader(fPdf, info));
  EXPECT_EQ(fW, info.width);
  EXPECT_EQ(fH, info.height);
}

// An object stream numbered `num` of the given index (pairs of object number and offset) and
// object data.
std::string ObjectStream(int num, int entries, const std::string& index, const std::string& objects) {
  const std::string packed = Deflated(index + objects);
  return std::to_string(num) + " 0 obj << /Type /ObjStm /N " + std::to_string(entries) + " /First " +
         std::to_string(index.size()) + " /Filter /FlateDecode /Length " + std::to_string(packed.size()) +
         " >>\nstream\n" + packed + "\nendstream\nendobj\n";
}

// Offsets that go back and forth made each entry copy most of the stream: 6.7 KB of file
// grew to gigabytes. Each object ends where the next in the data begins.
TEST(ForgedHeaders, ObjectStreamWithAlternatingOffsetsStaysTheSizeOfItsData) {
  const int kEntries = 2000;
  std::string index, body(64 * 1024, ' ');
  for (int i = 0; i < kEntries; ++i) index += std::to_string(i + 1) + (i % 2 ? " 0 " : " 65000 ");
  const std::string pdf = "%PDF-1.5\n" + ObjectStream(9, kEntries, index, body);
  CPdfObjectStreams streams(pdf);
  size_t total = 0;
  for (int i = 1; i <= kEntries; ++i) total += streams.Text(i).size();
  EXPECT_LT(total, index.size() + body.size());
  EXPECT_EQ(65000u, streams.Text(kEntries).size());
}

// The page tree at the front of the first of four streams of 16 MB each: the lookups inflate
// the streams' indexes and the tree's objects, not the 64 MB behind them.
TEST(ForgedHeaders, PageTreeLookupsInflateOnlyWhatTheyRead) {
  const std::string tree = "<< /Type /Catalog /Pages 2 0 R >> << /Type /Pages /Kids [3 0 R] /Count 1 >> "
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 288] >> ",
                    filler(16u << 20, ' ');
  const size_t pages = tree.find("<< /Type /Pages"), page = tree.find("<< /Type /Page ");
  std::string pdf = "%PDF-1.5\n" + ObjectStream(10, 4, "1 0 2 " + std::to_string(pages) + " 3 " +
                                                           std::to_string(page) + " 4 " + std::to_string(tree.size()) + " ",
                                                 tree + filler);
  for (int i = 0; i < 3; ++i) pdf += ObjectStream(11 + i, 1, std::to_string(5 + i) + " 0 ", filler);
  pdf += "trailer << /Root 1 0 R >>\n";
  CPdfObjectStreams streams(pdf);
  EXPECT_NE(std::string::npos, streams.Text(3).find("/MediaBox [0 0 144 288]"));
  EXPECT_NE(std::string::npos, streams.Text(1).find("/Catalog"));
  EXPECT_LT(streams.InflatedBytes(), 1u << 20);
  ExpectPdfPointSize(pdf, 144, 288);
}

// Without a tree the first media box counts, here behind 32 MB of two streams: the search keeps
// no more of them than a match needs.
TEST(ForgedHeaders, FirstMediaBoxIsFoundInTheStreamsWithoutATree) {
  const std::string filler(16u << 20, ' ');
  const std::string pdf = "%PDF-1.5\n" + ObjectStream(11, 1, "5 0 ", filler) + ObjectStream(12, 1, "6 0 ", filler) +
                          ObjectStream(13, 1, "7 0 ", "<< /MediaBox [0 0 50 60] >>");
  ExpectPdfPointSize(pdf, 50, 60);
}

// A page tree node that is its own kid, the last object of a stream with 16 MB behind it: each
// step of the walk took the rest of the stream, 32 times. The node is read once, to its end.
TEST(ForgedHeaders, PageTreeThatPointsBackToItselfIsReadOnceToItsEnd) {
  const std::string tree = "<< /Type /Catalog /Pages 2 0 R >> << /Type /Pages /Kids [2 0 R] /MediaBox [0 0 100 200] >>",
                    filler(16u << 20, ' ');
  const std::string pdf = "%PDF-1.5\n" + ObjectStream(10, 2, "1 0 2 " + std::to_string(tree.find("<< /Type /Pages")) + " ",
                                                        tree + filler) +
                          "trailer << /Root 1 0 R >>\n";
  CPdfObjectStreams streams(pdf);
  EXPECT_EQ("<< /Type /Pages /Kids [2 0 R] /MediaBox [0 0 100 200] >>", streams.Text(2));
  EXPECT_LT(streams.InflatedBytes(), 1u << 20);
  ExpectPdfPointSize(pdf, 100, 200);
}

// An object read to its end in steps, each twice the last, inflated its stream again from the
// start at each step (a 67 KB PDF took a second for its information): each stream is inflated
// once, on from where it stopped.
TEST(ForgedHeaders, ObjectReadInStepsInflatesItsStreamOnce) {
  const std::string node = "<< /Type /Pages /Kids [2 0 R] /Note (" + std::string(2u << 20, ' ') + ") >>";
  const std::string pdf = "%PDF-1.5\n" + ObjectStream(10, 1, "1 0 ", node) + "trailer << /Root 1 0 R >>\n";
  CPdfObjectStreams streams(pdf);
  EXPECT_EQ(node, streams.Text(1));
  EXPECT_LE(streams.InflatedBytes(), std::string("1 0 ").size() + node.size());
}

TEST(ForgedHeaders, PdfObjectEndsAtItsDictionary) {
  const struct { const char* text; size_t end; } cases[] = {
      {"<< /A << /B 1 >> >> stream", 19},
      {"<< /T (a >> b) >>", 17},
      {"<< /T (a \\) >> b) >>", 20},
      {"7 endobj", 2},
      {"<< /A 1", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(c.end, PdfObjectEnd(c.text, 0, std::string(c.text).size())) << c.text;
}

int16 Convert(const std::string& source, const std::string& target) {
  const std::string bmp3 = "bmp3:" + target;
  const char* args[] = {"", "-resize", "40", source.c_str(), bmp3.c_str(), nullptr};
  return ImageEngineOfModule().Convert(args);
}

// Every pixel is the red mask's value (the top rows as stored top-down): the preview is red,
// whichever order and width the masks have.
TEST(ForgedHeaders, TopDownAndBitFieldBmpsThatAnswerAPreviewConvert) {
  TestTempDir dir;
  struct { const char* why; int32_t h; uint16_t bits; uint32_t compression; uint32_t r, g, b; } cases[] = {
      {"top-down 24-bit", -8, 24, 0, 0xFF0000, 0, 0},
      {"bit fields 8-8-8", 8, 32, 3, 0xFF0000, 0xFF00, 0xFF},
      {"bit fields 8-8-8 reversed", 8, 32, 3, 0xFF, 0xFF00, 0xFF0000},
      {"bit fields 8-8-8 in the high bytes", 8, 32, 3, 0xFF000000, 0xFF0000, 0xFF00},
      {"bit fields 10-10-10", 8, 32, 3, 0x3FF00000, 0xFFC00, 0x3FF},
      {"bit fields 5-6-5", 8, 16, 3, 0xF800, 0x7E0, 0x1F},
      {"bit fields 5-5-5", 8, 16, 3, 0x7C00, 0x3E0, 0x1F},
  };
  for (const auto& c : cases) {
    const std::string masks = c.compression == 3 ? Masks(c.r, c.g, c.b) : "";
    std::string bmp = Bmp(8, c.h, c.bits, c.compression, masks, 8 * 8 * c.bits / 8);
    const size_t bytes = c.bits / 8, at = bmp.size() - 64 * bytes;
    for (size_t i = 0; i < 64; ++i)
      for (size_t k = 0; k < bytes; ++k) bmp[at + i * bytes + k] = (char)(c.r >> (8 * k));
    const std::string path = dir.File("p.bmp"), target = dir.File("t.bmp");
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(bmp.begin(), bmp.end())));
    ASSERT_EQ(0, ImageEngineOfModule().ReadInfo(path.c_str())) << c.why;
    ASSERT_EQ(0, Convert(path, target)) << c.why;
    TestBmp preview;
    ASSERT_TRUE(TestReadBmp(target, preview)) << c.why;
    const unsigned char* p = preview.At(preview.width / 2, preview.height / 2);
    EXPECT_TRUE(p[2] > 240 && p[1] < 15 && p[0] < 15) << c.why << ": " << (int)p[2] << " " << (int)p[1] << " " << (int)p[0];
  }
}

// A damaged PNG answers a preview exactly when libpng gets its first row, which the preview then
// shows; libpng reads image data in pieces of 8 KB and fails at one the file cuts short. A
// picture of more than 1 MB of rows is decoded on a thread of its own, where libpng's error
// must come back too.
TEST(ForgedHeaders, DamagedPngsAnswerAPreviewExactlyWhenTheyConvert) {
  const std::string whole = Png(40, 30, Deflated(PngRows(120, 30)));
  const std::string tall = Png(600, 500, Deflated(PngRows(1800, 500)));
  std::string brokenTall = Deflated(PngRows(1800, 500));
  brokenTall[2] = '\xFF';  // the first block of a kind that does not exist
  const size_t data = whole.find("IDAT") + 4;
  std::string wrongHeaderSum = whole;
  wrongHeaderSum[29] ^= 1;
  const struct { const char* why; std::string bytes; bool preview; } cases[] = {
      {"whole", whole, true},
      {"zlib data broken before the first row", Png(40, 30, std::string("\x78\x9C\xFF\xFF\xFF\xFF", 6)), false},
      {"data ends before the first row", Png(40, 30, Deflated(PngRows(120, 30)).substr(0, 2)), false},
      {"first row's filter type unknown", Png(40, 30, Deflated(PngRows(120, 30, 9))), false},
      {"palette picture without its palette", Png(40, 30, Deflated(PngRows(40, 30)), 3), false},
      {"cut after the first row, inside libpng's first piece", whole.substr(0, data + 1000), false},
      {"cut after libpng's first piece", Png(40, 100, Deflated(PngRows(120, 100))).substr(0, data + 9000), true},
      {"interlaced, data of the first pass's row only", Png(40, 30, Deflated(PngRows(15, 1)), 2, true), true},
      {"header checksum wrong", wrongHeaderSum, true},
      {"many rows, whole", tall, true},
      {"many rows, cut after libpng's first piece", tall.substr(0, data + 9000), true},
      {"many rows, zlib data broken before the first row", Png(600, 500, brokenTall), false},
      {"many rows, first row's filter type unknown", Png(600, 500, Deflated(PngRows(1800, 500, 9))), false},
  };
  TestTempDir dir;
  for (const auto& c : cases) {
    SPictureInfo info;
    ASSERT_EQ(0, ParseHeaderInfo(CMemoryBytes(c.bytes), info)) << c.why;
    EXPECT_EQ(c.preview, info.hasPreview) << c.why;
    const std::string path = dir.File("p.png");
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(c.bytes.begin(), c.bytes.end())));
    EXPECT_EQ(c.preview, Convert(path, dir.File("t.bmp")) == 0) << c.why;
  }
}

// The rows of a picture of one colour, each filtered by none; interlaced, pass by pass.
std::string SolidPngRows(uint32_t w, uint32_t h, const std::string& pixel, bool interlaced) {
  const uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
  const uint32_t y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
  std::string b;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const uint32_t cols = interlaced ? (w > x0[pass] ? (w - x0[pass] + dx[pass] - 1) / dx[pass] : 0) : w;
    const uint32_t rows = interlaced ? (h > y0[pass] ? (h - y0[pass] + dy[pass] - 1) / dy[pass] : 0) : h;
    for (uint32_t y = 0; cols && y < rows; ++y) {
      b += '\0';
      for (uint32_t x = 0; x < cols; ++x) b += pixel;
    }
  }
  return b;
}

// 8-bit RGB is made BGRA by the module, the rest by libpng: each kind keeps its colour, decoded
// ahead (more than 1 MB of rows) or not, plain or interlaced.
TEST(ForgedHeaders, PngsKeepTheirColours) {
  const std::string rgb("\xC8\x64\x1E", 3), rgba("\xC8\x64\x1E\xFF", 4);
  const struct { const char* why; uint32_t w, h; const std::string& pixel; uint8_t colourType; bool interlaced; } cases[] = {
      {"RGB", 40, 30, rgb, 2, false},
      {"RGB of many rows", 600, 500, rgb, 2, false},
      {"RGB interlaced", 40, 30, rgb, 2, true},
      {"RGBA of many rows", 600, 500, rgba, 6, false},
  };
  TestTempDir dir;
  for (const auto& c : cases) {
    const std::string bytes = Png(c.w, c.h, Deflated(SolidPngRows(c.w, c.h, c.pixel, c.interlaced)), c.colourType, c.interlaced);
    const std::string path = dir.File("p.png"), target = dir.File("t.bmp");
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end())));
    ASSERT_EQ(0, Convert(path, target)) << c.why;
    TestBmp preview;
    ASSERT_TRUE(TestReadBmp(target, preview)) << c.why;
    const unsigned char* p = preview.At(preview.width / 2, preview.height / 2);
    EXPECT_EQ(0xC8, p[2]) << c.why;
    EXPECT_EQ(0x64, p[1]) << c.why;
    EXPECT_EQ(0x1E, p[0]) << c.why;
  }
}

// libpng's own bound of a million pixels a row once failed the conversion of a PNG that the
// answer gave a preview: the bound is the module's, in both.
TEST(ForgedHeaders, PngsAsWideAsTheModuleDecodesConvert) {
  TestTempDir dir;
  for (uint32_t width : {1000001u, 1048576u, 1048577u}) {
    const std::string bytes = Png(width, 2, Deflated(std::string(2 * (1 + 3 * (size_t)width), '\0')));
    SPictureInfo info;
    ASSERT_EQ(0, ParseHeaderInfo(CMemoryBytes(bytes), info)) << width;
    const bool decoded = width <= 1048576u;
    EXPECT_EQ(decoded, info.hasPreview) << width;
    const std::string path = dir.File("wide.png");
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end())));
    EXPECT_EQ(decoded, Convert(path, dir.File("t.bmp")) == 0) << width;
  }
}

TEST(ForgedHeaders, JpegWithStrayBytesBetweenSegmentsConverts) {
  TestTempDir dir;
  const std::string clean = dir.File("clean.jpg"), path = dir.File("stray.jpg");
  ASSERT_TRUE(TestWritePicture(clean, TestPicFormat::Jpeg, TestPicPixels::Rgb, 60, 40, 72));
  std::vector<unsigned char> b = TestReadFile(clean);
  // After SOI and the first segment, a few bytes that belong to no segment.
  const size_t after = 4 + ((size_t)b[4] << 8 | b[5]);
  b.insert(b.begin() + (long)after, {'x', 'y', 0x00, 'z'});
  ASSERT_TRUE(TestWriteFile(path, b));
  ASSERT_EQ(0, ImageEngineOfModule().ReadInfo(path.c_str()));
  EXPECT_EQ(0, Convert(path, dir.File("t.bmp")));
}

TEST(ForgedHeaders, ForgedProgressiveJpegIsRefusedWithoutDecoding) {
  TestTempDir dir;
  std::string bytes = JpegFrame(0xC2, 16384, 16384, 3) + std::string(180, '\0');
  const std::string path = dir.File("forged.jpg");
  ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end())));
  EXPECT_NE(0, Convert(path, dir.File("t.bmp")));
  EXPECT_FALSE(TestFileExists(dir.File("t.bmp")));
}

}  // namespace
