// Copies of whole stories for copied frames, each with inline frames and objects of its own.
#include <algorithm>

#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutCopy.h"
#include "text/TextModelParts.h"
#include "text/TextStory.h"

namespace rt {

namespace {

// The story's text without the threads of its plug-in objects (their dictionaries name
// objects of the story's own document).
StoryText TextWithoutObjectThreads(mxml_node_t* fStory) {
  StoryText t = ReadStory(fStory);
  std::vector<std::string> objects;
  for (mxml_node_t* o : Elements(fStory, "owned"))
    if (!Child(o, "frame")) objects.push_back(AttrText(o, "uid"));
  for (size_t i = t.mThreads.size(); i-- > 0;) {
    StoryThread th = t.mThreads[i];
    if (th.mCell || std::find(objects.begin(), objects.end(), th.mDict) == objects.end()) continue;
    t.mText.erase(static_cast<size_t>(th.mStart), static_cast<size_t>(th.mLength));
    t.mThreads.erase(t.mThreads.begin() + static_cast<std::ptrdiff_t>(i));
    for (StoryThread& later : t.mThreads)
      if (later.mStart > th.mStart) later.mStart -= th.mLength;
  }
  return t;
}

// A copy of fSource as a new story of fDoc. Its plug-in objects are copied through the mementos
// held for them, as a text paste copies them, so the copy's objects and threads are its own; an
// object that cannot be copied loses its character instead of leaving an anchor that names
// another document's object.
UID CopyStory(LayoutDoc* fDoc, mxml_node_t* fSource, const K2Vector<HeldMemento>& fHeld) {
  StoryText text = TextWithoutObjectThreads(fSource);
  UID uid = fDoc->NextUID();
  mxml_node_t* copy = mxmlNewElement(ChangeStories(fDoc), "story");
  mxmlElementSetAttr(copy, "uid", std::to_string(uid).c_str());
  WriteStory(copy, text);
  fDoc->Adopt(copy);
  // Inline frames go with their characters (new UIDs); the anchors dropped below move them.
  for (mxml_node_t* o : Elements(fSource, "owned"))
    if (Child(o, "frame")) fDoc->Adopt(CopyWithNewUIDs(fDoc, o, copy));
  PasteContext context(fDoc->mDataBase, uid);
  TransferHeld(context, fHeld);
  std::vector<int32_t> anchors;
  for (mxml_node_t* o : Elements(fSource, "owned"))
    if (!Child(o, "frame")) anchors.push_back(static_cast<int32_t>(AttrNumber(o, "at")));
  std::sort(anchors.begin(), anchors.end());
  std::vector<std::pair<int32_t, const HeldMemento*>> placed;
  int32_t dropped = 0;
  for (int32_t at : anchors) {
    auto m = std::find_if(fHeld.begin(), fHeld.end(), [&](const HeldMemento& h) { return h.mOffset == at; });
    if (m != fHeld.end() && CopyOf(context, *m) != kInvalidUID) {
      placed.push_back({at - dropped, &*m});
      continue;
    }
    size_t index = static_cast<size_t>(at - dropped);
    if (index >= static_cast<size_t>(text.mPrimary) - 1) continue;
    text.mText.erase(index, 1);
    text.mStyle.erase(text.mStyle.begin() + static_cast<std::ptrdiff_t>(index));
    Rebase(*fDoc, copy, &text, {static_cast<int32_t>(index), 1, 0});
    ++dropped;
  }
  if (dropped > 0) {
    WriteStory(copy, text);
    Journal::Line("Copied story " + std::to_string(uid) + ": " + std::to_string(dropped) + " object(s) could not be copied, their anchors dropped");
  }
  (void)RegisterCopies(fDoc->mDataBase, uid, context, placed);
  return uid;
}

}  // namespace

void HoldObjects(LayoutDoc* fFrom, mxml_node_t* fItem, HeldObjects& fOut) {
  for (mxml_node_t* t = mxmlFindElement(fItem, fItem, "text", nullptr, nullptr, MXML_DESCEND); t;
       t = mxmlFindElement(t, fItem, "text", nullptr, nullptr, MXML_DESCEND)) {
    UID named = AttrUID(t, "story");
    mxml_node_t* story = fFrom->NodeOf(named);
    if (Is(story, "story") && !fOut.count(named)) fOut[named] = HoldStoryObjects(fFrom->mDataBase, story, 0, ReadStory(story).mPrimary);
  }
}

void GiveOwnStories(LayoutDoc* fDoc, mxml_node_t* fItem, mxml_node_t* fStories, const HeldObjects* fHeld) {
  HeldObjects own;
  if (!fStories) HoldObjects(fDoc, fItem, own);
  const HeldObjects& held = fStories ? (fHeld ? *fHeld : own) : own;
  for (mxml_node_t* t = mxmlFindElement(fItem, fItem, "text", nullptr, nullptr, MXML_DESCEND); t;
       t = mxmlFindElement(t, fItem, "text", nullptr, nullptr, MXML_DESCEND)) {
    UID named = AttrUID(t, "story");
    mxml_node_t* story = nullptr;
    if (!fStories) story = fDoc->NodeOf(named);
    for (mxml_node_t* s : fStories ? Elements(fStories, "story") : std::vector<mxml_node_t*>())
      if (AttrUID(s, "uid") == named) story = s;
    if (!Is(story, "story")) continue;
    auto objects = held.find(named);
    UID uid = CopyStory(fDoc, story, objects == held.end() ? K2Vector<HeldMemento>() : objects->second);
    mxmlElementSetAttr(t, "story", std::to_string(uid).c_str());
  }
}

}  // namespace rt
