// Painting of the tree list: every cell is drawn by the list from the custom-draw notification
// (and into the drag image), by the cell kind of its column.
#include "UOS_DlogItem_W2K_TreeList.h"
#include <algorithm>
#include "UOS_Dlog.h"
#include "UOS_Picture.h"
#include "UOS_Scoped.h"

namespace {

const COLORREF kGridColour = RGB(210, 210, 215);
const COLORREF kShadedRow = RGB(254, 254, 251);
const COLORREF kShadedNode = RGB(234, 234, 231);
const COLORREF kUnfocusedSelection = RGB(194, 194, 191);
const COLORREF kHeaderColour = RGB(240, 240, 237);
const COLORREF kPressedHeaderColour = RGB(218, 218, 215);
const int32 kHeaderTextInset = 6;
const int32 kHeaderTitleChars = 256;  // a longer column title is cut

// This Wine asks its server for the menu check mark's size (65 us a call, two per check cell).
const SIZE& MenuCheckSize() {
  // Read once, at the first call; a size changed later while the program runs is not noticed.
  static const SIZE size = {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)};
  return size;
}

// Each channel stops at 255 instead of wrapping round: raised by 30, 120 becomes 150 and 240
// becomes 255.
COLORREF Lighter(COLORREF fColour, int fBy) {
  return RGB(std::min(255, GetRValue(fColour) + fBy), std::min(255, GetGValue(fColour) + fBy),
             std::min(255, GetBValue(fColour) + fBy));
}

void Fill(HDC fDC, const RECT& fArea, COLORREF fColour) {
  CGdiObject<HBRUSH> brush(CreateSolidBrush(fColour));
  FillRect(fDC, &fArea, brush.Get());
}

// The fitted size of an image in a cell: scaled down to the cell's height, then cut to it.
SIZE FitImage(int32 fW, int32 fH, int32 fCellW, int32 fCellH) {
  double w = fW, h = fH;
  // Only a picture taller than the cell is scaled. One of 64 by 32 in a cell of 100 by 17 gets the
  // scale 16/32 and becomes 32 by 16. One of 200 by 16 is not scaled; its width alone is limited,
  // to 100.
  if (fH > fCellH && fH > 0 && fW > 0) {
    double scale = std::min(static_cast<double>(fCellH - 1) / fH, static_cast<double>(fCellW) / fW);
    w *= scale;
    h *= scale;
  }
  SIZE size = {static_cast<LONG>(std::min<double>(w, fCellW)), static_cast<LONG>(std::min<double>(h, fCellH))};
  return size;
}

// The cell kinds DrawCell draws; the list's own drawing is left to the others.
bool DrawnKind(int32 fKind) { return fKind >= kCellText && fKind <= kCellTreeImage; }

// The list's pictures show through where they are white.
const uint32_t kSeeThrough = 0xFFFFFF;

}  // namespace

void COS_DlogItem_W2K_TreeList::CellRect(int32 fIndex, int32 fColumn, RECT& fRect) {
  SetRectEmpty(&fRect);
  if (GetColumnCount() <= 1) {
    fRect.left = LVIR_BOUNDS;
    SendMessageW(LVM_GETITEMRECT, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(&fRect));
  } else {
    // LVM_GETSUBITEMRECT takes the column in top and the wanted part in left, and returns the cell
    // in the same rectangle.
    fRect.top = fColumn;
    fRect.left = LVIR_BOUNDS;
    SendMessageW(LVM_GETSUBITEMRECT, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(&fRect));
    // For column 0 the control returns the bounds of the whole row. The right edge is therefore
    // taken from the left of column 1: bounds of 0 to 500 with column 1 at 120 give a cell of 0 to
    // 120.
    if (fColumn == 0) {
      RECT next = {LVIR_BOUNDS, 1, 0, 0};
      SendMessageW(LVM_GETSUBITEMRECT, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(&next));
      fRect.right = next.left;
    }
  }
  // Moves the cell from the window into the drag image. In a list scrolled so that the row starts
  // at -40, a cell at 80 goes to 120; with mDragImageRow 2 and a height of 17 its top becomes 34.
  if (mPaintingDragImage) {
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(LVM_GETITEMRECT, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(&row));
    int32 height = fRect.bottom - fRect.top;
    OffsetRect(&fRect, -row.left, mDragImageRow * height - fRect.top);
  }
}

