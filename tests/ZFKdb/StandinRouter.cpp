#include "StandinRouter.h"

#include <cstdio>
#include <cstdlib>

#include "UB_LLArray.h"

namespace {

// Waits for a file the stand-in writes whole (it renames it into place); 0 when it never came.
int ReadPortFile(const std::string& fPath, HANDLE fProcess) {
  // The wait on the process doubles as the pause: 1000 rounds of 10 ms give about 10 s, cut short
  // when the process exits.
  for (int i = 0; i < 1000; ++i) {
    if (WaitForSingleObject(fProcess, 10) == WAIT_OBJECT_0) return 0;  // it gave up
    std::vector<unsigned char> bytes = TestReadFile(fPath);
    if (!bytes.empty()) return atoi(std::string(bytes.begin(), bytes.end()).c_str());
  }
  return 0;
}

}  // namespace

StandinRouter::StandinRouter(const std::string& fExtra, bool fFiles, const std::wstring& fExchangeFolder)
    : mFiles(fFiles) {
  const std::wstring exchange = fExchangeFolder.empty() ? TestWideText(mDir.Path()) : fExchangeFolder;
  mDB = mDir.File("router.sqlite");
  mCmdFile = exchange + L"\\CmdFile.xni";
  mResultFile = exchange + L"\\ResultFile.xni";
  mRecord = mDir.File("requests.bin");
  std::string portFile = mDir.File("port.txt");
  std::wstring command = TestWideText(std::string("\"") + STANDIN_EXE + "\" --db \"" + mDB + "\" --record \"" + mRecord + "\" ");
  command += fFiles ? L"--files \"" + mCmdFile + L"\" \"" + mResultFile + L"\" "
                    : TestWideText("--port-file \"" + portFile + "\" ");
  command += TestWideText(fExtra);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, so it gets a mutable buffer.
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
  CloseHandle(info.hThread);
  mProcess = info.hProcess;
  if (!fFiles) mPort = ReadPortFile(portFile, mProcess);
}

StandinRouter::~StandinRouter() {
  if (!mProcess) return;
  TerminateProcess(mProcess, 0);
  // Termination is asynchronous. Waiting lets the process release its files before mDir is
  // destroyed, which happens after this body.
  WaitForSingleObject(mProcess, 5000);
  CloseHandle(mProcess);
}

std::string StandinRouter::Options(const std::string& fUser, const std::string& fPass) const {
  char port[16];
  snprintf(port, sizeof port, "%d", mPort);
  return "[Login]\r\nUser=" + fUser + "\r\nPass=" + fPass + "\r\nTCPIP=127.0.0.1\r\nPort=" + port + "\r\n";
}

// The caller owns the returned tree.
CB_LLArray* StandinRouter::ReadRecord() const {
  CB_LLArray* record = new CB_LLArray();
  if (record->ReadFromFile(mRecord.c_str())) {
    delete record;
    return nullptr;
  }
  return record;
}
