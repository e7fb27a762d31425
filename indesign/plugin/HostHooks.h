#pragma once
// The plug-in's small services through which the program reaches the module outside menus and
// panels, registered but bound to no class of the shipped table (the test overlay binds them):
// the document responder with its provider, the idle task, the text-command pre-process and
// the About dialog's observer.
#include "sdk/Services.h"

class ITextModel;

// Document signals become the module's document events (100 opened, 101 new, 102 saved,
// 103 closing, 104 saved under another path, with the path it had before).
class QuorvellDocResponder : public CResponder {
public:
  explicit QuorvellDocResponder(IBoss* fBoss) : CResponder(fBoss) {}
  void Respond(ISignalMgr* fSignal) override;
};

class QuorvellDocServiceProvider : public CServiceProvider {
public:
  explicit QuorvellDocServiceProvider(IBoss* fBoss) : CServiceProvider(fBoss) {}
  void GetName(PMString* fName) override;
  ServiceID GetServiceID() override;
  void GetServiceIDs(K2Vector<ServiceID>& fIDs) override;  // 3594 to 3610
};

// Runs the module's idle operation when the program is not busy with the user.
class QuorvellIdleTask : public CIdleTask {
public:
  explicit QuorvellIdleTask(IBoss* fBoss) : CIdleTask(fBoss) {}
  uint32_t RunTask(uint32_t fAppFlags) override;
  void GetTaskName(PMString* fName) override;
};

// Text commands ask it first. The protected-range check lets the module refuse an edit (global
// error 2) of a range holding hidden-link anchors in a story with a table, and counts the
// allowed edits that cut a link. A drop into text while the module has armed one is recorded
// and cancelled.
class QuorvellTextPreProcess : public CTextCommandPreProcess {
public:
  explicit QuorvellTextPreProcess(IBoss* fBoss) : CTextCommandPreProcess(fBoss) {}
  bool16 PreProcessRange(ITextModel* fModel, int32_t fStart, int32_t fEnd) override;  // 1
  bool16 PreProcessRangeWith(ITextModel* fModel, int32_t fStart, int32_t fEnd, int32_t, int32_t) override;  // 0
  bool16 PreProcessDrop() override;  // 0
};

// The About dialog's observer: message 1896 from the dialog's widget 0xA7102 shows the About alert.
class QuorvellDlgObserver : public CObserver {
public:
  explicit QuorvellDlgObserver(IBoss* fBoss) : CObserver(fBoss) {}
  void Update(const ClassID& fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy) override;
};
