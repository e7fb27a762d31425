#pragma once
// The tree list on a Win32 report list ("SysListView32"): the view of the model (its items hold
// the rows' records and ask them for their texts), every cell drawn by the list itself, delayed
// click actions (check boxes, expanders, drop-down and text editors), header sorting, and drags
// inside a list, between tree lists and out of the program. The pending click, the drop
// highlight, the drag and the running editor name rows by their records and let go of them when
// the rows leave the view.
#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "UOS_DlogItem_Uni_TreeList.h"

class COS_TreeListEditor;

// Private messages: "are you a tree list?" (answer: the item) and the posted selection notice.
enum { kMsgIsTreeList = 3024, kMsgSelectionNotice = 3025 };
enum { kClickTimer = 161275, kScrollTimer = 3011 };
enum { kEditorComboID = 6000, kEditorTextID = 6001 };
// Expander bitmaps of the framework's resources.
enum { kBitmapExpanderOpen = 30006, kBitmapExpanderClosed = 30007 };

class COS_DlogItem_W2K_TreeList;
// Keeps the set of existing tree lists that drags between lists may drop onto.
void OS_RegisterTreeList(COS_DlogItem_W2K_TreeList* fList, bool fLive);

class COS_DlogItem_W2K_TreeList : public COS_DlogItem_Uni_TreeList {
public:
  COS_DlogItem_W2K_TreeList(COS_Dlog* fDlog, int32 fItemID);
  ~COS_DlogItem_W2K_TreeList() override;

  // Item base.
  void SetRect(RECT fRect, int16 fRepaint) override;
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
               int32 fHeight) override;
  void LoadContents() override;
  void Destroy() override;
  LRESULT ParentMessage(HWND fDlogWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam, LRESULT* fResult) override;
  void DragOver(int32 fX, int32 fY) override;
  void DragLeave() override;
  void BeforeDrop() override;

  // Tree-list operations the window implements.
  void DeleteBitmap(HBITMAP fBitmap) override;
  int32 AddColumn(const char* fTitle, int32 fKind, int32 fWidth, int32 fFlags) override;
  int16 SetColumnTitle(CWString& fTitle, int32 fColumn) override;
  HBITMAP LoadBitmap(int32 fID, const char* fPath) override;
  void SetRedraw(int16 fFlag) override;
  virtual int32 GetColumnWidth(int32 fColumn);                                               // 46
  virtual void SetColumnWidth(int32 fColumn, int32 fPixels);                                 // 47
  virtual void DragOverAt(int32 fX, int32 fY);                                               // 48

  LRESULT CustomDraw(NMLVCUSTOMDRAW* fDraw);
  // The header's items, drawn by the list as its rows are: this Wine's own drawing of a header
  // item took 1.7 ms, a repaint of an 11-column header 19 ms, against 3 ms drawn here.
  LRESULT HeaderCustomDraw(NMCUSTOMDRAW* fDraw);
  LRESULT HandleNotify(WPARAM fWParam, NMHDR* fHeader);
  void SetBackgroundColour(COLORREF fColour);

  // The icon table (expanders first): at most 60 bitmaps; -1 refuses another.
  int32 AddIcon(HBITMAP fBitmap);
  int32 IconCount() const { return mIconCount; }
  COS_TreeListNode* GetDropHighlight() const { return mDropRow; }
  int16 IsEditing() const { return mEditor ? 1 : 0; }
  // The drag data a controller's answer asks for, as the data object the drag offers.
  HRESULT MakeDragData(const COS_TreeListDragText& fText, IDataObject** fOut);

protected:
  int16 ViewInsert(int32 fIndex, COS_TreeListNode* fRow) override;
  void ViewRemove(int32 fIndex) override;
  void ViewRepaint(int32 fIndex) override;
  void ViewSelect(int32 fIndex, int16 fOn, int16 fFocus) override;
  int16 ViewIsSelected(int32 fIndex) override;
  int32 ViewNextSelected(int32 fAfter) override;
  void ViewEnsureVisible(int32 fIndex) override;
  void ViewSort(std::vector<COS_TreeListNode*>& fOrder) override;
  void AddEditorEntry(CString& fText, intptr_t fValue) override;
  void ForgetRows(int32 fFirst, int32 fCount) override;
  void PostSelectionNotice(COS_TreeListNode* fRow) override;

