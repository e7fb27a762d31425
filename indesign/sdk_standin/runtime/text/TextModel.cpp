// Stories: their text read from and written back to the story's element (paragraphs, further
// threads, owned items holding inline frames), the text edits as undo steps, inlines, text
// frames and threading.
#include <algorithm>
#include <cstring>

#include "doc/DocumentText.h"
#include "doc/LayoutDocument.h"
#include "core/ObjectModel.h"
#include "core/Journal.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/Services.h"
#include "sdk/Session.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/Text.h"

namespace rt {

namespace {

std::string ToUTF8(const std::wstring& fText) { return ToDocumentText(fText); }

mxml_node_t* AddText(mxml_node_t* fParent, mxml_node_t* fAfter, const char* fName, const std::wstring& fText) {
  mxml_node_t* e = mxmlNewElement(MXML_NO_PARENT, fName);
  if (!fText.empty()) mxmlNewOpaque(e, ToUTF8(fText).c_str());
  mxmlAdd(fParent, fAfter ? MXML_ADD_AFTER : MXML_ADD_BEFORE, fAfter, e);
  return e;
}

}  // namespace

std::string ElementText(mxml_node_t* fNode) {
  std::string out;
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (mxmlGetType(c) == MXML_OPAQUE && mxmlGetOpaque(c)) out += mxmlGetOpaque(c);
  return out;
}

void AppendFromUTF8(std::wstring& fOut, const char* fText, size_t fLength) { AppendDocumentText(fOut, fText, fLength); }

std::wstring FromUTF8(const std::string& fText) {
  std::wstring out;
  AppendFromUTF8(out, fText.c_str(), fText.size());
  return out;
}

StoryText ReadStory(mxml_node_t* fStory) {
  StoryText t;
  for (mxml_node_t* p : Elements(fStory, "p")) {
    std::wstring para = FromUTF8(ElementText(p)) + L"\r";
    t.mText += para;
    t.mStyle.insert(t.mStyle.end(), para.size(), AttrUID(p, "style"));
  }
  if (t.mText.empty()) {
    t.mText = L"\r";
    t.mStyle.push_back(kInvalidUID);
  }
  t.mPrimary = static_cast<int32_t>(t.mText.size());
  auto add = [&t](std::string fDict, std::string fKey, mxml_node_t* fText, mxml_node_t* fCell) {
    StoryThread thread{std::move(fDict), std::move(fKey), static_cast<int32_t>(t.mText.size()), 0, fCell};
    t.mText += FromUTF8(ElementText(fText)) + L"\r";
    thread.mLength = static_cast<int32_t>(t.mText.size()) - thread.mStart;
    t.mThreads.push_back(thread);
  };
  // Then the threads and the tables' cells (row by row) in file order: a thread stays where it
  // was put, before or after a table.
  for (mxml_node_t* c = mxmlGetFirstChild(fStory); c; c = mxmlGetNextSibling(c)) {
    if (Is(c, "thread")) add(AttrText(c, "dict"), AttrText(c, "key"), c, nullptr);
    if (!Is(c, "table")) continue;
    for (mxml_node_t* row : Elements(c, "row"))
      for (mxml_node_t* cell : Elements(row, "cell")) add(AttrText(c, "uid"), AttrText(cell, "uid"), cell, cell);
  }
  return t;
}

void SetElementText(mxml_node_t* fElement, const std::wstring& fText) {
  for (mxml_node_t* c = mxmlGetFirstChild(fElement); c;) {
    mxml_node_t* next = mxmlGetNextSibling(c);
    if (mxmlGetType(c) == MXML_OPAQUE) mxmlDelete(c);
    c = next;
  }
  if (fText.empty()) return;
  mxml_node_t* text = mxmlNewOpaque(MXML_NO_PARENT, ToUTF8(fText).c_str());
  mxmlAdd(fElement, MXML_ADD_BEFORE, nullptr, text);
}

// Puts the text back into the element: paragraphs, then the threads among the tables; the owned
// items stay as they stand.
void WriteStory(mxml_node_t* fStory, const StoryText& fText) {
  for (mxml_node_t* c = mxmlGetFirstChild(fStory); c;) {
    mxml_node_t* next = mxmlGetNextSibling(c);
    if (!Is(c, "owned") && !Is(c, "table")) mxmlDelete(c);
    c = next;
  }
  mxml_node_t* last = nullptr;
  for (int32_t start = 0; start < fText.mPrimary;) {
    int32_t end = static_cast<int32_t>(fText.mText.find(L'\r', static_cast<size_t>(start)));
    last = AddText(fStory, last, "p", fText.mText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    if (UID style = fText.mStyle[static_cast<size_t>(start)]) mxmlElementSetAttr(last, "style", std::to_string(style).c_str());
    start = end + 1;
  }
  // The threads in their order among the tables: one after a table's cells is written after
  // that table.
  for (const StoryThread& th : fText.mThreads) {
    std::wstring text = fText.mText.substr(static_cast<size_t>(th.mStart), static_cast<size_t>(th.mLength - 1));
    if (th.mCell) {
      SetElementText(th.mCell, text);
      last = mxmlGetParent(mxmlGetParent(th.mCell));
      continue;
    }
    last = AddText(fStory, last, "thread", text);
    mxmlElementSetAttr(last, "dict", th.mDict.c_str());
    mxmlElementSetAttr(last, "key", th.mKey.c_str());
  }
}

void Rebase(LayoutDoc& fDoc, mxml_node_t* fStory, StoryText* fText, const TextShift& fShift) {
  const int32_t delta = fShift.mAdded - fShift.mRemoved, after = fShift.mAt + fShift.mRemoved;
  auto moved = [&](int32_t fIndex) { return fIndex >= after ? fIndex + delta : fIndex; };
  if (fText && fShift.mAt < fText->mPrimary) fText->mPrimary += delta;
  for (size_t i = 0; fText && i < fText->mThreads.size(); ++i) {
    StoryThread& th = fText->mThreads[i];
    if (th.mStart > fShift.mAt || (fShift.mNewThread && th.mStart == fShift.mAt)) th.mStart += delta;
    else if (fShift.mAt < th.mStart + th.mLength) th.mLength += delta;
  }
  for (mxml_node_t* o : Elements(fStory, "owned")) {
    int32_t at = static_cast<int32_t>(AttrNumber(o, "at"));
    if (at >= fShift.mAt && at < after) {
      fDoc.Forget(o);
      mxmlDelete(o);
    } else if (at >= after) {
      mxmlElementSetAttr(o, "at", std::to_string(moved(at)).c_str());
    }
  }
  for (mxml_node_t* table : Elements(fStory, "table"))
    mxmlElementSetAttr(table, "at", std::to_string(moved(static_cast<int32_t>(AttrNumber(table, "at")))).c_str());
}

namespace {

// A thread's last character (its return) stays, and so does a table's anchor: no edit may
// remove one.
bool RemovesAReturn(mxml_node_t* fStory, const StoryText& fText, int32_t fStart, int32_t fCount) {
  auto inside = [&](int32_t fIndex) { return fIndex >= fStart && fIndex < fStart + fCount; };
  if (inside(fText.mPrimary - 1)) return true;
  for (mxml_node_t* table : Elements(fStory, "table"))
    if (inside(static_cast<int32_t>(AttrNumber(table, "at")))) return true;
  for (const StoryThread& th : fText.mThreads)
    if (inside(th.mStart + th.mLength - 1)) return true;
  return false;
}

enum class Removal { kDelete, kCut };

// Each plug-in object registered in [fStart, fStart + fCount) whose owned item gives a memento
// hands its data over before its character goes (for a cut, keeping it for the paste); the
// commands the mementos give run after the text is gone. fStart moves back by the threads the
// mementos took out before it. Answers the first memento's failure.
ErrorCode HandOverObjects(IDataBase* fDoc, mxml_node_t* fStory, int32_t& fStart, int32_t fCount, Removal fRemoval,
                          K2Vector<ICommand*>& fAfter, std::vector<UID>& fHanded) {
  std::vector<StoryMemento> mementos = MementosIn(fDoc, fStory, fStart, fCount);
  if (mementos.empty()) return kSuccess;
  StoryText before = ReadStory(fStory);
  UID story = DocOf(fDoc)->UIDOf(fStory);
  int32_t shift = 0;
  for (StoryMemento& m : mementos) {
    for (const StoryThread& th : before.mThreads)
      if (th.mDict == std::to_string(m.mObject) && th.mStart < fStart) shift += th.mLength;
    int32_t e = fRemoval == Removal::kCut ? m.mMemento->CutObjectText(fDoc, story, fStart, fCount, 0, fAfter)
                                          : m.mMemento->DeleteObjectText(fDoc, story, fStart, fCount, 0, fAfter);
    if (e != kSuccess) return e;
    fHanded.push_back(m.mObject);
  }
  fStart -= shift;
  return kSuccess;
}

// Each command runs (each clears the global error first): the first failure is left as the
// global error, so the step that runs them is taken back.
void RunAndRelease(K2Vector<ICommand*>& fCommands) {
  ErrorCode failed = kSuccess;
  for (ICommand* command : fCommands) {
    ErrorCode e = CmdUtils::ProcessCommand(command);
    if (failed == kSuccess) failed = e;
    command->Release();
  }
  fCommands.clear();
  if (failed != kSuccess) ErrorUtils::PMSetGlobalErrorCode(failed);
}

// Every edit is put to the bound text-command hooks first; one that refuses it stops it.
bool HooksAllow(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount) {
  InterfacePtr<ITextModel> model;  // made for the first hook only: most edits meet none
  return !TextHookRefuses([&](ITextCommandPreProcess* fHook) {
    if (!model) model.reset(static_cast<ITextModel*>(fDoc->Instantiate(fStory, hosttextiid::kTextModel)));
    fHook->PreProcessRange(model, fStart, fStart + fCount);
  });
}

// Replaces [fStart, fStart + fCount) by fInsert; the inserted characters take fStyles when
// given (one per character), else the paragraph style where they go.
ErrorCode Edit(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, const std::wstring& fInsert, const char* fName,
               const std::vector<UID>* fStyles = nullptr, Removal fRemoval = Removal::kDelete) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story")) return kFailure;
  StoryText t = ReadStory(story);
  int32_t total = static_cast<int32_t>(t.mText.size());
  if (fStart < 0 || fCount < 0 || fStart + fCount > total || (fCount == 0 && fInsert.empty())) return kFailure;
  if (fStart >= total || RemovesAReturn(story, t, fStart, fCount) || AttrText(story, "lock") == "1") return kFailure;
  if (!HooksAllow(fDoc, fStory, fStart, fCount)) return kFailure;
  ChangeStep step(fDoc, fName);
  K2Vector<ICommand*> after;
  std::vector<UID> handed;
  if (ErrorCode e = HandOverObjects(fDoc, story, fStart, fCount, fRemoval, after, handed)) {
    for (ICommand* command : after) command->Release();
    ErrorUtils::PMSetGlobalErrorCode(e);
    return e;
  }
  // The objects handed over leave the story; their commands delete them.
  for (UID object : handed) (void)StoryObjectUtils::Unregister(fDoc, object);
  if (!handed.empty()) t = ReadStory(story);
  d->WillChange(story);
  size_t at = static_cast<size_t>(fStart);
  bool primary = fStart < t.mPrimary;
  t.mText.erase(at, static_cast<size_t>(fCount));
  if (primary) t.mStyle.erase(t.mStyle.begin() + fStart, t.mStyle.begin() + fStart + fCount);
  t.mText.insert(at, fInsert);
  if (primary && fStyles && fStyles->size() == fInsert.size())
    t.mStyle.insert(t.mStyle.begin() + fStart, fStyles->begin(), fStyles->end());
  else if (primary)
    t.mStyle.insert(t.mStyle.begin() + fStart, fInsert.size(), t.mStyle[at < t.mStyle.size() ? at : t.mStyle.size() - 1]);
  Rebase(*d, story, &t, {fStart, fCount, static_cast<int32_t>(fInsert.size())});
  WriteStory(story, t);
  RunAndRelease(after);
  return step.End();
}

// A held object's copy in the paste's target, kInvalidUID when it has none (its source
// document is closed or its memento mapped it to nothing).
UID CopyOf(const PasteContext& fContext, const HeldMemento& fHeld) { return fContext.LookupUID(fHeld.mObject); }

// Each memento copies its object into the context's story and maps it there.
void TransferHeld(PasteContext& fContext, const K2Vector<HeldMemento>& fHeld) {
  for (const HeldMemento& m : fHeld) m.mMemento->TransferToPasteTarget(&fContext);
}

// Each copy is registered at its character (fAt past its offset), then its memento restores its
// data.
ErrorCode RegisterCopies(IDataBase* fDoc, UID fStory, const PasteContext& fContext,
                         const std::vector<std::pair<int32_t, const HeldMemento*>>& fPlaced) {
  for (const auto& p : fPlaced) {
    if (ErrorCode e = StoryObjectUtils::Register(fDoc, fStory, p.first, CopyOf(fContext, *p.second))) return e;
    p.second->mMemento->RestoreObjectText();
  }
  return kSuccess;
}

// A paste of copied plug-in objects: each memento copies its object into the target and maps
// it in the paste context; the text goes in without the characters of objects mapped to
// nothing; each copy is registered at its character and its memento restores its data.
ErrorCode PasteWithObjects(IDataBase* fDoc, UID fStory, int32_t fAt, const TextDataHolder& fData) {
  PasteContext context(fDoc, fStory);
  TransferHeld(context, fData.mMementos);
  std::wstring text = fData.mText.Text();
  std::vector<UID> styles(fData.mStyles.begin(), fData.mStyles.end());
  std::vector<std::pair<int32_t, const HeldMemento*>> placed;
  int32_t dropped = 0;
  for (const HeldMemento& m : fData.mMementos) {
    int32_t at = m.mOffset - dropped;
    if (CopyOf(context, m) != kInvalidUID) {
      placed.push_back({fAt + at, &m});
      continue;
    }
    text.erase(static_cast<size_t>(at), 1);
    if (styles.size() > static_cast<size_t>(at)) styles.erase(styles.begin() + at);
    ++dropped;
  }
  if (text.empty()) return kSuccess;
  if (ErrorCode e = Edit(fDoc, fStory, fAt, 0, text, "Paste Text", &styles)) return e;
  return RegisterCopies(fDoc, fStory, context, placed);
}

std::vector<mxml_node_t*> ContentsOfStory(LayoutDoc* fDoc, UID fStory) {
  std::vector<mxml_node_t*> found, out;
  mxml_node_t* tree = fDoc->mFile.Tree();
  for (mxml_node_t* t = mxmlFindElement(tree, tree, "text", nullptr, nullptr, MXML_DESCEND); t;
       t = mxmlFindElement(t, tree, "text", nullptr, nullptr, MXML_DESCEND))
    if (AttrUID(t, "story") == fStory) found.push_back(t);
  // The story's own order first (threading writes it), then the rest in document order.
  std::string order = AttrText(fDoc->NodeOf(fStory), "frames");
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

// The stories' element has no boss of its own, so a step that adds or removes stories keeps
// the document's element.
mxml_node_t* ChangeStories(LayoutDoc* fDoc) {
  mxml_node_t* root = fDoc->NodeOf(kDocumentRootUID);
  fDoc->WillChange(root);
  mxml_node_t* stories = Child(root, "stories");
  return stories ? stories : mxmlNewElement(root, "stories");
}

class TextModelImpl : public NodeImpl<ITextModel> {
public:
  using NodeImpl::NodeImpl;
  int32_t TotalLength() override { return static_cast<int32_t>(Read().mText.size()); }
  int32_t PrimaryLength() override { return Read().mPrimary; }
  bool16 GetThreadRange(int32_t fIndex, int32_t* fStart, int32_t* fLength) override {
    StoryText t = Read();
    if (fIndex < 0 || fIndex >= static_cast<int32_t>(t.mText.size())) return 0;
    int32_t start = 0, length = t.mPrimary;
    for (const StoryThread& th : t.mThreads)
      if (fIndex >= th.mStart) start = th.mStart, length = th.mLength;
    if (fStart) *fStart = start;
    if (fLength) *fLength = length;
    return 1;
  }
  PMString GetText(int32_t fStart, int32_t fCount) override {
    StoryText t = Read();
    int32_t total = static_cast<int32_t>(t.mText.size());
    int32_t start = std::max(0, std::min(fStart, total)), end = std::max(start, std::min(total, fStart + std::max(0, fCount)));
    return PMString(t.mText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  }
  UID GetParaStyle(int32_t fIndex, int32_t* fRunLength) override {
    StoryText t = Read();
    if (fIndex < 0 || fIndex >= t.mPrimary) {
      if (fRunLength) *fRunLength = fIndex >= t.mPrimary && fIndex < static_cast<int32_t>(t.mText.size()) ? static_cast<int32_t>(t.mText.size()) - fIndex : 0;
      return kInvalidUID;
    }
    UID style = t.mStyle[static_cast<size_t>(fIndex)];
    int32_t end = fIndex;
    while (end < t.mPrimary && t.mStyle[static_cast<size_t>(end)] == style) ++end;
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
    std::sort(out.begin(), out.end());
    return out;
  }

private:
  StoryText Read() { return ReadStory(Node()); }
};

class StoryLockImpl : public NodeImpl<IStoryLock> {
public:
  using NodeImpl::NodeImpl;
  bool16 IsLocked(int32_t fWhat) override { return fWhat == 1 && AttrText(Node(), "lock") == "1" ? 1 : 0; }
};

class TextFrameImpl : public NodeImpl<ITextFrame> {
public:
  using NodeImpl::NodeImpl;
  int32_t GetColumnCount() override { return std::max(1, static_cast<int32_t>(AttrNumber(Node(), "columns"))); }
  UID GetStory() override { return AttrUID(Node(), "story"); }
  bool16 GetStateFlag(int32_t fWhich) override {
    return fWhich >= 0 && fWhich < 2 && (static_cast<int32_t>(AttrNumber(Node(), "flags")) & (1 << fWhich)) ? 1 : 0;
  }
};

}  // namespace

std::vector<mxml_node_t*> StoryContents(LayoutDoc* fDoc, UID fStory) { return ContentsOfStory(fDoc, fStory); }

bool TextHookRefuses(const std::function<void(ITextCommandPreProcess*)>& fAsk) {
  ErrorCode before = ErrorUtils::PMGetGlobalErrorCode();
  bool refused = false;
  for (ClassID cls : Registry::Get().ClassesWith(hostiid::kTextCommandPreProcess)) {
    InterfacePtr<ITextCommandPreProcess> hook(static_cast<ITextCommandPreProcess*>(CreateObject(cls, hostiid::kTextCommandPreProcess)));
    if (!hook) continue;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    fAsk(hook);
    refused = ErrorUtils::PMGetGlobalErrorCode() != kSuccess;
    if (refused) break;
  }
  ErrorUtils::PMSetGlobalErrorCode(before);
  return refused;
}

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

K2Vector<HeldMemento> HoldStoryObjects(IDataBase* fDoc, mxml_node_t* fStory, int32_t fStart, int32_t fCount) {
  K2Vector<HeldMemento> out;
  for (StoryMemento& m : MementosIn(fDoc, fStory, fStart, fCount))
    if (m.mMemento->CopyObjectText(fDoc) == kSuccess) out.push_back({m.mAt - fStart, m.mObject, fDoc, m.mMemento, KeepCopiedObject(fDoc, m.mObject)});
  return out;
}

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

void RegisterTextClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<TextModelImpl>(hosttextimpl::kTextModel.Get()));
  r.RegisterImpl(MakeImpl<TextFrameImpl>(hosttextimpl::kTextFrame.Get()));
  r.RegisterImpl(MakeImpl<StoryLockImpl>(hosttextimpl::kStoryLock.Get()));
  r.DefineClass(hosttextclass::kStory, kInvalidClass);
  r.AddPair(hosttextclass::kStory, hosttextiid::kTextModel, hosttextimpl::kTextModel);
  r.AddPair(hosttextclass::kStory, hosttextiid::kStoryLock, hosttextimpl::kStoryLock);
  r.AddPair(hostlayoutclass::kTextContent, hosttextiid::kTextFrame, hosttextimpl::kTextFrame);
}

}  // namespace rt

