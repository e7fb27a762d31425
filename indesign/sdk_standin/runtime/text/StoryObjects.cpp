// Plug-in objects in stories: an <object> of the document becomes the story's <owned> entry when
// it is registered (the same element, so its UID, bosses and data stay), and goes back when the
// entry goes invalid. Threads keyed by an object are the story's <thread dict key> elements.
#include <algorithm>
#include <cstring>
#include <map>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/Session.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/TextMetrics.h"

namespace rt {
namespace {

// Keeps plug-in objects as elements of the document's XML tree and ties them to positions and
// threads in a story. CreateObject puts an element under the document root, Register moves that
// same element into a story with an index, and Unregister moves it back. Lookups go from a UID to
// its element through ObjectNode and StoryNode, while range queries walk the story's children.
// Thread edits read the whole story into a StoryText, change it, let Rebase move the positions and
// write it back. Code that changes existing elements calls WillChange on the affected ones first.
// Copied objects live in one process-wide map, apart from their documents.
std::string HexClass(ClassID fClass) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", fClass.Get());
  return text;
}

// Accepts an object under the root and one registered in a story. An owned entry with a frame
// child is turned away, so the methods that look objects up here treat it as no object at all.
mxml_node_t* ObjectNode(LayoutDoc* fDoc, UID fObject) {
  mxml_node_t* node = fDoc ? fDoc->NodeOf(fObject) : nullptr;
  return Is(node, "object") || (Is(node, "owned") && !Child(node, "frame")) ? node : nullptr;
}

mxml_node_t* StoryNode(LayoutDoc* fDoc, UID fStory) {
  mxml_node_t* node = fDoc ? fDoc->NodeOf(fStory) : nullptr;
  return Is(node, "story") ? node : nullptr;
}

// Moves the element to the end of the new parent, as an element of the new name.
void Move(mxml_node_t* fNode, mxml_node_t* fParent, const char* fName) {
  // mxmlRemove only detaches the element and does not free it, so the pointer and the children
  // stay valid for the add below. With a null child, MXML_ADD_AFTER appends at the end of the
  // parent.
  mxmlRemove(fNode);
  mxmlSetElement(fNode, fName);
  mxmlAdd(fParent, MXML_ADD_AFTER, nullptr, fNode);
}

int32_t At(mxml_node_t* fOwned) { return static_cast<int32_t>(AttrNumber(fOwned, "at")); }

// A plug-in object as a copy takes it: its class and its bosses' data.
ObjectCopy Snapshot(LayoutDoc* fDoc, mxml_node_t* fObject) {
  // The flush has to stay ahead of the loop, which reads the data from the elements and not from
  // the live bosses.
  fDoc->Flush();
  // Base 16 accepts the 0x prefix that HexClass writes, so "0x1A" gives 26.
  ObjectCopy out{ClassID(static_cast<uint32_t>(strtoul(AttrText(fObject, "class").c_str(), nullptr, 16))), {}};
  for (mxml_node_t* c = mxmlGetFirstChild(fObject); c; c = mxmlGetNextSibling(c))
    if (Is(c, "data")) out.mData.push_back({AttrText(c, "impl"), ElementText(c)});
  return out;
}

// The objects at the characters of copied text, as they were copied, for as long as copied text
// holds them: a paste copies them from here, so that a cut (its object gone by then) or a copy
// whose document has closed pastes as it was taken. A document's address is never given to a
// later one, so the key stays its own.
std::map<std::pair<const IDataBase*, UID>, std::weak_ptr<const ObjectCopy>>& CopiedObjects() {
  // The map holds weak pointers, so an entry alone keeps no copy alive. The owner is whoever holds
  // the pointer that KeepCopiedObject returned.
  static std::map<std::pair<const IDataBase*, UID>, std::weak_ptr<const ObjectCopy>> copied;
  return copied;
}

}  // namespace