private:
  // Drawing.
  void CellRect(int32 fIndex, int32 fColumn, RECT& fRect);
  int16 DrawCell(HDC fDC, int32 fIndex, int32 fColumn, int16 fDragImage);
  // Every cell of a row within the clip box: the row is drawn from one notification, not one per cell.
  void DrawRow(HDC fDC, int32 fIndex);
  int16 DrawsEveryKind();  // every column's cell kind is one DrawCell draws
  HWND ListHeader() { return reinterpret_cast<HWND>(SendMessageW(LVM_GETHEADER, 0, 0)); }
  COLORREF CellColour(int32 fIndex, COS_TreeListNode* fRow);
  // A cell's or a header item's ground, with the grid's bottom line and right edge.
  void DrawBackground(HDC fDC, const RECT& fCell, COLORREF fColour);
  void DrawCellText(HDC fDC, RECT fArea, int32 fIndex, int32 fColumn, int16 fEllipsis);
  // A picture fitted into the area, laid on the cell's colour fGround where it is white.
  void DrawImage(HDC fDC, HBITMAP fBitmap, const RECT& fArea, int16 fCentre, RECT* fDrawn, COLORREF fGround);
  const std::vector<uint32_t>* LaidImage(HBITMAP fBitmap, const BITMAP& fInfo, COLORREF fGround);
  void DrawTreeCell(HDC fDC, const RECT& fCell, int32 fIndex, int32 fColumn, COLORREF fGround);
  // The parts of a tree cell: the expander's place and where the text starts.
  void TreeCellParts(const RECT& fCell, COS_TreeListNode* fRow, int32 fColumn, RECT& fExpander, int32& fTextLeft);
  void CheckBoxRect(const RECT& fCell, RECT& fBox);
  void DropButtonRect(const RECT& fCell, RECT& fButton);
  COLORREF TextColour(int32 fIndex, int16 fDragImage);
  int16 CellShown(COS_TreeListNode* fRow, int32 fColumn);

  // Clicks and editors.
  void Clicked(NMITEMACTIVATE* fClick);
  void DoubleClicked(NMITEMACTIVATE* fClick);
  void RunClickAction();
  void ToggleCheck(COS_TreeListNode* fRow, int32 fColumn);
  void RunEditor(COS_TreeListNode* fRow, int32 fColumn, int32 fAction);
  void EditEnded(NMLVDISPINFOA* fInfo);
  void CancelClick();
  void KeyDown(WPARAM fKey);
  void DeliverSelectionNotice();
  // The list window asks for a cell's text (its items hold none).
  void AnswerText(NMHDR* fHeader);

  // Drags (in-list, between tree lists, out of the program).
  void BeginDrag(NMLISTVIEW* fInfo);
  void OleDrag(const COS_TreeListDragText& fText);
  // The selected rows painted into an image list (as many as the window is high).
  HIMAGELIST BuildDragImage();
  void DragMove(POINT fPoint);
  void EndInListDrag(int16 fDrop);
  void DropFromList(COS_DlogItem_W2K_TreeList* fSource);
  void UpdateAutoScroll(POINT fScreen);
  void StopScrolling();
  void SetDropHighlight(COS_TreeListNode* fRow);
  void AutoScroll();

  // The pictures of the cells drawn, each laid on the colour it was last drawn on: one call draws
  // one, where a transparent blit made a device context, a mask and their bitmaps each time
  // (0.33 ms a picture under this Wine, three pictures a row). At most kLaidImagesKept, about
  // 1 KB each for a row's preview; the rows in sight need a few dozen.
  enum { kLaidImagesKept = 512 };
  struct COS_TreeListLaidImage {
    COLORREF mGround = CLR_INVALID;
    std::vector<uint32_t> mPixels;  // top-down, 32 bits a pixel
  };
  std::unordered_map<HBITMAP, COS_TreeListLaidImage> mLaidImages;
  HBITMAP mIcons[kTreeListMaxIcons];
  int32 mIconCount;
  COLORREF mRowColours[2];
  // The pending click action and the last clicked row.
  COS_TreeListNode* mClickRow;
  int32 mClickColumn;
  int32 mClickAction;
  COS_TreeListNode* mLastClicked;
  ULONGLONG mEditEndTick;
  // Drags.
  COS_TreeListNode* mDropRow;
  int32 mScrollDirection;   // 0 none, 1 up, 2 down
  HIMAGELIST mDragImage;
  COS_DlogItem_W2K_TreeList* mTarget;
  HCURSOR mSavedCursor;
  int16 mCopyCursor;
  int16 mPaintingDragImage;
  int32 mDragImageRow;
  // The pending selection notice.
  COS_TreeListNode* mNoticeRow;
  int16 mNoticePending;
  // The running editor and the row it edits; mAlive is cleared when the list goes.
  COS_TreeListEditor* mEditor;
  COS_TreeListNode* mEditRow;
  bool* mAlive;
};
