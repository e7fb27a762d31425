// Stories as bosses (text model, story lock, text frame), new, deleted and locked stories, style names.
#include <algorithm>

#include "core/ObjectModel.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "text/TextModelParts.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/text/Text.h"

namespace rt {

// Answers questions about stories and text frames straight from their elements, and makes, locks
// and deletes stories. The boss implementations keep no copy of the text, so an answer follows the
// latest edit; RegisterTextClasses binds them to their classes. The TextUtils methods that change
// stories call ChangeStories inside an open ChangeStep and before they touch the tree, because the
// step can put back only what was announced before the change. Style names and UIDs are looked up
// in the document's "styles" element.
mxml_node_t* ChangeStories(LayoutDoc* fDoc) {
  mxml_node_t* root = fDoc->NodeOf(kDocumentRootUID);
  fDoc->WillChange(root);
  mxml_node_t* stories = Child(root, "stories");
  return stories ? stories : mxmlNewElement(root, "stories");
}

namespace {

// Text calls go through Read, which parses the whole story again, so a caller looping over many
// indices pays for that at each call. Indices run over the primary thread first and then the other
// threads.
class TextModelImpl : public NodeImpl<ITextModel> {
public:
  using NodeImpl::NodeImpl;
  int32_t TotalLength() override { return static_cast<int32_t>(Read().mText.size()); }
  int32_t PrimaryLength() override { return Read().mPrimary; }
  bool16 GetThreadRange(int32_t fIndex, int32_t* fStart, int32_t* fLength) override {
    StoryText t = Read();
    // An index outside the text answers 0 and leaves both outputs untouched.
    if (fIndex < 0 || fIndex >= static_cast<int32_t>(t.mText.size())) return 0;
    int32_t start = 0, length = t.mPrimary;
    // The last thread that starts at or before the index wins, which relies on the threads
    // standing in ascending order. With a primary length of 10 and threads at 10 and 14, index 15
    // gives the one at 14, and index 9 stays in the primary thread.
    for (const StoryThread& th : t.mThreads)
      if (fIndex >= th.mStart) start = th.mStart, length = th.mLength;
    if (fStart) *fStart = start;
    if (fLength) *fLength = length;
    return 1;
  }
  PMString GetText(int32_t fStart, int32_t fCount) override {
    StoryText t = Read();
    int32_t total = static_cast<int32_t>(t.mText.size());
    // The range is clamped to the text instead of refused. In a text of 10 characters, start 8
    // with count 5 gives the last two, and start -2 with count 5 gives the first three, since the
    // end is reckoned from the unclamped start.
    int32_t start = std::max(0, std::min(fStart, total)), end = std::max(start, std::min(total, fStart + std::max(0, fCount)));
    return PMString(t.mText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  }
  UID GetParaStyle(int32_t fIndex, int32_t* fRunLength) override {
    StoryText t = Read();
    if (fIndex < 0 || fIndex >= t.mPrimary) {
      // Characters behind the primary thread carry no paragraph style, so the run reaches to the
      // end of the text: with a primary length of 10 and 17 characters in all, index 12 gives 5.
      // Outside the text the run is 0.
      if (fRunLength) *fRunLength = fIndex >= t.mPrimary && fIndex < static_cast<int32_t>(t.mText.size()) ? static_cast<int32_t>(t.mText.size()) - fIndex : 0;
      return kInvalidUID;
    }
    UID style = t.mStyle[static_cast<size_t>(fIndex)];
    int32_t end = fIndex;
    while (end < t.mPrimary && t.mStyle[static_cast<size_t>(end)] == style) ++end;
    // The run is counted from fIndex onwards, not from where the style began.
    if (fRunLength) *fRunLength = end - fIndex;
    return style;
  }
  UID GetOwnedItem(int32_t fIndex) override {
    for (mxml_node_t* o : Elements(Node(), "owned"))
      if (static_cast<int32_t>(AttrNumber(o, "at")) == fIndex) return UIDOf(o);
    return kInvalidUID;
  }
  K2Vector<int32_t> OwnedIndices() override {
    K2Vector<int32_t> out;
    for (mxml_node_t* o : Elements(Node(), "owned")) out.push_back(static_cast<int32_t>(AttrNumber(o, "at")));
    // Owned elements stand in the order they were added, which need not be the order of their
    // characters.
    std::sort(out.begin(), out.end());
    return out;
  }

private:
  StoryText Read() { return ReadStory(Node()); }
};

class StoryLockImpl : public NodeImpl<IStoryLock> {
public:
  using NodeImpl::NodeImpl;
  // Reads the same attribute that makes EditStory refuse an edit; other values of fWhat answer
  // unlocked.
  bool16 IsLocked(int32_t fWhat) override { return fWhat == 1 && AttrText(Node(), "lock") == "1" ? 1 : 0; }
};

class TextFrameImpl : public NodeImpl<ITextFrame> {
public:
  using NodeImpl::NodeImpl;
  int32_t GetColumnCount() override { return std::max(1, static_cast<int32_t>(AttrNumber(Node(), "columns"))); }
  UID GetStory() override { return AttrUID(Node(), "story"); }
  bool16 GetStateFlag(int32_t fWhich) override {
    // fWhich is a bit number, 0 or 1: with "flags" at 2, flag 0 is off and flag 1 is on.
    return fWhich >= 0 && fWhich < 2 && (static_cast<int32_t>(AttrNumber(Node(), "flags")) & (1 << fWhich)) ? 1 : 0;
  }
};

}  // namespace

void RegisterTextClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<TextModelImpl>(hosttextimpl::kTextModel.Get()));
  r.RegisterImpl(MakeImpl<TextFrameImpl>(hosttextimpl::kTextFrame.Get()));
  r.RegisterImpl(MakeImpl<StoryLockImpl>(hosttextimpl::kStoryLock.Get()));
  r.DefineClass(hosttextclass::kStory, kInvalidClass);
  r.AddPair(hosttextclass::kStory, hosttextiid::kTextModel, hosttextimpl::kTextModel);
  r.AddPair(hosttextclass::kStory, hosttextiid::kStoryLock, hosttextimpl::kStoryLock);
  // The text content's class belongs to the layout side, so it is given an interface here but not
  // defined.
  r.AddPair(hostlayoutclass::kTextContent, hosttextiid::kTextFrame, hosttextimpl::kTextFrame);
}

}  // namespace rt

