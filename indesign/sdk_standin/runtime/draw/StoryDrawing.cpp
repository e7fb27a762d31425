// Stories as the views draw them, through the same port as the page items, with the composer's
// fixed metrics: what a line shows stands where the composer put its characters.
#include <map>
#include <set>

#include "sdk/draw/ItemDrawing.h"
#include "sdk/layout/Layout.h"
#include "sdk/text/Text.h"
#include "sdk/text/TextMetrics.h"

namespace {

const double kOversetSide = 24;  // the overset mark's square
const double kTextGrey = 0.2;
// Letters are drawn smaller than the em: a plain font's are wider than the composer's half em
// on average, and a word must stay inside the room of its characters.
const double kShownTextSize = 10;

using Origins = std::map<UID, PMPoint>;

PMRect BoundsOf(IDataBase* fDoc, UID fItem) {
  InterfacePtr<IGeometry> geometry(fItem == kInvalidUID ? nullptr : static_cast<IGeometry*>(fDoc->Instantiate(fItem, hostlayoutiid::kGeometry)));
  return geometry ? geometry->GetBounds() : PMRect{0, 0, 0, 0};
}

// A composed line's top-left in the port: its frame's spread origin, frame corner and place.
struct PlacedLine {
  WaxLine mLine;
  PMPoint mAt;
  double mBaseline;  // below mAt: the room the line takes, one em when it opens its column
};

std::vector<PlacedLine> PlaceLines(IDataBase* fDoc, const K2Vector<WaxLine>& fLines, const Origins& fOrigins) {
  std::vector<PlacedLine> out;
  const WaxLine* previous = nullptr;
  for (const WaxLine& line : fLines) {
    bool opening = !previous || previous->mFrame != line.mFrame || previous->mColumn != line.mColumn;
    previous = &line;
    auto origin = fOrigins.find(line.mFrame);
    if (origin == fOrigins.end()) continue;
    PMRect frame = BoundsOf(fDoc, line.mFrame);
    out.push_back({line, {origin->second.x + frame.mLeft + line.mLeft, origin->second.y + frame.mTop + line.mTop},
                   opening ? line.mOpening : line.mFollowing});
  }
  return out;
}

// The line's words, each from its first character's place, so that no word drifts into the
// next or past the column's edge.
void DrawLineText(const PlacedLine& fLine, const std::wstring& fText, IGraphicsPort& fPort) {
  auto gap = [&](int32_t i) {
    wchar_t c = fText[static_cast<size_t>(i)];
    return c == L' ' || c == L'\r' || c == kInlineCharacter || c == textmetrics::kRoomlessCharacter;
  };
  const WaxLine& line = fLine.mLine;
  for (int32_t from = line.mStart; from < line.mEnd;) {
    if (gap(from)) {
      ++from;
      continue;
    }
    int32_t to = from;
    while (to < line.mEnd && !gap(to)) ++to;
    PMPoint at = {fLine.mAt.x + textmetrics::Width(fText, line.mStart, from), fLine.mAt.y + fLine.mBaseline};
    fPort.ShowText(at, PMString(fText.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))), kShownTextSize);
    from = to;
  }
}

// Each inline frame drawn as a page item at its character, its top on the line's top.
void DrawInlines(IDataBase* fDoc, ITextModel* fModel, const std::vector<PlacedLine>& fLines, IGraphicsPort& fPort) {
  std::wstring text = fModel->GetText(0, fModel->PrimaryLength()).Text();
  for (int32_t index : fModel->OwnedIndices()) {
    for (const PlacedLine& line : fLines) {
      if (index < line.mLine.mStart || index >= line.mLine.mEnd) continue;
      InterfacePtr<IHierarchy> owned(static_cast<IHierarchy*>(fDoc->Instantiate(fModel->GetOwnedItem(index), hostlayoutiid::kHierarchy)));
      UID frame = owned && owned->GetChildCount() > 0 ? owned->GetChildUID(0) : kInvalidUID;
      PMRect b = BoundsOf(fDoc, frame);
      fPort.GSave();
      fPort.Translate(line.mAt.x + textmetrics::Width(text, line.mLine.mStart, index) - b.mLeft, line.mAt.y - b.mTop);
      ItemDrawingUtils::DrawPageItem(fDoc, frame, fPort);
      fPort.GRestore();
      break;
    }
  }
}

