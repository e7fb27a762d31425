// The composer: the primary thread of a story laid into the columns of its frames, with the
// fixed metrics of TextMetrics.h; a thread a plug-in object keys is laid as its composer lays it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutItems.h"
#include "text/TextStory.h"
#include "core/DataBase.h"
#include "sdk/text/Text.h"
#include "sdk/text/Threads.h"
#include "sdk/text/TextMetrics.h"

namespace rt {

namespace {

struct Parcel {
  UID mFrame;
  int32_t mColumn;
  PMRect mBounds;
};

std::vector<Parcel> Parcels(LayoutDoc* fDoc, UID fStory) {
  std::vector<Parcel> out;
  mxml_node_t* root = fDoc->NodeOf(kDocumentRootUID);
  for (mxml_node_t* content : StoryContents(fDoc, fStory)) {
    mxml_node_t* frame = mxmlGetParent(content);
    PMRect b = BoundsOf(frame, root);
    int32_t columns = std::max(1, static_cast<int32_t>(AttrNumber(content, "columns")));
    double width = b.Width() / columns;
    for (int32_t c = 0; c < columns; ++c)
      out.push_back({fDoc->UIDOf(frame), c, {b.mLeft + c * width, b.mTop, b.mLeft + (c + 1) * width, b.mBottom}});
  }
  return out;
}

// The composer of a thread a plug-in object keys (its dictionary's thread, that thread's parcel
// list, the list's composer); null when the object gives none.
ITextParcelListComposer* QueryThreadComposer(IDataBase* fDoc, const StoryThread& fThread) {
  UID dict = static_cast<UID>(std::strtoul(fThread.mDict.c_str(), nullptr, 10));
  InterfacePtr<ITextStoryThreadDict> owner(static_cast<ITextStoryThreadDict*>(fDoc->Instantiate(dict, hosttextiid::kTextStoryThreadDict)));
  InterfacePtr<ITextStoryThread> thread(owner ? owner->QueryThread(std::atoi(fThread.mKey.c_str())) : nullptr);
  InterfacePtr<IParcelList> parcels(thread ? thread->QueryParcelList() : nullptr);
  return parcels ? static_cast<ITextParcelListComposer*>(parcels->QueryInterface(hosttextiid::kTextParcelListComposer)) : nullptr;
}

// The lines the composers of the story's object threads lay; a thread without a composer is
// not laid out.
void ComposeObjectThreads(LayoutDoc* fDoc, const StoryText& fText, Composition& fOut) {
  mxml_node_t* root = fDoc->NodeOf(kDocumentRootUID);
  for (const StoryThread& th : fText.mThreads) {
    InterfacePtr<ITextParcelListComposer> composer(th.mCell ? nullptr : QueryThreadComposer(fDoc->mDataBase, th));
    if (!composer) continue;
    K2Vector<WaxLine> lines;
    composer->RecomposeThruTextIndex(th.mStart + th.mLength, lines);
    for (const WaxLine& line : lines) {
      PMRect frame = BoundsOf(fDoc->NodeOf(line.mFrame), root);
      fOut.mLines.push_back({line.mStart, line.mEnd, line.mFrame, line.mColumn, frame.mTop + line.mTop, frame.mLeft + line.mLeft});
    }
  }
}

}  // namespace

// The rest of the paragraph when it fits, else up to the last space that fits (a space at the
// edge hangs), else the column's width of characters.
int32_t LineEnd(const std::wstring& fText, int32_t fStart, int32_t fReturn, int32_t fCapacity) {
  // The index after the capacity's characters, the roomless ones not counted.
  int32_t full = fStart;
  for (int32_t room = 0; full < fReturn; ++full) {
    bool roomless = fText[static_cast<size_t>(full)] == textmetrics::kRoomlessCharacter;
    if (!roomless && room == fCapacity) break;
    if (!roomless) ++room;
  }
  if (full >= fReturn) return fReturn + 1;
  for (int32_t j = full; j > fStart; --j)
    if (fText[static_cast<size_t>(j)] == L' ') return j + 1;
  return full;
}

Composition Compose(LayoutDoc* fDoc, UID fStory) {
  using namespace textmetrics;
  Composition out;
  StoryText t = ReadStory(fDoc->NodeOf(fStory));
  std::vector<Parcel> parcels = Parcels(fDoc, fStory);
  size_t p = 0;
  double used = 0;
  bool opening = true;
  for (int32_t i = 0; i < t.mPrimary;) {
    int32_t capacity = 0;
    double need = 0;
    for (; p < parcels.size(); ++p, used = 0, opening = true) {
      capacity = static_cast<int32_t>(std::floor(parcels[p].mBounds.Width() / kAdvance + kTolerance));
      need = opening ? kFirstLine : kLeading;
      if (capacity >= 1 && used + need <= parcels[p].mBounds.Height() + kTolerance) break;
    }
    if (p == parcels.size()) {
      // The final return alone needs no room.
      out.mOverset = i == t.mPrimary - 1 ? -1 : i;
      break;
    }
    int32_t end = LineEnd(t.mText, i, static_cast<int32_t>(t.mText.find(L'\r', static_cast<size_t>(i))), capacity);
    const Parcel& parcel = parcels[p];
    out.mLines.push_back({i, end, parcel.mFrame, parcel.mColumn, parcel.mBounds.mTop + used, parcel.mBounds.mLeft});
    used += need;
    opening = false;
    i = end;
  }
  ComposeObjectThreads(fDoc, t, out);
  return out;
}

}  // namespace rt