using namespace rt;

ErrorCode TextUtils::SetStoryLocked(IDataBase* fDoc, UID fStory, bool fLocked) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story")) return kFailure;
  ChangeStep step(fDoc, fLocked ? "Lock Story" : "Unlock Story");
  ChangeStories(d);  // the lock is an attribute: the element above keeps it
  if (fLocked) mxmlElementSetAttr(story, "lock", "1");
  else mxmlElementDeleteAttr(story, "lock");
  return kSuccess;
}

UID TextUtils::CreateStory(IDataBase* fDoc, const TextDataHolder& fData) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return kInvalidUID;
  StoryText t;
  // The final return that a primary thread must end with is added here, so the caller's text
  // should not bring its own unless an empty last paragraph is wanted.
  t.mText = fData.mText.Text() + L"\r";
  t.mStyle.assign(fData.mStyles.begin(), fData.mStyles.end());
  // Brings the styles to one per character: the added return takes the last style given, surplus
  // styles are cut, and with none given every character gets kInvalidUID. Text "ab" with styles 7,
  // 8 becomes 7, 8, 8.
  t.mStyle.resize(t.mText.size(), t.mStyle.empty() ? kInvalidUID : t.mStyle.back());
  t.mPrimary = static_cast<int32_t>(t.mText.size());
  ChangeStep step(fDoc, "New Story");
  mxml_node_t* stories = ChangeStories(d);
  UID uid = d->NextUID();
  mxml_node_t* story = mxmlNewElement(stories, "story");
  mxmlElementSetAttr(story, "uid", std::to_string(uid).c_str());
  WriteStory(story, t);
  d->Adopt(story);
  return uid;
}

ErrorCode TextUtils::DeleteStory(IDataBase* fDoc, UID fStory) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  // A story still shown by a frame is refused, as the frame's content would otherwise name a story
  // that is gone.
  if (!Is(story, "story") || !StoryContents(d, fStory).empty()) return kFailure;
  ChangeStep step(fDoc, "Delete Story");
  ChangeStories(d);
  // mxmlDelete frees the node, so the document must drop its hold on it first.
  d->Forget(story);
  mxmlDelete(story);
  return kSuccess;
}

PMString TextUtils::ParaStyleName(IDataBase* fDoc, UID fStyle) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* styles = d ? Child(d->NodeOf(kDocumentRootUID), "styles") : nullptr;
  for (mxml_node_t* s : Elements(styles, "para-style"))
    if (AttrUID(s, "uid") == fStyle && fStyle != kInvalidUID) return PMString(FromUTF8(AttrText(s, "name")));
  return PMString();
}

// The comparison is exact, case included, and the first style of that name in document order is
// taken.
UID TextUtils::FindParaStyle(IDataBase* fDoc, const PMString& fName) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* styles = d ? Child(d->NodeOf(kDocumentRootUID), "styles") : nullptr;
  for (mxml_node_t* s : Elements(styles, "para-style"))
    if (FromUTF8(AttrText(s, "name")) == fName.Text()) return AttrUID(s, "uid");
  return kInvalidUID;
}

