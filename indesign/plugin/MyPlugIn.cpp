// The plug-in file: its one export GetPlugIn, the plug-in object, and the table of the
// implementations it registers with the program.
#include <windows.h>

#include <cstdio>

#include "CIndesignMain.h"
#include "InDrawEventService.h"
#include "InVerifyHiddenLinksCmd.h"
#include "Actions.h"
#include "HidTxt.h"
#include "HidTxtThread.h"
#include "HiddenTextAccess.h"
#include "HostHooks.h"
#include "DataTagAttr.h"
#include "KVData.h"
#include "ScriptProviders.h"
#include "SetDataCmd.h"
#include "InSuite.h"
#include "PluginIDs.h"
#include "PanelViews.h"
#include "PrintHooks.h"
#include "Startup.h"
#include "WorkspaceLists.h"
#include "sdk/Services.h"

namespace {

// The implementations built so far, by their ids; the factory list names all the plug-in's.
const ImplRegistration kImplementations[] = {
    MakeImpl<QuorvellActionComponent>(piximpl::kActionComponent.Get()),
    MakeImpl<QuorvellSelectionObserver>(piximpl::kSelectionObserver.Get()),
    MakeImpl<QuorvellStartupShutdown>(piximpl::kStartupShutdown.Get()),
    MakeImpl<QuorvellAppObserver>(piximpl::kAppObserver.Get()),
    MakePersistentImpl<QuorvellCustomView>(piximpl::kCustomView.Get()),
    MakeImpl<QuorvellPalMgrServiceProvider>(piximpl::kPalMgrServiceProvider.Get()),
    MakeImpl<QuorvellPalMgrService>(piximpl::kPalMgrService.Get()),
    MakePersistentImpl<CPanelInfo>(piximpl::kPanelInfo.Get()),
    MakePersistentImpl<QuorvellControlView>(piximpl::kControlView.Get()),
    MakeImpl<InSuiteASB>(piximpl::kInSuiteAbstract.Get()),
    MakeImpl<InSuiteLayoutCSB>(piximpl::kInSuiteLayout.Get()),
    MakeImpl<InSuiteTextCSB>(piximpl::kInSuiteText.Get()),
    MakeImpl<InSuiteTableCSB>(piximpl::kInSuiteTable.Get()),
    // Selection extensions over the layout and the text suite, bound by no class of the shipped table.
    MakeImpl<SelectionExt>(piximpl::kLayoutSelectionExt.Get()),
    MakeImpl<SelectionExt>(piximpl::kTextSelectionExt.Get()),
    MakeImpl<QuorvellActionFilter>(piximpl::kActionFilter.Get()),
    MakePersistentImpl<QuorvellActionSaveList>(piximpl::kActionSaveList.Get()),
    MakePersistentImpl<QuorvellPanelUIDList>(piximpl::kPanelUIDList.Get()),
    MakeImpl<QuorvellPluginCommunicate>(piximpl::kPluginCommunicate.Get()),
    MakeImpl<QuorvellCmd>(piximpl::kAppReadyCmd.Get()),
    // Host event hooks, bound by no class of the shipped table.
    MakeImpl<QuorvellDlgObserver>(piximpl::kDialogObserver.Get()),
    MakeImpl<QuorvellDocResponder>(piximpl::kDocResponder.Get()),
    MakeImpl<QuorvellDocServiceProvider>(piximpl::kDocServiceProvider.Get()),
    MakeImpl<QuorvellTextPreProcess>(piximpl::kTextPreProcess.Get()),
    MakeImpl<QuorvellIdleTask>(piximpl::kIdleTask.Get()),
    // Print hooks, bound by no class of the shipped table.
    MakeImpl<QuorvellPrintSetupProvider>(piximpl::kPrintSetupProvider.Get()),
    MakeImpl<QuorvellPrintSetupService>(piximpl::kPrintSetupService.Get()),
    MakeImpl<PrtPrintInsertPsSetupService>(piximpl::kPrintInsertPsSetupService.Get()),
    MakeImpl<PrtPrintInsertPsProcProvider>(piximpl::kPrintInsertPsProcProvider.Get()),
    // Per-object data, its command, the data-tag attribute, scripting and error strings.
    MakePersistentImpl<KVDataPersist>(piximpl::kKVDataPersist.Get(), pixiid::kKVData),
    MakeImpl<KVData>(piximpl::kKVData.Get()),
    MakeImpl<QuorvellSetDataCmd>(piximpl::kSetDataCmd.Get()),
    MakePersistentImpl<CQuorvellDataTagAttr>(piximpl::kDataTagAttr.Get()),
    MakeImpl<BPIPrefsScriptProvider>(piximpl::kPrefsScriptProvider.Get()),
    MakeImpl<BPIScriptProvider>(piximpl::kScriptProvider.Get()),
    MakeImpl<BPIErrorStringService>(piximpl::kErrorStringService.Get()),
    MakeImpl<InDrawEventService>(piximpl::kDrawEventService.Get()),
    MakeImpl<InDrawEventServiceProvider>(piximpl::kDrawEventServiceProvider.Get()),
    MakePersistentImpl<HidTxtModel>(piximpl::kHidTxtModel.Get(), pixiid::kHidTxtModel),
    MakeImpl<HidTxtStoryThreadDict>(piximpl::kHidTxtStoryThreadDict.Get()),
    MakeImpl<HidTxtStoryThread>(piximpl::kHidTxtStoryThread.Get()),
    MakeImpl<HidTxtOwnedItem>(piximpl::kHidTxtOwnedItem.Get()),
    MakeImpl<HidTxtMemento>(piximpl::kHidTxtMemento.Get()),
    MakeImpl<HidTxtParcelList>(piximpl::kHidTxtParcelList.Get()),
    MakeImpl<HidTxtParcelListData>(piximpl::kHidTxtParcelListData.Get()),
    MakeImpl<HidTxtParcelListComposer>(piximpl::kHidTxtParcelListComposer.Get()),
    MakeImpl<HidTxtModelCreateCmd>(piximpl::kHidTxtCreateCmd.Get()),
    MakeImpl<HidTxtModelModifyTextCmd>(piximpl::kHidTxtModifyTextCmd.Get()),
    MakeImpl<HidTxtModelDeleteCmd>(piximpl::kHidTxtDeleteCmd.Get()),
    MakeImpl<InVerifyHiddenLinksCmd>(piximpl::kVerifyHiddenLinksCmd.Get()),
    MakeImpl<HidTxtModelCopyCmd>(piximpl::kHidTxtCopyCmd.Get()),
    MakeImpl<HidTxtAnchorTextAdornment>(piximpl::kHidTxtAnchorAdornment.Get()),
};

// Written at process attach and read by GetResourceFile as the fallback path. Being static, it is
// an empty string until then.
wchar_t gPluginFile[MAX_PATH];  // the plug-in file's own path, from the attach

// Holds the module's main object and the resource file from Load to Unload, and lends its
// hidden-text door to the rest of the plug-in for the same span. The class declares no destructor,
// so freeing the two objects is left to Unload.
class MyPlugIn : public PlugIn {
public:
  // The count is computed from the table, so a new row needs no other change. Globals in one
  // source file are initialised in the order they are defined, so the table has to stay above
  // gPlugIn.
  MyPlugIn() : PlugIn(kImplementations, sizeof kImplementations / sizeof kImplementations[0]) {}