using namespace rt;

int32_t TextUtils::FirstOversetIndex(IDataBase* fDoc, UID fStory) {
  LayoutDoc* d = DocOf(fDoc);
  return d && Is(d->NodeOf(fStory), "story") ? Compose(d, fStory).mOverset : -1;
}

UID TextUtils::FrameHoldingIndex(IDataBase* fDoc, UID fStory, int32_t fIndex) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d || !Is(d->NodeOf(fStory), "story")) return kInvalidUID;
  for (const ComposedLine& line : Compose(d, fStory).mLines)
    if (fIndex >= line.mStart && fIndex < line.mEnd) return line.mFrame;
  return kInvalidUID;
}

K2Vector<WaxLine> TextUtils::ComposedLines(IDataBase* fDoc, UID fStory) {
  K2Vector<WaxLine> out;
  LayoutDoc* d = DocOf(fDoc);
  if (!d || !Is(d->NodeOf(fStory), "story")) return out;
  mxml_node_t* root = d->NodeOf(kDocumentRootUID);
  for (const ComposedLine& line : Compose(d, fStory).mLines) {
    PMRect frame = BoundsOf(d->NodeOf(line.mFrame), root);
    out.push_back({line.mStart, line.mEnd, line.mFrame, line.mColumn, line.mLeft - frame.mLeft, line.mTop - frame.mTop,
                   textmetrics::kLeading, textmetrics::kFirstLine});
  }
  return out;
}

ErrorCode TextUtils::FitFrameToText(IDataBase* fDoc, UID fFrame) {
  UID story = StoryOfFrame(fDoc, fFrame);
  mxml_node_t* frame = NodeOf(fDoc, fFrame);
  if (story == kInvalidUID) return kFailure;
  std::vector<int32_t> perColumn;
  for (const WaxLine& line : ComposedLines(fDoc, story)) {
    if (line.mFrame != fFrame) continue;
    if (perColumn.size() <= static_cast<size_t>(line.mColumn)) perColumn.resize(static_cast<size_t>(line.mColumn) + 1, 0);
    ++perColumn[static_cast<size_t>(line.mColumn)];
  }
  if (perColumn.empty()) return kSuccess;
  int32_t most = *std::max_element(perColumn.begin(), perColumn.end());
  PMRect bounds = BoundsOf(frame, NodeOf(fDoc, kDocumentRootUID));
  return LayoutUtils::ResizeItem(fDoc, fFrame, bounds.Width(), textmetrics::kFirstLine + (most - 1) * textmetrics::kLeading);
}
