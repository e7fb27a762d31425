#pragma once
// The staged tool for the tests and the main job: paths of the stage, the lock every test of a
// staged module takes (the preference folder of a host is shared by every process of the Wine
// prefix), and one session of Pixtrovar.xdll in the test host. The engine's classes are
// compiled into the program too; during a session they run against the module's application
// object (its factory, host, folders, resources and image module), as they do inside the module.
#include <windows.h>

#include <string>

#include "TestFiles.h"
#include "TestHost.h"
#include "UAppMain.h"

class CB_LLArray;
class CPixtrovarMain;

std::string StageQuenvar();        // <stage>\Plug-Ins\Quenvar, as Wine sees it
std::string StagedModule();        // ...\Pixtrovar.xdll
std::string StagedPluginFolder();  // ...\Pixtrovar\Plugins
std::string ToolPrefFolder();      // the preference folder of the test host (version code 6)

class StageLock {
public:
  StageLock();
  ~StageLock();

private:
  HANDLE mLock;
};

class ToolSession {
public:
  // The host reports itself as the layout program of that version code (its preference folder).
  explicit ToolSession(int32 fVersionCode = 6);
  ~ToolSession();
  // Loads the staged module, creates its application object with the test host, sets the
  // language (English unless told) and starts it. The preference file is kept unless fFreshPreferences.
  CPixtrovarMain* Load(bool fFreshPreferences = true, int16 fLanguage = 2);
  void End();  // terminates the object and frees the module
  CPixtrovarMain* App() const { return mApp; }
  std::string PrefFile() const;
  const std::string& TempFolder() const { return mTemp.Path(); }

  TestHost mHost;

private:
  StageLock mLock;
  ModuleTempFolder mTemp;
  HMODULE mModule = nullptr;
  CPixtrovarMain* mApp = nullptr;
};

// The tool's node as the preference file at fPath holds it, read into fTree; null when the file
// or the node is not there.
CB_LLArray* StoredToolNode(CB_LLArray& fTree, const std::string& fPath);

// A Windows path of this machine's build as the program sees it under Wine.
std::string WinePath(const char* fUnixPath);