  bool16 Load() override {
    // Set before LoadApplication, so the door is already in place while the module starts.
    SetHiddenTextDoor(&mHiddenText);
    mResourceFile = new IDFile();
    mMain = new CIndesignMain();
    if (!mResourceFile || !mMain) return 1;
    // Has to come before LoadApplication, which takes the file by reference and needs its path
    // filled in.
    GetResourceFile(mResourceFile);
    int16 result = mMain->LoadApplication(*mResourceFile);
    printf("OnLoad \n");
    return result;
  }

  bool16 Unload() override {
    delete mResourceFile;
    mResourceFile = nullptr;
    // The test lets Unload run without a completed Load, or a second time. UnloadApplication needs
    // the living object, so it comes before the delete, and the pointer is cleared so that nothing
    // is freed twice.
    if (mMain) {
      mMain->UnloadApplication();
      delete mMain;
      mMain = nullptr;
    }
    // Cleared only after the module is unloaded, so the door stays usable during its shutdown.
    SetHiddenTextDoor(nullptr);
    return 1;
  }

  // As the program reports it; the file's own path when the program has not said.
  void GetResourceFile(IDFile* fFile) override {
    printf("GetResourceFile \n");
    PlugIn::GetResourceFile(fFile);
    // The base class is asked first, and a path it supplies is kept; gPluginFile steps in only
    // when the path is still empty. A null file is passed to the base and otherwise ignored.
    if (fFile && fFile->GetPath().empty()) fFile->SetPath(gPluginFile);
  }

private:
  IDFile* mResourceFile = nullptr;
  CIndesignMain* mMain = nullptr;
  // Held by value, so the address given to SetHiddenTextDoor stays valid as long as the plug-in
  // object itself.
  HidTxtDoor mHiddenText;
};

// The single instance, built when the library is loaded. The C++ runtime constructs globals before
// it calls DllMain, so the constructor must not rely on gPluginFile, which is still empty then.
MyPlugIn gPlugIn;

}  // namespace

// C linkage keeps the exported name free of C++ decoration, so it can be looked up by its plain
// name. Every call returns the same static object, which the caller must not delete.
extern "C" __declspec(dllexport) IPlugIn* GetPlugIn() {
  printf("GetPlugIn \n");
  return &gPlugIn;
}

// Runs while Windows holds the loader lock, so it only records the path and leaves real start-up
// work to Load. The instance handle is this library's own, which makes the path the plug-in's and
// not the host program's. Thread notices and detach need no work. Answering FALSE at attach would
// make the library fail to load.
BOOL WINAPI DllMain(HINSTANCE fInstance, DWORD fReason, LPVOID) {
  if (fReason == DLL_PROCESS_ATTACH) GetModuleFileNameW(fInstance, gPluginFile, MAX_PATH);
  return TRUE;
}