void COS_DlogItem_W2K_TreeList::CheckBoxRect(const RECT& fCell, RECT& fBox) {
  int32 w = MenuCheckSize().cx, h = MenuCheckSize().cy;
  // Centred in the cell both ways: a box 16 wide in a cell from 100 to 140 lies from 112 to 128.
  fBox.left = (fCell.left + fCell.right - w) / 2;
  fBox.top = (fCell.top + fCell.bottom - h) / 2;
  fBox.right = fBox.left + w;
  fBox.bottom = fBox.top + h;
}

void COS_DlogItem_W2K_TreeList::DropButtonRect(const RECT& fCell, RECT& fButton) {
  int32 w = GetSystemMetrics(SM_CYVSCROLL), h = GetSystemMetrics(SM_CXVSCROLL);
  // Leaves the last pixel column free, where DrawBackground has drawn the grid's right edge.
  fButton.right = fCell.right - 1;
  fButton.left = fButton.right - w;
  fButton.top = (fCell.top + fCell.bottom - h) / 2;
  fButton.bottom = fButton.top + h;
}

// The cases follow the order of CellColour, so that text and ground fit together: drag image, drop
// row, then selection. A selected row turns its text white only while the list has the focus,
// because its ground is a light grey otherwise.
COLORREF COS_DlogItem_W2K_TreeList::TextColour(int32 fIndex, int16 fDragImage) {
  if (fDragImage) return RGB(0, 0, 0);
  COS_TreeListNode* row = RowAt(fIndex);
  if (row && row == mDropRow) return GetSysColor(COLOR_CAPTIONTEXT);
  if (ViewIsSelected(fIndex) && GetFocus() == GetWindow()) return RGB(255, 255, 255);
  return GetSysColor(COLOR_WINDOWTEXT);
}

COLORREF COS_DlogItem_W2K_TreeList::CellColour(int32 fIndex, COS_TreeListNode* fRow) {
  if (mPaintingDragImage) return RGB(255, 255, 255);  // the drag image's ground (BuildDragImage)
  // Even rows take the second colour and odd rows the first: row 0 uses mRowColours[1], row 1 uses
  // mRowColours[0].
  COLORREF colour = mRowColours[fIndex % 2 == 0 ? 1 : 0];
  if (GetStyle() & kTreeListShadeNodes) colour = IsNodeRow(fRow) ? kShadedNode : kShadedRow;
  // The drop row wins over the selection, so a selected row under the pointer is still
  // recognisable as the drop position.
  if (fRow == mDropRow) colour = Lighter(GetSysColor(COLOR_HIGHLIGHT), 30);
  else if (ViewIsSelected(fIndex)) colour = GetFocus() == GetWindow() ? GetSysColor(COLOR_HIGHLIGHT) : kUnfocusedSelection;
  return colour;
}

void COS_DlogItem_W2K_TreeList::DrawBackground(HDC fDC, const RECT& fCell, COLORREF fColour) {
  Fill(fDC, fCell, fColour);
  // The lines lie inside the cell, on its last pixel row and column, and are drawn after the fill
  // that would cover them. Neighbouring cells therefore never paint over each other's lines.
  RECT line = {fCell.left, fCell.bottom - 1, fCell.right, fCell.bottom};
  Fill(fDC, line, kGridColour);
  RECT edge = {fCell.right - 1, fCell.top, fCell.right, fCell.bottom};
  Fill(fDC, edge, kGridColour);
}

void COS_DlogItem_W2K_TreeList::DrawCellText(HDC fDC, RECT fArea, int32 fIndex, int32 fColumn, int16 fEllipsis) {
  COS_TreeListNode* row = RowAt(fIndex);
  if (!row) return;
  SetTextColor(fDC, TextColour(fIndex, mPaintingDragImage));
  // DT_NOPREFIX keeps an ampersand in the text as a character instead of underlining the next one.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (fEllipsis ? DT_WORD_ELLIPSIS : 0);
  ::DrawTextW(fDC, row->mTexts.Get(fColumn), -1, &fArea, format);
}

