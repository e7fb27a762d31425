/*
 * Paints the composed text of the stories whose frames the window has drawn. DrawStories turns the
 * frame list into a lookup by UID, and the drawing steps find a line's place there and skip what
 * lies in a frame not listed. A story is drawn when its first listed frame is met, with all its
 * listed frames at once. The steps paint over each other in order: bars, inline frames,
 * adornments, thread lines and last the overset box.
 */
#include "TextView.h"

#include <algorithm>
#include <map>
#include <set>

#include "sdk/draw/Graphics.h"
#include "sdk/layout/Layout.h"
#include "sdk/text/Text.h"
#include "sdk/text/TextMetrics.h"

namespace {

using FrameRects = std::map<UID, RECT>;

// Rounds to the nearest pixel for values from zero up: 7 points at scale 0.5 are 3.5 and give 4.
LONG Scaled(double fPoints, double fScale) { return static_cast<LONG>(fPoints * fScale + 0.5); }

// A GDI object selected for the scope of one drawing step.
class Selected {
public:
  // Takes the object over: the destructor puts the old one back and deletes this one, in that
  // order because GDI must not delete a selected object. A copy would delete it twice, so copying
  // is barred.
  Selected(HDC fDC, HGDIOBJ fObject) : mDC(fDC), mObject(fObject), mOld(SelectObject(fDC, fObject)) {}
  ~Selected() {
    SelectObject(mDC, mOld);
    DeleteObject(mObject);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

private:
  HDC mDC;
  HGDIOBJ mObject, mOld;
};

// The lines' indices count from the story's start, so fText must begin at index 0 of the story.
void DrawLines(HDC fDC, const K2Vector<WaxLine>& fLines, const std::wstring& fText, const FrameRects& fWhere, double fScale) {
  HBRUSH grey = CreateSolidBrush(RGB(150, 150, 150));
  for (const WaxLine& line : fLines) {
    auto at = fWhere.find(line.mFrame);
    if (at == fWhere.end()) continue;
    // Trailing returns and spaces do not lengthen the bar; a line of nothing else gets no bar.
    int32_t end = line.mEnd;
    while (end > line.mStart && (fText[static_cast<size_t>(end - 1)] == L'\r' || fText[static_cast<size_t>(end - 1)] == L' ')) --end;
    LONG x = at->second.left + Scaled(line.mLeft, fScale), y = at->second.top + Scaled(line.mTop, fScale);
    RECT bar = {x, y + 1, x + Scaled((end - line.mStart) * textmetrics::kAdvance, fScale), y + std::max(2L, Scaled(textmetrics::kPointSize * 0.6, fScale))};
    if (bar.right > bar.left) FillRect(fDC, &bar, grey);
  }
  DeleteObject(grey);
}

// Each inline frame at its character, its top on the line's top.
void DrawInlines(HDC fDC, IDataBase* fDoc, ITextModel* fModel, const K2Vector<WaxLine>& fLines, const FrameRects& fWhere, double fScale) {
  HBRUSH orange = CreateSolidBrush(RGB(230, 120, 0));
  for (int32_t index : fModel->OwnedIndices()) {
    // A line's end is exclusive: index 10 belongs to the line starting at 10, not to the one
    // ending there.
    auto line = std::find_if(fLines.begin(), fLines.end(), [&](const WaxLine& l) { return index >= l.mStart && index < l.mEnd; });
    if (line == fLines.end() || !fWhere.count(line->mFrame)) continue;
    InterfacePtr<IHierarchy> owned(static_cast<IHierarchy*>(fDoc->Instantiate(fModel->GetOwnedItem(index), hostlayoutiid::kHierarchy)));
    UID frame = owned && owned->GetChildCount() > 0 ? owned->GetChildUID(0) : kInvalidUID;
    InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(fDoc->Instantiate(frame, hostlayoutiid::kGeometry)));
    if (!geometry) continue;
    PMRect b = geometry->GetBounds();
    const RECT& r = fWhere.at(line->mFrame);
    LONG x = r.left + Scaled(line->mLeft + (index - line->mStart) * textmetrics::kAdvance, fScale), y = r.top + Scaled(line->mTop, fScale);
    // At small scales a frame could shrink to nothing, so it keeps at least 2 pixels each way.
    RECT box = {x, y, x + std::max(2L, Scaled(b.Width(), fScale)), y + std::max(2L, Scaled(b.Height(), fScale))};
    FrameRect(fDC, &box, orange);
  }
  DeleteObject(orange);
}

// What plug-ins draw over the lines (anchor marks), in each frame's coordinates.
void DrawAdornments(HDC fDC, IDataBase* fDoc, UID fStory, const K2Vector<WaxLine>& fLines, const FrameRects& fWhere, double fScale) {
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(fDC);
  for (const WaxLine& line : fLines) {
    auto at = fWhere.find(line.mFrame);
    if (at == fWhere.end()) continue;
    // The state is saved and restored around each line, or the shifts and scales of successive
    // lines would add up.
    port->GSave();
    port->Translate(at->second.left, at->second.top);
    port->Scale(fScale, fScale);
    TextUtils::DrawAdornments(fDoc, fStory, line, *port);
    port->GRestore();
  }
}

void DrawThreads(HDC fDC, const K2Vector<UID>& fFrames, const FrameRects& fWhere) {
  Selected pen(fDC, CreatePen(PS_SOLID, 1, RGB(40, 90, 200)));
  // Testing i + 1 keeps an empty list from wrapping around, as size() - 1 would.
  for (size_t i = 0; i + 1 < fFrames.size(); ++i) {
    auto from = fWhere.find(fFrames[i]), to = fWhere.find(fFrames[i + 1]);
    // A thread line needs both ends in the window; it runs from the bottom right corner of one
    // frame to the top left of the next.
    if (from == fWhere.end() || to == fWhere.end()) continue;
    MoveToEx(fDC, from->second.right, from->second.bottom, nullptr);
    LineTo(fDC, to->second.left, to->second.top);
  }
}

void DrawOverset(HDC fDC, const RECT& fFrame) {
  // The box is 9 pixels square whatever the scale, from 7 inside the corner to 2 outside; the plus
  // has two white bars, 5 pixels long and 1 wide, crossing at its middle.
  RECT box = {fFrame.right - 7, fFrame.bottom - 7, fFrame.right + 2, fFrame.bottom + 2};
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  FillRect(fDC, &box, red);
  DeleteObject(red);
  RECT across = {box.left + 2, box.top + 4, box.right - 2, box.top + 5}, down = {box.left + 4, box.top + 2, box.left + 5, box.bottom - 2};
  FillRect(fDC, &across, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(fDC, &down, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

void DrawStories(HDC fDC, IDataBase* fDoc, const std::vector<std::pair<UID, RECT>>& fFrames, double fScale) {
  FrameRects where(fFrames.begin(), fFrames.end());
  std::set<UID> drawn;
  for (const auto& f : fFrames) {
    UID story = TextUtils::StoryOfFrame(fDoc, f.first);
    InterfacePtr<ITextModel> model(story != kInvalidUID ? static_cast<ITextModel*>(fDoc->Instantiate(story, hosttextiid::kTextModel)) : nullptr);
    // The insert fails for a story already drawn through an earlier frame, which ends the work for
    // this one.
    if (!model || !drawn.insert(story).second) continue;
    K2Vector<WaxLine> lines = TextUtils::ComposedLines(fDoc, story);
    DrawLines(fDC, lines, model->GetText(0, model->PrimaryLength()).Text(), where, fScale);
    DrawInlines(fDC, fDoc, model, lines, where, fScale);
    DrawAdornments(fDC, fDoc, story, lines, where, fScale);
    K2Vector<UID> frames = TextUtils::FramesOfStory(fDoc, story);
    DrawThreads(fDC, frames, where);
    if (TextUtils::FirstOversetIndex(fDoc, story) != -1 && !frames.empty() && where.count(frames.back())) DrawOverset(fDC, where.at(frames.back()));
  }
}
