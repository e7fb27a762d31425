#pragma once
// An application object inside the test program, with folders a test chooses.
#include "UAppMain.h"

class CUnitApp : public CAppMain {
public:
  CUnitApp();
  ~CUnitApp() override;
  void SetFolders(const char* fPref, const char* fTemp, const char* fModule);
  int16 WantsLogging() override { return mWantsLogging; }
  int16 PreferencesRead(int32) override {
    ++mPreferencesReadCalls;
    return 0;
  }

  int16 DoMenuCommand(int32 fActionID, int32) override {
    mLastCommand = fActionID;
    return 0;
  }

  int16 OnQuitRequest() override { return mRefuseQuit; }

  int16 mWantsLogging = 0;
  int16 mRefuseQuit = 0;
  int32 mLastCommand = 0;
  int32 mPreferencesReadCalls = 0;
};

// Deletes the application object and clears the process-wide pointer, as Shutdown does.
void DestroyUnitApp(CUnitApp*& fApp);