using namespace rt;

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
  for (mxml_node_t* t : ContentsOfStory(d, fStory)) out.push_back(d->UIDOf(mxmlGetParent(t)));
  return out;
}

ErrorCode TextUtils::InsertText(IDataBase* fDoc, UID fStory, int32_t fAt, const PMString& fText) {
  return Edit(fDoc, fStory, fAt, 0, fText.Text(), "Insert Text");
}

ErrorCode TextUtils::DeleteText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount) {
  return fCount > 0 ? Edit(fDoc, fStory, fStart, fCount, std::wstring(), "Delete Text") : kFailure;
}

ErrorCode TextUtils::ReplaceText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, const PMString& fText) {
  return Edit(fDoc, fStory, fStart, fCount, fText.Text(), "Replace Text");
}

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

ErrorCode TextUtils::CopyRange(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, TextDataHolder* fOut) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story") || !fOut) return kFailure;
  StoryText t = ReadStory(story);
  if (fStart < 0 || fCount < 0 || fStart + fCount > static_cast<int32_t>(t.mText.size())) return kFailure;
  fOut->mText = PMString(t.mText.substr(static_cast<size_t>(fStart), static_cast<size_t>(fCount)));
  fOut->mStyles.clear();
  for (int32_t i = fStart; i < fStart + fCount; ++i)
    fOut->mStyles.push_back(i < t.mPrimary ? t.mStyle[static_cast<size_t>(i)] : kInvalidUID);
  fOut->mMementos = HoldStoryObjects(fDoc, story, fStart, fCount);
  return kSuccess;
}

