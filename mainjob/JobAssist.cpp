// The main job's aids for scripts/run.sh (see MainJob.h):
//   JobAssist settings <folder>...           the tool's settings for the job; prints the folder
//                                            of the main dialog's report pages
//   JobAssist keep-settings <copy>           keeps the tool's preference file (the user's sets)
//   JobAssist restore-settings <copy>        puts it back as it was (none when there was none)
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
          "usage: JobAssist settings <folder>...\n       JobAssist keep-settings <copy>\n       JobAssist restore-settings <copy>\n"
          "       JobAssist watch <work folder> <pages folder> <journal>\n");
  return 2;
}

int Settings(const std::vector<std::wstring>& fArgs) {
  std::vector<std::wstring> folders(fArgs.begin() + 1, fArgs.end());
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

// The copy is the preference file's bytes, or absent when there was no file.
int KeepOrRestore(bool fKeep, const std::wstring& fCopy) {
  std::wstring prefs = TestWideText(JobPreferenceFile());
  const std::wstring& from = fKeep ? prefs : fCopy;
  const std::wstring& to = fKeep ? fCopy : prefs;
  if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) return DeleteFileW(to.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1;
  return CopyFileW(from.c_str(), to.c_str(), FALSE) ? 0 : 1;
}

int Watch(const std::vector<std::wstring>& fArgs) {
  if (fArgs.size() != 4) return Usage();
  MainDialogWatch watch(fArgs[1], fArgs[2], fArgs[3]);
  bool good = watch.Run();
  if (!watch.mFailure.empty()) fprintf(stderr, "JobAssist: %s\n", watch.mFailure.c_str());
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
  if ((command == L"keep-settings" || command == L"restore-settings") && args.size() == 2) return KeepOrRestore(command == L"keep-settings", args[1]);
  if (command == L"watch") return Watch(args);
  return Usage();
}
