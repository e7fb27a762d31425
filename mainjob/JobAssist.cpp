// The main job's aids for scripts/run.sh (see MainJob.h):
//   JobAssist settings <copy> <folder>...    keeps the tool's preference file (the user's sets)
//                                            as <copy>, then writes the tool's settings for the
//                                            job; prints "preferences: <file>" once the copy is
//                                            kept (no copy: there was no file) and "pages:
//                                            <folder>", where the main dialog writes its pages
//   JobAssist keep-settings <copy>           keeps the tool's preference file
//   JobAssist wildcard <copy> <mask> <count> keeps it as <copy> (told as for settings), then gives
//                                            the job's set the wildcard rule, as a user sets it
//                                            in the tool (the road tests run the job under it)
//   JobAssist watch <work folder> <pages folder> <journal>
//                                            the user at the main dialog while the program runs
// Arguments are read as wide text: folders may have any letters.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MainJob.h"
#include "TestFiles.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: JobAssist settings <copy> <folder>...\n       JobAssist keep-settings <copy>\n"
          "       JobAssist wildcard <copy> <mask> <count>\n"
          "       JobAssist watch <work folder> <pages folder> <journal>\n");
  return 2;
}

// The copy is the preference file's bytes, or absent when there was no file.
bool Keep(const std::wstring& fCopy) {
  std::wstring prefs = JobPreferenceFile();
  if (GetFileAttributesW(prefs.c_str()) == INVALID_FILE_ATTRIBUTES) return DeleteFileW(fCopy.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
  return CopyFileW(prefs.c_str(), fCopy.c_str(), FALSE) != 0;
}

// Kept and told, so that whoever runs this can put the file back however the job ends.
bool KeepAndTell(const std::wstring& fCopy) {
  if (!Keep(fCopy)) {
    fprintf(stderr, "JobAssist: the tool's preference file could not be kept\n");
    return false;
  }
  printf("preferences: %ls\n", JobPreferenceFile().c_str());
  fflush(stdout);
  return true;
}

// One program for both steps: each start of the staged tool costs seconds under Wine.
int Settings(const std::vector<std::wstring>& fArgs) {
  if (fArgs.size() < 3) return Usage();
  std::vector<std::wstring> folders(fArgs.begin() + 2, fArgs.end());
  if (!KeepAndTell(fArgs[1])) return 1;
  std::wstring pages;
  std::string error;
  if (!WriteJobSettings(folders, pages, error)) {
    fprintf(stderr, "JobAssist: %s\n", error.c_str());
    return 1;
  }
  printf("pages: %ls\n", pages.c_str());
  return 0;
}

int Wildcard(const std::vector<std::wstring>& fArgs) {
  int count = fArgs.size() == 4 ? _wtoi(fArgs[3].c_str()) : 0;
  if (count <= 0) return Usage();
  if (!KeepAndTell(fArgs[1])) return 1;
  std::string error;
  if (!WriteJobWildcard(fArgs[2], count, error)) {
    fprintf(stderr, "JobAssist: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Watch(const std::vector<std::wstring>& fArgs) {
  if (fArgs.size() != 4) return Usage();
  MainDialogWatch watch(fArgs[1], fArgs[2], fArgs[3]);
  bool good = watch.Run();
  if (!watch.mFailure.empty()) fprintf(stderr, "JobAssist: %s\n", watch.mFailure.c_str());
  // Its exit code alone would read as a watcher that failed to watch.
  else if (watch.mRelinkFailed) fprintf(stderr, "JobAssist: the dialog told that frames could not be relinked\n");
  return good ? 0 : 1;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  LocalFree(argv);
  std::wstring command = args.empty() ? L"" : args[0];
  if (command == L"settings") return Settings(args);
  if (command == L"keep-settings" && args.size() == 2) return Keep(args[1]) ? 0 : 1;
  if (command == L"wildcard") return Wildcard(args);
  if (command == L"watch") return Watch(args);
  return Usage();
}
