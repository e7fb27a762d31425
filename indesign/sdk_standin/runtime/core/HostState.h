#pragma once
// The runtime's process-wide state: options, shell, the session's bosses, the services, the
// schedule queue. One instance, made by the first start-up and emptied by the last shutdown.
#include <memory>
#include <string>
#include <vector>

#include "core/DataBase.h"
#include "sdk/Commands.h"
#include "sdk/HostRuntime.h"
#include "sdk/Services.h"

namespace rt {

struct LoadedPlugin {
  HMODULE mModule;
  uint32_t mPluginID;  // from its version resource
  IPlugIn* mPlugIn;
  std::wstring mPath;
  bool mLoaded;
};

struct ServiceEntry {
  ServiceID mID;
  IPMUnknown* mProvider;  // holds the service boss
};

struct HostState {
  HostOptions mOptions;
  IHostShell* mShell = nullptr;
  IBoss* mSession = nullptr;
  IBoss* mApplication = nullptr;
  IBoss* mActionManager = nullptr;
  DataBase* mSessionDB = nullptr;
  UID mWorkspaceUID = kInvalidUID;
  std::vector<LoadedPlugin> mPlugins;
  std::vector<ServiceEntry> mServices;
  std::vector<ICommand*> mScheduled;
  int32_t mModalCount = 0;
  bool mQuit = false;
  bool mServicesStarted = false;
};

HostState& State();
// Makes the session, application and workspace on first use.
void EnsureSession();
void DropSession();
void RegisterHostClasses();
void RegisterActionClasses();
void RegisterCommandClasses();
void RegisterServiceImpls();
void RegisterIdleTaskManager();  // the idle-task manager 0x14F on the session
int32_t InstalledIdleTaskCount();  // tasks the manager holds, the runtime's own for the leak check
void RegisterUnitClasses();  // and the unit list 4611 on the session
// The documents' bosses: page items, stories and text frames, tagged text, tables.
void RegisterLayoutClasses();
void RegisterTextClasses();
void RegisterTaggedTextClasses();
void RegisterTableClasses();
void MakeWorkspace();
void AddHostActions();
void ClearActions();
std::vector<IPMUnknown*> ServiceProviders(ServiceID fID);  // no reference added
HMODULE PluginModule(uint32_t fPluginID);  // null when no loaded plug-in has that ID
void RegisterWidgetClasses();
// The layout windows' selection bosses: classes at start, the bosses gone before the plug-ins' code.
void RegisterSelectionClasses();
void DropSelections();
// The documents' swatches, and the class of a <swatch> element's kind.
void RegisterSwatchClasses();
void RegisterSectionClasses();  // the section list on documents
void RegisterCopyClasses();     // the session's scrap, the copy-and-paste suite of selections
ClassID SwatchClassOf(const std::string& fKind);
void MenusChanged();

}  // namespace rt
