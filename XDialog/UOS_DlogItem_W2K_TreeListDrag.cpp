// Drags of the tree list: rows dragged inside a list or onto another tree list of the program
// (a drag image, the mouse captured, the drop highlight and automatic scrolling), rows dragged
// out of the program as OLE data, and file drags from outside onto the list.
#include "UOS_DlogItem_W2K_TreeList.h"
#include <set>
#include "UOS_Dlog.h"
#include "UOS_DragSource.h"
#include "UOS_Scoped.h"

namespace {

// Depth in pixels of the strips inside a list's top and bottom edges where a drag makes it scroll.
// A window reaching from y 200 to 500 scrolls up for 200 to 229 and down for 470 to 499.
const int32 kScrollBand = 30;
const UINT kScrollPeriod = 100;

// The tree lists that exist: an answer to "are you a tree list?" counts only when it names one.
std::set<COS_DlogItem_W2K_TreeList*>& LiveLists() {
  static std::set<COS_DlogItem_W2K_TreeList*> sLists;
  return sLists;
}

// The window may be a control of another kind or belong to another program, so its answer is only
// a number. It is compared with the live set as a pointer and not dereferenced unless it is found
// there.
COS_DlogItem_W2K_TreeList* TreeListOf(HWND fWindow) {
  if (!fWindow) return nullptr;
  auto* list = reinterpret_cast<COS_DlogItem_W2K_TreeList*>(::SendMessageW(fWindow, kMsgIsTreeList, 0, 0));
  return LiveLists().count(list) ? list : nullptr;
}

}  // namespace

void OS_RegisterTreeList(COS_DlogItem_W2K_TreeList* fList, bool fLive) {
  if (fLive) LiveLists().insert(fList);
  else LiveLists().erase(fList);
}

void COS_DlogItem_W2K_TreeList::SetDropHighlight(COS_TreeListNode* fRow) {
  if (fRow == mDropRow) return;
  COS_TreeListNode* old = mDropRow;
  // The field changes before the rows repaint because CellColour and TextColour compare rows with
  // it while they paint.
  mDropRow = fRow;
  // The drag image lies directly on the screen. It is hidden while the old and new rows repaint,
  // and UpdateWindow forces that painting before it is shown again; otherwise the image would
  // leave traces in the rows.
  if (mDragImage) ImageList_DragShowNolock(FALSE);
  UpdateRow(old);
  UpdateRow(fRow);
  UpdateWindow(GetWindow());
  if (mDragImage) ImageList_DragShowNolock(TRUE);
}

// Starting

HRESULT COS_DlogItem_W2K_TreeList::MakeDragData(const COS_TreeListDragText& fText, IDataObject** fOut) {
  COS_TreeListDragText text = fText;
  HGLOBAL block = OS_MakeDragBlock(text.mText.Get(), text.mFiles);
  if (!block) return E_OUTOFMEMORY;
  FORMATETC format = {static_cast<CLIPFORMAT>(text.mFiles ? CF_HDROP : CF_TEXT), nullptr, DVASPECT_CONTENT, -1,
                      TYMED_HGLOBAL};
  STGMEDIUM medium;
  ZeroMemory(&medium, sizeof medium);
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  HRESULT r = COS_DataObject::Create(&format, &medium, 1, fOut);
  // The block changes owner only when the data object is created. After a failure it still belongs
  // to this method and is freed here.
  if (FAILED(r)) GlobalFree(block);
  return r;
}

