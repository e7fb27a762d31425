// Object libraries: <layout-library format name next-id> files of <asset id name> elements,
// each holding one scrap (the form the program's copies take between documents). A library is
// read whole and checked before it opens: its own elements here, each asset's items, stories,
// layers and styles by the document rules (an asset is checked as the document it would make).
#include "sdk/library/Library.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "doc/DocumentText.h"
#include "core/FileReplace.h"
#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutChanges.h"
#include "layout/LayoutCopy.h"
#include "layout/LayoutItems.h"
#include "text/TextStory.h"
#include "UXmlTextCheck.h"
#include "core/XmlLoad.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/layout/Pages.h"

namespace rt {
namespace {

// Serialises a node in the XML form the documents use. Both CheckScrap and Library::Store go
// through it, so a scrap is checked in the form it is written in.
std::string SaveElement(mxml_node_t* fNode) { return SaveXmlForm(fNode); }

// Walks fTree and everything below it, staying inside that subtree, and keeps the largest uid
// found. The result is 0 when no element carries one, and a uid that does not start with a number
// counts as 0.
unsigned long long HighestUID(mxml_node_t* fTree) {
  unsigned long long high = 0;
  for (mxml_node_t* n = fTree; n; n = mxmlWalkNext(n, fTree, MXML_DESCEND))
    if (mxmlGetType(n) == MXML_ELEMENT && mxmlElementGetAttr(n, "uid"))
      high = std::max(high, strtoull(mxmlElementGetAttr(n, "uid"), nullptr, 10));
  return high;
}

// The asset's scrap as the document it would make, read by the document rules.
bool CheckScrap(mxml_node_t* fScrap, std::string& fError) {
  // The wrapper needs uids of its own that cannot clash with the scrap's, so they are taken just
  // above its highest: with 40 as the highest, the spread gets 41, the page 42 and next-uid
  // becomes 43.
  unsigned long long high = HighestUID(fScrap);
  // Kept apart because they land in different places: the lists stand beside the setup, while the
  // frames and groups go inside the spread. The scrap's own order of lists and items therefore
  // does not matter.
  std::string lists, items;
  for (mxml_node_t* c = mxmlGetFirstChild(fScrap); c; c = mxmlGetNextSibling(c)) {
    if (mxmlGetType(c) != MXML_ELEMENT) continue;
    if (Is(c, "layers") || Is(c, "styles") || Is(c, "stories")) lists += SaveElement(c);
    else if (Is(c, "frame") || Is(c, "group")) items += SaveElement(c);
    else return (fError = std::string("<") + mxmlGetElement(c) + "> cannot stand in an asset", false);
  }
  // Layers, styles and stories alone do not make an asset; at least one frame or group must be
  // there to place.
  if (items.empty()) return (fError = "it holds no page item", false);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" next-uid=\"" + std::to_string(high + 3) +
                     "\"><setup page-width=\"1\" page-height=\"1\"/>" + lists + "<spreads><spread uid=\"" + std::to_string(high + 1) +
                     "\"><page uid=\"" + std::to_string(high + 2) + "\"/>" + items + "</spread></spreads></layout-document>";
  // The document lives only for this check. What comes out is the verdict and, on failure, the
  // reader's reason in fError.
  LhdDocument check;
  return check.ReadText(text, std::wstring(), fError);
}

// The page corner a scrap's items were copied from, when given: two finite reals. Placing an
// asset moves its items by it, and a document holding a nan or infinite position cannot be saved.
bool OriginFits(mxml_node_t* fScrap) {
  // A scrap without the attribute passes. "12.5 40" passes too: the first number stops at the
  // space and the second at the end of the text. "12.5" fails for want of the space, and "12.5 "
  // because no second number is read.
  const char* text = mxmlElementGetAttr(fScrap, "origin");
  if (!text) return true;
  char* end = nullptr;
  double x = strtod(text, &end);
  if (end == text || *end != ' ') return false;
  const char* second = end + 1;
  double y = strtod(second, &end);
  // strtod also accepts "nan" and "inf", and turns "1e999" into infinity, so the syntax alone is
  // not enough and both values are tested for being finite.
  return end != second && *end == 0 && std::isfinite(x) && std::isfinite(y);
}

// The suffix of the file a library's store writes first.
const wchar_t kSaving[] = L".saving";

// Asset ids and next-id stay below this.
const long kIdLimit = 0x7FFFFFFF;

// Gives 0 for anything that is not a plain number from 1 below kIdLimit, so callers can use 0 as
// "none". The first character must be a digit, which rules out signs and leading blanks, and the
// number must reach the end of the text: "12" gives 12, "12x" gives 0. An overflowing number is
// clamped by strtol to at least kIdLimit and so is refused as well.
int32_t PositiveNumber(mxml_node_t* fNode, const char* fName) {
  const char* text = mxmlElementGetAttr(fNode, fName);
  char* end = nullptr;
  long value = text && *text >= '0' && *text <= '9' ? strtol(text, &end, 10) : 0;
  return end && *end == '\0' && value > 0 && value < kIdLimit ? static_cast<int32_t>(value) : 0;
}

void JournalRefused(const std::wstring& fPath, const std::string& fWhy) {
  Journal::Line("library-refused \"" + PMString(fPath).GetUTF8() + "\" " + fWhy);
}


// Declared ahead because ReadsBack, defined before it, calls it.
mxml_node_t* ReadLibrary(const std::string& fText, std::string& fError);

// The test Store hands to ReplaceFileChecked. It runs the new bytes through the same reader as
// Open, so what is stored can be opened again; the tree is dropped at once and fWhy holds the
// reason for a refusal.
bool ReadsBack(const std::string& fBytes, std::string& fWhy) {
  mxml_node_t* tree = ReadLibrary(fBytes, fWhy);
  if (tree) mxmlDelete(tree);
  return tree != nullptr;
}

// The <layout-library> element: the tree itself, or below the XML declaration.
mxml_node_t* LibraryRoot(mxml_node_t* fTree) {
  return Is(fTree, "layout-library") ? fTree : mxmlFindElement(fTree, fTree, "layout-library", nullptr, nullptr, MXML_DESCEND);
}

// A view of one <asset> element in the library's tree. It owns nothing and caches nothing: each
// call reads the element, so the element must outlive it.
class Asset : public ILibraryAsset {
public:
  explicit Asset(mxml_node_t* fNode) : mNode(fNode) {}
  int32_t GetID() override { return PositiveNumber(mNode, "id"); }
  PMString GetName() override { return PMString(FromUTF8(AttrText(mNode, "name"))); }
  // Changes the tree alone. The file takes the new name with the library's next successful Store,
  // whether called directly or through Add or Remove.
  void SetName(const PMString& fName) override { mxmlElementSetAttr(mNode, "name", ToDocumentText(fName.Text()).c_str()); }
  int32_t ItemCount() override {
    int32_t n = 0;
    // Counts direct children only, so a group of five frames is one item.
    for (mxml_node_t* c = mxmlGetFirstChild(Scrap()); c; c = mxmlGetNextSibling(c)) n += Is(c, "frame") || Is(c, "group");
    return n;
  }
  mxml_node_t* Scrap() const { return Child(mNode, "scrap"); }
  mxml_node_t* mNode;
};

// An open library: the parsed tree, which it owns, and one Asset per <asset> element pointing into
// that tree. It is its own asset collection, so the pointer from GetAssets lives exactly as long
// as the library.
class Library : public ILibrary, public IAssetCollection {
public:
  // Takes over fTree, which ReadLibrary has already checked; nothing is checked again here.
  Library(mxml_node_t* fTree, const std::wstring& fPath, int32_t fUID) : mTree(fTree), mPath(fPath), mUID(fUID) {
    for (mxml_node_t* a : Elements(Root(), "asset")) mAssets.push_back(std::make_unique<Asset>(a));
  }
  // The Asset objects are destroyed after this body has run, when their nodes are gone. That works
  // because an Asset does not touch its node on destruction.
  ~Library() override { mxmlDelete(mTree); }
  int32_t GetUID() override { return mUID; }
  PMString GetName() override {
    std::string name = AttrText(Root(), "name");
    if (!name.empty()) return PMString(FromUTF8(name));
    // Without a name of its own the library goes by its file name: "C:\Shared\Logos.xml" gives
    // "Logos.xml". A path without a slash is used whole.
    size_t slash = mPath.find_last_of(L"\\/");
    return PMString(mPath.substr(slash == std::wstring::npos ? 0 : slash + 1));
  }
  std::wstring GetPath() override { return mPath; }
  IAssetCollection* GetAssets() override { return this; }