// Takes a snapshot now and returns the owning pointer; the caller must hold on to it for as long
// as CopiedObject should find this state. Copying the same object again replaces the map's entry,
// so later lookups see the newer snapshot. Returns null when the UID names no plug-in object.
std::shared_ptr<const ObjectCopy> KeepCopiedObject(IDataBase* fDoc, UID fObject) {
  auto& copied = CopiedObjects();
  // Drops entries whose copies have no owner left, so the map does not grow with each copy. erase
  // returns the next iterator, which is why the loop header has no increment.
  for (auto it = copied.begin(); it != copied.end();) it = it->second.expired() ? copied.erase(it) : std::next(it);
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  if (!object) return nullptr;
  auto taken = std::make_shared<const ObjectCopy>(Snapshot(d, object));
  copied[{fDoc, fObject}] = taken;
  return taken;
}

// Prefers the kept snapshot over the live element, so an object changed after it was copied still
// pastes as it was then. Only without a living snapshot is the document read. fOut is left
// untouched when the result is false.
bool CopiedObject(IDataBase* fDoc, UID fObject, ObjectCopy* fOut) {
  auto kept = CopiedObjects().find({fDoc, fObject});
  if (std::shared_ptr<const ObjectCopy> taken = kept != CopiedObjects().end() ? kept->second.lock() : nullptr) return *fOut = *taken, true;
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  if (!object) return false;
  *fOut = Snapshot(d, object);
  return true;
}

// Collects the mementos of the objects in the half-open range from fStart, ordered by index: start
// 5 and count 3 take indices 5, 6 and 7. Entries with a frame, without a UID or without a memento
// are left out. Each result carries the index and UID next to the memento.
std::vector<StoryMemento> MementosIn(IDataBase* fDoc, mxml_node_t* fStory, int32_t fStart, int32_t fCount) {
  std::vector<StoryMemento> out;
  LayoutDoc* d = DocOf(fDoc);
  for (mxml_node_t* o : d ? Elements(fStory, "owned") : std::vector<mxml_node_t*>()) {
    int32_t at = At(o);
    UID uid = d->UIDOf(o);
    if (at < fStart || at >= fStart + fCount || uid == kInvalidUID || Child(o, "frame")) continue;
    InterfacePtr<IOwnedItem> item(static_cast<IOwnedItem*>(fDoc->Instantiate(uid, hosttextiid::kOwnedItem)));
    InterfacePtr<ITextModelMemento> memento(item ? item->QueryMemento() : nullptr);
    if (memento) out.push_back({at, uid, memento});
  }
  std::sort(out.begin(), out.end(), [](const StoryMemento& a, const StoryMemento& b) { return a.mAt < b.mAt; });
  return out;
}

}  // namespace rt

using namespace rt;

// Makes an unregistered object: its element stands directly under the root until Register moves
// it.
UID StoryObjectUtils::CreateObject(IDataBase* fDoc, ClassID fClass) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return kInvalidUID;
  ChangeStep step(fDoc, "Create object");
  mxml_node_t* root = d->NodeOf(kDocumentRootUID);
  d->WillChange(root);
  UID uid = d->NextUID();
  mxml_node_t* object = mxmlNewElement(root, "object");
  mxmlElementSetAttr(object, "class", HexClass(fClass).c_str());
  mxmlElementSetAttr(object, "uid", std::to_string(uid).c_str());
  // The class and UID attributes are set before the element is adopted. The lookup after it
  // confirms that the document finds this very element under the new UID; if not, the element is
  // deleted again and the global error is set.
  d->Adopt(object);
  if (d->NodeOf(uid) == object) return uid;
  mxmlDelete(object);
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  return kInvalidUID;
}

// Works on registered and unregistered objects alike, as ObjectNode accepts both. Threads keyed by
// the object are not touched here; DeleteThread removes those.
ErrorCode StoryObjectUtils::DeleteObject(IDataBase* fDoc, UID fObject) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  if (!object) return kFailure;
  ChangeStep step(fDoc, "Delete object");
  d->WillChange(mxmlGetParent(object) == d->NodeOf(kDocumentRootUID) ? d->NodeOf(kDocumentRootUID) : mxmlGetParent(object));
  // mxmlDelete frees the element with its children, so the document has to forget it first or it
  // would keep pointers to freed nodes.
  d->Forget(object);
  mxmlDelete(object);
  return kSuccess;
}

