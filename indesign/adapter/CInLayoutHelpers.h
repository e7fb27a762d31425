#pragma once
// CInLayoutHelpers (host object kind 4): the front document's pages, master pages and page
// numbers of items, the master-page mode of the page-item iteration, the open-document count,
// items, frames and placing, picture information of frames and of files, and the selection
// (each its own block). The reserved slots answer their fixed values. Owned by its caller.
#include "BridgeDocument.h"
#include "IOS_Application.h"
#include "UZFKObject.h"

// The record GetDropTarget fills; the caller gives kind 2.
struct IOS_DropRecord {
  int32 mKind;
  int32 mFrame;                 // kInvalidUID on a page outside frames
  int32 mText, mTextPosition;   // of a text frame: its story and the text index under the point
  IOS_FixedValue* mVertical;    // offsets from the page's top-left corner, when given
  IOS_FixedValue* mHorizontal;
  int32 mPage;                  // from 1
};

class CInLayoutHelpers : public IOS_LayoutHelpers {
public:
  void Release() override { delete this; }
  int32 GetPageCount() override;
  int32 GetCurrentPage() override;
  int32 GetPageOfItem(int32 fUID) override;
  int32 IsSectionStart(int32 fPage) override;
  int32 GetPageLabel(int32 fPage, CString* fLabel) override;
  int16 SetShowMarkers(int16 fFlag) override;
  int16 GetShowMarkers() override;
  int16 Redraw() override;
  int32 GetOpenDocumentCount() override;
  int16 SetMasterPageMode(int32 fOn) override;
  int16 Reserved25(int32) override { return -1; }
  int32 GetMasterPageCount() override;
  int32 GetLibraryCount() override;
  int16 OverrideMasterItemsOnPage(int32 fPage) override;
  int16 IsShowingMasterSpread() override;
  // A new section at the page, or a change of the one starting there; 0, or -1 when refused.
  int16 SetSection(int32 fPage, int32 fStart, int32 fOption, const char* fPrefix, const char* fMarker) override;
  int16 Reserved42(int32, int32) override { return 0; }
  int16 Reserved44(int32) override { return -1; }
  int16 Reserved45(int32, int32, int32) override { return -1; }
  int16 Reserved46(int32) override { return -1; }
  // The value goes to the application's view option; nothing when the host has none.
  int16 SetViewOption(int32 fValue) override;
  int16 GetPictureInformation(IUNI_NodeTree* fRequest) override;
  void Reserved50(int32, int32, int32) override {}
  int16 Reserved51(int32, int32, int32) override { return 0; }
  int16 Reserved53() override { return errNotImplemented; }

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

  // ---- the selection (CInLayoutHelpersSelection.cpp) ----
  // What the user selected in the front layout window, read through the plug-in's selection
  // suite and collected afresh by every query that depends on it. The program's selections hand
  // back no table target, so the table answers are those of "no table selected".
  int32 CollectSelection() override;
  int16 GetSelectionKind() override;
  int32 GetSelectedTableCell(int32* fRow, int32* fColumn) override;
  int32 ResetSelectionIteration() override;
  int32 GetNextSelectedItem() override;
  int16 IsMultipleSelection() override;
  int16 SelectItem(int32 fUID) override;
  int16 SelectItems(IUNI_PointerList* fItems) override;
  int16 GetSelectionBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fHeight, IOS_FixedValue* fWidth) override;
  int16 GetSelectedCellKind(int32* fKind) override;
  int16 RunSelectionSuiteAction() override;
  int16 RunSelectionSuiteViewAction() override;
  // For the other adapters: the selection's items into the caller's list, without the table
  // part; 0 when the suite was asked, 1 when the selection offers none.
  int16 CollectSelectionInto(UIDList* fList);

private:
  int32 CollectTable(IPMUnknown* fTarget);  // the table selection's part of CollectSelection
  int16 mSelectionKind = 0;
  int32 mCellRow = -1, mCellColumn = -1;  // the suite's range (a text selection's start and end)
  int32 mIterationIndex = 0;
  UIDList mSelectedItems;
  int16 mMultiColumn = 0;  // the collected cells span more than one column
  // ---- end of the selection ----

private:
  int16 FileInformation(IUNI_NodeTree* fRequest);
  int16 TemporaryFrameInformation(IUNI_NodeTree* fRequest);
};

// The table selection that CollectSelection of any layout helpers stored last: the table, the
// area's first column, and 0 when the area starts in the table's first row, else 1 (the
// template row it stands for). Table 0: none.
struct CollectedTableSelection {
  int32 mTable = 0, mFirstColumn = 0, mFirstRow = 0;
};
const CollectedTableSelection& CurrentTableSelection();

// The switch SetShowMarkers sets, for the marker drawing (frame crosses, hidden-text anchors).
int16 MarkersShown();
