// Start-up and shutdown of the program, in its order; services; alerts and strings.
#include "sdk/HostRuntime.h"

#include <algorithm>

#include "core/Bindings.h"
#include "core/HostState.h"
#include "core/Journal.h"
#include "doc/LayoutDocument.h"
#include "core/ObjectModel.h"
#include "core/Panels.h"
#include "core/PluginResources.h"
#include "core/Workspace.h"
#include "sdk/Services.h"
#include "sdk/layout/Layout.h"
#include "sdk/table/Table.h"

namespace rt {

namespace {

std::string Narrow(const std::wstring& fText) { return PMString(fText).GetUTF8(); }

// For a bare name find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is returned.
std::wstring LeafOf(const std::wstring& fPath) { return fPath.substr(fPath.find_last_of(L"\\/") + 1); }

// Adds the .pln files of a folder, then those of its subfolders, to fOut. LoadPlugins loads in
// just this order. A folder that cannot be listed adds nothing.
void FindPlugins(const std::wstring& fFolder, std::vector<std::wstring>& fOut) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((fFolder + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  // Subfolders are kept until the search handle is closed, then visited in sorted order, so the
  // order between folders does not hang on how the file system lists them.
  std::vector<std::wstring> folders;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(fFolder + L"\\" + name);
    else if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".pln") == 0) fOut.push_back(fFolder + L"\\" + name);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  std::sort(folders.begin(), folders.end());
  for (const std::wstring& f : folders) FindPlugins(f, fOut);
}

// The translations of the loaded plug-ins by key, which StringUtils::Translate looks up. When two
// plug-ins carry one key, the one loaded later wins.
std::map<std::wstring, std::wstring> gStrings;

// Reads the plug-in's resources into the object model, its version into fVersion; false
// (alerted) when the plug-in was made for another version of the program.
bool ReadResources(HMODULE fModule, const std::wstring& fPath, PluginVersion& fVersion) {
  std::string leaf = Narrow(LeafOf(fPath));
  // Checked before anything reaches the registry or the string table, so a refused plug-in leaves
  // nothing behind in them and its library can be freed at once. Only 6.0 passes.
  if (!ReadVersion(fModule, fVersion) || fVersion.mHostMajor != 6 || fVersion.mHostMinor != 0) {
    CAlert::WarningAlert(PMString(("The plug-in " + leaf + " was not made for this version of the program.").c_str()));
    return false;
  }
  std::vector<ClassTableEntry> classes;
  // Damage here is only journaled: the entries that were read are still used and the plug-in goes
  // on loading.
  if (!ReadClassTable(fModule, classes)) Journal::Line("error class table of " + leaf + " is damaged");
  for (const ClassTableEntry& e : classes) {
    // Only an entry of kind 1 defines a class with its parent. An entry of another kind just adds
    // its interface and implementation pairs to the class it names.
    if (e.mKind == 1) Registry::Get().DefineClass(e.mClass, e.mParent);
    for (const auto& pair : e.mPairs) Registry::Get().AddPair(e.mClass, pair.first, pair.second);
  }
  // These two lists are only counted for the journal; nothing is registered from them, and one
  // that cannot be read is passed over in silence.
  for (int id : {1, 2}) {
    uint32_t space = 0;
    std::vector<uint32_t> ids;
    if (ReadIDList(fModule, 519, id, space, ids)) Journal::Line("id-list 519/" + std::to_string(id) + " " + std::to_string(ids.size()));
  }
  // The low byte of the user-interface locale's language code picks the table.
  uint16_t language = static_cast<uint16_t>(State().mOptions.mUILanguage & 0xFF);
  for (const auto& s : ReadStrings(fModule, language)) gStrings[s.first] = s.second;
  Journal::Line("classes " + std::to_string(classes.size()));
  return true;
}

// The factory list names every implementation the plug-in must have registered.
void CheckFactoryList(HMODULE fModule, const std::wstring& fPath) {
  // Must run after the plug-in's Register, since it compares the list with what the registry holds
  // by then. A missing implementation is journaled by its number but does not keep the plug-in
  // from loading.
  uint32_t space = 0;
  std::vector<uint32_t> ids;
  if (!ReadIDList(fModule, 518, 550, space, ids) || space != 0x103) {
    Journal::Line("error factory list of " + Narrow(LeafOf(fPath)) + " is damaged");
    return;
  }
  int32_t registered = 0;
  std::string missing;
  for (uint32_t id : ids)
    if (Registry::Get().HasImpl(ImplementationID(id))) ++registered;
    else missing += " " + Hex(id);
  Journal::Line("factory " + std::to_string(ids.size()) + " registered " + std::to_string(registered) +
                (missing.empty() ? "" : " missing" + missing));
}

// The persistent implementations that resource 520 lists go, under their primary interface,
// onto every class of the program that carries plug-in data.
void AddDataCarriers(HMODULE fModule) {
  // Runs after Register, because each listed number is looked up among the registered
  // implementations, and before Load, so the plug-in's own start already finds the pairs in place.
  // A plug-in without the list is left alone.
  uint32_t space = 0;
  std::vector<uint32_t> ids;
  if (!ReadIDList(fModule, 520, 1, space, ids) || space != 0x103) return;
  static const ClassID kCarriers[] = {hostlayoutclass::kDocument, hostlayoutclass::kSpread, hostlayoutclass::kMasterSpread,
                                      hostlayoutclass::kPage,     hostlayoutclass::kFrame,  hostlayoutclass::kGroup,
                                      hosttableclass::kTable,     hosttableclass::kCell};
  for (uint32_t id : ids) {
    const ImplRegistration* reg = Registry::Get().FindImpl(ImplementationID(id));
    // An implementation without a read-write function could not be saved with its object, and one
    // without a primary interface could not be added under any. It is journaled and skipped, and
    // the rest of the list still counts.
    if (!reg || !reg->mReadWrite || reg->mPrimary == kInvalidInterfaceID) {
      Journal::Line("error data implementation " + Hex(id) + " is not a persistent one with its interface");
      continue;
    }
    // One implementation gives eight pairs, one for each carrier class.
    for (ClassID c : kCarriers) Registry::Get().AddPair(c, reg->mPrimary, reg->mImpl);
    Journal::Line("data-carriers " + Hex(id));
  }
}

// Takes one plug-in from its file to a loaded entry in the state: find its entry point, read its
// resources, register its implementations, check them, then call Load. A failure before Register
// frees the library and leaves no entry, so UnloadPlugins never meets a half-made one.
void LoadPlugin(const std::wstring& fPath) {
  std::string leaf = Narrow(LeafOf(fPath));
  HMODULE module = LoadLibraryW(fPath.c_str());
  GetPlugInProc get = module ? reinterpret_cast<GetPlugInProc>(reinterpret_cast<void*>(GetProcAddress(module, "GetPlugIn"))) : nullptr;
  IPlugIn* plugIn = get ? get() : nullptr;
  if (!plugIn) {
    Journal::Line("error not a plug-in " + leaf);
    if (module) FreeLibrary(module);
    return;
  }
  Journal::Line("GetPlugIn " + leaf);
  // Set before Register and Load, so the plug-in can already name its resource file through
  // GetResourceFile while they run.
  plugIn->SetPluginPath(fPath.c_str());
  PluginVersion version;
  if (!ReadResources(module, fPath, version)) {
    FreeLibrary(module);
    return;
  }
  plugIn->Register();
  CheckFactoryList(module, fPath);
  AddDataCarriers(module);
  // The entry goes in before Load is called, so PluginModule finds the module while Load runs. It
  // counts as not loaded until Load has answered.
  State().mPlugins.push_back({module, version.mPluginID, plugIn, fPath, false});
  bool16 loaded = plugIn->Load();
  // A plug-in whose Load returns 0 keeps its entry and its library, as its classes are already
  // registered; UnloadPlugins then only skips its Unload call.
  State().mPlugins.back().mLoaded = loaded != 0;
  Journal::Line("Load " + leaf + " " + std::to_string(loaded));
}

// Each class carrying a service provider, made once.
void MakeServices() {
  for (ClassID cls : Registry::Get().ClassesWith(hostiid::kK2ServiceProvider)) {
    // A service object belongs to no database, hence the null database and the invalid UID.
    IBoss* boss = MakeBoss(cls, nullptr, kInvalidUID);
    if (!boss) continue;
    MarkHostHeld(boss);
    IPMUnknown* provider = boss->QueryInterface(hostiid::kK2ServiceProvider);
    // The provider's own reference, taken by QueryInterface, keeps the object alive from here on.
    boss->Release();
    if (!provider) continue;
    K2Vector<ServiceID> ids;
    static_cast<IK2ServiceProvider*>(provider)->GetServiceIDs(ids);
    for (ServiceID id : ids) {
      // Each entry owns a reference: a provider with three service IDs gets three entries and
      // three references, and the one from the query is dropped after the loop. UnloadPlugins
      // releases once for each entry.
      provider->AddRef();
      State().mServices.push_back({id, provider});
    }
    provider->Release();
  }
}

// Calls one method, such as Startup or Shutdown, on every provider of a service, in the order the
// providers were made. The method is passed as a member pointer, so one loop serves both service
// interfaces. A provider that lacks the interface fIID is skipped and not journaled.
template <class I>
void RunServices(ServiceID fID, PMIID fIID, void (I::*fOp)(), const char* fWhat) {
  for (IPMUnknown* provider : ServiceProviders(fID)) {
    InterfacePtr<I> service(provider, fIID);
    if (!service) continue;
    Journal::Line(fWhat);
    (service.get()->*fOp)();
  }
}

// Tells the observers of the application's subject. Without an application, or without a subject
// on it, the change is dropped.
void SendChange(ClassID fChange, const PMIID& fProtocol) {
  InterfacePtr<ISubject> subject(State().mApplication ? static_cast<ISubject*>(State().mApplication->QueryInterface(hostiid::kSubject)) : nullptr);
  if (subject) subject->Change(fChange, fProtocol, nullptr);
}

// Stands in while no shell is set, so that an alert never waits for a user: each one is answered
// with 1.
class NoShell : public IHostShell {
public:
  HWND MainWindow() override { return nullptr; }
  int16_t Alert(const PMString&, const std::vector<PMString>&, bool) override { return 1; }
  void Quit() override {}
  void MenusChanged() override {}
};

// Both kinds of alert end here. The text is journaled before the shell is asked and the answer
// after it, so an alert still waiting for its answer already shows in the journal.
int16_t ShowAlert(const PMString& fText, const std::vector<PMString>& fButtons, bool fWarning) {
  Journal::Line(std::string(fWarning ? "warning-alert \"" : "alert \"") + fText.GetUTF8() + "\"");
  static NoShell none;
  IHostShell* shell = State().mShell ? State().mShell : &none;
  int16_t answer = shell->Alert(fText, fButtons, fWarning);
  Journal::Line("answer " + std::to_string(answer));
  return answer;
}

}  // namespace

