#pragma once
// The plug-in loaded into the test program itself, from a temporary copy of the stage: the
// program's first start-up steps run here, and the plug-in's host object is reached through
// the workspace as a sibling plug-in would reach it.
#include <string>

#include "../../indesign/adapter/CIndesignMain.h"
#include "HostRun.h"
#include "sdk/HostRuntime.h"

class PluginInProcess {
public:
  explicit PluginInProcess(const std::string& fRoot) : mRoot(fRoot) {}
  ~PluginInProcess() { Unload(); }
  // Loads the plug-ins below the root in the program's user-interface language; the host object, or null.
  CIndesignMain* Load(int32_t fUILanguage = 0);
  void Unload();  // checks the leak counts first
  bool Loaded() const { return mLoaded; }

private:
  std::string mRoot;
  bool mLoaded = false;
};
