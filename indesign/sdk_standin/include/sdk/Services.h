#pragma once
// Observers, services and plug-ins.
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "LayoutRT.h"
#include "PMString.h"
#include "IDFile.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
  virtual void Update(const ClassID& fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy) = 0;
  // Observers that attach themselves (to what they watch) when their owner goes live.
  virtual void AutoAttach() {}
  virtual void AutoDetach() {}
};

class ISubject : public IPMUnknown {
public:
  virtual void AttachObserver(IObserver* fObserver, const PMIID& fProtocol, const PMIID& fAttachIID) = 0;
  virtual void DetachObserver(IObserver* fObserver, const PMIID& fProtocol, const PMIID& fAttachIID) = 0;
  virtual void Change(ClassID fChange, const PMIID& fProtocol, void* fChangedBy) = 0;
};

class CObserver : public CPMUnknown<IObserver> {
public:
  explicit CObserver(IBoss* fBoss) : CPMUnknown<IObserver>(fBoss) {}
};

class IK2ServiceProvider : public IPMUnknown {
public:
  virtual void GetName(PMString* fName) = 0;
  virtual ServiceID GetServiceID() = 0;
  virtual void GetServiceIDs(K2Vector<ServiceID>& fIDs) = 0;
};

class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
  explicit CServiceProvider(IBoss* fBoss) : CPMUnknown<IK2ServiceProvider>(fBoss) {}
  void GetServiceIDs(K2Vector<ServiceID>& fIDs) override { fIDs.push_back(GetServiceID()); }
};

class IStartupShutdownService : public IPMUnknown {
public:
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};

class IPaletteMgrService : public IPMUnknown {
public:
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};

// The plug-in object a plug-in's GetPlugIn answers.
class IPlugIn {
public:
  virtual ~IPlugIn() {}
  // Hands the plug-in's implementations to the session's registration (interface 260).
  virtual void Register() = 0;
  virtual bool16 Load() = 0;
  virtual bool16 Unload() = 0;
  virtual void GetResourceFile(IDFile* fFile) = 0;
  // Set by the program before anything else: the plug-in file's path.
  virtual void SetPluginPath(const wchar_t* fPath) = 0;
};

// Base of a plug-in object: its own implementation table and the path it was loaded from.
class LAYOUTRT_API PlugIn : public IPlugIn {
public:
  PlugIn(const ImplRegistration* fTable, int32_t fCount);
  void Register() override;
  bool16 Load() override { return 1; }
  bool16 Unload() override { return 1; }
  void GetResourceFile(IDFile* fFile) override;
  void SetPluginPath(const wchar_t* fPath) override;

private:
  const ImplRegistration* mTable;
  int32_t mCount;
  wchar_t mPath[MAX_PATH];
};

typedef IPlugIn* (*GetPlugInProc)();
