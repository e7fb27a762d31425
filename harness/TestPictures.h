#pragma once
// Picture files made by the tests themselves with the system's encoders: a chosen size,
// resolution and pixel kind. The top half is light (white, or red in colour), the bottom half
// dark (black, or blue in colour), so a preview shows whether it is upright.
#include <string>
#include <vector>

enum class TestPicFormat { Jpeg, Png, Tiff, Bmp, Gif };
enum class TestPicPixels { Rgb, Gray, Cmyk, Indexed, Cmyk16 };  // Cmyk16: TIFF only

// Writes the picture; false (with a reason in *why) when the encoder refuses the pixel kind.
bool TestWritePicture(const std::string& path, TestPicFormat format, TestPicPixels pixels,
                      unsigned width, unsigned height, double dpi, std::string* why = nullptr);

// A decoded BMP file: 24- or 32-bit, upright rows of BGR triples. false for anything else.
struct TestBmp {
  int width = 0, height = 0, bitCount = 0;
  unsigned headerSize = 0;
  int xPelsPerMeter = 0;
  std::vector<unsigned char> bgr;  // width * height * 3, first row on top
  const unsigned char* At(int x, int y) const { return &bgr[((size_t)y * width + x) * 3]; }
};
bool TestReadBmp(const std::string& path, TestBmp& out);
