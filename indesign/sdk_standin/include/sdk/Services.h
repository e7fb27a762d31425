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

// Document signals: the program tells the responders of a signal's service ID about a document
// (after open 3599, after new 3609, after save 3596, before and after save-as 3602 and 3603,
// before close 3601). A responder is found through the service provider that lists the ID.
class ISignalMgr {
public:
  virtual ~ISignalMgr() {}
  virtual ServiceID GetServiceID() = 0;
  virtual IDataBase* GetDocument() = 0;  // the document signal data (3614): the document signalled
};

class IResponder : public IPMUnknown {
public:
  virtual void Respond(ISignalMgr* fSignal) = 0;
};

class CResponder : public CPMUnknown<IResponder> {
public:
  explicit CResponder(IBoss* fBoss) : CPMUnknown<IResponder>(fBoss) {}
};

// Idle tasks, run by the session's idle-task manager (0x14F) when the program has nothing else
// to do. RunTask gets the program's state flags and answers when it wants to run again: a delay
// in milliseconds, or one of the three named answers below, which are never delays.
enum : uint32_t {
  kIdleTaskRemove = 0xFFFFFFFFu,     // -1: the task is done and leaves the manager
  kIdleTaskNextIdle = 0xFFFFFFFEu,   // -2: again at the next idle moment (the program was busy)
  kIdleTaskKeepDelay = 0xFFFFFFFDu,  // -3: again after the delay it was installed with
};

// The program's state flags a task is given: bits that mean it is busy with the user.
enum : uint32_t { kIdleFlagModal = 0x1, kIdleFlagMouseDown = 0x4, kIdleFlagTyping = 0x8, kIdleFlagCommand = 0x10 };

class IIdleTask : public IPMUnknown {
public:
  virtual uint32_t RunTask(uint32_t fAppFlags) = 0;
  virtual void GetTaskName(PMString* fName) = 0;
};

// 0x14F on the session. The manager keeps a reference to each installed task until it is removed
// (or answers kIdleTaskRemove); a plug-in removes its tasks before it is unloaded.
class IIdleTaskMgr : public IPMUnknown {
public:
  virtual void InstallTask(IIdleTask* fTask, uint32_t fDelay) = 0;  // first run after the delay (ms)
  virtual void RemoveTask(IIdleTask* fTask) = 0;
};

class CIdleTask : public CPMUnknown<IIdleTask> {
public:
  explicit CIdleTask(IBoss* fBoss) : CPMUnknown<IIdleTask>(fBoss) {}
};

// The hooks text commands call before they change a story's text: a range edit, a range edit
// with two more arguments, and a drop. A hook cancels the command by setting the global error.
class ITextModel;
class ITextCommandPreProcess : public IPMUnknown {
public:
  virtual bool16 PreProcessRange(ITextModel* fModel, int32_t fStart, int32_t fEnd) = 0;
  virtual bool16 PreProcessRangeWith(ITextModel* fModel, int32_t fStart, int32_t fEnd, int32_t fA, int32_t fB) = 0;
  virtual bool16 PreProcessDrop() = 0;
};

class CTextCommandPreProcess : public CPMUnknown<ITextCommandPreProcess> {
public:
  explicit CTextCommandPreProcess(IBoss* fBoss) : CPMUnknown<ITextCommandPreProcess>(fBoss) {}
};
