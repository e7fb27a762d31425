#pragma once
// CInSpreadAndPages (host object kind 13): the pages of one attached document, numbered from 1
// across its spreads in spread order, and changes of its page structure through the program's
// page commands. The other adapters make it as a local object for their page work. It keeps
// the attached document's reference and nothing else: every operation walks the pages anew.
#include "BridgeDocument.h"
#include "IOS_Application.h"
#include "UZFKObject.h"

class IDocument;

class CInSpreadAndPages : public IOS_SpreadAndPages {
public:
  CInSpreadAndPages() = default;
  ~CInSpreadAndPages() override;
  CInSpreadAndPages(const CInSpreadAndPages&) = delete;
  CInSpreadAndPages& operator=(const CInSpreadAndPages&) = delete;

  void Release() override { delete this; }
  int16 AttachDocument(int32 fDocument) override;
  int16 ShowPage(int32 fPage) override;
  int32 GetPageCount() override;
  int32 GetCurrentPage() override;
  int32 IsRightPage(int32 fPage) override;
  int16 Reserved7(int32, int32) override { return errNotImplemented; }
  int16 GetPageSize(int32 fPage, IOS_FixedValue* fWidth, IOS_FixedValue* fHeight) override;
  int16 GetMasterNames(CString* fTable) override;
  int16 AddPage(const char* fMasterName, int32 fUnused) override;
  int16 MovePages(int32 fFirst, int32 fLast, int32 fDestination, int32 fUnused) override;
  int16 DeletePages(int32 fFirst, int32 fCount) override;
  int16 Reserved13(int32, int32, int32, int32, int32, int32, int32) override { return -1; }
  int16 Reserved14(int32, int32) override { return errNotImplemented; }

  // For the other adapters.
  // Page fPage (from 1): its spread, its reference and its index in the spread (0 first); 0, or -1.
  int16 FindPage(int32 fPage, UIDRef* fSpread, UIDRef* fPageRef, int32* fIndex);
  static int32 GetPageIndex(UID fPage);  // in the front document's page list, -1 when not there
  // The master spread of that name: 1 found, 0 none, -1 without a document.
  int16 FindMasterSpread(UIDRef& fOut, const PMString& fName);
  static int16 GetMasterNameOfItemPage(const UIDRef& fItem, PMString& fName);
  // Master items onto the page: those carrying the plug-in's data, or those the module's hooks
  // flag with 0x20. 0 (also for a page without master), -1 when an override fails.
  int16 OverrideMasterItemsWithData(const UIDRef& fPage);
  int16 OverrideFlaggedMasterItems(const UIDRef& fPage);
  // One page moved before (fAfter 0) or behind (1) the target page; 0, else non-zero.
  int16 MovePage(int32 fPage, int32 fTarget, int32 fAfter);

private:
  // The master items standing on the page's master page; false when the page has no master.
  bool MasterItemsOfPage(const UIDRef& fPage, K2Vector<UID>& fItems);

  IDocument* mDocument = nullptr;
  UIDRef mDocRef;
};
