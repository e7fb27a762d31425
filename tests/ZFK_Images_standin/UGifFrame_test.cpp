// GIF first frames: the first frame alone is decoded, across sub-blocks of any size, and a
// frame smaller than its screen or off its corner is put where it lies instead of stretched.
#include "TestFiles.h"
#include "TestPictures.h"
#include "UGifFrame.h"
#include "UGifRows.h"
#include "UImageEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void PutLE(std::string& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((char)(v >> (8 * i)));
}

// LZW data of `pixels` pixels of colour index `index` (minimum code size 2): a clear code
// before every two pixels keeps every code 3 bits wide.
std::string LzwOfOneColour(size_t pixels, uint32_t index) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  auto put = [&](uint32_t code) {
    acc |= code << bits;
    for (bits += 3; bits >= 8; bits -= 8, acc >>= 8) out += (char)(acc & 0xFF);
  };
  for (size_t i = 0; i < pixels; ++i) {
    if (i % 2 == 0) put(4);
    put(index);
  }
  put(5);
  if (bits) out += (char)acc;
  return out;
}

struct SFrame {
  uint16_t left, top, w, h;
};

// A GIF of a 16 x 16 screen whose global table is red, blue (then black), holding the given
// frames (each all red), the data cut into sub-blocks of subBlock bytes; before the first
// frame, a comment of `commentBlocks` 1-byte sub-blocks.
std::string Gif(std::initializer_list<SFrame> frames, size_t subBlock, int commentBlocks = 0) {
  std::string b = "GIF89a";
  PutLE(b, 16, 2);
  PutLE(b, 16, 2);
  b += std::string("\x81\0\0", 3);  // a global table of 4 entries
  b += std::string("\xFF\0\0\0\0\xFF\0\0\0\0\0\0", 12);
  if (commentBlocks) {
    b += "\x21\xFE";
    for (int i = 0; i < commentBlocks; ++i) b += "\x01x";
    b += '\0';
  }
  for (const SFrame& f : frames) {
    b += '\x2C';
    PutLE(b, f.left, 2);
    PutLE(b, f.top, 2);
    PutLE(b, f.w, 2);
    PutLE(b, f.h, 2);
    b += '\0';
    b += '\x02';
    const std::string data = LzwOfOneColour((size_t)f.w * f.h, 0);
    for (size_t at = 0; at < data.size(); at += subBlock) {
      const size_t n = std::min(subBlock, data.size() - at);
      b += (char)n;
      b += data.substr(at, n);
    }
    b += '\0';
  }
  return b + ';';
}

bool IsRed(const unsigned char* bgr) { return bgr[2] > 200 && bgr[1] < 60 && bgr[0] < 60; }
bool IsWhite(const unsigned char* bgr) { return bgr[0] > 200 && bgr[1] > 200 && bgr[2] > 200; }

TEST(GifFrames, AFrameIsPutWhereItLiesOnTheScreen) {
  TestTempDir dir;
  struct { const char* why; SFrame frame; int redX, redY, whiteX, whiteY; } cases[] = {
      {"the whole screen", {0, 0, 16, 16}, 3, 3, -1, -1},
      {"the right half", {8, 0, 8, 16}, 12, 4, 4, 4},
      {"the bottom left quarter", {0, 8, 8, 8}, 3, 12, 12, 3},
      {"beyond the bottom right corner", {12, 12, 8, 8}, 14, 14, 9, 9},
  };
  for (const auto& c : cases) {
    const std::string gif = Gif({c.frame}, 255), path = dir.File("p.gif"), target = dir.File("t.bmp");
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(gif.begin(), gif.end())));
    ASSERT_EQ(0, ImageEngineOfModule().ReadInfo(path.c_str())) << c.why;
    const std::string bmp3 = "bmp3:" + target;
    const char* args[] = {"", "-resize", "16", path.c_str(), bmp3.c_str(), nullptr};
    ASSERT_EQ(0, ImageEngineOfModule().Convert(args)) << c.why;
    TestBmp bmp;
    ASSERT_TRUE(TestReadBmp(target, bmp)) << c.why;
    ASSERT_EQ(16, bmp.width) << c.why;
    ASSERT_EQ(16, bmp.height) << c.why;
    EXPECT_TRUE(IsRed(bmp.At(c.redX, c.redY))) << c.why;
    if (c.whiteX >= 0) {
      EXPECT_TRUE(IsWhite(bmp.At(c.whiteX, c.whiteY))) << c.why;
    }
  }
}