const std::vector<uint32_t>* COS_DlogItem_W2K_TreeList::LaidImage(HBITMAP fBitmap, const BITMAP& fInfo,
                                                                    COLORREF fGround) {
  // A full store is emptied as a whole, but only when a new bitmap needs room. That also ends the
  // life of vectors returned earlier, so a caller must use the result before asking for the next
  // picture.
  if (mLaidImages.size() >= kLaidImagesKept && !mLaidImages.count(fBitmap)) mLaidImages.clear();
  COS_TreeListLaidImage& laid = mLaidImages[fBitmap];
  // A new entry starts with CLR_INVALID and so fails this test. One ground is kept for each
  // bitmap: a picture that alternates between two row colours is read and laid again at each
  // change.
  if (laid.mGround == fGround) return &laid.mPixels;
  if (!OS_GetPixels32(fBitmap, fInfo.bmWidth, fInfo.bmHeight, laid.mPixels)) {
    // Without this an entry with unusable pixels would stay in the store.
    mLaidImages.erase(fBitmap);
    return nullptr;
  }
  // The pixels hold blue in the lowest byte, a COLORREF holds red there, so the colour is
  // converted before it is mixed in.
  const uint32_t ground = OS_BGRFromColorRef(fGround);
  // The top byte is left out of the comparison, since only the colour decides. White inside a
  // picture is replaced just like white around it.
  for (uint32_t& pixel : laid.mPixels) pixel = (pixel & 0xFFFFFF) == kSeeThrough ? ground : pixel;
  laid.mGround = fGround;
  return &laid.mPixels;
}

void COS_DlogItem_W2K_TreeList::DeleteBitmap(HBITMAP fBitmap) {
  // Windows can give a deleted bitmap's handle to a new one, and the store would then draw the old
  // picture for it. Bitmaps shown in this list therefore have to be deleted through this method.
  mLaidImages.erase(fBitmap);
  COS_DlogItem_Uni_TreeList::DeleteBitmap(fBitmap);
}

