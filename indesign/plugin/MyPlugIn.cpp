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
    MakeImpl<QuorvellActionComponent>(0xA7100),
    MakeImpl<QuorvellSelectionObserver>(0xA7106),
    MakeImpl<QuorvellStartupShutdown>(0xA710E),
    MakeImpl<QuorvellAppObserver>(0xA7110),
    MakePersistentImpl<QuorvellCustomView>(0xA7111),
    MakeImpl<QuorvellPalMgrServiceProvider>(0xA7112),
    MakeImpl<QuorvellPalMgrService>(0xA7113),
    MakePersistentImpl<CPanelInfo>(0xA7114),
    MakePersistentImpl<QuorvellControlView>(0xA7115),
    MakeImpl<InSuiteASB>(0xA7116),
    MakeImpl<InSuiteLayoutCSB>(0xA7117),
    MakeImpl<InSuiteTextCSB>(0xA712E),
    MakeImpl<InSuiteTableCSB>(0xA7134),
    // Selection extensions over the layout and the text suite, bound by no class of the shipped table.
    MakeImpl<SelectionExt>(0xA7118),
    MakeImpl<SelectionExt>(0xA712F),
    MakeImpl<QuorvellActionFilter>(0xA7130),
    MakePersistentImpl<QuorvellActionSaveList>(0xA7131),
    MakePersistentImpl<QuorvellPanelUIDList>(0xA7132),
    MakeImpl<QuorvellPluginCommunicate>(0xA7133),
    MakeImpl<QuorvellCmd>(0xA7135),
    // Host event hooks, bound by no class of the shipped table.
    MakeImpl<QuorvellDlgObserver>(0xA7102),
    MakeImpl<QuorvellDocResponder>(0xA7139),
    MakeImpl<QuorvellDocServiceProvider>(0xA713A),
    MakeImpl<QuorvellTextPreProcess>(0xA713B),
    MakeImpl<QuorvellIdleTask>(0xA713C),
    // Print hooks, bound by no class of the shipped table.
    MakeImpl<QuorvellPrintSetupProvider>(0xA713D),
    MakeImpl<QuorvellPrintSetupService>(0xA713E),
    MakeImpl<PrtPrintInsertPsSetupService>(0xA713F),
    MakeImpl<PrtPrintInsertPsProcProvider>(0xA7140),
    // Per-object data, its command, the data-tag attribute, scripting and error strings.
    MakePersistentImpl<KVDataPersist>(0xA7104, pixiid::kKVData),
    MakeImpl<KVData>(0xA7105),
    MakeImpl<QuorvellSetDataCmd>(0xA7103),
    MakePersistentImpl<CQuorvellDataTagAttr>(0xA710D),
    MakeImpl<BPIPrefsScriptProvider>(0xA7136),
    MakeImpl<BPIScriptProvider>(0xA7137),
    MakeImpl<BPIErrorStringService>(0xA7138),
    MakeImpl<InDrawEventService>(0xA711A),
    MakeImpl<InDrawEventServiceProvider>(0xA711B),
    MakePersistentImpl<HidTxtModel>(0xA711C, pixiid::kHidTxtModel),
    MakeImpl<HidTxtStoryThreadDict>(0xA711D),
    MakeImpl<HidTxtStoryThread>(0xA711E),
    MakeImpl<HidTxtOwnedItem>(0xA711F),
    MakeImpl<HidTxtMemento>(0xA7120),
    MakeImpl<HidTxtParcelList>(0xA7121),
    MakeImpl<HidTxtParcelListData>(0xA7122),
    MakeImpl<HidTxtParcelListComposer>(0xA7123),
    MakeImpl<HidTxtModelCreateCmd>(0xA7124),
    MakeImpl<HidTxtModelModifyTextCmd>(0xA7125),
    MakeImpl<HidTxtModelDeleteCmd>(0xA7126),
    MakeImpl<InVerifyHiddenLinksCmd>(0xA712D),
    MakeImpl<HidTxtModelCopyCmd>(0xA7127),
    MakeImpl<HidTxtAnchorTextAdornment>(0xA712B),
};

wchar_t gPluginFile[MAX_PATH];  // the plug-in file's own path, from the attach

class MyPlugIn : public PlugIn {
public:
  MyPlugIn() : PlugIn(kImplementations, sizeof kImplementations / sizeof kImplementations[0]) {}

  bool16 Load() override {
    mResourceFile = new IDFile();
    mMain = new CIndesignMain();
    if (!mResourceFile || !mMain) return 1;
    GetResourceFile(mResourceFile);
    int16 result = mMain->LoadApplication(*mResourceFile);
    printf("OnLoad \n");
    return result;
  }

  bool16 Unload() override {
    delete mResourceFile;
    mResourceFile = nullptr;
    if (mMain) {
      mMain->UnloadApplication();
      delete mMain;
      mMain = nullptr;
    }
    return 1;
  }

  // As the program reports it; the file's own path when the program has not said.
  void GetResourceFile(IDFile* fFile) override {
    printf("GetResourceFile \n");
    PlugIn::GetResourceFile(fFile);
    if (fFile && fFile->GetPath().empty()) fFile->SetPath(gPluginFile);
  }

private:
  IDFile* mResourceFile = nullptr;
  CIndesignMain* mMain = nullptr;
};

MyPlugIn gPlugIn;

}  // namespace

extern "C" __declspec(dllexport) IPlugIn* GetPlugIn() {
  printf("GetPlugIn \n");
  return &gPlugIn;
}

BOOL WINAPI DllMain(HINSTANCE fInstance, DWORD fReason, LPVOID) {
  if (fReason == DLL_PROCESS_ATTACH) GetModuleFileNameW(fInstance, gPluginFile, MAX_PATH);
  return TRUE;
}
