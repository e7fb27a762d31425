#include "HostHooks.h"

#include <string>

#include "CInDocument.h"
#include "CInHiddenLink.h"
#include "CIndesignMain.h"
#include "IUNI_ModuleHooks.h"
#include "InVerifyHiddenLinksCmd.h"
#include "ModuleObjects.h"
#include "PixtrovarStrings.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "sdk/Commands.h"
#include "sdk/Session.h"
#include "sdk/Widgets.h"
#include "sdk/doc/Document.h"
#include "sdk/table/Table.h"
#include "sdk/text/Text.h"

namespace {

// The document signals, which the responder turns into the module's document events.
enum : int32 { kFirstDocSignal = 3594, kLastDocSignal = 3610 };

constexpr uint32_t kBusyFlags = 0x1D;  // modal, mouse down, typing, a command running
constexpr ErrorCode kCancelTextCommand = 2;
constexpr ClassID kAboutMessage(1896);
constexpr WidgetID kAboutWidget(0xA7102);

// The document's path as the module takes it; empty without a string object.
std::string DocumentPath(IDataBase* fDoc) {
  Made<CString> path(ModuleNew<CString>(kObjString));
  if (!path) return std::string();
  CInDocument document;
  document.GetDocumentPath(DocumentUtils::HandleOf(fDoc), path.get());
  return path->Get() ? path->Get() : "";
}

// The protected-range check. A range holding hidden-link anchors in a story with a table is the
// module's to allow; an allowed edit whose range holds an anchor without its partner cuts a
// link, which the verification after the deletion repairs.
bool RangeMayChange(ITextModel* fModel, int32_t fStart, int32_t fEnd) {
  IDataBase* db = nullptr;
  UID story = kInvalidUID;
  if (gLinkVerificationSuspended || !GetBossOf(fModel, &db, &story) || !db) return true;
  HiddenAnchorList anchors;
  anchors.Collect({db, story}, -1, fStart, fEnd);
  if (anchors.Records().empty()) return true;
  CIndesignMain* main = CIndesignMain::Instance();
  IUNI_ModuleHooks* hooks = main ? main->GetModuleHooks() : nullptr;
  UID table = TableUtils::FirstTableOfStory(db, story);
  if (hooks && table != kInvalidUID && hooks->MayEditRange(static_cast<int32>(table), fStart, fEnd) == 0) return false;
  for (const HiddenAnchor& anchor : anchors.Records())
    if (!anchors.HasPartner(anchor)) {
      ++gPendingLinkChecks;
      break;
    }
  return true;
}

}  // namespace

void QuorvellDocResponder::Respond(ISignalMgr* fSignal) {
  CIndesignMain* main = CIndesignMain::Instance();
  COS_ZFKMain* app = main ? main->GetApplicationObject() : nullptr;
  if (!fSignal || !app) return;
  uint32_t signal = fSignal->GetServiceID().Get();
  std::string path = DocumentPath(fSignal->GetDocument());
  switch (signal) {
    case hostservice::kAfterSaveSignal.Get(): app->DocumentEvent(kDocEventSaved, path.c_str(), nullptr); break;
    case hostservice::kAfterOpenSignal.Get(): app->DocumentEvent(kDocEventOpened, path.c_str(), nullptr); break;
    case hostservice::kBeforeCloseSignal.Get(): app->DocumentEvent(kDocEventClosing, nullptr, nullptr); break;
    case hostservice::kBeforeSaveAsSignal.Get(): main->RememberDocumentPath(path.c_str()); break;
    case hostservice::kAfterSaveAsSignal.Get(): {
      // Taken once: without its before-save-as signal the event has no earlier path, never a
      // stale one.
      std::string before;
      bool had = main->TakeRememberedDocumentPath(before);
      app->DocumentEvent(kDocEventSavedAs, path.c_str(), had ? before.c_str() : nullptr);
      break;
    }
    case hostservice::kAfterNewSignal.Get(): app->DocumentEvent(kDocEventNew, path.c_str(), nullptr); break;
    default: break;
  }
}

void QuorvellDocServiceProvider::GetName(PMString* fName) {
  if (fName) *fName = PMString("DocWatch Responder Service");
}

ServiceID QuorvellDocServiceProvider::GetServiceID() { return ServiceID(kFirstDocSignal); }

void QuorvellDocServiceProvider::GetServiceIDs(K2Vector<ServiceID>& fIDs) {
  for (int32 id = kFirstDocSignal; id <= kLastDocSignal; ++id) fIDs.push_back(ServiceID(static_cast<uint32_t>(id)));
}

uint32_t QuorvellIdleTask::RunTask(uint32_t fAppFlags) {
  if (fAppFlags & kBusyFlags) return kIdleTaskNextIdle;
  CIndesignMain* main = CIndesignMain::Instance();
  if (main) {
    main->CountIdleRun();
    if (COS_ZFKMain* app = main->GetApplicationObject()) app->Idle(0);
  }
  return kIdleTaskKeepDelay;
}

void QuorvellIdleTask::GetTaskName(PMString* fName) {
  if (fName) *fName = PMString("Quorvell_Idle_Service");
}

bool16 QuorvellTextPreProcess::PreProcessRange(ITextModel* fModel, int32_t fStart, int32_t fEnd) {
  if (!RangeMayChange(fModel, fStart, fEnd)) ErrorUtils::PMSetGlobalErrorCode(kCancelTextCommand);
  return 1;
}

bool16 QuorvellTextPreProcess::PreProcessRangeWith(ITextModel* fModel, int32_t fStart, int32_t fEnd, int32_t, int32_t) {
  if (!RangeMayChange(fModel, fStart, fEnd)) ErrorUtils::PMSetGlobalErrorCode(kCancelTextCommand);
  return 0;
}

bool16 QuorvellTextPreProcess::PreProcessDrop() {
  if (gDropArmed) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    gDropPoint = cursor;
    ErrorUtils::PMSetGlobalErrorCode(kCancelTextCommand);  // the drop is the module's, not the text's
    gDropArmed = 0;
  }
  gDropHappened = 1;
  return 0;
}

void QuorvellDlgObserver::Update(const ClassID& fChange, ISubject* fSubject, const PMIID&, void*) {
  if (fChange != kAboutMessage) return;
  InterfacePtr<IControlView> widget(fSubject, hostiid::kControlView);
  if (widget && widget->GetWidgetID() == kAboutWidget)
    CAlert::ModalAlert(StringUtils::Translate(PMString(pixstr::kAboutBox)), PMString("OK"));
}
