// Prints what the stand-in program's own picture road answers for each picture file named on the
// command line (its recognition and its proxy, as a relink makes them), in the frame of the image
// module's corpus check (AnswersMain.h), so that the check's forged files run through both roads:
// the information result is 0 or 29003, the codes are the module's, the preview result 0 when a
// proxy came, else 29003.
#include "../ZFK_Images_standin/corpus/AnswersMain.h"
#include "sdk/graphics/Links.h"

namespace {

constexpr int kCannotDecode = 29003;

long ModelCode(int32_t fColour) {
  return fColour == kColourRGB ? 1 : fColour == kColourCMYK ? 2 : fColour == kColourGray ? 3 : 4;
}

// The module's format codes by the program's names.
long FormatCode(ClassID fClass) {
  const char* names[] = {"DIB", "EPS", "GIF", "JPEG", "PCX", "PDF", "PNG", "SC", "PSD", "TIFF"};
  const std::string name = ImageUtils::FormatName(fClass);
  for (long i = 0; i < 10; ++i)
    if (name == names[i]) return i + 1;
  return 11;
}

std::wstring WideOf(const std::string& fUtf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, fUtf8.c_str(), -1, nullptr, 0);
  std::wstring w(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, fUtf8.c_str(), -1, &w[0], n);
  return w;
}

void Answer(const std::string& fFile) {
  const std::wstring path = WideOf(fFile);
  PictureData data;
  const bool known = ImageUtils::Recognise(path, data);
  const bool proxy = !ImageUtils::MakeProxy(path).empty();
  printf("%s\t%d\t%ld\t%ld\t%.0f\t%ld\t%ld\t%d\t%d\n", fFile.c_str(), known ? 0 : kCannotDecode, known ? (long)data.mWidth : 0L,
         known ? (long)data.mHeight : 0L, known ? data.mDpi : 0.0, known ? ModelCode(data.mColour) : 0L,
         known ? FormatCode(data.mClass) : 0L, proxy ? 1 : 0, proxy ? 0 : kCannotDecode);
  fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  return answers::Main(argc, argv, [](const std::string& fFile, const std::string&) { Answer(fFile); });
}