// Builds a new unregistered object in fTo from the class and data of the source, which may be a
// kept snapshot. The index and hierarchy mark are not part of an ObjectCopy, so the caller has to
// register the copy itself.
UID StoryObjectUtils::CopyObject(IDataBase* fFrom, UID fObject, IDataBase* fTo) {
  ObjectCopy source;
  if (!CopiedObject(fFrom, fObject, &source) || !DocOf(fTo)) return kInvalidUID;
  UID copy = CreateObject(fTo, source.mClass);
  if (copy == kInvalidUID) return kInvalidUID;
  LayoutDoc* to = DocOf(fTo);
  mxml_node_t* target = to->NodeOf(copy);
  // CreateObject has already adopted the element while it was empty. It is forgotten and adopted
  // again around the loop so that the document takes it up together with its data children.
  to->Forget(target);
  for (const auto& data : source.mData) {
    mxml_node_t* part = mxmlNewElement(target, "data");
    mxmlElementSetAttr(part, "impl", data.first.c_str());
    if (!data.second.empty()) mxmlNewOpaque(part, data.second.c_str());
  }
  to->Adopt(target);
  return copy;
}

// Only an unregistered object can be registered; one that is already owned has to go through
// Unregister first. A negative index is refused before anything changes.
ErrorCode StoryObjectUtils::Register(IDataBase* fDoc, UID fStory, int32_t fIndex, UID fObject) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  mxml_node_t* story = StoryNode(d, fStory);
  if (!object || !story || !Is(object, "object") || fIndex < 0) return kFailure;
  ChangeStep step(fDoc, "Register object");
  // The move takes the element out of the root and adds it to the story, so both are announced
  // before either is touched.
  d->WillChange(d->NodeOf(kDocumentRootUID));
  d->WillChange(story);
  Move(object, story, "owned");
  mxmlElementSetAttr(object, "at", std::to_string(fIndex).c_str());
  return kSuccess;
}

ErrorCode StoryObjectUtils::Unregister(IDataBase* fDoc, UID fObject) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  if (!object || !Is(object, "owned")) return kFailure;
  ChangeStep step(fDoc, "Unregister object");
  d->WillChange(d->NodeOf(kDocumentRootUID));
  d->WillChange(mxmlGetParent(object));
  mxmlElementDeleteAttr(object, "at");
  // The hierarchy mark goes along with the index. If it stayed on the element, a later Register
  // would put the object straight back into the hierarchy without a call to SetInHierarchy.
  mxmlElementDeleteAttr(object, "hierarchy");
  Move(object, d->NodeOf(kDocumentRootUID), "object");
  return kSuccess;
}

// An owned entry is a direct child of its story, so the parent's UID is the answer. An
// unregistered or unknown object gives kInvalidUID.
UID StoryObjectUtils::StoryOf(IDataBase* fDoc, UID fObject) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  return Is(object, "owned") ? d->UIDOf(mxmlGetParent(object)) : kInvalidUID;
}

// Returns -1 for an object that is not registered, which NextInHierarchy uses as its test.
int32_t StoryObjectUtils::IndexOf(IDataBase* fDoc, UID fObject) {
  mxml_node_t* object = ObjectNode(DocOf(fDoc), fObject);
  return Is(object, "owned") ? At(object) : -1;
}

