#pragma once
// CPixtrovarDlogList: the main dialog's picture list (item 10 of dialog 20002). One parent row
// per picture record (row data: the record), under it one child row per candidate (row data: the
// candidate, whose key 1107 numbers its row here). The check column holds the choice, the icon
// column whether a picture has one. It keeps the files a running disk search found until they
// are listed, and holds the list's redrawing off while the steps fill it. One per main dialog,
// owned by it; the tree list item is the dialog's (borrowed from Attach on), the records and
// candidates are the scanner's, the dialog's step controller is borrowed.
#include <windows.h>

#include <utility>
#include <vector>

#include "UString.h"
#include "UWString.h"
#include "UZFKTypes.h"

class CDlogControl;
class COS_DlogItem_Uni_TreeList;
class COS_TreeListNode;
class CPicScanner;
class CPictureArray;
class CPictureCandidate;
class CTickBudget;

class CPixtrovarDlogList {
public:
  // How often a list being filled is repainted, and the height of a band of its repaint.
  enum { kRepaintMs = 1000, kRepaintBandPx = 48 };

  explicit CPixtrovarDlogList(CDlogControl& fControl) : mControl(fControl) {}
  CPixtrovarDlogList(const CPixtrovarDlogList&) = delete;
  CPixtrovarDlogList& operator=(const CPixtrovarDlogList&) = delete;

  void Attach(COS_DlogItem_Uni_TreeList* fList) { mList = fList; }
  COS_DlogItem_Uni_TreeList* Item() const { return mList; }
  int16 HasRows();

  // The frame scan: the list emptied (and the status texts read), then a row per picture.
  void Restart();
  void AddBoxRow(CPictureArray* fRecord);

  // The disk search. Its start notes the rows in sight; each tick follows them (their "#" cells
  // show the counts at once) and keeps what it found; the files kept are listed for a tick's
  // time each tick once the search ended or stopped.
  void NoteRowsInSight();
  void FollowRowsInSight();
  void KeepFound(CPictureArray* fRecord, CPictureCandidate* fCandidate);
  int16 HasUnlistedFound() const { return !mFoundRows.empty(); }
  void ListFoundCandidates();
  // A stopped search's files not listed yet are listed without their information, which their
  // rows get later with their previews (see CompleteRowsInSight): a Stop leaves the dialog idle
  // at once, where reading it took seconds.
  void ListFoundWithoutInformation() { mFoundBare = 1; }
  // 1 when the last search's candidates are (or may still be) in the list.
  int16 HasCandidateRows() const { return mCandidateRowsPresent; }
  void ClearCandidateRows();
  // The same for a tick's time each tick: begun by Start, done before the search starts.
  void BeginRemovingCandidateRows();
  int16 RemoveCandidateRows(CTickBudget& fBudget);  // 1 when no candidate row is left
  // The dialog's close: every row goes, kCloseSlice rows a step from the last one up, for the
  // budget's time; 1 when the list is empty.
  enum { kCloseSlice = 200 };
  int16 RemoveRowsForClose(CTickBudget& fBudget);

  // After a frame's relink its picture's status cell tells it: "available" (its linked file is
  // there now), or that a relink of its frames failed, which a later one does not hide.
  void ShowRelinkResult(CPictureArray* fRecord, int16 fRelinked);

  // The choice.
  int16 MarkSelectedCandidates(CPicScanner& fScan);  // 1 when every record has had its choice
  // A toggled check box in idle: one checked candidate per picture at most, the choice follows.
  void SelectCandidateRow(COS_TreeListNode* fRow);
  // A node opened: its shown children's checks follow the record's choice, and they get their
  // previews.
  void NodeToggled(COS_TreeListNode* fRow);
  // A dropped file becomes a candidate of the selected row's picture, and its choice; 0 when no
  // picture row is selected.
  int16 AddDroppedFile(CWString& fPath);
  COS_TreeListNode* RowOfCandidate(CPictureCandidate* fCandidate);
  void SelectAndShowRow(COS_TreeListNode* fRow);
  void SelectFirstRow();
  void GoToBox(COS_TreeListNode* fRow);  // selects the row's frame in the layout

  // Redrawing of the list is held off while steps fill it: see HoldRedraw.
  void BeginTick() { mListTouched = 0; }
  void HoldRedraw();
  void ReleaseRedraw();
  // At a tick's start: lets the held list go when its repaint is due or the last tick did not
  // touch it; 1 when it did (the tick ends there).
  int16 ReleaseRedrawIfDue();
  // At a tick's start, after a release: repaints the list's next bands for the tick's time; 1
  // when it did (the tick ends there).
  int16 RepaintBandsIfDue();
  int16 RepaintPending() const { return mRepaintFrom >= 0; }
  // Lets a held list go and paints it whole at once: before a message that waits for its user.
  void PaintWhole();
  // The check column of the shown rows painted anew once the dialog's queue is empty: a narrow
  // strip, a small part of a whole repaint (a held list is painted whole once let go).
  void RepaintChecks();

