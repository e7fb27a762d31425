#pragma once
// The selection of the layout windows. Each document's window keeps one selection: page items
// (the layout selection), a range of a story's text (the text selection) or an area of a
// table's cells (the table selection). The active selection is the front window's: one
// abstract selection (class 0x1A4) that passes questions on to the concrete selection active
// in it, layout (0x2C61), text (0x2C0) or table (0xB616); plug-ins add their suites to these
// classes. The program's clicks and scripts, and plug-ins, select
// through SelectionUtils; every change tells the observers of the active selection.
#include "../Commands.h"
#include "../table/Table.h"

namespace hostselectiid {
constexpr PMIID kLayoutTarget(0x17F);
constexpr PMIID kTextTarget(0x27E);
constexpr PMIID kConcreteSelections(0x2F40);
}  // namespace hostselectiid

// 0x2F40 on the abstract selection: the concrete selections active in it, in the program's order.
class IConcreteSelections : public IPMUnknown {
public:
  // That interface of the n-th active concrete selection (a reference added); null beyond the last.
  virtual IPMUnknown* QueryConcrete(int32_t fIndex, PMIID fIID) = 0;
};

// 0x17F on the layout selection: the selected page items of the front document.
class ILayoutTarget : public IPMUnknown {
public:
  virtual UIDList GetItemList() = 0;
};

// 0x27E on the text selection: the story that holds the text focus and the focus range.
class ITextTarget : public IPMUnknown {
public:
  // False without a text focus; the outputs are then left as they were.
  virtual bool16 GetTextModel(IDataBase*& fDataBase, UID& fStory) = 0;
  virtual bool16 GetFocusRange(int32_t& fStart, int32_t& fEnd) = 0;
  // The frame that shows the story's text at that index; kInvalidUID when none does.
  virtual UID FindFrameAt(int32_t fIndex) = 0;
};

// 29972 on the session: the program's scrap, what its copy put aside for its paste. The
// program's own: the system clipboard is neither read nor written.
class IScrap : public IPMUnknown {
public:
  virtual int32_t ItemCount() = 0;  // 0 while nothing was copied
};

// 278 on the abstract selection: the selected page items copied into a scrap, and a scrap
// pasted into a document's layout window.
class ICopyPasteSuite : public IPMUnknown {
public:
  virtual bool16 CanCopy(IScrap* fScrap) = 0;  // frames or groups of a spread are selected
  [[nodiscard]] virtual ErrorCode Copy(IScrap* fScrap) = 0;  // the scrap's earlier content goes
  virtual bool16 CanPaste(IScrap* fScrap, IDataBase* fDoc) = 0;
  // Onto the spread of the document's current page, each item at its place relative to that
  // page as it was to the page it was copied from; the pasted items become the selection. One
  // undo step ("Paste"); the scrap keeps its content.
  [[nodiscard]] virtual ErrorCode Paste(IScrap* fScrap, IDataBase* fDoc, int32_t fFlags) = 0;
};

// 0xB623 (46627) on the table selection: the table whose cells are selected and the selected
// area of it. One interface answers both: callers that ask for the cell range by its decimal
// number reach this same interface.
class ITableTarget : public IPMUnknown {
public:
  // False without a table selection; the outputs are then left as they were.
  virtual bool16 GetTable(IDataBase*& fDataBase, UID& fTable) = 0;
  virtual TableArea GetRange() = 0;  // ends exclusive; all 0 without a table selection
};

// Selection modes of SelectItems.
enum : int32_t {
  kSelectReplace = 0,          // the items become the selection
  kSelectReplaceAndShow = 2    // the same, and the document's window comes to the front showing the first item's page
};

class LAYOUTRT_API SelectionUtils {
public:
  // That interface of the front window's abstract selection (a reference added); null when no
  // document is open or the selection has no such interface.
  static IPMUnknown* QueryActiveSelection(PMIID fIID);
  // The page items of the list become the selection of their document's window. False (nothing
  // changed) when the list names no open document or holds something that is not a page item.
  static bool SelectItems(const UIDList& fItems, int32_t fMode);
  // The range [start, end) of the story becomes the selection; false (nothing changed) when the
  // story is not one of the document's or the range lies outside its text.
  static bool SelectText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fEnd);
  // The area of the table's cells becomes the selection (the table selection); false (nothing
  // changed) when the table is not one of the document's or the area is empty or not inside it.
  static bool SelectCells(IDataBase* fDoc, UID fTable, const TableArea& fArea);
  static void DeselectAll(IDataBase* fDoc);
  // What the document's window shows selected: its page items, or the frame holding a text
  // focus or showing the selected cells' table; with fStory the focus's story (kInvalidUID for
  // a layout or table selection).
  static UIDList SelectedItems(IDataBase* fDoc, UID* fStory = nullptr);
  // The page the window shows since the last select-and-show; kInvalidUID when none.
  static UID ShownPage(IDataBase* fDoc);
  // The window shows the page (the show-page command); false when the document is not open.
  static bool SetShownPage(IDataBase* fDoc, UID fPage);
};
