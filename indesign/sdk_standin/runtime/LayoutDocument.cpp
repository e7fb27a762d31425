// Open documents: loading a file into bosses, the document list and the front document,
// saving, undo steps and command sequences.
#include "LayoutDocument.h"

#include <algorithm>
#include <cstring>

#include "DocumentSignals.h"
#include "HostState.h"
#include "Journal.h"
#include "sdk/Commands.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/Swatches.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"

namespace rt {

namespace {

// In the order of opening; Close relies on it when it picks the next front document.
std::vector<LayoutDoc*>& Docs() {
  static std::vector<LayoutDoc*> docs;
  return docs;
}
LayoutDoc* gFront = nullptr;
// The document whose command sequence is open, null between sequences. While it is set, nested
// sequences count on this document, whichever one they name.
LayoutDoc* gSequenceDoc = nullptr;

// The boss class for an element, kInvalidClass for one the object model does not name. A spread's
// class depends on its parent, so the node must already hang in its tree.
ClassID ClassOfElement(mxml_node_t* fNode) {
  const char* name = mxmlGetElement(fNode);
  if (strcmp(name, "layout-document") == 0) return hostlayoutclass::kDocument;
  if (strcmp(name, "layer") == 0) return hostlayoutclass::kLayer;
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
  if (strcmp(name, "workspace") == 0) return hostswatchclass::kDocumentWorkspace;
  if (strcmp(name, "swatch") == 0) return SwatchClassOf(AttrText(fNode, "kind"));
  return kInvalidClass;
}

bool IsElement(mxml_node_t* fNode) { return fNode && mxmlGetType(fNode) == MXML_ELEMENT; }

}  // namespace

LayoutDoc::LayoutDoc() : mDataBase(DataBase::Create()) {
  // Handles count up from 1 and are not given out again: after documents 1 and 2, closing 2 and
  // opening another gives 3.
  static int32_t next = 1;
  mHandle = next++;
}

LayoutDoc::~LayoutDoc() { DataBase::Destroy(mDataBase); }

bool LayoutDoc::Load(const std::wstring& fPath, std::string& fError) {
  if (!mFile.Read(fPath, fError)) return false;
  mPath = fPath;
  Adopt(mxmlFindElement(mFile.Tree(), mFile.Tree(), "layout-document", nullptr, nullptr, MXML_DESCEND));
  return true;
}

bool LayoutDoc::LoadText(const std::string& fText, std::string& fError) {
  if (!mFile.ReadText(fText, L".", fError)) return false;
  Adopt(mxmlFindElement(mFile.Tree(), mFile.Tree(), "layout-document", nullptr, nullptr, MXML_DESCEND));
  return true;
}

// An element without a class or a UID gets no boss, but its inner elements are still visited, so
// containers such as "layers" are passed through. Both maps are filled together, and only when the
// database made the boss.
void LayoutDoc::Build(mxml_node_t* fNode) {
  ClassID cls = ClassOfElement(fNode);
  if (cls != kInvalidClass) {
    UID uid = strcmp(mxmlGetElement(fNode), "layout-document") == 0 ? kDocumentRootUID : AttrUID(fNode, "uid");
    if (uid != kInvalidUID && mDataBase->MakeAt(uid, cls)) {
      mNodes[uid] = fNode;
      mUIDs[fNode] = uid;
    }
  }
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (IsElement(c)) Build(c);
}

void LayoutDoc::Adopt(mxml_node_t* fNode) {
  if (fNode) Build(fNode);
}

// Inner elements go first, and the walk comes before the lookup, so bosses below an element that
// has none itself are dropped too. The nodes must still exist here: call this before freeing them.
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

// A new document starts with next-uid 5, so the first call answers 5 and writes 6. The counter is
// an attribute of the root, and steps save only inner XML, so undo does not turn it back and a UID
// is not handed out twice.
UID LayoutDoc::NextUID() {
  mxml_node_t* root = NodeOf(kDocumentRootUID);
  UID next = AttrUID(root, "next-uid");
  mxmlElementSetAttr(root, "next-uid", std::to_string(next + 1).c_str());
  return next;
}

// Call it before the change and inside an open step; what is saved outside one is thrown away by
// the next outermost BeginStep. Only the first call per element counts, as it alone holds the
// state before the step.
void LayoutDoc::WillChange(mxml_node_t* fElement) {
  mDataBase->SetModified(true);
  UID uid = UIDOf(fElement);
  for (const auto& saved : mRunning.mElements)
    if (saved.first == uid) return;
  mRunning.mElements.push_back({uid, InnerXML(fElement)});
}

void LayoutDoc::BeginStep(const PMString& fName) {
  // Only the outermost begin starts a step and names it; nested ones just add to the depth.
  if (mSequenceDepth++ == 0) mRunning = UndoStep{fName, {}};
}

namespace {
void PutBack(LayoutDoc& fDoc, const UndoStep& fStep) {
  // Last saved goes back first. Say a frame was saved and changed, then its spread was saved with
  // the changed frame in it: the spread is put back first, then the frame, found anew by its UID,
  // gets its older content. The other order would leave the changed frame.
  for (auto it = fStep.mElements.rbegin(); it != fStep.mElements.rend(); ++it) {
    mxml_node_t* element = fDoc.NodeOf(it->first);
    if (!element) continue;
    // The bosses go before ClearInner, because the maps are keyed by the nodes it removes. The
    // elements loaded afterwards are new nodes with the old UIDs, so node pointers into this
    // element do not outlive a rollback or undo, while UIDs do.
    for (mxml_node_t* c = mxmlGetFirstChild(element); c; c = mxmlGetNextSibling(c))
      if (IsElement(c)) fDoc.Forget(c);
    ClearInner(element);
    mxmlLoadString(element, it->second.c_str(), MXML_OPAQUE_CALLBACK);
    for (mxml_node_t* c = mxmlGetFirstChild(element); c; c = mxmlGetNextSibling(c))
      if (IsElement(c)) fDoc.Adopt(c);
  }
}
}  // namespace

namespace {
// Keeps only the elements the step really changed (a move by nothing changes none); false when none is left.
bool DropUnchanged(const LayoutDoc& fDoc, UndoStep& fStep) {
  auto& e = fStep.mElements;
  e.erase(std::remove_if(e.begin(), e.end(), [&](const std::pair<UID, std::string>& fSaved) {
            mxml_node_t* now = fDoc.NodeOf(fSaved.first);
            // An element that is gone has certainly changed, so its saved form stays in the step.
            return now && InnerXML(now) == fSaved.second;
          }),
          e.end());
  return !e.empty();
}
}  // namespace

void LayoutDoc::EndStep(bool fKeep) {
  // With depth 2 the first end only lowers it to 1; the second reaches 0 and settles the step. So
  // only the outermost fKeep decides, and an end without a begin does nothing.
  if (mSequenceDepth == 0 || --mSequenceDepth > 0) return;
  if (!fKeep) {
    PutBack(*this, mRunning);
    Journal::Line("rolled back \"" + mRunning.mName.GetUTF8() + "\"");
  } else if (DropUnchanged(*this, mRunning)) {
    mUndo.push_back(mRunning);
    Journal::Line("undo step \"" + mRunning.mName.GetUTF8() + "\"");
  }
  mRunning = UndoStep();
}

// Undo records nothing itself, so there is no redo. The document counts as modified afterwards,
// even when this brings back the state last saved.
bool LayoutDoc::UndoLast() {
  if (mUndo.empty()) return false;
  PutBack(*this, mUndo.back());
  Journal::Line("undo \"" + mUndo.back().mName.GetUTF8() + "\"");
  mUndo.pop_back();
  mDataBase->SetModified(true);
  return true;
}

ChangeStep::ChangeStep(IDataBase* fDoc, const char* fName) {
  // Only a step that opens at depth 0 clears an old error. Inside a running step an earlier
  // failure has to stay, or the outermost end would keep a half-done change.
  if (DocOf(fDoc) && DocOf(fDoc)->mSequenceDepth == 0) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  CmdUtils::BeginCommandSequence(fDoc, PMString(fName));
}

// The global error code at this moment decides between keeping and rolling back, so a failing
// change must set it before its ChangeStep leaves scope.
ChangeStep::~ChangeStep() { CmdUtils::EndCommandSequence(); }

// Finds registered documents only; one still being loaded is not among them yet.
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
// The list owns the document from here on, until Close deletes it.
IDataBase* Register(LayoutDoc* fDoc) {
  Docs().push_back(fDoc);
  gFront = fDoc;
  return fDoc->mDataBase;
}
}  // namespace

