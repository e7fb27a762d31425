// Prints what the image engine answers for each picture file named on the command line, in the
// frame of AnswersMain.h (the lines, --isolated), for the corpus check that compares the answers
// with the reference tools on the Linux side.
#include "AnswersMain.h"
#include "UB_LLArray.h"
#include "UImageEngine.h"

namespace {

void Answer(CImageEngine& engine, const std::string& file, const std::string& preview) {
  int16 info = engine.ReadInfo(file.c_str());
  CB_LLArray tree;
  if (!info) {
    CString xml(engine.GetInfoText(0));
    if (tree.FromXMLString(xml)) fprintf(stderr, "%s: the information text is no item tree\n", file.c_str());
  }
  std::string target = "bmp3:" + preview;
  const char* args[] = {"", "-resize", "150", file.c_str(), target.c_str(), nullptr};
  int16 convert = engine.Convert(args);
  DeleteFileW(std::wstring(preview.begin(), preview.end()).c_str());
  const char* dpi = tree.GetCStringText(kImgInfoResolution);
  printf("%s\t%d\t%ld\t%ld\t%s\t%ld\t%ld\t%ld\t%d\n", file.c_str(), info,
         (long)tree.GetValue<int32>(kImgInfoWidth, 0), (long)tree.GetValue<int32>(kImgInfoHeight, 0),
         dpi ? dpi : "", (long)tree.GetValue<int32>(kImgInfoColourModel, 0),
         (long)tree.GetValue<int32>(kImgInfoFormat, 0), (long)tree.GetValue<int32>(kImgInfoHasPreview, 0),
         convert);
  fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  CImageEngine& engine = ImageEngineOfModule();
  return answers::Main(argc, argv, [&](const std::string& fFile, const std::string& fPreview) { Answer(engine, fFile, fPreview); });
}
