#include "PluginInProcess.h"

#include <gtest/gtest.h>

#include "../../indesign/plugin/PluginIDs.h"
#include "../../indesign/plugin/PluginInterfaces.h"

CIndesignMain* PluginInProcess::Load(int32_t fUILanguage) {
  HostOptions options;
  options.mHostFolder = PMString(mRoot.c_str()).Text();
  options.mUILanguage = fUILanguage;
  HostRuntime::LoadPlugins(options);
  mLoaded = true;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IPluginCommunicate> door(workspace, pixiid::kPluginCommunicate);
  return door ? static_cast<CIndesignMain*>(door->GetMain(1)) : nullptr;
}

void PluginInProcess::Unload() {
  if (!mLoaded) return;
  mLoaded = false;
  RuntimeLeaks leaks = HostRuntime::Leaks();
  EXPECT_EQ(leaks.mFreeBosses, 0);
  EXPECT_EQ(leaks.mExtraRefs, 0);
  HostRuntime::StopServices();
  HostRuntime::UnloadPlugins();
}