  int32_t Count() override { return static_cast<int32_t>(mAssets.size()); }
  ILibraryAsset* At(int32_t fIndex) override {
    return fIndex >= 0 && fIndex < Count() ? mAssets[static_cast<size_t>(fIndex)].get() : nullptr;
  }
  // Ids do not repeat within a library, because ReadLibrary refuses duplicates and Add draws from
  // next-id, so the first match is the only one.
  ILibraryAsset* Find(int32_t fID) override {
    for (auto& a : mAssets)
      if (a->GetID() == fID) return a.get();
    return nullptr;
  }
  // The new file replaces the old one only once it reads back as a library.
  ErrorCode Store() override {
    // The whole tree is written each time, with every change made to it since the last store. On
    // failure the tree keeps those changes; Add and Remove undo their own.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + SaveElement(Root()) + "\n", error;
    if (!ReplaceFileChecked(mPath, kSaving, text, ReadsBack, error)) {
      JournalRefused(mPath, error);
      return kFailure;
    }
    Journal::Line("library-stored \"" + PMString(mPath).GetUTF8() + "\" " + std::to_string(Count()) + " assets");
    return kSuccess;
  }
  ErrorCode Remove(int32_t fID) override {
    for (size_t i = 0; i < mAssets.size(); ++i) {
      if (mAssets[i]->GetID() != fID) continue;
      mxml_node_t* node = mAssets[i]->mNode;
      mxml_node_t* next = mxmlGetNextSibling(node);
      // Detached but not freed: Store then writes the tree without the asset, while the node is
      // still there should the store fail.
      mxmlRemove(node);
      if (Store() != kSuccess) {
        mxmlAdd(Root(), MXML_ADD_BEFORE, next ? next : MXML_ADD_TO_PARENT, node);
        return kFailure;
      }
      // The file no longer holds the asset, so node and object can go; pointers to it from At or
      // Find are dead from here, and later assets move down one index. next-id stays as it is, so
      // the id is not given out again.
      mxmlDelete(node);
      mAssets.erase(mAssets.begin() + static_cast<std::ptrdiff_t>(i));
      return kSuccess;
    }
    return kFailure;
  }
  // A new asset holding the scrap (taken over); kFailure, and nothing kept, when unwritable.
  ErrorCode Add(mxml_node_t* fScrap, int32_t& fID) {
    // The new asset takes the current next-id. The largest value the reader accepts is 2147483646;
    // the last id that can be given is 2147483645, since next-id must then still be stored as one
    // more.
    fID = PositiveNumber(Root(), "next-id");
    // The last id would need a next-id the reader refuses: no file is written that cannot open.
    if (fID + 1L >= kIdLimit) {
      // The scrap belongs to this method from the call on, so it is freed on the refusing path
      // too.
      mxmlDelete(fScrap);
      JournalRefused(mPath, "no asset id is left");
      return kFailure;
    }
    mxml_node_t* asset = mxmlNewElement(Root(), "asset");
    mxmlElementSetAttr(asset, "id", std::to_string(fID).c_str());
    mxmlElementSetAttr(asset, "name", "");
    mxmlAdd(asset, MXML_ADD_AFTER, MXML_ADD_TO_PARENT, fScrap);
    // Must be raised before the store: the reader wants each id below next-id, so asset 7 written
    // with next-id still 7 would fail ReadsBack.
    mxmlElementSetAttr(Root(), "next-id", std::to_string(fID + 1).c_str());
    mAssets.push_back(std::make_unique<Asset>(asset));
    if (Store() == kSuccess) return kSuccess;
    // Undoes the steps above. Deleting the asset element frees the scrap below it, so the caller
    // has nothing left to release.
    mAssets.pop_back();
    mxmlDelete(asset);
    mxmlElementSetAttr(Root(), "next-id", std::to_string(fID).c_str());
    return kFailure;
  }
  mxml_node_t* Root() const { return LibraryRoot(mTree); }

private:
  mxml_node_t* mTree;
  std::wstring mPath;
  int32_t mUID;
  std::vector<std::unique_ptr<Asset>> mAssets;
};

// The open libraries, which this list owns, in the order they were opened.
std::vector<std::unique_ptr<Library>>& Libraries() {
  static std::vector<std::unique_ptr<Library>> all;
  return all;
}

// Turns a caller's pointer into the Library behind it by comparing addresses with the open ones.
// The pointer itself is not followed, so one to a library already closed gives null unless the
// address is in use again.
Library* Own(ILibrary* fLibrary) {
  for (auto& l : Libraries())
    if (l.get() == fLibrary) return l.get();
  return nullptr;
}

// The library's tree, or null with the error.
mxml_node_t* ReadLibrary(const std::string& fText, std::string& fError) {
  // A zero byte is looked for first because c_str() would end there, and the check of the text
  // would not see what follows.
  if (fText.find('\0') != std::string::npos || !ZFK_XmlTextIsSafe(fText.c_str())) return (fError = "not a text file", nullptr);
  std::string complaint;  // a file the parser complains about is only "not a library" here
  mxml_node_t* tree = LoadXMLString(fText, complaint);
  mxml_node_t* root = tree ? LibraryRoot(tree) : nullptr;
  std::string why;
  // The tests run from the root inwards and the first to fail gives the reason; the asset loop
  // does not start once a reason is set.
  if (!root) why = "not a library";
  else if (AttrText(root, "format") != "1") why = "format " + AttrText(root, "format") + " is not known";
  else if (!PositiveNumber(root, "next-id")) why = "next-id is not a number above 0";
  std::vector<int32_t> ids;
  for (mxml_node_t* c = root && why.empty() ? mxmlGetFirstChild(root) : nullptr; c && why.empty(); c = mxmlGetNextSibling(c)) {
    if (mxmlGetType(c) != MXML_ELEMENT) continue;
    // 0 stands for a missing or malformed id. Ids must lie below next-id so that the next Add
    // cannot repeat one: with next-id 5, the ids 1 to 4 may occur.
    int32_t id = PositiveNumber(c, "id");
    std::string inner;
    if (!Is(c, "asset")) why = std::string("<") + mxmlGetElement(c) + "> cannot stand in a library";
    else if (!id || id >= PositiveNumber(root, "next-id")) why = "an asset's id is not a number from 1 below next-id";
    else if (std::find(ids.begin(), ids.end(), id) != ids.end()) why = "asset " + std::to_string(id) + " is there twice";
    else if (!mxmlElementGetAttr(c, "name")) why = "asset " + std::to_string(id) + " has no name";
    else if (!Child(c, "scrap") || !CheckScrap(Child(c, "scrap"), inner)) why = "asset " + std::to_string(id) + ": " + (inner.empty() ? "no items" : inner);
    else if (!OriginFits(Child(c, "scrap"))) why = "asset " + std::to_string(id) + ": bad value of origin of <scrap>";
    ids.push_back(id);
  }
  if (why.empty()) return tree;
  // A refused tree is freed here. On success it passes to the caller, which must delete it or hand
  // it to a Library.
  if (tree) mxmlDelete(tree);
  fError = why;
  return nullptr;
}

}  // namespace
}  // namespace rt