// The pointers are borrowed from the service entries: a caller must not release them, nor keep
// them past UnloadPlugins without a reference of its own.
std::vector<IPMUnknown*> ServiceProviders(ServiceID fID) {
  std::vector<IPMUnknown*> found;
  for (const ServiceEntry& e : State().mServices)
    if (e.mID == fID) found.push_back(e.mProvider);
  return found;
}

// Null when no plug-in of that number is in the list. One whose Load failed is still found.
HMODULE PluginModule(uint32_t fPluginID) {
  for (const LoadedPlugin& p : State().mPlugins)
    if (p.mPluginID == fPluginID) return p.mModule;
  return nullptr;
}

void MenusChanged() {
  if (State().mShell) State().mShell->MenusChanged();
}

}  // namespace rt

using namespace rt;

void HostRuntime::SetShell(IHostShell* fShell) { State().mShell = fShell; }
const HostOptions& HostRuntime::Options() { return State().mOptions; }

void HostRuntime::LoadPlugins(const HostOptions& fOptions) {
  HostState& s = State();
  // Stored first, since reading a plug-in's resources takes the user-interface language from the
  // state.
  s.mOptions = fOptions;
  s.mQuit = false;
  // Plug-ins register through the session's registration interface, so the session must be there
  // before the first one is loaded.
  EnsureSession();
  std::wstring folder = fOptions.mPluginsFolder.empty() ? fOptions.mHostFolder + L"\\Plug-Ins" : fOptions.mPluginsFolder;
  std::vector<std::wstring> files;
  FindPlugins(folder, files);
  for (const std::wstring& file : files) LoadPlugin(file);
  ReadBindings(fOptions.mHostFolder);
  // The workspace exists once every plug-in has added its interfaces; it is read at start-up.
  MakeWorkspace();
}