ErrorCode TextUtils::CutRange(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, TextDataHolder* fOut) {
  if (fCount <= 0) return kFailure;
  ChangeStep step(fDoc, "Cut Text");
  TextDataHolder copied;
  ErrorCode e = CopyRange(fDoc, fStory, fStart, fCount, &copied);
  if (e == kSuccess) e = Edit(fDoc, fStory, fStart, fCount, std::wstring(), "Cut Text", nullptr, Removal::kCut);
  if (e != kSuccess) {
    ErrorUtils::PMSetGlobalErrorCode(e);
    return e;
  }
  *fOut = copied;
  return kSuccess;
}

ErrorCode TextUtils::InsertData(IDataBase* fDoc, UID fStory, int32_t fAt, const TextDataHolder& fData) {
  if (fData.mMementos.empty()) return Edit(fDoc, fStory, fAt, 0, fData.mText.Text(), "Paste Text", &fData.mStyles);
  ChangeStep step(fDoc, "Paste Text");
  ErrorCode e = PasteWithObjects(fDoc, fStory, fAt, fData);
  // An error a plug-in's memento left takes the step back: the paste answers it.
  if (e == kSuccess) e = ErrorUtils::PMGetGlobalErrorCode();
  if (e != kSuccess) ErrorUtils::PMSetGlobalErrorCode(e);
  return e;
}

