// The main job's aids for scripts/run.sh (see MainJob.h):
//   JobAssist settings <folder>...           the tool's settings for the job; prints the folder
//                                            of the main dialog's report pages
//   JobAssist watch <work folder> <pages folder> <journal>
//                                            the user at the main dialog while the program runs
#include <cstdio>
#include <string>
#include <vector>

#include "MainJob.h"
#include "TestFiles.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: JobAssist settings <folder>...\n       JobAssist watch <work folder> <pages folder> <journal>\n");
  return 2;
}

int Settings(int argc, char** argv) {
  std::vector<std::wstring> folders;
  for (int i = 2; i < argc; ++i) folders.push_back(TestWideText(argv[i]));
  std::wstring pages;
  std::string error;
  if (folders.empty()) return Usage();
  if (!WriteJobSettings(folders, pages, error)) {
    fprintf(stderr, "JobAssist: %s\n", error.c_str());
    return 1;
  }
  printf("%ls\n", pages.c_str());
  return 0;
}

int Watch(int argc, char** argv) {
  if (argc != 5) return Usage();
  MainDialogWatch watch(TestWideText(argv[2]), TestWideText(argv[3]), TestWideText(argv[4]));
  bool good = watch.Run();
  if (!watch.mFailure.empty()) fprintf(stderr, "JobAssist: %s\n", watch.mFailure.c_str());
  return good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "settings") return Settings(argc, argv);
  if (command == "watch") return Watch(argc, argv);
  return Usage();
}