using namespace rt;

int32_t LibraryUtils::GetOpenFileType(const std::wstring& fPath) {
  bool found = false;
  std::string text = ReadWholeFile(fPath, &found);
  if (!found) return kOpenTypeUnknown;
  // Judges by the first tag that is neither a declaration nor a comment, without parsing. A file
  // reported as a library can therefore still be refused by Open.
  size_t at = text.find('<');
  while (at != std::string::npos && (text.compare(at, 2, "<?") == 0 || text.compare(at, 4, "<!--") == 0)) at = text.find('<', at + 1);
  if (at == std::string::npos) return kOpenTypeUnknown;
  if (text.compare(at, 15, "<layout-library") == 0) return kOpenTypeLibrary;
  return text.compare(at, 16, "<layout-document") == 0 ? kOpenTypeDocument : kOpenTypeUnknown;
}

int32_t LibraryUtils::Count() { return static_cast<int32_t>(Libraries().size()); }

ILibrary* LibraryUtils::At(int32_t fIndex) { return fIndex >= 0 && fIndex < Count() ? Libraries()[static_cast<size_t>(fIndex)].get() : nullptr; }

ILibrary* LibraryUtils::Open(const std::wstring& fPath, std::string& fError) {
  wchar_t full[MAX_PATH * 4] = {};
  DWORD n = GetFullPathNameW(fPath.c_str(), MAX_PATH * 4, full, nullptr);
  // The full path makes a relative and an absolute name of one file compare equal below. When it
  // cannot be had, or does not fit the buffer, the path is used as given.
  std::wstring path = n > 0 && n < MAX_PATH * 4 ? full : fPath;
  // A file already open gives the library already there. Two trees over one file would overwrite
  // each other's changes at each store.
  for (auto& l : Libraries())
    if (_wcsicmp(l->GetPath().c_str(), path.c_str()) == 0) return l.get();
  bool found = false;
  std::string text = ReadWholeFile(path, &found);
  if (!found) return (fError = "the file cannot be read", nullptr);
  mxml_node_t* tree = ReadLibrary(text, fError);
  if (!tree) return nullptr;
  // What a store stopped by a kill left beside the file goes once the file itself reads: it
  // never replaced the file, and the next store writes it anew.
  RemoveLeftBeside(path, kSaving);
  // Counted up only when a library really opens and not lowered by Close, so a UID is not used
  // twice in a run.
  static int32_t next = 1;
  Libraries().push_back(std::make_unique<Library>(tree, path, next++));
  Journal::Line("library-open \"" + PMString(path).GetUTF8() + "\" " + std::to_string(Libraries().back()->Count()) + " assets");
  return Libraries().back().get();
}

