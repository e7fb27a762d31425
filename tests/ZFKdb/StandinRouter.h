#pragma once
// The database router stand-in as a test fixture: started as a real process with the given
// options on a fresh SQLite file in a temporary folder, stopped (by its process handle) when
// the object goes. TCP mode waits for the port the stand-in was given by the system.
#include <windows.h>

#include <string>

#include "TestFiles.h"

class CB_LLArray;

class StandinRouter {
public:
  // fExtra: further options ("--fault drop --fault-at 2"); fFiles: the file exchange, not TCP,
  // its two files in fExchangeFolder (empty: the temporary folder).
  explicit StandinRouter(const std::string& fExtra = "", bool fFiles = false, const std::wstring& fExchangeFolder = L"");
  ~StandinRouter();
  StandinRouter(const StandinRouter&) = delete;
  StandinRouter& operator=(const StandinRouter&) = delete;

  bool Running() const { return mProcess != nullptr && (mFiles || mPort > 0); }
  int Port() const { return mPort; }
  // Connect options for a login to this stand-in.
  std::string Options(const std::string& fUser = "tester", const std::string& fPass = "s3cr3t") const;
  const std::string& DBPath() const { return mDB; }
  const std::wstring& CmdFile() const { return mCmdFile; }
  const std::wstring& ResultFile() const { return mResultFile; }
  TestTempDir& Dir() { return mDir; }
  // Every request the stand-in received so far (each a sub-array 100); null when none.
  CB_LLArray* ReadRecord() const;

private:
  TestTempDir mDir;
  std::string mDB, mRecord;
  std::wstring mCmdFile, mResultFile;
  HANDLE mProcess = nullptr;
  int mPort = 0;
  bool mFiles;
};
