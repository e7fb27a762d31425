#pragma once
// The framework's structured log as a test reads it: while the recorder lives, its own test
// application object offers it as the log writer, and it keeps every line as "method|text"
// (threads included), so a test can check the trace lines a call wrote. Like TestAppObject, the
// test program defines CreateMainObject.
#include <mutex>
#include <string>
#include <vector>

#include "TestAppObject.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMainLogging.h"
#include "UZFKLog.h"

class TestLogRecorder : public COS_ZFKMainLogging {
public:
  TestLogRecorder() {
    mApp.fMake = [this](int32 fType) -> void* {
      return fType == kObjLogWriter ? static_cast<COS_ZFKMainLogging*>(this) : nullptr;
    };
    ZFK_LogRelease();  // a writer found before is forgotten
  }
  ~TestLogRecorder() override { ZFK_LogRelease(); }

  int16 IsActive() override { return 1; }
  int16 WriteLine(int32, const char*, int32, const char*, int32, const char* fMethod, const char* fText) override {
    std::lock_guard<std::mutex> hold(mLock);
    mLines.push_back(std::string(fMethod ? fMethod : "") + "|" + (fText ? fText : ""));
    return 0;
  }
  int16 Dump(int32, const char*, int32, void*) override { return 0; }

  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> hold(mLock);
    return mLines;
  }
  // The index of the first line at or after fFrom that holds the text, or -1.
  int Find(const std::string& fPart, int fFrom = 0) {
    std::vector<std::string> lines = Lines();
    for (int i = fFrom; i < static_cast<int>(lines.size()); ++i)
      if (lines[i].find(fPart) != std::string::npos) return i;
    return -1;
  }

private:
  TestAppObject mApp;
  std::mutex mLock;
  std::vector<std::string> mLines;
};
