#pragma once
// CInLayoutHelpers (host object kind 4): the front document's pages, master pages and page
// numbers of items, the master-page mode of the page-item iteration, the open-document count,
// items, frames and placing, and picture information of frames and of files. Selection and
// tables are not offered by this program (29015). Owned by its caller.
#include "BridgeHelpers.h"
#include "IOS_Application.h"

class CInLayoutHelpers : public IOS_LayoutHelpers {
public:
  void Release() override { delete this; }
  int32 CollectSelection() override { return 0; }
  int16 GetSelectionKind() override { return 0; }
  int32 GetSelectedTableCell(int32*, int32*) override { return -1; }
  int32 GetPageCount() override;
  int32 GetCurrentPage() override { return FrontDocumentDataBase() ? 1 : 0; }
  int32 GetPageOfItem(int32 fUID) override;
  int32 IsSectionStart(int32 fPage) override { return fPage == 1 ? 1 : 0; }
  int32 GetPageLabel(int32 fPage, CString* fLabel) override;
  int16 SetShowMarkers(int16 fFlag) override;
  int16 GetShowMarkers() override;
  int16 Redraw() override { return 0; }
  int32 GetOpenDocumentCount() override;
  int32 ResetSelectionIteration() override { return 0; }
  int32 GetNextSelectedItem() override { return 0; }
  int16 IsMultipleSelection() override { return 0; }
  int16 SetMasterPageMode(int32 fOn) override;
  int16 SelectItem(int32 fUID) override;
  int16 Reserved25(int32) override { return -1; }
  int32 GetMasterPageCount() override;
  int32 GetLibraryCount() override { return 0; }
  int16 SelectItems(IUNI_PointerList*) override { return kNotOffered; }
  int16 GetSelectionBounds(IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*) override { return kNotOffered; }
  int16 OverrideMasterItemsOnPage(int32) override { return kNotOffered; }
  int16 IsShowingMasterSpread() override;
  int16 GetSelectedCellKind(int32*) override { return kNotOffered; }
  int16 SetSection(int32, int32, int32, const char*, const char*) override { return kNotOffered; }
  int16 RunSelectionSuiteAction() override { return -1; }
  int16 RunSelectionSuiteViewAction() override { return -1; }
  int16 Reserved42(int32, int32) override { return 0; }
  int16 Reserved44(int32) override { return -1; }
  int16 Reserved45(int32, int32, int32) override { return -1; }
  int16 Reserved46(int32) override { return -1; }
  int16 SetViewOption(int32) override { return 0; }
  int16 GetPictureInformation(IUNI_NodeTree* fRequest) override;
  void Reserved50(int32, int32, int32) override {}
  int16 Reserved51(int32, int32, int32) override { return 0; }
  int16 Reserved53() override { return kNotOffered; }

  // ---- Items, frames and placing (CInLayoutHelpersItems.cpp) ----
  int16 IsUnmarkedTextFrame(int32 fUID) override;
  int16 GetItemKind(int32 fUID) override;
  int16 IsTable(int32 fUID) override;
  int16 IsFrameOrTable(int32 fUID) override;
  int32 GetFrameOfTable(int32 fUID) override;
  int16 DeleteItem(int32 fUID) override;
  int16 NotifyItemChange(int32 fUID) override;
  int16 SetItemText(int32 fUID, const char* fText, int32 fUnused) override;
  int16 AlignItems(IUNI_PointerList* fItems, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) override;
  int16 MoveItems(IUNI_PointerList* fItems, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) override;
  int16 ExpandItems(IUNI_PointerList* fItems) override;
  int32 GetItemOfTextIndex(int32 fUID, int32 fIndex) override;
  int32 GetOwnedItemRankOnPage(int32 fUID, int32 fIndex) override;
  int32 GetPageOfOwnedItem(int32 fOwnedItem) override;
  int32 CreateFrame(int32 fType, IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fWidth, IOS_FixedValue* fHeight,
                    int32 fPage) override;
  int16 CanPlaceFile(IUNI_WStringInterface* fPath) override;
  int16 GetDropTarget(void* fDropRecord) override;
  // ---- end of items, frames and placing ----

private:
  static constexpr int16 kNotOffered = 29015;
  int16 FileInformation(IUNI_NodeTree* fRequest);
  int16 TemporaryFrameInformation(IUNI_NodeTree* fRequest);
};
