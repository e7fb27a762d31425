// The box scaler's preview pixel is the area average of what it covers, laid over white: opaque
// runs are summed in 16-bit lanes two pixels a word, so wide runs must empty the lanes before
// they overflow and keep each channel in its own; runs with any other alpha weigh each pixel.
#include "UBoxScaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SPixel {
  uint8 b, g, r, a;
};

TEST(BoxScaler, EachPreviewPixelIsTheAverageOverWhite) {
  const SPixel navy{200, 30, 1, 255}, black{0, 0, 0, 255}, white{255, 255, 255, 255}, clear{9, 9, 9, 0},
      halfBlack{0, 0, 0, 128};
  const struct {
    const char* why;
    std::vector<SPixel> row;  // one source row, shrunk to one preview pixel
    SPixel expected;
  } cases[] = {
      // 1,025 pixels: four emptyings of the lanes and an odd pixel at the end.
      {"a wide opaque run", std::vector<SPixel>(1025, navy), navy},
      {"half black, half white", {black, black, white, white}, {128, 128, 128, 255}},
      {"a transparent pixel counts as white", {black, clear}, {128, 128, 128, 255}},
      {"half-transparent black", {halfBlack}, {127, 127, 127, 255}},
      {"opaque and half-transparent in one run", {white, halfBlack}, {191, 191, 191, 255}},
  };
  for (const auto& k : cases) {
    CBoxScaler scaler((uint32)k.row.size(), 1, 1, 1);
    scaler.Put(0, 0, 1, (uint32)k.row.size(), reinterpret_cast<const uint8*>(k.row.data()));
    const std::vector<uint8> out = scaler.Result();
    ASSERT_EQ(4u, out.size()) << k.why;
    EXPECT_EQ(k.expected.b, out[0]) << k.why;
    EXPECT_EQ(k.expected.g, out[1]) << k.why;
    EXPECT_EQ(k.expected.r, out[2]) << k.why;
    EXPECT_EQ(255, out[3]) << k.why;
  }
}

// Columns of different widths side by side: each takes only its own pixels.
TEST(BoxScaler, ColumnsOfAWideRowKeepTheirOwnPixels) {
  const uint32 kW = 3001, kOut = 3;
  std::vector<SPixel> row(kW);
  for (uint32 x = 0; x < kW; ++x) row[x] = x * kOut / kW == 1 ? SPixel{10, 20, 30, 255} : SPixel{250, 240, 230, 255};
  CBoxScaler scaler(kW, 2, kOut, 1);
  for (uint32 y = 0; y < 2; ++y) scaler.Put(y, 0, 1, kW, reinterpret_cast<const uint8*>(row.data()));
  const std::vector<uint8> out = scaler.Result();
  const uint8 expected[] = {250, 240, 230, 255, 10, 20, 30, 255, 250, 240, 230, 255};
  EXPECT_EQ(std::vector<uint8>(expected, expected + 12), out);
}

}  // namespace
