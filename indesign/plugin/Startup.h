#pragma once
// Start-up and shutdown of the plug-in inside the program: the start-up service with its
// application observer, the palette-manager service and its provider, and the "AppReady"
// command that tells the module the program is ready.
#include "sdk/Commands.h"
#include "sdk/Services.h"

class QuorvellStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
  explicit QuorvellStartupShutdown(IBoss* fBoss) : CPMUnknown<IStartupShutdownService>(fBoss) {}
  void Startup() override;
  void Shutdown() override;
};

// On change 260 (panels restored) removes the panels' Window-menu actions, once.
class QuorvellAppObserver : public CObserver {
public:
  explicit QuorvellAppObserver(IBoss* fBoss) : CObserver(fBoss) {}
  void Update(const ClassID& fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy) override;

private:
  bool mDone = false;
};

class QuorvellPalMgrService : public CPMUnknown<IPaletteMgrService> {
public:
  explicit QuorvellPalMgrService(IBoss* fBoss) : CPMUnknown<IPaletteMgrService>(fBoss) {}
  void Startup() override;
  void Shutdown() override;
};

class QuorvellPalMgrServiceProvider : public CServiceProvider {
public:
  explicit QuorvellPalMgrServiceProvider(IBoss* fBoss) : CServiceProvider(fBoss) {}
  void GetName(PMString* fName) override;
  ServiceID GetServiceID() override { return hostservice::kPaletteManager; }
};

class QuorvellCmd : public Command {
public:
  explicit QuorvellCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override;
  PMString* CreateName() override { return new PMString("AppReady"); }
};
