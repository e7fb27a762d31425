// Text frames: a story's frames in thread order, new frames, columns, threading, inlines.
#include <algorithm>
#include <cstdlib>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutChanges.h"
#include "layout/LayoutItems.h"
#include "text/TextModelParts.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/layout/Layout.h"
#include "sdk/text/Text.h"

namespace rt {

// Ties frames to stories through the tree: a frame's element holds a "text" element whose "story"
// attribute names the story it shows, and the story's "frames" attribute lists the UIDs of those
// text elements in thread order. StoryContents merges the two, and the lookups and threading build
// on its answer. The methods that change something open a ChangeStep, announce the element about
// to change through WillChange or ChangeStories, and then touch the tree. Nodes made here get
// their UID first and are then handed to Adopt; nodes that move or go pass through Forget first.
std::vector<mxml_node_t*> StoryContents(LayoutDoc* fDoc, UID fStory) {
  std::vector<mxml_node_t*> found, out;
  mxml_node_t* tree = fDoc->mFile.Tree();
  for (mxml_node_t* t = mxmlFindElement(tree, tree, "text", nullptr, nullptr, MXML_DESCEND); t;
       t = mxmlFindElement(t, tree, "text", nullptr, nullptr, MXML_DESCEND))
    if (AttrUID(t, "story") == fStory) found.push_back(t);
  // The story's own order first (threading writes it), then the rest in document order.
  std::string order = AttrText(fDoc->NodeOf(fStory), "frames");
  // The list may be stale: a UID that no longer names a content of this story is skipped, and so
  // is a repeat. With "12 15 12" and contents 15, 20, 12 in document order, this loop gives 12,
  // 15, and the one below adds 20. Parsing stops at the first thing that is not a number.
  for (const char* p = order.c_str(); *p;) {
    char* end = nullptr;
    UID uid = static_cast<UID>(strtoul(p, &end, 10));
    if (end == p) break;
    p = end;
    auto it = std::find(found.begin(), found.end(), fDoc->NodeOf(uid));
    if (it != found.end() && std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
  }
  for (mxml_node_t* t : found)
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  return out;
}

}  // namespace rt

using namespace rt;

// Answers kInvalidUID for a frame without text content, and also when the "story" attribute names
// something that is not a story element.
UID TextUtils::StoryOfFrame(IDataBase* fDoc, UID fFrame) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* text = d ? Child(d->NodeOf(fFrame), "text") : nullptr;
  UID story = AttrUID(text, "story");
  return text && Is(d->NodeOf(story), "story") ? story : kInvalidUID;
}

UID TextUtils::FrameOfContent(IDataBase* fDoc, UID fContent) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* text = d ? d->NodeOf(fContent) : nullptr;
  return Is(text, "text") ? d->UIDOf(mxmlGetParent(text)) : kInvalidUID;
}

K2Vector<UID> TextUtils::FramesOfStory(IDataBase* fDoc, UID fStory) {
  K2Vector<UID> out;
  LayoutDoc* d = DocOf(fDoc);
  if (!d || !Is(d->NodeOf(fStory), "story")) return out;
  for (mxml_node_t* t : StoryContents(d, fStory)) out.push_back(d->UIDOf(mxmlGetParent(t)));
  return out;
}

// The frame must stand on a spread, so one that is already an inline without a spread is refused.
// The range of fAt, the story's lock and the text hooks are left to EditStory, which also refuses
// an index behind the final return.
ErrorCode TextUtils::PutInline(IDataBase* fDoc, UID fStory, int32_t fAt, UID fFrame, UID* fInline) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fFrame) : nullptr;
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(frame, "frame") || !SpreadOf(frame) || !Is(story, "story")) return kFailure;
  ChangeStep step(fDoc, "Put Inline");
  // The spread first: taking the step back puts the story back (dropping the inline's bosses)
  // before the spread gets its frame again.
  d->WillChange(SpreadOf(frame));
  // The character goes in before the "owned" element exists: the edit's Rebase moves the owned
  // items already there, and the new one must keep fAt itself.
  if (EditStory(fDoc, fStory, fAt, 0, std::wstring(1, kInlineCharacter), "Put Inline") != kSuccess) {
    // The global error makes the enclosing step take itself back.
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  // The frame changes its parent from the spread to the story, so the document forgets it first;
  // adopting "owned" below takes it in again together with its new parent.
  d->Forget(frame);
  UID uid = d->NextUID();
  mxml_node_t* owned = mxmlNewElement(story, "owned");
  mxmlElementSetAttr(owned, "at", std::to_string(fAt).c_str());
  mxmlElementSetAttr(owned, "class", "0x208");
  mxmlElementSetAttr(owned, "uid", std::to_string(uid).c_str());
  // mxmlAdd unlinks the frame from its old parent before it adds it here.
  mxmlAdd(owned, MXML_ADD_AFTER, nullptr, frame);
  d->Adopt(owned);
  if (fInline) *fInline = uid;
  return kSuccess;
}

