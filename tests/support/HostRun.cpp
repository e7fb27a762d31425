/*
 * Makes a private copy of the staged program on disk, runs it as a child process and reads back
 * what it logged. Constructing a StageCopy takes a named mutex and copies the stage, the Use and
 * Copy methods then alter that copy, and Run writes the script, starts the program and waits for
 * it. Journal and its lookups read the file afresh from disk, so they describe the latest run. The
 * mutex is held until destruction, which makes an instance in another process wait.
 */
#include "HostRun.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>


// Wine maps drive Z: to the Unix root, so /build/stage becomes Z:\build\stage.
std::string BuildPath(const char* fUnixPath) {
  std::string path = std::string("Z:") + fUnixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// An existing target is merged into and same-named files are overwritten. The target's parent must
// exist, because CreateDirectoryA makes one level only. A source that cannot be listed leaves an
// empty target.
void CopyTree(const std::string& fFrom, const std::string& fTo) {
  CreateDirectoryA(fTo.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((fFrom + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(fFrom + "\\" + name, fTo + "\\" + name);
    else CopyFileA((fFrom + "\\" + name).c_str(), (fTo + "\\" + name).c_str(), FALSE);
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

// The preference folder of a module in this host is shared by every process of the prefix:
// one test of the module at a time.
StageCopy::StageCopy() : StageCopy(std::string()) {}

StageCopy::StageCopy(const std::string& fRoot) : mLock(CreateMutexA(nullptr, FALSE, "Local\\ZfkModuleContract")) {
  mRoot = fRoot.empty() ? mDir.Path() : fRoot;
  WaitForSingleObject(mLock, INFINITE);
  CopyTree(BuildPath(PIX_STAGE_DIR), Root());
}

StageCopy::~StageCopy() {
  // A root given by the caller lies outside mDir and is removed here, while the lock is still
  // held; otherwise mDir's own destructor removes it.
  if (mRoot != mDir.Path()) TestRemoveTree(mRoot);
  ReleaseMutex(mLock);
  CloseHandle(mLock);
}

void StageCopy::UseTestModule() {
  EXPECT_TRUE(CopyFileA(BuildPath(ZFK_TEST_MODULE_FILE).c_str(), ModuleFile().c_str(), FALSE));
  char appData[MAX_PATH];
  SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  DeleteFileA((std::string(appData) + "\\Quenvar\\InDesignCS4\\ZfkTestModule.prf").c_str());
}

// Wine reports the version a manifest declares only up to the version set for the program in
// the prefix: the later version is set for the program of that name.
void StageCopy::UseLaterWindows() {
  CopyIn(BuildPath(LH_WIN10_PROGRAM), "LayoutHost-win10.exe");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\LayoutHost-win10.exe", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr), ERROR_SUCCESS);
  // Six bytes: the five characters of win10 plus the terminating null, which a REG_SZ length
  // includes.
  RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win10"), 6);
  RegCloseKey(key);
}

void StageCopy::CopyIn(const std::string& fFile, const std::string& fLeaf) {
  EXPECT_TRUE(CopyFileA(fFile.c_str(), (Root() + "\\" + fLeaf).c_str(), FALSE)) << fFile;
}

void StageCopy::CopySamples() { CopyTree(BuildPath(LH_SAMPLES_DIR), Root() + "\\samples"); }

int StageCopy::Run(const std::string& fScript, const std::vector<std::string>& fArgs, const std::string& fProgram) {
  TestWriteText(mDir.File("test.lhs"), fScript);
  // Otherwise a run that ends before writing anything would appear to have produced the previous
  // run's journal.
  DeleteFileA(JournalFile().c_str());
  std::string line = "\"" + Root() + "\\" + fProgram + "\" --unattended --script \"" + mDir.File("test.lhs") + "\" --journal \"" +
                     JournalFile() + "\"";
  for (const std::string& a : fArgs) line += " \"" + a + "\"";
  // The test module writes its calls into the same journal.
  SetEnvironmentVariableA("ZFK_TEST_CALL_JOURNAL", JournalFile().c_str());
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  bool started = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, Root().c_str(), &si, &pi);
  // The child got its copy of the environment at creation, so clearing the variable affects later
  // children only.
  SetEnvironmentVariableA("ZFK_TEST_CALL_JOURNAL", nullptr);
  if (!started) return -1;
  // A run still going after 60 seconds is ended and answers 999, because the 998 is not read back;
  // -1 means the process did not start.
  DWORD code = 999;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 998);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

std::vector<std::string> StageCopy::Journal() const {
  std::vector<unsigned char> bytes = TestReadFile(JournalFile());
  std::vector<std::string> lines;
  // Only a line feed completes a line: "a\r\nb" gives just "a", and the unterminated tail is
  // dropped.
  std::string text(bytes.begin(), bytes.end()), line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  return lines;
}

// A prefix is enough, since Find compares only the start of each line.
bool StageCopy::JournalHas(const std::string& fLine) const { return Find(fLine) >= 0; }

int StageCopy::Find(const std::string& fStart, int fFrom) const {
  std::vector<std::string> lines = Journal();
  for (size_t i = static_cast<size_t>(fFrom < 0 ? 0 : fFrom); i < lines.size(); ++i)
    if (lines[i].rfind(fStart, 0) == 0) return static_cast<int>(i);
  return -1;
}
