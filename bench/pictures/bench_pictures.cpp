// Times the image engine's ReadInfo and preview (Convert to a 150-pixel BMP) per picture for
// JPEGs of 1, 10 and 100 megapixels, made once in the given folder.
// Usage: bench_pictures <folder> [rounds]      (bench/pictures/run.sh passes a build folder)
#include "TestFiles.h"
#include "TestPictures.h"
#include "UImageEngine.h"

#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_pictures <folder> [rounds]\n");
    return 2;
  }
  std::string folder = argv[1];
  int rounds = argc > 2 ? atoi(argv[2]) : 3;
  CreateDirectoryA(folder.c_str(), nullptr);
  const struct { const char* name; unsigned w, h; } sizes[] = {
      {"1mp", 1000, 1000}, {"10mp", 3163, 3162}, {"100mp", 10000, 10000}};
  CImageEngine& engine = ImageEngineOfModule();
  int failures = 0;
  for (const auto& s : sizes) {
    std::string path = folder + "\\bench_" + s.name + ".jpg";
    if (!TestFileExists(path) && !TestWritePicture(path, TestPicFormat::Jpeg, TestPicPixels::Rgb, s.w, s.h, 300)) {
      printf("%-6s cannot make the picture\n", s.name);
      ++failures;
      continue;
    }
    std::string bmp3 = "bmp3:" + folder + "\\bench_" + s.name + "_preview.bmp";
    const char* args[] = {"", "-resize", "150", path.c_str(), bmp3.c_str(), nullptr};
    double bestInfo = 1e30, bestPreview = 1e30;
    for (int r = 0; r < rounds; ++r) {
      double t0 = BenchSeconds();
      int16 e1 = engine.ReadInfo(path.c_str());
      double t1 = BenchSeconds();
      int16 e2 = engine.Convert(args);
      double t2 = BenchSeconds();
      if (e1 || e2) {
        printf("%-6s failed: ReadInfo %d, Convert %d\n", s.name, e1, e2);
        ++failures;
        break;
      }
      if (t1 - t0 < bestInfo) bestInfo = t1 - t0;
      if (t2 - t1 < bestPreview) bestPreview = t2 - t1;
    }
    if (bestInfo < 1e30)
      printf("%-6s pixels=%ux%u read_info_ms=%.1f preview_ms=%.1f total_ms=%.1f\n", s.name, s.w, s.h,
             bestInfo * 1000, bestPreview * 1000, (bestInfo + bestPreview) * 1000);
  }
  return failures ? 1 : 0;
}