// Frees the library with its tree and assets, without storing: a name set since the last store is
// lost. A pointer that is not in the list is ignored.
void LibraryUtils::Close(ILibrary* fLibrary) {
  auto& all = Libraries();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->get() == fLibrary) {
      all.erase(it);
      return;
    }
}

ErrorCode LibraryUtils::AddItemsAsAsset(ILibrary* fLibrary, const UIDList& fItems, K2Vector<int32_t>& fIDs) {
  Library* library = Own(fLibrary);
  LayoutDoc* d = DocOf(fItems.mDataBase);
  std::vector<mxml_node_t*> items;
  for (UID uid : fItems.mUIDs) {
    mxml_node_t* n = d ? d->NodeOf(uid) : nullptr;
    if (!IsSpreadItem(n)) return kFailure;
    items.push_back(n);
  }
  int32_t id = 0;
  // The order of the tests matters. The scrap is made only when there is a library to take it and
  // there are items to copy, and Add then owns it whether it succeeds or not.
  if (!library || items.empty() || library->Add(MakeScrap(d, items), id) != kSuccess) return kFailure;
  fIDs.push_back(id);
  return kSuccess;
}

ErrorCode LibraryUtils::PlaceAssets(ILibrary* fLibrary, const K2Vector<int32_t>& fIDs, IDataBase* fDoc, UIDList& fPlaced) {
  Library* library = Own(fLibrary);
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* page = d ? d->NodeOf(PageUtils::CurrentPage(fDoc)) : nullptr;
  std::vector<Asset*> assets;
  for (int32_t id : fIDs) {
    // All ids are resolved before the document is touched, so one unknown id places nothing.
    Asset* a = library ? static_cast<Asset*>(library->Find(id)) : nullptr;
    if (!a) return kFailure;
    assets.push_back(a);
  }
  if (assets.empty() || !Is(page, "page") || !FirstUnlockedLayer(d)) return kFailure;
  // fPlaced is replaced only after the checks have passed; on failure the caller's list is as it
  // was.
  fPlaced = UIDList(fDoc);
  ChangeStep step(fDoc, "Place asset");
  // Assets go onto the spread of the current page in the order of fIDs, and an id listed twice is
  // placed twice. The UIDs of the new items are gathered across all of them.
  for (Asset* a : assets)
    for (UID uid : PasteScrap(d, a->Scrap(), mxmlGetParent(page), BoundsOf(page, d->NodeOf(kDocumentRootUID)))) fPlaced.mUIDs.push_back(uid);
  return kSuccess;
}