void HostRuntime::StartServices() {
  HostState& s = State();
  // Comes before every RunServices call, which would otherwise find no providers.
  MakeServices();
  ReadWorkspace(s.mOptions.mHostFolder);
  AddHostActions();
  RunServices<IStartupShutdownService>(hostservice::kStartupShutdown, hostiid::kStartupShutdown,
                                       &IStartupShutdownService::Startup, "startup-service");
  // After the start-up services: the restored panels reopen the dialogs of a started module.
  RestorePanels();
  RunServices<IPaletteMgrService>(hostservice::kPaletteManager, hostiid::kPaletteMgrService, &IPaletteMgrService::Startup,
                                  "palette-startup");
  // Sent last, when the panels are back and both kinds of service have started, so observers meet
  // a complete program.
  Journal::Line("change " + std::to_string(kPanelsRestoredChange.Get()));
  SendChange(kPanelsRestoredChange, kApplicationProtocol);
  // From here on StopServices has work to do; before this it returns true at once.
  s.mServicesStarted = true;
}

bool HostRuntime::StopServices() {
  HostState& s = State();
  if (!s.mServicesStarted) return true;
  // Written while the panels still exist. A failed write does not stop the shutdown; it only makes
  // the result false.
  bool kept = WriteWorkspace(s.mOptions.mHostFolder);
  // The views let go of their module dialogs while the modules still run.
  DropPanels();
  // The reverse of the start: palettes were started after the start-up services, so they are shut
  // down before them.
  RunServices<IPaletteMgrService>(hostservice::kPaletteManager, hostiid::kPaletteMgrService, &IPaletteMgrService::Shutdown,
                                  "palette-shutdown");
  RunServices<IStartupShutdownService>(hostservice::kStartupShutdown, hostiid::kStartupShutdown,
                                       &IStartupShutdownService::Shutdown, "shutdown-service");
  // Makes a second call do nothing, so the workspace is not written again after its panels are
  // gone.
  s.mServicesStarted = false;
  return kept;
}