PMRect Placed(IDataBase* fDoc, UID fFrame, const PMPoint& fOrigin) {
  PMRect b = BoundsOf(fDoc, fFrame);
  return {fOrigin.x + b.mLeft, fOrigin.y + b.mTop, fOrigin.x + b.mRight, fOrigin.y + b.mBottom};
}

// From each frame's bottom-right corner to the next frame's top-left.
void DrawThreads(IDataBase* fDoc, const K2Vector<UID>& fFrames, const Origins& fOrigins, IGraphicsPort& fPort) {
  for (size_t i = 0; i + 1 < fFrames.size(); ++i) {
    auto from = fOrigins.find(fFrames[i]), to = fOrigins.find(fFrames[i + 1]);
    if (from == fOrigins.end() || to == fOrigins.end()) continue;
    PMRect a = Placed(fDoc, fFrames[i], from->second), b = Placed(fDoc, fFrames[i + 1], to->second);
    fPort.DrawLine({a.mRight, a.mBottom}, {b.mLeft, b.mTop});
  }
}

// A red square with a white plus over the frame's bottom-right corner.
void DrawOverset(const PMRect& fFrame, IGraphicsPort& fPort) {
  const double s = kOversetSide;
  PMRect box = {fFrame.mRight - 0.75 * s, fFrame.mBottom - 0.75 * s, fFrame.mRight + 0.25 * s, fFrame.mBottom + 0.25 * s};
  PMPoint centre = {(box.mLeft + box.mRight) / 2, (box.mTop + box.mBottom) / 2};
  fPort.SetRGBColor(0.78, 0, 0);
  fPort.NewPath();
  fPort.Rectangle(box);
  fPort.Fill();
  fPort.SetRGBColor(1, 1, 1);
  fPort.SetLineWidth(s / 8);
  fPort.DrawLine({box.mLeft + s / 5, centre.y}, {box.mRight - s / 5, centre.y});
  fPort.DrawLine({centre.x, box.mTop + s / 5}, {centre.x, box.mBottom - s / 5});
}

void DrawStory(IDataBase* fDoc, UID fStory, ITextModel* fModel, const Origins& fOrigins, IGraphicsPort& fPort) {
  std::vector<PlacedLine> lines = PlaceLines(fDoc, TextUtils::ComposedLines(fDoc, fStory), fOrigins);
  std::wstring text = fModel->GetText(0, fModel->PrimaryLength()).Text();
  fPort.GSave();
  fPort.SetRGBColor(kTextGrey, kTextGrey, kTextGrey);
  for (const PlacedLine& line : lines) DrawLineText(line, text, fPort);
  fPort.GRestore();
  DrawInlines(fDoc, fModel, lines, fPort);
  // What plug-ins draw over the lines (anchor marks), in each line's frame's coordinates.
  for (const PlacedLine& line : lines) {
    fPort.GSave();
    fPort.Translate(line.mAt.x - line.mLine.mLeft, line.mAt.y - line.mLine.mTop);
    TextUtils::DrawAdornments(fDoc, fStory, line.mLine, fPort);
    fPort.GRestore();
  }
  K2Vector<UID> frames = TextUtils::FramesOfStory(fDoc, fStory);
  fPort.GSave();
  fPort.SetRGBColor(0.16, 0.35, 0.78);
  DrawThreads(fDoc, frames, fOrigins, fPort);
  if (TextUtils::FirstOversetIndex(fDoc, fStory) != -1 && !frames.empty() && fOrigins.count(frames.back()))
    DrawOverset(Placed(fDoc, frames.back(), fOrigins.at(frames.back())), fPort);
  fPort.GRestore();
}

}  // namespace

void ItemDrawingUtils::DrawStories(IDataBase* fDoc, const std::vector<std::pair<UID, PMPoint>>& fFrames, IGraphicsPort& fPort) {
  Origins origins(fFrames.begin(), fFrames.end());
  std::set<UID> drawn;
  for (const auto& f : fFrames) {
    UID story = TextUtils::StoryOfFrame(fDoc, f.first);
    if (story == kInvalidUID || !drawn.insert(story).second) continue;
    InterfacePtr<ITextModel> model(static_cast<ITextModel*>(fDoc->Instantiate(story, hosttextiid::kTextModel)));
    if (model) DrawStory(fDoc, story, model, origins, fPort);
  }
}