void COS_DlogItem_W2K_TreeList::DrawImage(HDC fDC, HBITMAP fBitmap, const RECT& fArea, int16 fCentre, RECT* fDrawn,
                                          COLORREF fGround) {
  // Set before the early returns: when nothing is drawn, the caller gets a rectangle of no width
  // at the left edge and can place its text from there.
  if (fDrawn) *fDrawn = {fArea.left, fArea.top, fArea.left, fArea.bottom};
  BITMAP info;
  if (!fBitmap || !GetObjectW(fBitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  SIZE size = FitImage(info.bmWidth, info.bmHeight, fArea.right - fArea.left, fArea.bottom - fArea.top);
  int32 x = fCentre ? (fArea.left + fArea.right - size.cx) / 2 : fArea.left;
  int32 y = (fArea.top + fArea.bottom - size.cy) / 2;
  const std::vector<uint32_t>* pixels = LaidImage(fBitmap, info, fGround);
  if (!pixels) return;
  // Describes the pixels at the bitmap's full size, top row first, as LaidImage stored them; the
  // scaling to the fitted size happens in StretchDIBits.
  BITMAPINFO bits = OS_TopDown32Info(info.bmWidth, info.bmHeight);
  SetStretchBltMode(fDC, HALFTONE);
  StretchDIBits(fDC, x, y, size.cx, size.cy, 0, 0, info.bmWidth, info.bmHeight, pixels->data(), &bits, DIB_RGB_COLORS,
                SRCCOPY);
  if (fDrawn) *fDrawn = {x, y, x + size.cx, y + size.cy};
}

void COS_DlogItem_W2K_TreeList::TreeCellParts(const RECT& fCell, COS_TreeListNode* fRow, int32 fColumn, RECT& fExpander,
                                              int32& fTextLeft) {
  // Each level indents by 10 pixels: depth 1 starts 2 pixels into the cell, depth 3 starts at 22.
  int32 left = fCell.left + 10 * (GetRowDepth(fRow) - 1) + 2;
  HBITMAP icon = fRow->mKind == kRowOpenNode ? mIcons[0] : fRow->mKind == kRowClosedNode ? mIcons[1] : nullptr;
  if (fRow->mKind == kRowClosedNode) left += 3;
  // A row without an expander keeps a place 1 pixel wide and of no height.
  SIZE size = {1, 0};
  BITMAP info;
  if (icon && GetObjectW(icon, sizeof info, &info)) size = FitImage(info.bmWidth, info.bmHeight, fCell.right - left,
                                                                    fCell.bottom - fCell.top);
  fExpander.left = left;
  fExpander.right = left + size.cx;
  fExpander.top = (fCell.top + fCell.bottom - size.cy) / 2;
  fExpander.bottom = fExpander.top + size.cy;
  int32 end = fExpander.right;
  if (GetColumnKind(fColumn) == kCellTreeImage) {
    if (COS_TreeListImage* image = CellImage(fRow, fColumn)) {
      BITMAP picture;
      // The 4 pixels before the picture and the width left for it must match the area in
      // DrawTreeCell, or the text would overlap the picture or stand away from it.
      if (image->mBitmap && GetObjectW(image->mBitmap, sizeof picture, &picture))
        end += 4 + FitImage(picture.bmWidth, picture.bmHeight, fCell.right - end - 4, fCell.bottom - fCell.top).cx;
    }
  }
  // Rows without an expander get 8 pixels more, to bring their text near that of the nodes. Such a
  // row's text starts at left + 1 + 5 + 8 = left + 14, the same as beside an expander 9 pixels
  // wide.
  fTextLeft = end + 5 + (icon ? 0 : 8);
}

void COS_DlogItem_W2K_TreeList::DrawTreeCell(HDC fDC, const RECT& fCell, int32 fIndex, int32 fColumn, COLORREF fGround) {
  COS_TreeListNode* row = RowAt(fIndex);
  RECT expander;
  int32 textLeft = 0;
  // The places come from TreeCellParts rather than being worked out here, so the expander and the
  // text share one calculation.
  TreeCellParts(fCell, row, fColumn, expander, textLeft);
  HBITMAP icon = row->mKind == kRowOpenNode ? mIcons[0] : row->mKind == kRowClosedNode ? mIcons[1] : nullptr;
  if (icon) DrawImage(fDC, icon, expander, 0, nullptr, fGround);
  if (GetColumnKind(fColumn) == kCellTreeImage) {
    if (COS_TreeListImage* image = CellImage(row, fColumn)) {
      RECT area = {expander.right + 4, fCell.top, fCell.right, fCell.bottom};
      DrawImage(fDC, image->mBitmap, area, 0, nullptr, fGround);
    }
  }
  // Tree text ends 7 pixels before the cell's edge and is cut there without an ellipsis.
  RECT text = {textLeft, fCell.top, fCell.right - 7, fCell.bottom};
  DrawCellText(fDC, text, fIndex, fColumn, 0);
}

// Returns 1 when the cell is finished and 0 when the control has to draw it; CustomDraw turns that
// into its answer. The ground is painted first, then the content by kind.
int16 COS_DlogItem_W2K_TreeList::DrawCell(HDC fDC, int32 fIndex, int32 fColumn, int16 fDragImage) {
  COS_TreeListNode* row = RowAt(fIndex);
  if (!row) return 0;
  RECT cell;
  CellRect(fIndex, fColumn, cell);
  SetBkMode(fDC, TRANSPARENT);
  int32 kind = GetColumnKind(fColumn);
  // Tested before CellShown, so with this style a node row shows its text in every column,
  // whatever the column's kind.
  if ((GetStyle() & kTreeListPlainNodes) && IsNodeRow(row)) {
    kind = kCellText;
  } else if (!CellShown(row, fColumn)) {
    // A cell that is not shown still needs its ground and grid lines. The answer 1 then keeps the
    // control from drawing its own content there.
    if (!fDragImage) DrawBackground(fDC, cell, CellColour(fIndex, row));
    return 1;
  }
  if (!DrawnKind(kind)) return 0;
  const COLORREF ground = CellColour(fIndex, row);
  // The drag image is already white, and grid lines drawn into it would become visible parts of
  // the image.
  if (!fDragImage) DrawBackground(fDC, cell, ground);
  RECT text = {cell.left + 4, cell.top, cell.right - 1, cell.bottom - 1};
  switch (kind) {
    case kCellCheck: {
      RECT box;
      CheckBoxRect(cell, box);
      DrawFrameControl(fDC, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (GetCellValue(row, fColumn) ? DFCS_CHECKED : 0));
      break;
    }
    case kCellPopup: {
      RECT button;
      DropButtonRect(cell, button);
      // The text ends 4 pixels before the button, so a long one gets its ellipsis there instead of
      // running under it.
      text.right = button.left - 4;
      DrawCellText(fDC, text, fIndex, fColumn, 1);
      DrawFrameControl(fDC, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
      break;
    }
    case kCellImage:
      if (COS_TreeListImage* image = CellImage(row, fColumn)) DrawImage(fDC, image->mBitmap, cell, 1, nullptr, ground);
      break;
    case kCellImageText: {
      // Stands for a picture of no width when the cell has none; the text then starts 3 pixels
      // further right than the plain text of other cells.
      RECT drawn = {text.left, cell.top, text.left, cell.bottom};
      if (COS_TreeListImage* image = CellImage(row, fColumn)) DrawImage(fDC, image->mBitmap, text, 0, &drawn, ground);
      text.left = drawn.right + 3;
      DrawCellText(fDC, text, fIndex, fColumn, 1);
      break;
    }
    case kCellTree:
    case kCellTreeEdit:
    case kCellTreeImage: DrawTreeCell(fDC, cell, fIndex, fColumn, ground); break;
    // Kinds within the drawn range that have no case of their own appear as plain text.
    default: DrawCellText(fDC, text, fIndex, fColumn, 1); break;
  }
  return 1;
}

// One column of another kind is enough to send the whole list to drawing cell by cell. A list
// without columns answers 1.
int16 COS_DlogItem_W2K_TreeList::DrawsEveryKind() {
  for (int32 column = 0, count = GetColumnCount(); column < count; ++column)
    if (!DrawnKind(GetColumnKind(column))) return 0;
  return 1;
}

void COS_DlogItem_W2K_TreeList::DrawRow(HDC fDC, int32 fIndex) {
  RECT clip, cell, shown;
  GetClipBox(fDC, &clip);
  for (int32 column = 0, count = GetColumnCount(); column < count; ++column) {
    CellRect(fIndex, column, cell);
    // Columns outside the area being repainted are skipped, which saves most of the work when a
    // wide list shows few of them. DrawCell's answer is not needed, because CustomDraw has checked
    // the kinds of all columns.
    if (IntersectRect(&shown, &cell, &clip)) DrawCell(fDC, fIndex, column, 0);
  }
}

// A row of cells the list draws all: one notification for the row rather than two for each cell
// (its text asked, then its drawing), each a round through the dialog's procedure.
LRESULT COS_DlogItem_W2K_TreeList::CustomDraw(NMLVCUSTOMDRAW* fDraw) {
  switch (fDraw->nmcd.dwDrawStage) {
    // The control sends the later stages only when asked: this answer brings one notification for
    // each row, and CDRF_NOTIFYSUBITEMDRAW below brings one for each cell.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (!DrawsEveryKind()) return CDRF_NOTIFYSUBITEMDRAW;
      DrawRow(fDraw->nmcd.hdc, static_cast<int32>(fDraw->nmcd.dwItemSpec));
      // Keeps the control from painting its own row over the cells just drawn.
      return CDRF_SKIPDEFAULT;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      return DrawCell(fDraw->nmcd.hdc, static_cast<int32>(fDraw->nmcd.dwItemSpec), fDraw->iSubItem, 0) ? CDRF_SKIPDEFAULT
                                                                                                  : CDRF_DODEFAULT;
    default: return CDRF_DODEFAULT;
  }
}

// A flat item with its title, in the colours of the rows' grid; pressed while clicked.
LRESULT COS_DlogItem_W2K_TreeList::HeaderCustomDraw(NMCUSTOMDRAW* fDraw) {
  if (fDraw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (fDraw->dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  // Zeroed so that the title is an empty string if the header does not fill it in.
  wchar_t title[kHeaderTitleChars] = {};
  HDITEMW item = {};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.pszText = title;
  item.cchTextMax = kHeaderTitleChars;
  ::SendMessageW(fDraw->hdr.hwndFrom, HDM_GETITEMW, fDraw->dwItemSpec, reinterpret_cast<LPARAM>(&item));
  const RECT& area = fDraw->rc;
  DrawBackground(fDraw->hdc, area, (fDraw->uItemState & CDIS_SELECTED) ? kPressedHeaderColour : kHeaderColour);
  // Keeps the title 6 pixels from both sides and off the grid line at the bottom; a title too long
  // for that ends in an ellipsis.
  RECT text = {area.left + kHeaderTextInset, area.top, area.right - kHeaderTextInset, area.bottom - 1};
  // The format holds other flags beside the alignment, so it is masked before the comparison.
  // Anything but right or centre is drawn to the left.
  const int justify = item.fmt & HDF_JUSTIFYMASK;
  UINT align = justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
  SetBkMode(fDraw->hdc, TRANSPARENT);
  SetTextColor(fDraw->hdc, GetSysColor(COLOR_BTNTEXT));
  ::DrawTextW(fDraw->hdc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
  return CDRF_SKIPDEFAULT;
}