  // What a row stands for; a child row's record is its parent's.
  CPictureArray* RecordOf(COS_TreeListNode* fRow);
  CPictureCandidate* CandidateOf(COS_TreeListNode* fRow);
  // The row's preview, made when first wanted; the row's preview cell shows it from then on.
  const char* PreviewOfRow(COS_TreeListNode* fRow);
  // Every row gets its preview (and the information it was listed without): the rows in sight
  // at every tick while the dialog works, for a tick's time; the others in idle ticks, from the
  // top down. 1 when the tick made some (it ends there).
  int16 CompleteRowsInSight();
  int16 CompleteNextRows();
  // The list's sort order (WAPCompareRows); fInfo: the information columns are shown.
  int16 CompareRows(COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn, int16 fInfo);

private:
  void AddCandidateRow(COS_TreeListNode* fParent, CPictureCandidate* fCandidate);
  void CheckCandidateRow(COS_TreeListNode* fParent, COS_TreeListNode* fCandidateRow);
  COS_TreeListNode* ParentOf(COS_TreeListNode* fRow);
  void SortFoundByRow();
  void ShowCandidateCount(CPictureArray* fRecord);
  // The rows the list shows, [fFirst, fEnd) by view index, the one partly shown included.
  void RowsInSight(int32& fFirst, int32& fEnd);
  void ShowCountsInSight(int32 fFirst, int32 fEnd);
  void FillParentCells(COS_TreeListNode* fRow, CPictureArray* fRecord);
  CWString PictureName(CPictureArray* fRecord);  // with the frames it stands for, when more than one
  void FillChildCells(COS_TreeListNode* fRow, CPictureCandidate* fCandidate);
  void RemoveCandidateRow(COS_TreeListNode* fRow);
  int16 RowDue(COS_TreeListNode* fRow);  // its preview or information is still to be made
  void CompleteRow(COS_TreeListNode* fRow);
  // The rows due of [fAt, fEnd) by view index, for a tick's time; fAt follows. 1 when some were.
  int16 CompleteRows(int32& fAt, int32 fEnd);
  int16 HasCandidateRowInView();
  void UpdateBoxIcon(COS_TreeListNode* fRow);
  std::vector<COS_TreeListNode*> ChildrenOf(COS_TreeListNode* fParent, int32 fFlags);
  int16 HasCheckOrChoice(COS_TreeListNode* fRow);
  intptr_t CheckOf(COS_TreeListNode* fRow);
  void SetCheck(COS_TreeListNode* fRow, intptr_t fValue);
  void SetText(COS_TreeListNode* fRow, int32 fColumn, CWString fText);
  void SetDimensions(COS_TreeListNode* fRow, CWString fHeight, CWString fWidth);

  CDlogControl& mControl;
  COS_DlogItem_Uni_TreeList* mList = nullptr;
  std::vector<COS_TreeListNode*> mCandidateRows;
  int16 mCandidateRowsPresent = 0;
  // The status cells' texts, read from the string table once per frame scan: reading them for
  // each row took half of what a row cost.
  CWString mPresentText, mMissingText, mRelinkFailedText;
  CString mFramesFormat;
  // The files the running disk search found, listed once it ended or stopped.
  std::vector<std::pair<CPictureArray*, CPictureCandidate*>> mFoundRows;
  int16 mFoundSorted = 1;   // mFoundRows is in the list's order
  double mFoundStepMs = 0;  // what the last found file's information and row took
  int16 mListHeld = 0;      // the list's redrawing is off
  int16 mListTouched = 0;   // the running tick changed the list (between ticks: the last one did)
  DWORD mListHeldAt = 0;
  int32 mRepaintFrom = -1;     // the released list's repaint has come down to this pixel row
  double mRepaintBandMs = 0;   // what its last band took
  int32 mSightFirst = 0, mSightEnd = 0;  // the rows in sight whose "#" cells the search keeps
  int32 mRemoveAt = 0;  // the candidate rows' removal has come up to this row
  int16 mFoundBare = 0;  // the files kept are listed without their information
  int32 mCompleteAt = 0;  // the idle ticks' previews have come down to this row
  double mCompleteMs = 0;  // what the last row's preview took
};