ErrorCode TextUtils::ApplyParaStyle(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, UID fStyle) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story")) return kFailure;
  StoryText t = ReadStory(story);
  if (fStart < 0 || fCount < 1 || fStart + fCount > t.mPrimary) return kFailure;
  ChangeStep step(fDoc, "Paragraph Style");
  d->WillChange(story);
  // Whole paragraphs: from the start of the first to the return of the last.
  size_t first = t.mText.rfind(L'\r', static_cast<size_t>(fStart) - (fStart > 0 ? 1 : 0));
  first = fStart == 0 || first == std::wstring::npos ? 0 : first + 1;
  size_t last = t.mText.find(L'\r', static_cast<size_t>(fStart + fCount - 1));
  std::fill(t.mStyle.begin() + static_cast<std::ptrdiff_t>(first), t.mStyle.begin() + static_cast<std::ptrdiff_t>(last) + 1, fStyle);
  WriteStory(story, t);
  return kSuccess;
}

UID TextUtils::CreateStory(IDataBase* fDoc, const TextDataHolder& fData) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return kInvalidUID;
  StoryText t;
  t.mText = fData.mText.Text() + L"\r";
  t.mStyle.assign(fData.mStyles.begin(), fData.mStyles.end());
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
  if (!Is(story, "story") || !ContentsOfStory(d, fStory).empty()) return kFailure;
  ChangeStep step(fDoc, "Delete Story");
  ChangeStories(d);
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