void COS_DlogItem_W2K_TreeList::OleDrag(const COS_TreeListDragText& fText) {
  HRESULT r;
  DWORD effect = 0;
  {
    CCom<IDataObject> data;  // its block goes with it
    CCom<IDropSource> source;
    if (FAILED(MakeDragData(fText, &data)) || FAILED(COS_DropSource::Create(&source))) return;
    // DoDragDrop runs its own message loop and returns when the drag has ended. Both objects are
    // released at the end of this scope, before the dialog hears of the result.
    r = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
  }
  ReleaseCapture();
  if (!mDlog) return;
  if (r == DRAGDROP_S_DROP) {
    POINT p;
    GetCursorPos(&p);
    // SetFocus reaches only windows of this thread's input queue. After a drop on another program
    // the focus stays where it was.
    if (HWND under = WindowFromPoint(p)) SetFocus(under);
    mDlog->WAPListQuery(kQueryDropped, this, this, nullptr, nullptr, 0, nullptr, nullptr);
  } else {
    mDlog->WAPListQuery(kQueryDragCancelled, this, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
  }
}

void COS_DlogItem_W2K_TreeList::BeginDrag(NMLISTVIEW* fInfo) {
  SetDropHighlight(nullptr);
  mTarget = nullptr;
  // Starts as permission, so a controller that leaves it alone, or a list without a dialog, lets
  // the drag begin.
  int32 allowed = 1;
  COS_TreeListDragText text;
  if (mDlog) mDlog->WAPListQuery(kQueryMayDrag, this, nullptr, RowAt(fInfo->iItem), nullptr, 0, &allowed, &text);
  // A drag that starts within 10 ms of mEditEndTick is refused as well: with a tick of 1000, 1010
  // is still refused and 1011 passes.
  if (!allowed || GetTickCount64() - mEditEndTick <= 10) return;
  if (GetOleDrag()) {
    OleDrag(text);
    return;
  }
  SetFocus(GetWindow());
  // BuildDragImage reads the first selected row unconditionally, so a drag without a selection has
  // to end here.
  int32 first = ViewNextSelected(-1);
  if (first < 0) return;
  mDragImage = BuildDragImage();
  if (!mDragImage) return;
  // LVM_GETITEMRECT reads the wanted part from the rectangle's left member and then overwrites the
  // whole rectangle with the answer.
  RECT row = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(LVM_GETITEMRECT, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&row));
  // The hot spot is measured from the first selected row because the image begins with that row. A
  // drag begun at y 85 with that row's top at 40 keeps the pointer 45 pixels below the image's
  // top.
  ImageList_BeginDrag(mDragImage, 0, fInfo->ptAction.x - row.left, fInfo->ptAction.y - row.top);
  POINT screen = fInfo->ptAction;
  ClientToScreen(GetWindow(), &screen);
  // With no window given, the image moves in screen coordinates and can leave this list for
  // another one.
  ImageList_DragEnter(nullptr, screen.x, screen.y);
  SetCapture(GetWindow());
}

HIMAGELIST COS_DlogItem_W2K_TreeList::BuildDragImage() {
  std::vector<int32> rows;
  for (int32 i = ViewNextSelected(-1); i >= 0; i = ViewNextSelected(i)) rows.push_back(i);
  RECT bounds = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(LVM_GETITEMRECT, static_cast<WPARAM>(rows[0]), reinterpret_cast<LPARAM>(&bounds));
  RECT client;
  GetClientRect(client);
  int32 rowHeight = bounds.bottom - bounds.top;
  if (rowHeight <= 0) return nullptr;
  // At most as many rows as fit the client area, and at least one: a height of 300 with rows of 17
  // gives 17 rows.
  int32 count = std::max<int32>(1, std::min<int32>(static_cast<int32>(rows.size()), client.bottom / rowHeight));
  int32 width = std::min<int32>(bounds.right - bounds.left, client.right);
  int32 height = count * rowHeight;
  CWindowDC screen(GetWindow());
  CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  {
    // The inner scope takes the bitmap out of the device context before the image list reads it
    // further down.
    CMemoryDC dc(screen.Get());
    if (!dc.Get() || !bitmap.Get()) return nullptr;
    CSelectObject selectedBitmap(dc.Get(), bitmap.Get());
    CSelectObject selectedFont(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(WM_GETFONT, 0, 0)));
    RECT all = {0, 0, width, height};
    // White is also the mask colour given to ImageList_AddMasked, so whatever stays white here is
    // transparent in the drag image.
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // While this is set, CellRect answers in the image's coordinates and CellColour answers white.
    // It must be cleared before the list paints its window again.
    mPaintingDragImage = 1;
    for (int32 k = 0; k < count; ++k) {
      // Places the row in the image by its count, not its index: selected rows 3, 7 and 8 of
      // height 17 land at 0, 17 and 34, without gaps.
      mDragImageRow = k;
      for (int32 c = 0; c < GetColumnCount(); ++c) DrawCell(dc.Get(), rows[k], c, 1);
    }
    mPaintingDragImage = 0;
  }
  HIMAGELIST image = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 1);
  if (image) ImageList_AddMasked(image, bitmap.Get(), RGB(255, 255, 255));
  return image;
}

