// The bridge helpers of the front document and host access, and the door to the running module.
#include "BridgeDocument.h"

#include "ModuleObjects.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "sdk/Session.h"
#include "sdk/Widgets.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/Swatches.h"
#include "sdk/layout/Pages.h"

// The starting point of the front-document helpers here: its null, when no document is open, is
// what they turn into an invalid reference, null or -1.
IDataBase* FrontDocumentDataBase() { return DocumentUtils::Front(); }

namespace {

// That interface of the session's workspace, where the plug-in's own workspace add-ins are (a
// reference added), or null.
IPMUnknown* QuerySessionWorkspace(PMIID fIID) {
  // The workspace is held just for this query; the interface handed out has its own reference,
  // which the caller must release.
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? workspace->QueryInterface(fIID) : nullptr;
}

}  // namespace

// Looks the module up anew on each call, by way of the plug-in's add-in on the session workspace.
// The door is released on return, so the pointer handed out is not kept alive by it.
CIndesignMain* RunningMain() {
  InterfacePtr<IPluginCommunicate> door(static_cast<IPluginCommunicate*>(QuerySessionWorkspace(pixiid::kPluginCommunicate)));
  return door ? static_cast<CIndesignMain*>(door->GetMain(1)) : nullptr;
}

COS_ZFKMain* RunningApplicationObject() {
  CIndesignMain* main = RunningMain();
  return main ? main->GetApplicationObject() : nullptr;
}

UIDRef FrontDocumentRef() {
  IDataBase* db = FrontDocumentDataBase();
  return db ? UIDRef{db, kDocumentRootUID} : UIDRef();
}

IDocument* GetFrontDocument() { return QueryOn<IDocument>(FrontDocumentRef(), hostdociid::kDocument); }

// Does not check that the document holds such an item; a wrong UID shows only when an interface is
// asked for.
UIDRef FrontItemRef(int32 fUID) {
  IDataBase* db = FrontDocumentDataBase();
  return {db, db ? static_cast<UID>(fUID) : kInvalidUID};
}

bool IsOpenDocument(IDataBase* fDoc) { return DocumentUtils::IsOpen(fDoc); }

UIDRef FrontPageRef(int32 fNumber) {
  UIDRef doc = FrontDocumentRef();
  InterfacePtr<IUIDListData> pages(QueryOn<IUIDListData>(doc, hostdociid::kPageList));
  // Page numbers start at 1 and list places at 0, so page 1 is At(0). Without a page the database
  // may still be set, so test the UID or the whole reference, not the database alone.
  return {doc.mDataBase, pages && fNumber >= 1 ? pages->At(fNumber - 1) : kInvalidUID};
}

int32 CurrentPageNumber() {
  FrontLayoutData window = QueryFrontLayoutData();
  // Without a front document the database is null, QueryOn answers null, and the result is -1.
  InterfacePtr<IUIDListData> pages(QueryOn<IUIDListData>({window.mDataBase, kDocumentRootUID}, hostdociid::kPageList));
  if (!pages) return -1;
  // With the page list 20, 30, 40 and page 30 showing, the match is at i = 1 and the answer is 2.
  for (int32 i = 0; i < pages->Count(); ++i)
    if (pages->At(i) == window.mPage) return i + 1;
  return 0;
}

FrontLayoutData QueryFrontLayoutData() {
  IDataBase* db = FrontDocumentDataBase();
  return db ? FrontLayoutData{db, PageUtils::CurrentPage(db)} : FrontLayoutData();
}

IDataBase* QueryFrontLayoutView() { return FrontDocumentDataBase(); }

IUILocalePrefs* QueryLocalePreferences() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IUILocalePrefs> locale(session, hostiid::kUILocalePrefs);
  // forget passes the reference on to the caller; a plain return of the pointer would let the
  // holder release it first.
  return locale.forget();
}

IPMUnknown* QueryHostUtilities(PMIID fID) { return QueryUtils(fID); }

// The open check comes first, so a reference kept from a document since closed answers 0 and its
// database is not asked for the preference.
int32 QueryObjectPreferences(const UIDRef& fObject) {
  return IsOpenDocument(fObject.mDataBase) ? PageUtils::PageArrangement(fObject.mDataBase) : 0;
}

IPMUnknown* QueryActiveWorkspace(PMIID fIID) { return WorkspaceUtils::QueryActiveWorkspace(fIID); }