UID TextUtils::FindParaStyle(IDataBase* fDoc, const PMString& fName) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* styles = d ? Child(d->NodeOf(kDocumentRootUID), "styles") : nullptr;
  for (mxml_node_t* s : Elements(styles, "para-style"))
    if (FromUTF8(AttrText(s, "name")) == fName.Text()) return AttrUID(s, "uid");
  return kInvalidUID;
}

ErrorCode TextUtils::PutInline(IDataBase* fDoc, UID fStory, int32_t fAt, UID fFrame, UID* fInline) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fFrame) : nullptr;
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(frame, "frame") || !SpreadOf(frame) || !Is(story, "story")) return kFailure;
  ChangeStep step(fDoc, "Put Inline");
  // The spread first: taking the step back puts the story back (dropping the inline's bosses)
  // before the spread gets its frame again.
  d->WillChange(SpreadOf(frame));
  if (Edit(fDoc, fStory, fAt, 0, std::wstring(1, kInlineCharacter), "Put Inline") != kSuccess) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  d->Forget(frame);
  UID uid = d->NextUID();
  mxml_node_t* owned = mxmlNewElement(story, "owned");
  mxmlElementSetAttr(owned, "at", std::to_string(fAt).c_str());
  mxmlElementSetAttr(owned, "class", "0x208");
  mxmlElementSetAttr(owned, "uid", std::to_string(uid).c_str());
  mxmlAdd(owned, MXML_ADD_AFTER, nullptr, frame);
  d->Adopt(owned);
  if (fInline) *fInline = uid;
  return kSuccess;
}