UID TextUtils::CreateTextFrame(IDataBase* fDoc, UID fSpread, const PMRect& fBounds, int32_t fColumns) {
  LayoutDoc* d = DocOf(fDoc);
  // Checked before the step opens, so a refusal leaves no step behind.
  if (!d || !Is(d->NodeOf(fSpread), "spread") || !FirstUnlockedLayer(d)) return kInvalidUID;
  ChangeStep step(fDoc, "New text frame");
  UID frame = LayoutUtils::CreateRectangleFrame(fDoc, fSpread, fBounds);
  if (frame == kInvalidUID) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kInvalidUID;
  }
  mxml_node_t* stories = ChangeStories(d);
  UID storyUID = d->NextUID(), contentUID = d->NextUID();
  mxml_node_t* story = mxmlNewElement(stories, "story");
  mxmlElementSetAttr(story, "uid", std::to_string(storyUID).c_str());
  // A single empty paragraph: ThreadFrames counts a story of at most one character, its return, as
  // empty.
  mxmlNewElement(story, "p");
  d->Adopt(story);
  mxml_node_t* text = mxmlNewElement(d->NodeOf(frame), "text");
  mxmlElementSetAttr(text, "uid", std::to_string(contentUID).c_str());
  mxmlElementSetAttr(text, "story", std::to_string(storyUID).c_str());
  if (fColumns > 0) mxmlElementSetAttr(text, "columns", std::to_string(fColumns).c_str());
  d->Adopt(text);
  return frame;
}

ErrorCode TextUtils::SetColumnCount(IDataBase* fDoc, UID fFrame, int32_t fColumns) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fFrame) : nullptr;
  mxml_node_t* text = Child(frame, "text");
  if (!text || fColumns < 1) return kFailure;
  ChangeStep step(fDoc, "Columns");
  // An inline frame may have no spread above it; its parent element is kept for undo instead.
  d->WillChange(SpreadOf(frame) ? SpreadOf(frame) : mxmlGetParent(frame));
  mxmlElementSetAttr(text, "columns", std::to_string(fColumns).c_str());
  return kSuccess;
}

// Puts fTo's content directly behind fFrom's in fFrom's story. The two must show different
// stories, and fTo's may hold nothing but its return, so no text is lost.
ErrorCode TextUtils::ThreadFrames(IDataBase* fDoc, UID fFrom, UID fTo) {
  LayoutDoc* d = DocOf(fDoc);
  UID story = StoryOfFrame(fDoc, fFrom), old = StoryOfFrame(fDoc, fTo);
  if (story == kInvalidUID || old == kInvalidUID || story == old) return kFailure;
  InterfacePtr<ITextModel> oldText(static_cast<ITextModel*>(fDoc->Instantiate(old, hosttextiid::kTextModel)));
  if (!oldText || oldText->TotalLength() > 1) return kFailure;
  mxml_node_t* from = Child(d->NodeOf(fFrom), "text");
  mxml_node_t* to = Child(d->NodeOf(fTo), "text");
  std::vector<mxml_node_t*> chain = StoryContents(d, story);
  // The find cannot miss, since StoryOfFrame has just read this story from fFrom's content. With a
  // chain 12, 15 and fTo's content 20 threaded after 12, the order becomes 12, 20, 15.
  chain.insert(std::find(chain.begin(), chain.end(), from) + 1, to);
  std::string order;
  for (mxml_node_t* t : chain) order += (order.empty() ? "" : " ") + std::to_string(d->UIDOf(t));
  ChangeStep step(fDoc, "Thread");
  mxml_node_t* toFrame = mxmlGetParent(to);
  d->WillChange(SpreadOf(toFrame) ? SpreadOf(toFrame) : mxmlGetParent(toFrame));
  ChangeStories(d);
  mxmlElementSetAttr(to, "story", std::to_string(story).c_str());
  mxmlElementSetAttr(d->NodeOf(story), "frames", order.c_str());
  // Asked after the content has changed its story, so an empty answer means no other frame shows
  // the old one and it can go. If others remain, its "frames" list may still name the moved
  // content, which StoryContents skips.
  if (StoryContents(d, old).empty()) {
    mxml_node_t* gone = d->NodeOf(old);
    d->Forget(gone);
    mxmlDelete(gone);
  }
  return kSuccess;
}
