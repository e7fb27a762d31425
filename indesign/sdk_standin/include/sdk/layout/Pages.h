#pragma once
// The page structure of a document: the program's page commands (new page 1288, delete pages
// 1289, move page 1290 and its after-move 1329, show page 1338), the override of master items
// onto pages (5126, with the master-page utilities 5139), the page-arrangement preference
// (1301) and the layout view's current page. Every change checks first, so a refused one
// changes nothing, and is one undo step of its name or a part of the running command sequence.
// Items lying on a page travel with it; a spread left without pages goes.
#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"

// The page-arrangement values of the preference: 2 puts the first page on the right.
enum { kPagesSingle = 1, kPagesFirstRight = 2 };

class LAYOUTRT_API PageUtils {
public:
  // A new page in the spread at the index (0 first, the page count: last) with that master
  // spread (kInvalidUID: none); kInvalidUID when the spread or the master is not the document's.
  static UID NewPage(IDataBase* fDoc, UID fSpread, int32_t fIndex, UID fMaster);
  // The pages and the items on them; refused when a UID is no page or no page would be left.
  [[nodiscard]] static ErrorCode DeletePages(IDataBase* fDoc, const K2Vector<UID>& fPages);
  // The page goes into the spread at the index (counted as the spread lists its pages now).
  [[nodiscard]] static ErrorCode MovePage(IDataBase* fDoc, UID fPage, UID fSpread, int32_t fIndex);
  // After moves: spreads of the list left without pages are removed.
  [[nodiscard]] static ErrorCode AfterMove(IDataBase* fDoc, const K2Vector<UID>& fSpreads);
  // The layout view shows the page: it becomes the current page of the document's window (a
  // master page: the window shows its master spread).
  [[nodiscard]] static ErrorCode ShowPage(IDataBase* fDoc, UID fPage);
  // The page the document's window shows: the last one shown (a master page too), else the
  // first page.
  static UID CurrentPage(IDataBase* fDoc);
  static int32_t PageArrangement(IDataBase* fDoc);  // kPagesSingle unless the file says otherwise

  // The master-page utilities. An overridden item is a copy on the page's spread that names
  // its master item; it stands where the master item stands relative to its page.
  static bool16 IsOverridden(IDataBase* fDoc, UID fMasterItem, UID fPage);
  static UID OverrideMasterItem(IDataBase* fDoc, UID fMasterItem, UID fPage);  // the copy, kInvalidUID when refused
  // Item i onto page i, as one step; refused (nothing changed) when any one is refused.
  [[nodiscard]] static ErrorCode OverrideMasterItems(IDataBase* fDoc, const K2Vector<UID>& fItems, const K2Vector<UID>& fPages);
};