UID TextUtils::CreateTextFrame(IDataBase* fDoc, UID fSpread, const PMRect& fBounds, int32_t fColumns) {
  LayoutDoc* d = DocOf(fDoc);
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
  d->WillChange(SpreadOf(frame) ? SpreadOf(frame) : mxmlGetParent(frame));
  mxmlElementSetAttr(text, "columns", std::to_string(fColumns).c_str());
  return kSuccess;
}

ErrorCode TextUtils::ThreadFrames(IDataBase* fDoc, UID fFrom, UID fTo) {
  LayoutDoc* d = DocOf(fDoc);
  UID story = StoryOfFrame(fDoc, fFrom), old = StoryOfFrame(fDoc, fTo);
  if (story == kInvalidUID || old == kInvalidUID || story == old) return kFailure;
  InterfacePtr<ITextModel> oldText(static_cast<ITextModel*>(fDoc->Instantiate(old, hosttextiid::kTextModel)));
  if (!oldText || oldText->TotalLength() > 1) return kFailure;
  mxml_node_t* from = Child(d->NodeOf(fFrom), "text");
  mxml_node_t* to = Child(d->NodeOf(fTo), "text");
  std::vector<mxml_node_t*> chain = ContentsOfStory(d, story);
  chain.insert(std::find(chain.begin(), chain.end(), from) + 1, to);
  std::string order;
  for (mxml_node_t* t : chain) order += (order.empty() ? "" : " ") + std::to_string(d->UIDOf(t));
  ChangeStep step(fDoc, "Thread");
  mxml_node_t* toFrame = mxmlGetParent(to);
  d->WillChange(SpreadOf(toFrame) ? SpreadOf(toFrame) : mxmlGetParent(toFrame));
  ChangeStories(d);
  mxmlElementSetAttr(to, "story", std::to_string(story).c_str());
  mxmlElementSetAttr(d->NodeOf(story), "frames", order.c_str());
  if (ContentsOfStory(d, old).empty()) {
    mxml_node_t* gone = d->NodeOf(old);
    d->Forget(gone);
    mxmlDelete(gone);
  }
  return kSuccess;
}