// Moving

void COS_DlogItem_W2K_TreeList::DragMove(POINT fPoint) {
  if (!mDragImage) {
    StopScrolling();
    return;
  }
  POINT screen = fPoint;
  ClientToScreen(GetWindow(), &screen);
  ImageList_DragMove(screen.x, screen.y);
  HWND under = WindowFromPoint(screen);
  if (under == GetWindow()) {
    LVHITTESTINFO hit;
    ZeroMemory(&hit, sizeof hit);
    hit.pt = fPoint;
    SendMessageW(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    SetDropHighlight(RowAt(hit.iItem));
  }
  // The other list may have been destroyed since the last move, so it is looked up before it is
  // used.
  if (mTarget && !LiveLists().count(mTarget)) mTarget = nullptr;
  if (mTarget) {
    HWND target = mTarget->GetWindow();
    // Child windows count as the target too, so passing over its header does not end the hover.
    if (under == target || IsChild(target, under)) {
      POINT p = screen;
      ScreenToClient(target, &p);
      mTarget->DragOverAt(p.x, p.y);
    } else {
      // The target has its own highlight and scroll timer, which would go on without this. Another
      // list under the pointer is not looked for in this move but in the next one.
      mTarget->SetDropHighlight(nullptr);
      mTarget->StopScrolling();
      mTarget = nullptr;
    }
  } else if (under != GetWindow()) {
    if (COS_DlogItem_W2K_TreeList* other = TreeListOf(under)) {
      mTarget = other;
      // Only the list under the pointer shows a drop row.
      SetDropHighlight(nullptr);
      POINT p = screen;
      ScreenToClient(other->GetWindow(), &p);
      other->DragOverAt(p.x, p.y);
    }
  }
  // A target scrolls itself through DragOverAt, so this list must not scroll at the same time.
  if (mTarget) StopScrolling();
  else UpdateAutoScroll(screen);
}

void COS_DlogItem_W2K_TreeList::DragOverAt(int32 fX, int32 fY) {
  LVHITTESTINFO hit;
  ZeroMemory(&hit, sizeof hit);
  hit.pt.x = fX;
  hit.pt.y = fY;
  SendMessageW(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // Rows pass under the pointer while the list scrolls, so none is marked then. The direction
  // tested is that of the previous move; on entering the strip a row may still light up until
  // AutoScroll clears it.
  SetDropHighlight(mScrollDirection ? nullptr : RowAt(hit.iItem));
  POINT screen = hit.pt;
  ClientToScreen(GetWindow(), &screen);
  UpdateAutoScroll(screen);
}

void COS_DlogItem_W2K_TreeList::UpdateAutoScroll(POINT fScreen) {
  RECT r;
  GetWindowRect(GetWindow(), &r);
  int32 direction = 0;
  if (fScreen.x >= r.left && fScreen.x < r.right) {
    if (fScreen.y >= r.top && fScreen.y < r.top + kScrollBand) direction = 1;
    else if (fScreen.y < r.bottom && fScreen.y >= r.bottom - kScrollBand) direction = 2;
  }
  if (direction == 0) {
    StopScrolling();
    return;
  }
  // Setting a running timer starts its period afresh. Doing so at each mouse move would hold off
  // the ticks as long as the mouse keeps moving.
  if (direction != mScrollDirection) SetTimer(GetWindow(), kScrollTimer, kScrollPeriod, nullptr);
  mScrollDirection = direction;
}

void COS_DlogItem_W2K_TreeList::StopScrolling() {
  if (mScrollDirection && GetWindow()) KillTimer(GetWindow(), kScrollTimer);
  mScrollDirection = 0;
}

void COS_DlogItem_W2K_TreeList::AutoScroll() {
  // A timer message can still arrive after StopScrolling; it must not scroll.
  if (!mScrollDirection) {
    KillTimer(GetWindow(), kScrollTimer);
    return;
  }
  RECT row = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // LVM_SCROLL counts pixels in a report list, so one row's height moves the list by one line.
  int32 line = row.bottom - row.top;
  if (mDragImage) ImageList_DragShowNolock(FALSE);
  SendMessageW(LVM_SCROLL, 0, mScrollDirection == 1 ? -line : line);
  UpdateWindow(GetWindow());
  if (mDragImage) ImageList_DragShowNolock(TRUE);
  SetDropHighlight(nullptr);
}

// Ending

void COS_DlogItem_W2K_TreeList::EndInListDrag(int16 fDrop) {
  // The image marks a running in-list drag; without one there is nothing to end.
  if (!mDragImage) return;
  StopScrolling();
  ImageList_DragLeave(nullptr);
  ImageList_EndDrag();
  ImageList_Destroy(mDragImage);
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at once
  // and a nested call must find the drag already ended.
  mDragImage = nullptr;
  if (GetCapture() == GetWindow()) ReleaseCapture();
  // With no other live list as target, the rows are dropped on this list itself.
  COS_DlogItem_W2K_TreeList* target = mTarget && LiveLists().count(mTarget) ? mTarget : this;
  mTarget = nullptr;
  // The drop comes before the highlights are cleared, since DropFromList takes the drop position
  // from the target's mDropRow.
  if (fDrop) target->DropFromList(this);
  target->SetDropHighlight(nullptr);
  SetDropHighlight(nullptr);
  if (mCopyCursor) {
    SetCursor(mSavedCursor);
    mCopyCursor = 0;
  }
}

void COS_DlogItem_W2K_TreeList::DropFromList(COS_DlogItem_W2K_TreeList* fSource) {
  StopScrolling();
  COS_TreeListNode* drop = mDropRow;
  // The selection is collected completely before DropRows runs, so moving rows cannot disturb the
  // walk through it.
  CB_Array<COS_TreeListNode*> rows;
  fSource->BeginSelectedRows();
  while (COS_TreeListNode* row = fSource->NextSelectedRow()) rows.Add(row);
  SetDropHighlight(nullptr);
  if (rows.GetCount() == 0) return;
  // Read before the reset below. The cursor is put back before the rows are dropped, and the
  // cleared flag keeps EndInListDrag from doing it again.
  int16 copy = fSource->mCopyCursor;
  if (copy) {
    SetCursor(fSource->mSavedCursor);
    fSource->mCopyCursor = 0;
  }
  DropRows(fSource, rows, drop, copy);
}

// File drags from outside

void COS_DlogItem_W2K_TreeList::DragOver(int32 fX, int32 fY) { DragOverAt(fX, fY); }

void COS_DlogItem_W2K_TreeList::DragLeave() {
  SetDropHighlight(nullptr);
  StopScrolling();
}

void COS_DlogItem_W2K_TreeList::BeforeDrop() {
  StopScrolling();
  // Kept because clearing the highlight empties mDropRow. The highlighted row becomes the only
  // selected one; without it nothing stays selected.
  COS_TreeListNode* row = mDropRow;
  SetDropHighlight(nullptr);
  DeselectAll();
  if (row) SelectRow(row);
  PostSelectionNotice(nullptr);
}
