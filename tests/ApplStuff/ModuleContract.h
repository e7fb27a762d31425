#pragma once
// The contract between an application module and the host that loads it, as a test suite that
// runs against any host: a driver lays the module out as its host expects it, loads it from disk
// and reports what the host saw. The checks speak only through the module file, its export, the
// application object's virtual operations and the files the module writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UOS_ZFKMain.h"

struct ContractMenuItem {
  int32 mID;
  std::string mPath;
  std::string mName;
  int16 mEnabled;
};

class ModuleContractDriver {
public:
  virtual ~ModuleContractDriver() {}
  virtual std::string Describe() const = 0;
  // Lays out the module (and the given plug-in module files) below a fresh folder.
  virtual void LayOut(const std::vector<std::string>& fPluginFiles) = 0;
  // Loads the module file and calls its export with this driver's host object.
  virtual COS_ZFKMain* Load() = 0;
  // Calls the export once more with a further host object (which the driver keeps).
  virtual COS_ZFKMain* LoadAgain() = 0;
  virtual void Unload() = 0;  // frees the module file
  virtual IOS_Application* Host() = 0;
  virtual IOS_Application* FurtherHost() = 0;
  virtual std::vector<int32> KindsAskedOf(IOS_Application* fHost) = 0;
  virtual std::vector<ContractMenuItem> MenuItems() = 0;

  virtual std::string ModuleName() const = 0;   // the module's FileDescription
  virtual std::string PrefFolder() const = 0;   // where ":PREF:" lies for this host
  virtual std::string TempFolder() const = 0;   // where ":TEMP:" lies for this host
  virtual std::string PluginFolder() const = 0;
  virtual std::string TestPluginFile() const = 0;    // a plug-in answering type 900, id 501
  virtual std::string BrokenPluginFile() const = 0;  // a plug-in whose start answers null
  virtual std::string SafeMenuCommand() const = 0;   // a menu item whose command comes back by itself
};

typedef std::shared_ptr<ModuleContractDriver> (*ModuleContractFactory)();

class ModuleContract : public ::testing::TestWithParam<ModuleContractFactory> {
protected:
  void SetUp() override;
  void TearDown() override;
  std::string PrefFile() const;
  void RunSession();  // load, start and terminate the module once
  std::shared_ptr<ModuleContractDriver> mDriver;
  COS_ZFKMain* mApp = nullptr;
  void* mLock = nullptr;
};
