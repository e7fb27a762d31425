// Times the image engine's ReadInfo and preview (Convert to a 150-pixel BMP) per picture for
// JPEGs of 1, 10 and 100 megapixels and a PNG and a TIFF of 100, made once in the given folder,
// then for each further picture named (label=path, made by bench/pictures/run.sh).
// Usage: bench_pictures <folder> [rounds [label=path...]]
#include "TestFiles.h"
#include "TestPictures.h"
#include "UImageEngine.h"

#include <windows.h>
#include <psapi.h>

#include "BenchClock.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_pictures <folder> [rounds]\n");
    return 2;
  }
  std::string folder = argv[1];
  int rounds = argc > 2 ? atoi(argv[2]) : 3;
  CreateDirectoryA(folder.c_str(), nullptr);
  // JPEG at three sizes; PNG and TIFF at the largest, where their full decode shows.
  const struct { const char* name; unsigned w, h; const char* ext; TestPicFormat format; } sizes[] = {
      {"1mp", 1000, 1000, "jpg", TestPicFormat::Jpeg}, {"10mp", 3163, 3162, "jpg", TestPicFormat::Jpeg},
      {"100mp", 10000, 10000, "jpg", TestPicFormat::Jpeg}, {"100mp", 10000, 10000, "png", TestPicFormat::Png},
      {"100mp", 10000, 10000, "tif", TestPicFormat::Tiff}};
  CImageEngine& engine = ImageEngineOfModule();
  int failures = 0;
  struct SCase { std::string name, ext, path; };
  std::vector<SCase> cases;
  for (const auto& s : sizes) {
    std::string path = folder + "\\bench_" + s.name + "." + s.ext;
    if (!TestFileExists(path) && !TestWritePicture(path, s.format, TestPicPixels::Rgb, s.w, s.h, 300)) {
      printf("%-6s %s cannot make the picture\n", s.name, s.ext);
      ++failures;
      continue;
    }
    cases.push_back({s.name, s.ext, path});
  }
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('='), dot = arg.rfind('.');
    if (eq != std::string::npos) cases.push_back({arg.substr(0, eq), arg.substr(dot + 1), arg.substr(eq + 1)});
  }
  for (const SCase& s : cases) {
    const std::string& path = s.path;
    std::string bmp3 = "bmp3:" + folder + "\\bench_" + s.name + "_" + s.ext + "_preview.bmp";
    const char* args[] = {"", "-resize", "150", path.c_str(), bmp3.c_str(), nullptr};
    double bestInfo = 1e30, bestPreview = 1e30;
    for (int r = 0; r < rounds; ++r) {
      double t0 = BenchSeconds();
      int16 e1 = engine.ReadInfo(path.c_str());
      double t1 = BenchSeconds();
      int16 e2 = engine.Convert(args);
      double t2 = BenchSeconds();
      if (e1 || e2) {
        printf("%-12s %s failed: ReadInfo %d, Convert %d\n", s.name.c_str(), s.ext.c_str(), e1, e2);
        ++failures;
        break;
      }
      if (t1 - t0 < bestInfo) bestInfo = t1 - t0;
      if (t2 - t1 < bestPreview) bestPreview = t2 - t1;
    }
    if (bestInfo < 1e30)
      printf("%-12s %s read_info_ms=%.1f preview_ms=%.1f total_ms=%.1f\n", s.name.c_str(), s.ext.c_str(),
             bestInfo * 1000, bestPreview * 1000, (bestInfo + bestPreview) * 1000);
  }
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  printf("peak_working_set_mb=%zu (the largest of all the pictures above)\n", (size_t)(pmc.PeakWorkingSetSize >> 20));
  return failures ? 1 : 0;
}
