#pragma once
// The plug-ins below a host folder loaded into the benchmark itself; the plug-in's host object
// reached through the workspace as a sibling plug-in reaches it, or null.
#include <string>

#include "CIndesignMain.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "sdk/HostRuntime.h"
#include "sdk/Session.h"

inline CIndesignMain* BenchLoadPlugin(const std::wstring& fHostFolder) {
  HostOptions options;
  options.mHostFolder = fHostFolder;
  HostRuntime::LoadPlugins(options);
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IPluginCommunicate> door(workspace, pixiid::kPluginCommunicate);
  return door ? static_cast<CIndesignMain*>(door->GetMain(1)) : nullptr;
}
