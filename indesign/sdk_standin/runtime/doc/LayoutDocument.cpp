// Open documents: loading a file into bosses, the document list and the front document,
// saving, undo steps and command sequences.
#include "doc/LayoutDocument.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "doc/DocumentSignals.h"
#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "core/XmlElements.h"
#include "core/XmlLoad.h"
#include "sdk/Commands.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/Swatches.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/table/Table.h"
#include "sdk/text/Text.h"

namespace rt {

namespace {

// Open documents in the order they were registered. The list holds the owning pointers: Register
// appends, Close erases and deletes. DocOf searches it, so a document not yet registered cannot be
// found by its database.
std::vector<LayoutDoc*>& Docs() {
  static std::vector<LayoutDoc*> docs;
  return docs;
}
// The document Front answers: the last one registered or set by SetFront, null when none is open.
LayoutDoc* gFront = nullptr;
// The document whose command sequence is running, null outside one. Nested sequences join it, and
// EndCommandSequence clears it when the outermost one ends.
LayoutDoc* gSequenceDoc = nullptr;

// Chooses the boss class by element name. Class attributes are read as hexadecimal, so "0x1a02"
// gives 6658. Containers such as layers or spreads fall through to kInvalidClass: Build makes no
// boss for them but still visits their children.
ClassID ClassOfElement(mxml_node_t* fNode) {
  const char* name = mxmlGetElement(fNode);
  // A plug-in's object: its class is the plug-in's (an unknown class keeps the element, unmade).
  if (strcmp(name, "object") == 0) return ClassID(static_cast<uint32_t>(strtoul(AttrText(fNode, "class").c_str(), nullptr, 16)));
  if (strcmp(name, "layout-document") == 0) return hostlayoutclass::kDocument;
  if (strcmp(name, "layer") == 0) return hostlayoutclass::kLayer;
  // Master and ordinary spreads share one element name; only the parent tells them apart.
  if (strcmp(name, "spread") == 0) {
    mxml_node_t* parent = mxmlGetParent(fNode);
    return strcmp(mxmlGetElement(parent), "masters") == 0 ? hostlayoutclass::kMasterSpread : hostlayoutclass::kSpread;
  }
  if (strcmp(name, "page") == 0) return hostlayoutclass::kPage;
  if (strcmp(name, "frame") == 0) return hostlayoutclass::kFrame;
  if (strcmp(name, "group") == 0) return hostlayoutclass::kGroup;
  if (strcmp(name, "text") == 0) return hostlayoutclass::kTextContent;
  if (strcmp(name, "image") == 0) return ImageUtils::ClassOfFormat(AttrText(fNode, "format"));
  if (strcmp(name, "link") == 0) return hostlayoutclass::kLink;
  if (strcmp(name, "story") == 0) return hosttextclass::kStory;
  if (strcmp(name, "table") == 0) return hosttableclass::kTable;
  if (strcmp(name, "cell") == 0) return hosttableclass::kCell;
  if (strcmp(name, "cell-style") == 0) return hosttableclass::kCellStyle;
  if (strcmp(name, "owned") == 0) return static_cast<ClassID>(strtoul(AttrText(fNode, "class").c_str(), nullptr, 16));
  if (strcmp(name, "workspace") == 0) return hostswatchclass::kDocumentWorkspace;
  if (strcmp(name, "swatch") == 0) return SwatchClassOf(AttrText(fNode, "kind"));
  return kInvalidClass;
}

bool IsElement(mxml_node_t* fNode) { return fNode && mxmlGetType(fNode) == MXML_ELEMENT; }

// The elements whose bosses keep plug-in data in <data> children.
bool CarriesData(mxml_node_t* fNode) {
  // The same names as the parents the file rules allow for <data>. Keep the two lists in step:
  // data written into an element the rules refuse would fail the check of the saved text.
  static const char* const kCarriers[] = {"layout-document", "spread", "page", "frame", "group", "object", "table", "cell", "owned"};
  for (const char* name : kCarriers)
    if (strcmp(mxmlGetElement(fNode), name) == 0) return true;
  return false;
}

// The element's <data> children as parts (only what the file rules let carry data has any).
BossParts DataOf(mxml_node_t* fElement) {
  BossParts parts;
  for (mxml_node_t* c = mxmlGetFirstChild(fElement); c; c = mxmlGetNextSibling(c))
    if (Is(c, "data")) ReadDataElement(c, parts);
  return parts;
}

// A save that did not end left its file beside the document (the suffix the document's saves
// write first). When the document itself does not read, that file may hold the last work: it is
// kept, and the error and the journal say where.
void SayKeptBeside(const std::wstring& fPath, std::string& fError) {
  std::wstring beside = fPath + L".saving";
  if (GetFileAttributesW(beside.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  std::string name = PMString(beside).GetUTF8();
  fError += "; the file of a save that did not end is kept beside it: " + name;
  Journal::Line("kept-left-beside " + name);
}

}  // namespace

LayoutDoc::LayoutDoc() : mDataBase(DataBase::Create()) {
  // Handles start at 1 and are not given out twice in a run, so the handle of a closed document
  // finds nothing in FromHandle.
  static int32_t next = 1;
  mHandle = next++;
  mDataBase->SetOwner(this);
}

LayoutDoc::~LayoutDoc() { DataBase::Destroy(mDataBase); }

bool LayoutDoc::Load(const std::wstring& fPath, std::string& fError) {
  if (!mFile.Read(fPath, fError)) {
    SayKeptBeside(fPath, fError);
    return false;
  }
  mPath = fPath;
  // A file without a page setup opens with the program's default page, and the journal says so.
  if (mFile.HasDefaultPage())
    Journal::Line("default-page " + PMString(fPath).GetUTF8() + " " + std::to_string(mFile.PageWidth()) + " x " +
                  std::to_string(mFile.PageHeight()));
  return LoadTree(fError);
}

bool LayoutDoc::LoadText(const std::string& fText, std::string& fError) {
  return mFile.ReadText(fText, L".", fError) && LoadTree(fError);
}

// Builds the bosses of the whole tree. Damaged plug-in data does not stop the walk: Build
// remembers the first complaint, and the load fails with it at the end.
bool LayoutDoc::LoadTree(std::string& fError) {
  mBuildError.clear();
  Adopt(mxmlFindElement(mFile.Tree(), mFile.Tree(), "layout-document", nullptr, nullptr, MXML_DESCEND));
  fError = mBuildError;
  return fError.empty();
}

// Makes the element's boss, then goes into its children, so a parent's boss exists before those
// inside it. Both maps are filled only when MakeAt succeeds; an element left out of them keeps its
// place in the tree and is saved with it.
void LayoutDoc::Build(mxml_node_t* fNode) {
  ClassID cls = ClassOfElement(fNode);
  if (cls != kInvalidClass) {
    UID uid = strcmp(mxmlGetElement(fNode), "layout-document") == 0 ? kDocumentRootUID : AttrUID(fNode, "uid");
    if (uid != kInvalidUID && mDataBase->MakeAt(uid, cls)) {
      mNodes[uid] = fNode;
      mUIDs[fNode] = uid;
      BossParts parts = DataOf(fNode);
      if (!parts.empty() && !mDataBase->RestoreBoss(uid, parts, true) && mBuildError.empty())
        mBuildError = std::string(mxmlGetElement(fNode)) + " " + std::to_string(uid) + ": its plug-in data is damaged";
    }
  }
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (IsElement(c)) Build(c);
}

void LayoutDoc::Adopt(mxml_node_t* fNode) {
  if (fNode) Build(fNode);
}

// Works from the innermost elements outwards. Call it before the nodes are deleted: the maps hold
// plain node pointers, and a later node at a reused address would otherwise be taken for the old
// element.
void LayoutDoc::Forget(mxml_node_t* fNode) {
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (IsElement(c)) Forget(c);
  auto it = mUIDs.find(fNode);
  if (it == mUIDs.end()) return;
  mDataBase->DeleteUID(it->second);
  mNodes.erase(it->second);
  mUIDs.erase(it);
}

mxml_node_t* LayoutDoc::NodeOf(UID fUID) const {
  auto it = mNodes.find(fUID);
  return it == mNodes.end() ? nullptr : it->second;
}

UID LayoutDoc::UIDOf(mxml_node_t* fNode) const {
  auto it = mUIDs.find(fNode);
  return it == mUIDs.end() ? kInvalidUID : it->second;
}

// With next-uid at 5 this returns 5 and leaves 6. Undo does not take the counter back, since the
// step waiting for redo still holds elements with those UIDs; only a rollback in EndStep resets
// it.
UID LayoutDoc::NextUID() {
  mxml_node_t* root = NodeOf(kDocumentRootUID);
  UID next = AttrUID(root, "next-uid");
  mxmlElementSetAttr(root, "next-uid", std::to_string(next + 1).c_str());
  return next;
}

// Walks up from the element itself. A change in a frame or group leaves the generation alone; a
// change to a spread, whose ancestors are neither, moves it on.
void LayoutDoc::ListsMayChange(mxml_node_t* fElement) {
  for (mxml_node_t* n = fElement; n; n = mxmlGetParent(n))
    if (Is(n, "frame") || Is(n, "group")) return;
  ++mGeneration;
}

// Call it before the change, as the text is taken here and only the first call in a step records
// it. The saved text covers the element's inside, so a change to its own attributes needs a call
// for its parent. The element must have a known UID, or PutBack cannot find it.
void LayoutDoc::WillChange(mxml_node_t* fElement) {
  ListsMayChange(fElement);
  mDataBase->SetModified(true);
  UID uid = UIDOf(fElement);
  if (mRunningElements.insert(uid).second) mRunning.mElements.push_back({uid, InnerXML(fElement)});
}

void LayoutDoc::TakeOut(mxml_node_t* fNode) {
  mxml_node_t* parent = mxmlGetParent(fNode);
  if (!fNode || !parent) return;
  // When an ancestor was already recorded by WillChange, its saved text contains this node, and
  // keeping the node too would put it back twice.
  bool keptAsText = mSequenceDepth == 0;
  for (mxml_node_t* n = parent; n && !keptAsText; n = mxmlGetParent(n)) keptAsText = mRunningElements.count(UIDOf(n)) > 0;
  ListsMayChange(parent);
  mDataBase->SetModified(true);
  Forget(fNode);
  if (keptAsText) {
    mxmlDelete(fNode);
    return;
  }
  KeptNode kept;
  kept.mParent = UIDOf(parent);
  // The place is counted before the node leaves the tree, with earlier takeouts already gone. From
  // A B C, taking B and then C records place 1 for both.
  for (mxml_node_t* c = mxmlGetFirstChild(parent); c != fNode; c = mxmlGetNextSibling(c)) ++kept.mIndex;
  mxmlRemove(fNode);
  kept.mNode.reset(fNode);
  mRunning.mKept.push_back(std::move(kept));
}

// After the step's elements were put back: its kept nodes go back in their places, last first,
// and its elements' text takes them in, so a later undo of the step needs nothing kept apart.
void LayoutDoc::PutBackKept(UndoStep& fStep) {
  if (fStep.mKept.empty()) return;
  // Last first undoes the shifting of places: with B and C both recorded at 1, C goes back to give
  // A C, then B before it to give A B C.
  for (auto it = fStep.mKept.rbegin(); it != fStep.mKept.rend(); ++it) {
    mxml_node_t* parent = NodeOf(it->mParent);
    if (!parent) continue;
    mxml_node_t* at = mxmlGetFirstChild(parent);
    for (int32_t i = 0; at && i < it->mIndex; ++i) at = mxmlGetNextSibling(at);
    mxml_node_t* node = it->mNode.release();
    // When the recorded place is past the last child, at is null and the node goes to the end of
    // the parent.
    mxmlAdd(parent, at ? MXML_ADD_BEFORE : MXML_ADD_AFTER, at, node);
    Adopt(node);
  }
  fStep.mKept.clear();
  for (auto& e : fStep.mElements)
    if (mxml_node_t* now = NodeOf(e.first)) e.second = InnerXML(now);
}

// Called through the database's owner link. The element still holds the parts of the last flush,
// so they can be kept as the state before the change. Only the first mark in a step records them:
// a flush during the step, as FileOf makes, may already have replaced them.
void LayoutDoc::BossDirtied(UID fUID) {
  mxml_node_t* node = NodeOf(fUID);
  if (!node || !CarriesData(node)) return;
  mDirty.insert(fUID);
  if (mSequenceDepth == 0 || !mRunningData.insert(fUID).second) return;
  mRunning.mData.push_back({fUID, DataOf(node)});
}

// With fExact the element keeps only the given parts; else parts of other implementations
// stay (those of a plug-in that is not loaded now are never lost).
void LayoutDoc::SetData(mxml_node_t* fElement, const BossParts& fParts, bool fExact) {
  // The nodes to drop are gathered first, because deleting one during the walk would lose its link
  // to the next sibling.
  std::vector<mxml_node_t*> old;
  for (mxml_node_t* c = mxmlGetFirstChild(fElement); c; c = mxmlGetNextSibling(c)) {
    if (!Is(c, "data")) continue;
    ImplementationID impl(static_cast<uint32_t>(strtoul(AttrText(c, "impl").c_str(), nullptr, 16)));
    if (fExact || std::any_of(fParts.begin(), fParts.end(), [&](const auto& p) { return p.first == impl; })) old.push_back(c);
  }
  // One part in place of one: its text is replaced (the common case of a changed record list).
  if (old.size() == 1 && fParts.size() == 1 && AttrText(old[0], "impl") == Hex(fParts[0].first.Get())) {
    ClearInner(old[0]);
    WriteDataText(old[0], fParts[0].second);
    return;
  }
  for (mxml_node_t* c : old) mxmlDelete(c);
  WriteDataElements(fElement, fParts);
}

// Brings the tree up to date with the bosses, which must happen before the tree is saved, compared
// or captured. Marked bosses whose element has gone are skipped.
void LayoutDoc::Flush() {
  for (UID uid : mDirty)
    if (mxml_node_t* node = NodeOf(uid)) SetData(node, mDataBase->SaveBoss(uid), false);
  mDirty.clear();
}

// Reads the element's data into its boss; an implementation without a saved stream reads an
// empty one, which leaves it empty.
void LayoutDoc::ReadData(UID fUID, mxml_node_t* fElement) {
  BossParts parts = DataOf(fElement);
  // Without the empty streams, a boss that first gained data in the step being taken back would
  // keep that data, since the restored element has no part to overwrite it.
  for (const auto& part : mDataBase->SaveBoss(fUID))
    if (std::none_of(parts.begin(), parts.end(), [&](const auto& p) { return p.first == part.first; }))
      parts.push_back({part.first, {}});
  if (!parts.empty()) mDataBase->RestoreBoss(fUID, parts);
}

// Only the outermost call starts a step, so its name is the one undo shows. A nested call just
// raises the depth, say from 1 to 2.
void LayoutDoc::BeginStep(const PMString& fName) {
  if (mSequenceDepth++ == 0) {
    mRunning = UndoStep{fName, {}, {}, {}, {}, {}, {}};
    mRunningData.clear();
    mRunningElements.clear();
    mStepStart = {AttrUID(NodeOf(kDocumentRootUID), "next-uid"), mDataBase->IsModified()};
  }
}

void LayoutDoc::PutBack(const std::vector<std::pair<UID, std::string>>& fElements,
                        const std::vector<std::pair<UID, BossParts>>& fData) {
  // Entries were recorded at different moments, so the newest goes back first. If a frame was
  // recorded, changed, and then its spread recorded, the spread's text holds the changed frame;
  // restoring the spread and then the frame ends at the original.
  for (auto it = fElements.rbegin(); it != fElements.rend(); ++it) {
    mxml_node_t* element = NodeOf(it->first);
    if (!element) continue;
    ListsMayChange(element);
    // The old inner elements must leave the maps before ClearInner deletes them. The reparsed ones
    // are adopted under the same UIDs, which is how later entries and other steps still find them.
    for (mxml_node_t* c = mxmlGetFirstChild(element); c; c = mxmlGetNextSibling(c))
      if (IsElement(c)) Forget(c);
    ClearInner(element);
    LoadXMLString(element, it->second);
    for (mxml_node_t* c = mxmlGetFirstChild(element); c; c = mxmlGetNextSibling(c))
      if (IsElement(c)) Adopt(c);
    // The element's own boss is not rebuilt, only those inside it, so its reparsed data must be
    // read into it here.
    if (CarriesData(element)) ReadData(it->first, element);
  }
  // Data goes back after the elements, because a restored text may contain parts flushed later in
  // the step. The exact form also removes parts that did not exist before.
  for (auto it = fData.rbegin(); it != fData.rend(); ++it)
    if (mxml_node_t* element = NodeOf(it->first)) {
      SetData(element, it->second, true);
      ReadData(it->first, element);
    }
}

// Records the present state of the step's elements and bosses for redo. Entries whose element is
// no longer in the tree are left out.
void LayoutDoc::Capture(const UndoStep& fStep, std::vector<std::pair<UID, std::string>>& fElements,
                        std::vector<std::pair<UID, BossParts>>& fData) {
  fElements.clear();
  fData.clear();
  for (const auto& e : fStep.mElements)
    if (mxml_node_t* now = NodeOf(e.first)) fElements.push_back({e.first, InnerXML(now)});
  for (const auto& d : fStep.mData)
    if (mxml_node_t* now = NodeOf(d.first)) fData.push_back({d.first, DataOf(now)});
}

namespace {
// Whether the element holds a node the step took out: changed, without reading its text.
bool LostKept(const LayoutDoc& fDoc, const UndoStep& fStep, mxml_node_t* fElement) {
  // The parent's text was recorded after the node was taken out, so comparing texts could call the
  // parent unchanged although it lost a child. The parent and its ancestors therefore count as
  // changed.
  for (const KeptNode& kept : fStep.mKept)
    for (mxml_node_t* n = fDoc.NodeOf(kept.mParent); n; n = mxmlGetParent(n))
      if (n == fElement) return true;
  return false;
}

// Keeps only what the step really changed (a move by nothing changes none); false when nothing is left.
bool DropUnchanged(const LayoutDoc& fDoc, UndoStep& fStep) {
  // An element moved by 5 and back by 5 has equal text and is dropped. One that is no longer in
  // the tree counts as changed and stays.
  auto& e = fStep.mElements;
  e.erase(std::remove_if(e.begin(), e.end(), [&](const std::pair<UID, std::string>& fSaved) {
            mxml_node_t* now = fDoc.NodeOf(fSaved.first);
            return now && !LostKept(fDoc, fStep, now) && InnerXML(now) == fSaved.second;
          }),
          e.end());
  auto& d = fStep.mData;
  d.erase(std::remove_if(d.begin(), d.end(), [&](const std::pair<UID, BossParts>& fSaved) {
            mxml_node_t* now = fDoc.NodeOf(fSaved.first);
            return now && DataOf(now) == fSaved.second;
          }),
          d.end());
  // Commands alone do not keep a step: with no element, data or taken-out node left, the step and
  // its commands are let go.
  return !e.empty() || !d.empty() || !fStep.mKept.empty();
}
}  // namespace

void LayoutDoc::EndStep(bool fKeep) {
  // Inner ends only lower the depth; the end of the outermost sequence decides for the whole step.
  // A call with nothing running does nothing.
  if (mSequenceDepth == 0 || --mSequenceDepth > 0) return;
  if (!fKeep) {
    // Elements first, then the taken-out nodes: their places were counted in the parents as those
    // texts describe them.
    PutBack(mRunning.mElements, mRunning.mData);
    PutBackKept(mRunning);
    // The document is as it was: no element holds the UIDs the step gave out, so the counter
    // goes back, and so does the changed mark.
    mxmlElementSetAttr(NodeOf(kDocumentRootUID), "next-uid", std::to_string(mStepStart.mNextUID).c_str());
    mDataBase->SetModified(mStepStart.mModified);
    Journal::Line("rolled back \"" + mRunning.mName.GetUTF8() + "\"");
  } else {
    // DropUnchanged compares data in the tree, so boss changes must be written there first, or a
    // step that changed only plug-in data would look empty.
    Flush();
    if (DropUnchanged(*this, mRunning)) {
      // A new step makes the undone ones unreachable, so redo is cleared. A step that changed
      // nothing leaves the redo list as it was.
      mUndo.push_back(std::move(mRunning));
      mRedo.clear();
      Journal::Line("undo step \"" + mUndo.back().mName.GetUTF8() + "\"");
    }
  }
  mRunning = UndoStep();
  mRunningData.clear();
  mRunningElements.clear();
}

// Refused while a sequence runs, since the running step's records describe the tree as it stands
// now.
bool LayoutDoc::UndoLast() {
  if (mUndo.empty() || mSequenceDepth > 0) return false;
  Flush();
  UndoStep step = std::move(mUndo.back());
  mUndo.pop_back();
  // Must come before anything is put back, as this is the state RedoLast restores.
  Capture(step, step.mElementsAfter, step.mDataAfter);
  // Hooks run in reverse order of processing and before the tree goes back, so the first one
  // called sees the document as the step left it.
  for (auto it = step.mCommands.rbegin(); it != step.mCommands.rend(); ++it) (*it)->Undo();
  PutBack(step.mElements, step.mData);
  PutBackKept(step);
  Journal::Line("undo \"" + step.mName.GetUTF8() + "\"");
  mRedo.push_back(std::move(step));
  mDataBase->SetModified(true);
  return true;
}

bool LayoutDoc::RedoLast() {
  if (mRedo.empty() || mSequenceDepth > 0) return false;
  Flush();
  UndoStep step = std::move(mRedo.back());
  mRedo.pop_back();
  // The tree comes first and the hooks after, the mirror of UndoLast. The step's kept nodes were
  // folded into its texts by the undo, so texts and data are enough here, and the step can be
  // undone again as it is.
  PutBack(step.mElementsAfter, step.mDataAfter);
  for (const auto& command : step.mCommands) command->Redo();
  Journal::Line("redo \"" + step.mName.GetUTF8() + "\"");
  mUndo.push_back(std::move(step));
  mDataBase->SetModified(true);
  return true;
}

void KeepInRunningSequence(ICommand* fCommand) {
  if (gSequenceDoc) gSequenceDoc->KeepCommand(fCommand);
}

int32_t KeptCommandCount() {
  // A set, so a command held more than once counts once.
  std::set<const ICommand*> kept;
  for (LayoutDoc* d : Docs())
    for (const std::vector<UndoStep>* steps : {&d->mUndo, &d->mRedo})
      for (const UndoStep& step : *steps)
        for (const auto& command : step.mCommands) kept.insert(command.get());
  return static_cast<int32_t>(kept.size());
}

void LayoutDoc::KeepCommand(ICommand* fCommand) {
  if (mSequenceDepth == 0 || !fCommand) return;
  // The step owns one reference, given back by the deleter when the step is dropped from the undo
  // or redo list or rolled back. Moving the step between the lists adds none.
  fCommand->AddRef();
  mRunning.mCommands.emplace_back(fCommand, [](ICommand* fHeld) { fHeld->Release(); });
}

// The step starts without an error, so that its end tells its own outcome; a step inside a
// sequence that went through gives the sequence's error back as it was.
ChangeStep::ChangeStep(IDataBase* fDoc, const char* fName)
    : mBefore(ErrorUtils::PMGetGlobalErrorCode()), mNested(!DocOf(fDoc) || DocOf(fDoc)->mSequenceDepth > 0) {
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  CmdUtils::BeginCommandSequence(fDoc, PMString(fName));
}

// Ends a step left open by an early return; after an explicit End this does nothing.
ChangeStep::~ChangeStep() { (void)End(); }

ErrorCode ChangeStep::End() {
  if (!mOpen) return mCode;
  mOpen = false;
  // The code is read before the sequence ends, because it is the step's own outcome and what
  // follows may replace it.
  mCode = ErrorUtils::PMGetGlobalErrorCode();
  CmdUtils::EndCommandSequence();
  // If the outer sequence had already failed, success here must not hide that: the earlier error
  // is set again and the outermost end still rolls back. A failure of this step stays set and has
  // the same effect.
  if (mCode == kSuccess && mNested) ErrorUtils::PMSetGlobalErrorCode(mBefore);
  return mCode;
}

// Compares the pointer without reading through it; a database that belongs to no registered
// document gives null.
LayoutDoc* DocOf(const IDataBase* fDataBase) {
  for (LayoutDoc* d : Docs())
    if (d->mDataBase == fDataBase) return d;
  return nullptr;
}

mxml_node_t* NodeOf(const IDataBase* fDataBase, UID fUID) {
  LayoutDoc* d = DocOf(fDataBase);
  return d ? d->NodeOf(fUID) : nullptr;
}

}  // namespace rt

using namespace rt;

namespace {
// Takes over the document, which lives until Close deletes it, and makes it the front one.
IDataBase* Register(LayoutDoc* fDoc) {
  Docs().push_back(fDoc);
  gFront = fDoc;
  return fDoc->mDataBase;
}
}  // namespace

IDataBase* DocumentUtils::Open(const std::wstring& fPath, std::string& fError) {
  EnsureSession();
  // Until Register runs, DocOf does not know this document, so an implementation asking for its
  // Node or Doc while Load builds the bosses gets null. A failed load frees the document here.
  std::unique_ptr<LayoutDoc> doc(new LayoutDoc());
  if (!doc->Load(fPath, fError)) return nullptr;
  IDataBase* opened = Register(doc.release());
  // Sent after registration, so that receivers can look the document up.
  SendDocumentSignal(hostservice::kAfterOpenSignal, opened);
  return opened;
}

IDataBase* DocumentUtils::New(const DocumentSetup& fSetup) {
  EnsureSession();
  // An arrangement of 1 is left out of the text.
  std::string arrangement = fSetup.mPageArrangement == 1 ? "" : " page-arrangement=\"" + std::to_string(fSetup.mPageArrangement) + "\"";
  // The layer, spread and page take UIDs 2, 3 and 4, so next-uid must be 5: the check refuses a
  // counter not above them. The text passes the same rules as a file, so a page width or height of
  // 0 makes New return null.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"Untitled\" next-uid=\"5\">"
                     "<setup page-width=\"" + std::to_string(fSetup.mPageWidth) + "\" page-height=\"" +
                     std::to_string(fSetup.mPageHeight) + "\"" + arrangement + "/><layers><layer uid=\"2\" name=\"Layer 1\"/></layers><spreads><spread uid=\"3\"><page uid=\"4\"/>"
                     "</spread></spreads></layout-document>";
  std::unique_ptr<LayoutDoc> doc(new LayoutDoc());
  std::string error;
  if (!doc->LoadText(text, error)) return nullptr;
  IDataBase* made = Register(doc.release());
  SendDocumentSignal(hostservice::kAfterNewSignal, made);
  return made;
}

bool DocumentUtils::Save(IDataBase* fDoc, const std::wstring& fPathOrEmpty, std::string& fError, bool* fWritten) {
  LayoutDoc* d = DocOf(fDoc);
  // An empty path means the document's own file. A document made by New has none until its first
  // save, so it needs a path here.
  std::wstring path = fPathOrEmpty.empty() && d ? d->mPath : fPathOrEmpty;
  if (!d || path.empty()) {
    fError = d ? "the document has no file yet" : "no such document";
    return false;
  }
  bool saveAs = path != d->mPath;
  // Sent before the flush, so plug-in data changed by a receiver still reaches the file.
  if (saveAs) SendDocumentSignal(hostservice::kBeforeSaveAsSignal, fDoc);
  d->Flush();
  // A document with nothing to change keeps its file's bytes (quotes, entities, line ends).
  bool written = false;
  // On failure the document keeps its old path and changed mark, and no after-save signal is sent.
  if (!d->mFile.Save(path, written, fError)) return false;
  d->mPath = path;
  d->mDataBase->SetModified(false);
  Journal::Line((written ? "saved " : "unchanged ") + PMString(path).GetUTF8());
  if (fWritten) *fWritten = written;
  // Sent even when the file already held these bytes and nothing was written; fWritten tells the
  // two apart.
  SendDocumentSignal(saveAs ? hostservice::kAfterSaveAsSignal : hostservice::kAfterSaveSignal, fDoc);
  return true;
}

bool DocumentUtils::OpenLayoutWindow(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return false;
  // The shell is told once per document; later calls only answer true.
  if (!d->mHasWindow) {
    d->mHasWindow = true;
    Journal::Line("layout-window " + std::to_string(d->mHandle));
    if (State().mShell) State().mShell->ShowDocument(fDoc);
  }
  return true;
}

bool DocumentUtils::HasLayoutWindow(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d && d->mHasWindow;
}

std::wstring DocumentUtils::PathOf(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d ? d->mPath : std::wstring();
}

// Does not look at a running sequence itself; CanClose answers that beforehand.
void DocumentUtils::Close(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return;
  // The signal and the shell call come while the document is still registered, so receivers can
  // use its database for the last time.
  SendDocumentSignal(hostservice::kBeforeCloseSignal, fDoc);
  if (d->mHasWindow && State().mShell) State().mShell->DocumentClosing(fDoc);
  Docs().erase(std::find(Docs().begin(), Docs().end(), d));
  // The front passes to the latest registered of the rest: with A, B and C open and C in front,
  // closing C brings B forward.
  if (gFront == d) gFront = Docs().empty() ? nullptr : Docs().back();
  // Otherwise a later EndCommandSequence would reach the deleted document; with null it does
  // nothing.
  if (gSequenceDoc == d) gSequenceDoc = nullptr;
  delete d;
}

std::vector<IDataBase*> DocumentUtils::OpenDocuments() {
  std::vector<IDataBase*> out;
  for (LayoutDoc* d : Docs()) out.push_back(d->mDataBase);
  return out;
}

IDataBase* DocumentUtils::Front() { return gFront ? gFront->mDataBase : nullptr; }

void DocumentUtils::SetFront(IDataBase* fDoc) {
  if (LayoutDoc* d = DocOf(fDoc)) gFront = d;
}

bool DocumentUtils::IsOpen(IDataBase* fDoc) { return DocOf(fDoc) != nullptr; }

bool DocumentUtils::CanClose(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d && d->mSequenceDepth == 0;
}

int32_t DocumentUtils::HandleOf(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d ? d->mHandle : -1;
}

IDataBase* DocumentUtils::FromHandle(int32_t fHandle) {
  for (LayoutDoc* d : Docs())
    if (d->mHandle == fHandle) return d->mDataBase;
  return nullptr;
}

// Flushes first, so the file's tree includes data still held by bosses. The pointer is good until
// the document closes.
const LhdDocument* DocumentUtils::FileOf(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  if (d) d->Flush();
  return d ? &d->mFile : nullptr;
}

int32_t DocumentUtils::UndoCount(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d ? static_cast<int32_t>(d->mUndo.size()) : 0;
}

PMString DocumentUtils::LastUndoName(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d && !d->mUndo.empty() ? d->mUndo.back().mName : PMString();
}

bool DocumentUtils::Undo(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d && d->UndoLast();
}

int32_t DocumentUtils::RedoCount(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d ? static_cast<int32_t>(d->mRedo.size()) : 0;
}

bool DocumentUtils::Redo(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d && d->RedoLast();
}

void CmdUtils::BeginCommandSequence(IDataBase* fDoc, const PMString& fName) {
  // A running sequence wins over fDoc: a nested call naming another document still counts on the
  // running one, so begins and ends pair up.
  LayoutDoc* d = gSequenceDoc ? gSequenceDoc : DocOf(fDoc);
  if (!d) return;
  gSequenceDoc = d;
  d->BeginStep(fName);
}

void CmdUtils::EndCommandSequence() {
  LayoutDoc* d = gSequenceDoc;
  if (!d) return;
  // The global error code at the outermost end decides between keeping the step and rolling it
  // back; at inner ends the value passed has no effect.
  d->EndStep(ErrorUtils::PMGetGlobalErrorCode() == kSuccess);
  if (d->mSequenceDepth == 0) gSequenceDoc = nullptr;
}