namespace {

// The entry's index and object when it is an object of the class in [fStart, fEnd), else
// kInvalidUID for the object.
std::pair<int32_t, UID> EntryIn(IDataBase* fDoc, LayoutDoc* fLayout, mxml_node_t* fOwned, ClassID fClass, int32_t fStart, int32_t fEnd) {
  UID uid = fLayout->UIDOf(fOwned);
  int32_t at = At(fOwned);
  // The range and UID tests come first, so GetClass is asked only for entries that could still
  // match. fEnd itself is outside the range.
  return {at, at >= fStart && at < fEnd && uid != kInvalidUID && fDoc->GetClass(uid) == fClass ? uid : kInvalidUID};
}

// A story's entries and threads mostly stand in order already.
template <class T>
void SortUnlessSorted(std::vector<T>& fItems) {
  if (!std::is_sorted(fItems.begin(), fItems.end())) std::sort(fItems.begin(), fItems.end());
}

// Calls fUse with each text part of the element (its own text, not its inner elements').
template <class F>
void ForEachText(mxml_node_t* fElement, F fUse) {
  for (mxml_node_t* t = mxmlGetFirstChild(fElement); t; t = mxmlGetNextSibling(t))
    if (const char* text = mxmlGetType(t) == MXML_OPAQUE ? mxmlGetOpaque(t) : nullptr) fUse(text, strlen(text));
}

// A story's entries of a class in a range, by index, and its threads of a key, by dictionary.
struct Strands {
  // Both lists are sorted by their first member: the entries so that results come out in text
  // order, the threads so that ThreadsOfEntries can search them by UID.
  std::vector<std::pair<int32_t, UID>> mEntries;
  std::vector<std::pair<UID, mxml_node_t*>> mThreads;  // texts are read only for the entries found
};

// Gathers entries and threads in a single walk over the story's children, where separate queries
// would walk them once each. The key is turned into decimal text once and compared as text, so no
// thread's key needs to be parsed.
Strands ReadStrands(IDataBase* fDoc, LayoutDoc* fLayout, mxml_node_t* fStory, ClassID fClass, int32_t fStart, int32_t fEnd, int32_t fKey) {
  Strands out;
  std::string key = std::to_string(fKey);
  for (mxml_node_t* c = mxmlGetFirstChild(fStory); c; c = mxmlGetNextSibling(c)) {
    const char* name = mxmlGetType(c) == MXML_ELEMENT ? mxmlGetElement(c) : "";
    if (strcmp(name, "owned") == 0) {
      if (auto entry = EntryIn(fDoc, fLayout, c, fClass, fStart, fEnd); entry.second != kInvalidUID) out.mEntries.push_back(entry);
    } else if (strcmp(name, "thread") == 0) {
      const char* threadKey = mxmlElementGetAttr(c, "key");
      if (threadKey && strcmp(threadKey, key.c_str()) == 0) out.mThreads.push_back({AttrUID(c, "dict"), c});
    }
  }
  SortUnlessSorted(out.mEntries);
  SortUnlessSorted(out.mThreads);
  return out;
}

// The thread of each entry that has one, by index, and the UTF-8 bytes of their texts.
std::vector<std::pair<int32_t, mxml_node_t*>> ThreadsOfEntries(const Strands& fStrands, size_t* fBytes) {
  std::vector<std::pair<int32_t, mxml_node_t*>> out;
  out.reserve(fStrands.mEntries.size());
  const auto& threads = fStrands.mThreads;
  auto thread = threads.begin();
  for (const auto& entry : fStrands.mEntries) {
    // Threads mostly stand in their objects' order: the one after the last found comes first.
    if (thread == threads.end() || thread->first != entry.second)
      thread = std::lower_bound(threads.begin(), threads.end(), entry.second, [](const auto& t, UID u) { return t.first < u; });
    if (thread == threads.end() || thread->first != entry.second) continue;
    out.push_back({entry.first, thread->second});
    ForEachText(thread->second, [&](const char*, size_t fLength) { *fBytes += fLength; });
    ++thread;
  }
  return out;
}

}  // namespace

// Returns index and UID pairs sorted by index and then by UID, so several objects at one index
// come in a fixed order.
std::vector<std::pair<int32_t, UID>> StoryObjectUtils::ItemsIn(IDataBase* fDoc, UID fStory, ClassID fClass, int32_t fStart, int32_t fEnd) {
  std::vector<std::pair<int32_t, UID>> out;
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = StoryNode(d, fStory);
  if (!story) return out;
  for (mxml_node_t* o : Elements(story, "owned"))
    if (auto entry = EntryIn(fDoc, d, o, fClass, fStart, fEnd); entry.second != kInvalidUID) out.push_back(entry);
  std::sort(out.begin(), out.end());
  return out;
}

// Puts the texts end to end in one string and gives each item its index, offset and length. Texts
// "ab" and "cde" give offset 0 with length 2 and offset 2 with length 3. The closing \r that
// ReadStory adds to a thread is not included. An object with an empty thread still gets an item,
// of length 0. The output is cleared first, so a missing story leaves it empty.
void StoryObjectUtils::ItemThreadTexts(IDataBase* fDoc, UID fStory, ClassID fClass, int32_t fStart, int32_t fEnd, int32_t fKey,
                                       ThreadTexts& fOut) {
  fOut.mItems.clear();
  fOut.mText.clear();
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = StoryNode(d, fStory);
  if (!story) return;
  size_t bytes = 0;
  std::vector<std::pair<int32_t, mxml_node_t*>> found = ThreadsOfEntries(ReadStrands(fDoc, d, story, fClass, fStart, fEnd, fKey), &bytes);
  fOut.mItems.reserve(found.size());
  fOut.mText.reserve(bytes);  // UTF-8 bytes are never fewer than the characters they make
  for (const auto& f : found) {
    size_t at = fOut.mText.size();
    ForEachText(f.second, [&](const char* fText, size_t fLength) { AppendFromUTF8(fOut.mText, fText, fLength); });
    fOut.mItems.push_back({f.first, at, fOut.mText.size() - at});
  }
}