IDataBase* DocumentUtils::Open(const std::wstring& fPath, std::string& fError) {
  EnsureSession();
  std::unique_ptr<LayoutDoc> doc(new LayoutDoc());
  if (!doc->Load(fPath, fError)) return nullptr;
  // Registered before the signal goes out, so its receivers can already find the document and see
  // it as the front one.
  IDataBase* opened = Register(doc.release());
  SendDocumentSignal(hostservice::kAfterOpenSignal, opened);
  return opened;
}

IDataBase* DocumentUtils::New(const DocumentSetup& fSetup) {
  EnsureSession();
  // The fixed UIDs 2 to 4 and next-uid 5 belong together: an element added here with a uid needs
  // next-uid raised past it.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"Untitled\" next-uid=\"5\">"
                     "<setup page-width=\"" + std::to_string(fSetup.mPageWidth) + "\" page-height=\"" +
                     std::to_string(fSetup.mPageHeight) +
                     "\"/><layers><layer uid=\"2\" name=\"Layer 1\"/></layers><spreads><spread uid=\"3\"><page uid=\"4\"/>"
                     "</spread></spreads></layout-document>";
  std::unique_ptr<LayoutDoc> doc(new LayoutDoc());
  std::string error;
  if (!doc->LoadText(text, error)) return nullptr;
  IDataBase* made = Register(doc.release());
  SendDocumentSignal(hostservice::kAfterNewSignal, made);
  return made;
}

