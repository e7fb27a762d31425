/*
 * Draws a text frame's tables into the layout window, cell by cell. DrawTablesOfFrame finds the
 * frame's story, walks its tables and takes only the rows of parcels lying in this frame, so a
 * table running over several frames is drawn piece by piece as each frame is drawn. DrawCell then
 * puts in the cell's text or, through AnchoredPicture, the name of the picture anchored there.
 */
#include "TableView.h"

#include <string>

#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/table/Table.h"
#include "sdk/text/Text.h"

namespace {

// The file of the picture frame anchored at the index, and whether it is there.
bool AnchoredPicture(IDataBase* fDoc, ITextModel* fText, int32_t fIndex, std::wstring& fPath) {
  // The way goes from the owned item to its first child, the frame, then to that frame's first
  // child, whose first link names the file. fPath is filled even when the file is missing, so the
  // caller can still show the name; without a link it stays as it was.
  InterfacePtr<IHierarchy> owned(static_cast<IHierarchy*>(fDoc->Instantiate(fText->GetOwnedItem(fIndex), hostlayoutiid::kHierarchy)));
  InterfacePtr<IHierarchy> frame(owned && owned->GetChildCount() > 0
                                     ? static_cast<IHierarchy*>(fDoc->Instantiate(owned->GetChildUID(0), hostlayoutiid::kHierarchy))
                                     : nullptr);
  InterfacePtr<ILinkManager> links(static_cast<ILinkManager*>(fDoc->Instantiate(kDocumentRootUID, hostdociid::kLinkManager)));
  if (!frame || !links || frame->GetChildCount() < 1) return false;
  K2Vector<UID> found = links->GetLinksOf(frame->GetChildUID(0));
  InterfacePtr<ILinkResource> resource(found.empty() ? nullptr : links->QueryResource(found.front()));
  if (!resource) return false;
  fPath = resource->GetId();
  return resource->GetState() != kLinkMissing;
}

void DrawCell(HDC fDC, IDataBase* fDoc, ITableModel* fModel, ITextModel* fText, int32_t fRow, int32_t fColumn, const RECT& fRect) {
  int32_t start = 0, length = 0;
  if (!fModel->GetCellTextRange(fModel->GetCellID(fRow, fColumn), &start, &length)) return;
  std::wstring text = fText->GetText(start, length).Text();
  std::wstring path;
  COLORREF ink = RGB(60, 60, 60);
  size_t inline_ = text.find(kInlineCharacter);
  if (inline_ != std::wstring::npos) {
    // The position found is relative to the cell: a cell starting at 40 with the picture at 3 asks
    // for index 43 of the story.
    bool there = AnchoredPicture(fDoc, fText, start + static_cast<int32_t>(inline_), path);
    // A path without a backslash is kept whole, because npos + 1 is 0.
    text = path.substr(path.find_last_of(L'\\') + 1);
    ink = there ? RGB(40, 90, 200) : RGB(200, 0, 0);
    HBRUSH outline = CreateSolidBrush(ink);
    RECT inner = {fRect.left + 2, fRect.top + 2, fRect.right - 2, fRect.bottom - 2};
    FrameRect(fDC, &inner, outline);
    DeleteObject(outline);
  }
  text = text.substr(0, text.find(L'\r'));
  RECT inner = fRect;
  InflateRect(&inner, -3, -1);
  SetTextColor(fDC, ink);
  DrawTextW(fDC, text.c_str(), -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace

void DrawTablesOfFrame(HDC fDC, IDataBase* fDoc, UID fFrame, const ViewPlacement& fAt) {
  UID story = TextUtils::StoryOfFrame(fDoc, fFrame);
  if (story == kInvalidUID) return;
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(fDoc->Instantiate(story, hosttextiid::kTextModel)));
  HBRUSH grid = CreateSolidBrush(RGB(120, 120, 120));
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HGDIOBJ oldFont = SelectObject(fDC, font);
  for (UID table : TableUtils::TablesOfStory(fDoc, story)) {
    InterfacePtr<ITableModel> model(static_cast<ITableModel*>(fDoc->Instantiate(table, hosttableiid::kTableModel)));
    if (!model || !text) continue;
    for (const TableParcel& parcel : model->GetParcels()) {
      if (parcel.mFrame != fFrame) continue;
      for (int32_t r = parcel.mFirstRow; r < parcel.mEndRow; ++r)
        for (int32_t c = 0; c < model->ColumnCount(); ++c) {
          PMRect b;
          if (!model->TakesContent(r, c) || !model->GetCellBounds(r, c, &b)) continue;
          // At origin 100 and scale 0.5, a left bound of 72 points gives pixel 136.
          RECT cell = {fAt.mLeft + static_cast<LONG>(b.mLeft * fAt.mScale), fAt.mTop + static_cast<LONG>(b.mTop * fAt.mScale),
                       fAt.mLeft + static_cast<LONG>(b.mRight * fAt.mScale), fAt.mTop + static_cast<LONG>(b.mBottom * fAt.mScale)};
          FrameRect(fDC, &cell, grid);
          DrawCell(fDC, fDoc, model, text, r, c, cell);
        }
    }
  }
  // The old font goes back first, since GDI must not delete a font that is still selected.
  SelectObject(fDC, oldFont);
  DeleteObject(font);
  DeleteObject(grid);
}
