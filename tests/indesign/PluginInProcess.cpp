/*
 * Starts the plug-in host inside the test program and shuts it down again, with one loaded flag
 * making a repeated unload, such as the destructor's after an explicit one, do nothing.
 */
#include "PluginInProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "TestFiles.h"

CIndesignMain* PluginInProcess::Load(int32_t fUILanguage) {
  HostOptions options;
  options.mHostFolder = PMString(mRoot.c_str()).Text();
  options.mUILanguage = fUILanguage;
  HostRuntime::LoadPlugins(options);
  // Set before the lookup below, so a null result still gets its plug-ins unloaded.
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
  // Expectations, not assertions: a leak fails the test but the shutdown below still runs.
  EXPECT_EQ(leaks.mFreeBosses, 0);
  EXPECT_EQ(leaks.mExtraRefs, 0);
  HostRuntime::StopServices();
  HostRuntime::UnloadPlugins();
}

CIndesignMain* PluginInProcess::LoadStageWithoutModule(const char* fBindings) {
  CopyTree(BuildPath(PIX_STAGE_DIR), mRoot);
  DeleteFileA((mRoot + "\\Plug-Ins\\Quenvar\\Pixtrovar.xdll").c_str());
  // A failed write returns before loading, so the later unload has nothing to do.
  if (fBindings && !TestWriteText(mRoot + "\\bindings.xml", fBindings)) return nullptr;
  return Load();
}