// Asks for the one-index range from fIndex. If several objects of the class share the index, the
// smallest UID wins through the sort in ItemsIn.
UID StoryObjectUtils::ItemAt(IDataBase* fDoc, UID fStory, ClassID fClass, int32_t fIndex) {
  std::vector<std::pair<int32_t, UID>> found = ItemsIn(fDoc, fStory, fClass, fIndex, fIndex + 1);
  return found.empty() ? kInvalidUID : found.front().second;
}

namespace {

// The story's thread of the dictionary and key: its place among the story's threads, or -1.
int32_t ThreadOf(const StoryText& fText, UID fDict, int32_t fKey) {
  for (size_t i = 0; i < fText.mThreads.size(); ++i)
    if (fText.mThreads[i].mDict == std::to_string(fDict) && fText.mThreads[i].mKey == std::to_string(fKey)) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// Adds a thread only where one starts or at the very end of the story. With primary text of length
// 3 and one thread of length 4 after it, positions 3 and 7 are accepted. A second thread with the
// same dictionary and key is refused, and so is text containing \r, since the thread's own closing
// \r is added here.
ErrorCode StoryObjectUtils::InsertThread(IDataBase* fDoc, UID fStory, int32_t fAt, UID fDict, int32_t fKey, const PMString& fText) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = StoryNode(d, fStory);
  if (!story) return kFailure;
  StoryText t = ReadStory(story);
  auto next = std::find_if(t.mThreads.begin(), t.mThreads.end(), [&](const StoryThread& th) { return th.mStart >= fAt; });
  bool atBoundary = next != t.mThreads.end() ? next->mStart == fAt : fAt == static_cast<int32_t>(t.mText.size());
  if (!atBoundary || ThreadOf(t, fDict, fKey) >= 0 || fText.Text().find(L'\r') != std::wstring::npos) return kFailure;
  ChangeStep step(fDoc, "Insert Thread");
  d->WillChange(story);
  std::wstring text = fText.Text() + L"\r";
  int32_t length = static_cast<int32_t>(text.size());
  // Rebase runs before the new thread joins the list, or it would move that one as well. The true
  // marks a new thread, so a thread now starting at fAt moves along instead of growing. Rebase
  // changes the threads in place, which keeps the iterator next valid for the insert.
  Rebase(*d, story, &t, {fAt, 0, length, true});
  t.mThreads.insert(next, StoryThread{std::to_string(fDict), std::to_string(fKey), fAt, length});
  t.mText.insert(static_cast<size_t>(fAt), text);
  WriteStory(story, t);
  return step.End();
}

ErrorCode StoryObjectUtils::DeleteThread(IDataBase* fDoc, UID fStory, UID fDict, int32_t fKey) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = StoryNode(d, fStory);
  StoryText t = story ? ReadStory(story) : StoryText();
  int32_t which = story ? ThreadOf(t, fDict, fKey) : -1;
  if (which < 0) return kFailure;
  ChangeStep step(fDoc, "Delete Thread");
  d->WillChange(story);
  StoryThread gone = t.mThreads[static_cast<size_t>(which)];
  t.mText.erase(static_cast<size_t>(gone.mStart), static_cast<size_t>(gone.mLength));
  // The thread leaves the list before Rebase, which would otherwise shrink it to length 0, and
  // WriteStory needs a length of at least 1. Rebase also deletes the owned entries whose index lay
  // inside the removed text.
  t.mThreads.erase(t.mThreads.begin() + which);
  Rebase(*d, story, &t, {gone.mStart, gone.mLength, 0});
  WriteStory(story, t);
  return step.End();
}