void HostRuntime::UnloadPlugins() {
  HostState& s = State();
  DropPanels();  // a run that never stopped its services
  // Last loaded, first unloaded. The libraries stay mapped through this pass, because the releases
  // below can still run plug-in code.
  for (auto it = s.mPlugins.rbegin(); it != s.mPlugins.rend(); ++it)
    if (it->mLoaded) Journal::Line("Unload " + Narrow(LeafOf(it->mPath)) + " " + std::to_string(it->mPlugIn->Unload()));
  // Everything the plug-ins made goes before their code does.
  for (ICommand* c : s.mScheduled) c->Release();
  s.mScheduled.clear();
  // Gives back the reference that MakeServices took for this entry.
  for (ServiceEntry& e : s.mServices) e.mProvider->Release();
  s.mServices.clear();
  ClearActions();
  DropSelections();
  DropSession();
  // A second pass, begun only when every object above has been let go: an object of one plug-in
  // may hold one of another, so no library may go while any is left.
  for (auto it = s.mPlugins.rbegin(); it != s.mPlugins.rend(); ++it) {
    FreeLibrary(it->mModule);
    Journal::Line("FreeLibrary " + Narrow(LeafOf(it->mPath)));
  }
  s.mPlugins.clear();
  gStrings.clear();
}

void HostRuntime::RaisePanels() { rt::RaisePanels(); }

void HostRuntime::ActiveSelectionChanged() {
  Journal::Line("selection-changed");
  // The shell hears of the new selection before the application's observers do.
  if (State().mShell) State().mShell->SelectionChanged();
  SendChange(kActiveSelectionChange, kActiveSelectionProtocol);
}

// Commands waiting in the schedule queue are the queue's, and those the open documents' steps
// keep for undo and redo are theirs: not leaked.
RuntimeLeaks HostRuntime::Leaks() {
  LeakCounts c = CountLeaks();
  // Installed idle tasks are taken off too. With 6 free objects, 2 scheduled commands, 1 kept by a
  // document and 1 idle task, 2 are reported as leaked.
  return {c.mFreeBosses - static_cast<int32_t>(State().mScheduled.size()) - KeptCommandCount() - InstalledIdleTaskCount(),
          c.mExtraRefs};
}

void HostRuntime::SetJournalFile(const std::wstring& fPath) { Journal::SetFile(fPath); }
void HostRuntime::JournalLine(const std::string& fText) { Journal::Line(fText); }

// There is a single button, so the answer is journaled by ShowAlert and then dropped.
void CAlert::WarningAlert(const PMString& fText) { ShowAlert(fText, {PMString("OK")}, true); }

int16_t CAlert::ModalAlert(const PMString& fText, const PMString& fButton1, const PMString& fButton2,
                           const PMString& fButton3, int16_t, int16_t) {
  // The first button is always shown, even with an empty text, while an empty second or third is
  // left out. With the second empty and the third given, the third takes the second place in the
  // list. The two trailing numbers are not used.
  std::vector<PMString> buttons{fButton1};
  for (const PMString* b : {&fButton2, &fButton3})
    if (!b->IsEmpty()) buttons.push_back(*b);
  return ShowAlert(fText, buttons, false);
}

// Falls back to the key itself when no table has it.
PMString StringUtils::Translate(const PMString& fKey) {
  auto it = gStrings.find(fKey.Text());
  return it == gStrings.end() ? fKey : PMString(it->second);
}

// Only the pointer to the table is taken, so the table must outlive the plug-in object. The path
// is empty until SetPluginPath.
PlugIn::PlugIn(const ImplRegistration* fTable, int32_t fCount) : mTable(fTable), mCount(fCount) { mPath[0] = 0; }

// Hands the table's entries to the session's registration one by one, in table order. Without a
// session registration nothing is registered and the caller is not told.
void PlugIn::Register() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRegistration> registration(session, hostiid::kRegistration);
  if (!registration) return;
  for (int32_t i = 0; i < mCount; ++i) registration->RegisterImplementation(mTable[i]);
}

void PlugIn::GetResourceFile(IDFile* fFile) {
  if (fFile) fFile->SetPath(mPath);
}

// Copies at most MAX_PATH - 1 characters and always ends the text with a null, so a path of 300
// characters keeps its first 259.
void PlugIn::SetPluginPath(const wchar_t* fPath) { lstrcpynW(mPath, fPath, MAX_PATH); }