bool DocumentUtils::Save(IDataBase* fDoc, const std::wstring& fPathOrEmpty, std::string& fError) {
  LayoutDoc* d = DocOf(fDoc);
  std::wstring path = fPathOrEmpty.empty() && d ? d->mPath : fPathOrEmpty;
  if (!d || path.empty()) {
    fError = d ? "the document has no file yet" : "no such document";
    return false;
  }
  // A new document has an empty path, so its first save counts as a save under a new name.
  bool saveAs = path != d->mPath;
  // Sent before the comparison and the write, so that changes made by its receivers reach the file
  // as well.
  if (saveAs) SendDocumentSignal(hostservice::kBeforeSaveAsSignal, fDoc);
  // A document with nothing to change keeps its file's bytes (quotes, entities, line ends).
  bool unchanged = d->mFile.SavesUnchanged(path);
  // A failed write leaves here, with the document's path and modified mark as they were.
  if (!unchanged && !d->mFile.Write(path, fError)) return false;
  if (!unchanged) d->mFile.KeepSavedForm(path);
  d->mPath = path;
  d->mDataBase->SetModified(false);
  Journal::Line((unchanged ? "unchanged " : "saved ") + PMString(path).GetUTF8());
  SendDocumentSignal(saveAs ? hostservice::kAfterSaveAsSignal : hostservice::kAfterSaveSignal, fDoc);
  return true;
}

void DocumentUtils::Close(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return;
  // Sent while the document is still registered and whole. Closing neither saves nor asks; unsaved
  // changes go with the document.
  SendDocumentSignal(hostservice::kBeforeCloseSignal, fDoc);
  Docs().erase(std::find(Docs().begin(), Docs().end(), d));
  // The most recently opened of the remaining documents comes to the front.
  if (gFront == d) gFront = Docs().empty() ? nullptr : Docs().back();
  // Without this, a later EndCommandSequence would reach into the deleted document.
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

int32_t DocumentUtils::HandleOf(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  return d ? d->mHandle : -1;
}

IDataBase* DocumentUtils::FromHandle(int32_t fHandle) {
  for (LayoutDoc* d : Docs())
    if (d->mHandle == fHandle) return d->mDataBase;
  return nullptr;
}

const LhdDocument* DocumentUtils::FileOf(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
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

void CmdUtils::BeginCommandSequence(IDataBase* fDoc, const PMString& fName) {
  // A running sequence wins over fDoc, so a command without a document still joins it. With
  // neither, no sequence opens, and the matching end finds none to close.
  LayoutDoc* d = gSequenceDoc ? gSequenceDoc : DocOf(fDoc);
  if (!d) return;
  gSequenceDoc = d;
  d->BeginStep(fName);
}

void CmdUtils::EndCommandSequence() {
  LayoutDoc* d = gSequenceDoc;
  if (!d) return;
  d->EndStep(ErrorUtils::PMGetGlobalErrorCode() == kSuccess);
  if (d->mSequenceDepth == 0) gSequenceDoc = nullptr;
}