// The span includes the thread's closing \r, so an empty thread has span 1. Either output pointer
// may be null.
bool StoryObjectUtils::GetThreadRange(IDataBase* fDoc, UID fStory, UID fDict, int32_t fKey, int32_t* fStart, int32_t* fSpan) {
  mxml_node_t* story = StoryNode(DocOf(fDoc), fStory);
  if (!story) return false;
  StoryText t = ReadStory(story);
  int32_t which = ThreadOf(t, fDict, fKey);
  if (which < 0) return false;
  if (fStart) *fStart = t.mThreads[static_cast<size_t>(which)].mStart;
  if (fSpan) *fSpan = t.mThreads[static_cast<size_t>(which)].mLength;
  return true;
}

ErrorCode StoryObjectUtils::SetInHierarchy(IDataBase* fDoc, UID fObject, bool fIn) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* object = ObjectNode(d, fObject);
  if (!Is(object, "owned")) return kFailure;
  // Asking for the state the object already has succeeds without opening a change step.
  if (InHierarchy(fDoc, fObject) == fIn) return kSuccess;
  ChangeStep step(fDoc, fIn ? "Add Thread Dictionary" : "Remove Thread Dictionary");
  d->WillChange(mxmlGetParent(object));
  if (fIn) mxmlElementSetAttr(object, "hierarchy", "1");
  else mxmlElementDeleteAttr(object, "hierarchy");
  return kSuccess;
}

bool StoryObjectUtils::InHierarchy(IDataBase* fDoc, UID fObject) {
  mxml_node_t* object = ObjectNode(DocOf(fDoc), fObject);
  return Is(object, "owned") && AttrText(object, "hierarchy") == "1";
}

// Finds the marked object, other than fObject, with the lowest index not below its own. From index
// 5, with marked objects at 4, 9, 7 and 12, the result is the one at 7. The scan covers the whole
// story because the elements need not stand in index order.
UID StoryObjectUtils::NextInHierarchy(IDataBase* fDoc, UID fStory, UID fObject) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = StoryNode(d, fStory);
  int32_t at = IndexOf(fDoc, fObject);
  if (!story || at < 0) return kInvalidUID;
  UID next = kInvalidUID;
  int32_t nextAt = 0;
  for (mxml_node_t* o : Elements(story, "owned")) {
    UID uid = d->UIDOf(o);
    if (uid == fObject || AttrText(o, "hierarchy") != "1" || At(o) < at || (next != kInvalidUID && At(o) >= nextAt)) continue;
    next = uid;
    nextAt = At(o);
  }
  return next;
}

// Draws in two passes: the objects on the line first add their adornments to the run, then these
// are sorted and drawn.
void TextUtils::DrawAdornments(IDataBase* fDoc, UID fStory, const WaxLine& fLine, IGraphicsPort& fPort) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = StoryNode(d, fStory);
  if (!story) return;
  // One run a line; its segment is the line's em.
  WaxRun run;
  run.mDoc = fDoc;
  run.mStory = fStory;
  run.mStart = fLine.mStart;
  run.mSpan = fLine.mEnd - fLine.mStart;
  run.mTop = fLine.mTop;
  run.mBottom = fLine.mTop + textmetrics::kPointSize;
  // Offsets in the line count from the start of the whole story text, so the text is cut from the
  // full string that ReadStory builds.
  run.mText = ReadStory(story).mText.substr(static_cast<size_t>(run.mStart), static_cast<size_t>(run.mSpan));
  for (mxml_node_t* o : Elements(story, "owned")) {
    UID uid = d->UIDOf(o);
    if (At(o) < fLine.mStart || At(o) >= fLine.mEnd || uid == kInvalidUID) continue;
    InterfacePtr<IOwnedItem> item(static_cast<IOwnedItem*>(fDoc->Instantiate(uid, hosttextiid::kOwnedItem)));
    if (item) item->AddAdornments(run);
  }
  // The sort is stable, so adornments of equal rank are drawn in the order in which the objects
  // added them.
  std::stable_sort(run.mAdornments.begin(), run.mAdornments.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& a : run.mAdornments) {
    InterfacePtr<ITextAdornment> adornment(static_cast<ITextAdornment*>(CreateObject(a.first, hosttextiid::kTextAdornment)));
    if (adornment) adornment->Draw(fPort, fLine, run);
  }
}