// The first frame alone is decoded, its data read across sub-blocks of any size: a frame in
// 1-byte sub-blocks behind a comment of a million of them previews as the plain file does.
TEST(GifFrames, TheFirstFrameIsDecodedAcrossSubBlocksOfAnySize) {
  TestTempDir dir;
  const std::string plain = Gif({{0, 0, 16, 16}}, 255);
  const std::string forged = Gif({{0, 0, 16, 16}, {0, 0, 16, 16}}, 1, 1000000);
  SGifFrame frame;
  ASSERT_TRUE(ReadGifFirstFrame(CMemoryBytes(forged), frame));
  EXPECT_EQ(16u, frame.width);
  EXPECT_EQ(12u, frame.colourTable.size());
  for (const std::string* gif : {&plain, &forged}) {
    const std::string path = dir.File("p.gif"), target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(gif->begin(), gif->end())));
    const char* args[] = {"", "-resize", "16", path.c_str(), bmp3.c_str(), nullptr};
    ASSERT_EQ(0, ImageEngineOfModule().Convert(args));
    TestBmp bmp;
    ASSERT_TRUE(TestReadBmp(target, bmp));
    EXPECT_TRUE(IsRed(bmp.At(0, 0)) && IsRed(bmp.At(15, 15)));
  }
}

// Counts the pixels put.
class CCountingSink : public CRowSink {
public:
  void Put(uint32, uint32, uint32, uint32 fCount, const uint8*) override { pixels += fCount; }
  uint64_t pixels = 0;
};

// A 1 x 1 frame on a screen of 65535 x 4096 puts its one pixel, not the screen's 268 million.
TEST(GifFrames, ASmallFrameOnAHugeScreenPutsOnlyItsOwnPixels) {
  TestTempDir dir;
  std::string gif = Gif({{30000, 2000, 1, 1}}, 255);
  gif.replace(6, 4, std::string("\xFF\xFF\x00\x10", 4));
  const std::string path = dir.File("p.gif");
  ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(gif.begin(), gif.end())));
  ZFKErr err = 0;
  std::unique_ptr<CPixelRows> rows = OpenGifRows(std::wstring(path.begin(), path.end()), err);
  ASSERT_TRUE(rows) << err;
  EXPECT_EQ(65535u, rows->Width());
  CCountingSink sink;
  ASSERT_EQ(0, rows->SendTo(sink));
  EXPECT_EQ(1u, sink.pixels);
}

TEST(GifFrames, FilesWithoutACompleteFirstFrameHaveNone) {
  const std::string gif = Gif({{0, 0, 16, 16}}, 255);
  const size_t descriptor = gif.find('\x2C', 13);
  const struct { const char* why; std::string bytes; } cases[] = {
      {"cut inside the descriptor", gif.substr(0, descriptor + 5)},
      {"no frame", gif.substr(0, descriptor) + ";"},
      {"an unknown block first", gif.substr(0, descriptor) + "\x42" + gif.substr(descriptor)},
      {"not a GIF", "GIF88a" + gif.substr(6)},
  };
  for (const auto& c : cases) {
    SGifFrame frame;
    EXPECT_FALSE(ReadGifFirstFrame(CMemoryBytes(c.bytes), frame)) << c.why;
  }
}

}  // namespace
