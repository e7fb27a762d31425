// The implementations of the document's bosses: each reads (and the link utilities change)
// the element of the file's tree that its boss stands for.
#include "layout/LayoutItems.h"

#include <cstdlib>

#include "core/Base64.h"
#include "core/XmlElements.h"
#include "doc/DocumentText.h"
#include "doc/LayoutDocument.h"
#include "graphics/PictureCodecs.h"
#include "layout/ContentPlacement.h"
#include "text/TextStory.h"
#include "core/ObjectModel.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/text/Text.h"

namespace rt {

namespace {

// The name is kept in the tree as document text, so it is decoded before it is handed out; only an
// empty name becomes "Untitled".
class DocumentImpl : public NodeImpl<IDocument> {
public:
  using NodeImpl::NodeImpl;
  PMString GetName() override {
    std::string name = AttrText(Node(), "name");
    return name.empty() ? PMString("Untitled") : PMString(FromDocumentText(name));
  }
  std::wstring GetPath() override { return Doc() ? Doc()->mPath : std::wstring(); }
  bool IsModified() override { return GetDataBase()->IsModified(); }
};

// One UID list over elements the document finds. The UIDs are found once per state of the
// document, so a walk over the list by index is linear; while a step runs they are found anew
// on every call (the tree may change between two calls of the step).
template <class I, std::vector<mxml_node_t*> (*Find)(mxml_node_t* fRoot)>
class ListImpl : public NodeImpl<I> {
public:
  using NodeImpl<I>::NodeImpl;
  int32_t Count() override { return static_cast<int32_t>(Listed().size()); }
  // A negative or too large index gives kInvalidUID; the sign is checked first because the later
  // cast to size_t would turn -1 into a huge index.
  UID At(int32_t fIndex) override {
    const std::vector<UID>& all = Listed();
    return fIndex >= 0 && fIndex < static_cast<int32_t>(all.size()) ? all[static_cast<size_t>(fIndex)] : kInvalidUID;
  }

private:
  // Returns the object's own vector, which the next call may clear and fill again, so a reference
  // must not be held across calls. The kept UIDs serve again only if they were found outside a
  // step, no step runs now, and the document's generation is still the one they were found at.
  const std::vector<UID>& Listed() {
    LayoutDoc* d = this->Doc();
    bool settled = d && d->mSequenceDepth == 0;
    if (mFound && settled && mFoundAt == d->Generation()) return mUIDs;
    mUIDs.clear();
    for (mxml_node_t* n : Find(this->Root())) mUIDs.push_back(this->UIDOf(n));
    // UIDs found during a step are marked as not kept, so the first call after the step searches
    // again even if the generation number is the same.
    mFound = settled;
    mFoundAt = d ? d->Generation() : 0;
    return mUIDs;
  }
  std::vector<UID> mUIDs;
  bool mFound = false;
  uint64_t mFoundAt = 0;
};

std::vector<mxml_node_t*> FindSpreads(mxml_node_t* fRoot) { return Elements(Child(fRoot, "spreads"), "spread"); }
// Masters are "spread" elements as well; only the list they lie in tells them from ordinary
// spreads.
std::vector<mxml_node_t*> FindMasters(mxml_node_t* fRoot) { return Elements(Child(fRoot, "masters"), "spread"); }
std::vector<mxml_node_t*> FindLayers(mxml_node_t* fRoot) { return Elements(Child(fRoot, "layers"), "layer"); }
// Pages come spread by spread, in tree order within each. Master pages are left out because only
// the "spreads" list is walked.
std::vector<mxml_node_t*> FindPages(mxml_node_t* fRoot) {
  std::vector<mxml_node_t*> out;
  for (mxml_node_t* s : FindSpreads(fRoot))
    for (mxml_node_t* p : Elements(s, "page")) out.push_back(p);
  return out;
}

// The finder is a template argument, so each list is a class of its own, which lets it be
// registered under its own implementation ID.
typedef ListImpl<IUIDListData, FindSpreads> SpreadListImpl;
typedef ListImpl<IUIDListData, FindMasters> MasterListImpl;
typedef ListImpl<IUIDListData, FindPages> PageListImpl;

class LayerListImpl : public ListImpl<ILayerList, FindLayers> {
public:
  using ListImpl::ListImpl;
  // Searches the tree rather than the kept UIDs, since it needs the names. Stored names are
  // decoded before the comparison, and of two layers with the same name the first in the list
  // wins.
  UID FindByName(const PMString& fName) override {
    for (mxml_node_t* l : FindLayers(Root()))
      if (FromDocumentText(AttrText(l, "name")) == fName.Text()) return UIDOf(l);
    return kInvalidUID;
  }
};

// Page size stands once in the document's setup, so all pages are equally large; BoundsOf relies
// on this to place pages by index alone.
double PageWidth(mxml_node_t* fRoot) { return AttrNumber(Child(fRoot, "setup"), "page-width"); }
double PageHeight(mxml_node_t* fRoot) { return AttrNumber(Child(fRoot, "setup"), "page-height"); }

class SpreadImpl : public NodeImpl<ISpread> {
public:
  using NodeImpl::NodeImpl;
  int32_t PageCount() override { return static_cast<int32_t>(Elements(Node(), "page").size()); }
  UID PageAt(int32_t fIndex) override {
    std::vector<mxml_node_t*> pages = Elements(Node(), "page");
    return fIndex >= 0 && fIndex < static_cast<int32_t>(pages.size()) ? UIDOf(pages[static_cast<size_t>(fIndex)]) : kInvalidUID;
  }
  // Only direct children are listed: a group counts as one item and its members are not given. The
  // order is that of the tree, which is back to front.
  K2Vector<UID> Items() override {
    K2Vector<UID> out;
    for (mxml_node_t* c = mxmlGetFirstChild(Node()); c; c = mxmlGetNextSibling(c))
      if (Is(c, "frame") || Is(c, "group")) out.push_back(UIDOf(c));
    return out;
  }
  PMString Prefix() override { return PMString(FromDocumentText(AttrText(Node(), "prefix"))); }
  PMString Name() override { return PMString(AttrText(Node(), "name").c_str()); }
};

class PageImpl : public NodeImpl<IPage> {
public:
  using NodeImpl::NodeImpl;
  UID GetMasterSpread() override { return AttrUID(Node(), "master"); }
  UID GetSpread() override { return UIDOf(mxmlGetParent(Node())); }
  // Counts page elements only, so frames lying between them in the tree do not shift the index:
  // for the children page, frame, page the second page has index 1.
  int32_t IndexInSpread() override {
    std::vector<mxml_node_t*> pages = Elements(mxmlGetParent(Node()), "page");
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == Node()) return static_cast<int32_t>(i);
    return -1;
  }
};

class DocumentLayerImpl : public NodeImpl<IDocumentLayer> {
public:
  using NodeImpl::NodeImpl;
  PMString GetName() override { return PMString(FromDocumentText(AttrText(Node(), "name"))); }
  // The two flags have opposite defaults: a layer is hidden only by "0" and locked only by "1", so
  // any other value means visible and unlocked.
  bool16 IsVisible() override { return AttrText(Node(), "visible") != "0"; }
  bool16 IsLocked() override { return AttrText(Node(), "locked") == "1"; }
  bool16 IsContentLayer() override { return 1; }
};

class SpreadLayerImpl : public NodeImpl<ISpreadLayer> {
public:
  using NodeImpl::NodeImpl;
  // Asks the same boss for its document layer interface. This works because the layer class is
  // registered with both interfaces; without that pair the name would be empty.
  PMString GetLayerName() override {
    InterfacePtr<IDocumentLayer> layer(this, hostlayoutiid::kDocumentLayer);
    return layer ? layer->GetName() : PMString();
  }
};

}  // namespace

// The elements that are page items or their contents.
bool IsItem(mxml_node_t* fNode) { return Is(fNode, "frame") || Is(fNode, "group") || Is(fNode, "image") || Is(fNode, "text"); }

// The search starts at the node itself, so a spread gives itself, and null gives null. An item
// anchored in text has no spread above it and also gives null, which is how IsSpreadItem and
// GetPageOfItem tell anchored items apart.
mxml_node_t* SpreadOf(mxml_node_t* fNode) {
  mxml_node_t* n = fNode;
  while (n && !Is(n, "spread")) n = mxmlGetParent(n);
  return n;
}

namespace {

class HierarchyImpl : public NodeImpl<IHierarchy> {
public:
  using NodeImpl::NodeImpl;
  UID GetParentUID() override { return UIDOf(mxmlGetParent(Node())); }
  int32_t GetChildCount() override { return static_cast<int32_t>(Children().size()); }
  UID GetChildUID(int32_t fIndex) override {
    std::vector<mxml_node_t*> c = Children();
    return fIndex >= 0 && fIndex < static_cast<int32_t>(c.size()) ? UIDOf(c[static_cast<size_t>(fIndex)]) : kInvalidUID;
  }
  // The nearest "layer" attribute on the way up wins. An image or text without one takes its
  // frame's layer, and a group member's own layer goes before the group's.
  UID GetSpreadLayerUID() override {
    for (mxml_node_t* n = Node(); n && !Is(n, "spread"); n = mxmlGetParent(n))
      if (mxmlElementGetAttr(n, "layer")) return AttrUID(n, "layer");
    return kInvalidUID;
  }
  UID GetSpreadUID() override { return UIDOf(SpreadOf(Node())); }

private:
  // A spread's children are its frames and groups, while other elements also show images and text.
  // Pages and links never appear: a frame holding an image has that image as its child, but the
  // image's link is not a child of the image.
  std::vector<mxml_node_t*> Children() {
    std::vector<mxml_node_t*> out;
    for (mxml_node_t* c = mxmlGetFirstChild(Node()); c; c = mxmlGetNextSibling(c))
      if (Is(Node(), "spread") ? Is(c, "frame") || Is(c, "group") : IsItem(c)) out.push_back(c);
    return out;
  }
};

// With fFirst the first rectangle is ignored, so the caller's starting value cannot widen the
// result.
PMRect Union(const PMRect& a, const PMRect& b, bool fFirst) {
  if (fFirst) return b;
  return {std::min(a.mLeft, b.mLeft), std::min(a.mTop, b.mTop), std::max(a.mRight, b.mRight), std::max(a.mBottom, b.mBottom)};
}

}  // namespace

// Gives bounds in spread coordinates for every kind of element. Groups and spreads store none of
// their own here; theirs are worked out from their children on each call, so they follow when a
// member moves.
PMRect BoundsOf(mxml_node_t* fNode, mxml_node_t* fRoot) {
  // The attribute holds top, left, bottom, right but PMRect takes left, top, right, bottom, hence
  // the indexes 1, 0, 3, 2. For example "10 20 30 50" gives left 20, top 10, right 50, bottom 30.
  if (Is(fNode, "frame"))
    return {AttrNumber(fNode, "bounds", 1), AttrNumber(fNode, "bounds", 0), AttrNumber(fNode, "bounds", 3), AttrNumber(fNode, "bounds", 2)};
  if (Is(fNode, "image")) return ContentBounds(fNode, fRoot);
  // Text has no bounds of its own and takes those of the element around it.
  if (Is(fNode, "text")) return BoundsOf(mxmlGetParent(fNode), fRoot);
  if (Is(fNode, "page")) {
    std::vector<mxml_node_t*> pages = Elements(mxmlGetParent(fNode), "page");
    // Pages stand side by side from x = 0 with their tops at y = 0. With a width of 600 and a
    // height of 800, the page at index 1 covers x 600 to 1200 and y 0 to 800.
    double w = PageWidth(fRoot), h = PageHeight(fRoot);
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == fNode) return {w * static_cast<double>(i), 0, w * static_cast<double>(i + 1), h};
    return PMRect();
  }
  // What remains is a group or a spread: the union of the inner items, and for a spread of its
  // pages too. Nested groups are resolved by recursion, and an element without such children gives
  // the default rectangle.
  PMRect out;
  bool first = true;
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (Is(c, "frame") || Is(c, "group") || (Is(fNode, "spread") && Is(c, "page"))) {
      out = Union(out, BoundsOf(c, fRoot), first);
      first = false;
    }
  return out;
}

namespace {

class GeometryImpl : public NodeImpl<IGeometry> {
public:
  using NodeImpl::NodeImpl;
  PMRect GetBounds() override { return BoundsOf(Node(), Root()); }
};

class TransformImpl : public NodeImpl<ITransform> {
public:
  using NodeImpl::NodeImpl;
  // Only pages have an origin of their own, so their rectangles are moved by the page's corner
  // without scaling. On a second page starting at x = 600, left 10 and right 110 become 610 and
  // 710. Other elements already use spread coordinates.
  PMRect TransformInnerRectToParent(const PMRect& fRect) override {
    if (!Is(Node(), "page")) return fRect;
    PMRect page = BoundsOf(Node(), Root());
    return {fRect.mLeft + page.mLeft, fRect.mTop + page.mTop, fRect.mRight + page.mLeft, fRect.mBottom + page.mTop};
  }
  PMPoint TransformParentPointToPasteboard(const PMPoint& fPoint) override { return fPoint; }
  double GetScaleX() override { return Is(Node(), "image") ? ContentScale(Node()).x : 1.0; }
  double GetScaleY() override { return Is(Node(), "image") ? ContentScale(Node()).y : 1.0; }
};

// The setup's margins, top left bottom right, as every page has them.
class MarginsImpl : public NodeImpl<IMargins> {
public:
  using NodeImpl::NodeImpl;
  // The parameters run left, top, right, bottom but the attribute runs top, left, bottom, right:
  // "36 48 60 72" gives left 48, top 36, right 72, bottom 60. A null pointer skips that margin.
  void GetMargins(double* fLeft, double* fTop, double* fRight, double* fBottom, bool16) override {
    mxml_node_t* setup = Child(Root(), "setup");
    if (fTop) *fTop = AttrNumber(setup, "margins", 0);
    if (fLeft) *fLeft = AttrNumber(setup, "margins", 1);
    if (fBottom) *fBottom = AttrNumber(setup, "margins", 2);
    if (fRight) *fRight = AttrNumber(setup, "margins", 3);
  }
};

class GraphicFrameDataImpl : public NodeImpl<IGraphicFrameData> {
public:
  using NodeImpl::NodeImpl;
  // Any frame without a text element counts as a graphic frame, an empty one included.
  bool16 IsGraphicFrame() override { return Child(Node(), "text") == nullptr; }
  UID GetTextContentUID() override { return UIDOf(Child(Node(), "text")); }
};

// Adds no methods: the interface is paired only with the group class, so its presence on a boss is
// the information.
class GroupImpl : public NodeImpl<IPMUnknown> {
public:
  using NodeImpl::NodeImpl;
};

class LinkedContentImpl : public NodeImpl<ILinkedContent> {
public:
  using NodeImpl::NodeImpl;
};

class ImageAttributesImpl : public NodeImpl<IImageAttributes> {
public:
  using NodeImpl::NodeImpl;
  // Returns false and leaves fValue untouched when the image lacks the attribute or the ID is not
  // handled here.
  bool GetAttribute(int32_t fID, uint32_t& fValue) override {
    mxml_node_t* n = Node();
    switch (fID) {
      case kAttrWidth: return Number(n, "px", 0, fValue);
      case kAttrHeight: return Number(n, "px", 1, fValue);
      case kAttrXDpi:
      case kAttrYDpi:
        if (!mxmlElementGetAttr(n, "dpi")) return false;
        // Resolution is given as 16.16 fixed point, one value for both axes: 72 dpi becomes 72 *
        // 65536 = 4718592. The cast cuts off fractions, so 0.5 is added to round to the nearest.
        fValue = static_cast<uint32_t>(AttrNumber(n, "dpi") * 65536.0 + 0.5);
        return true;
      case kAttrColour: {
        std::string c = AttrText(n, "colour");
        if (c.empty()) return false;
        // A colour name that is present but not one of these three is still reported, as
        // kColourOther; only an empty one counts as unknown.
        fValue = c == "Gray" ? kColourGray : c == "RGB" ? kColourRGB : c == "CMYK" ? kColourCMYK : kColourOther;
        return true;
      }
    }
    return false;
  }

private:
  static bool Number(mxml_node_t* fNode, const char* fName, int fIndex, uint32_t& fValue) {
    if (!mxmlElementGetAttr(fNode, fName)) return false;
    fValue = static_cast<uint32_t>(AttrNumber(fNode, fName, fIndex));
    return true;
  }
};

class ClassInfoImpl : public NodeImpl<IClassInfo> {
public:
  using NodeImpl::NodeImpl;
  // One implementation serves all picture classes, so the answer comes from the boss and not from
  // the element.
  ClassID GetClass() override { return fBoss->GetClass(); }
};

class LinkImpl : public NodeImpl<ILink> {
public:
  using NodeImpl::NodeImpl;
  // Link and resource are two interfaces of one boss, so the link's own UID is also the resource's
  // UID, ready for QueryResource.
  UID GetResourceUID() override { return fBoss->GetUID(); }
};

class LinkResourceImpl : public NodeImpl<ILinkResource> {
public:
  using NodeImpl::NodeImpl;
  std::wstring GetId() override { return FromDocumentText(AttrText(Node(), "path")); }
  int32_t GetStoredState() override { return AttrText(Node(), "stored") == "embedded" ? kStoredEmbedded : kStoredLinked; }
  // Compares the file's present size and time with those saved in the link. A saved value that is
  // empty counts as equal: with size "1000" and no time, a 1000-byte file is normal and a
  // 1001-byte file is modified.
  int32_t GetState() override {
    uint64_t size = 0;
    std::string when;
    if (!FileStamp(GetId(), size, when)) return kLinkMissing;
    std::string savedSize = AttrText(Node(), "size"), savedTime = AttrText(Node(), "mtime");
    bool sameSize = savedSize.empty() || strtoull(savedSize.c_str(), nullptr, 10) == size;
    bool sameTime = savedTime.empty() || savedTime == when;
    return sameSize && sameTime ? kLinkNormal : kLinkModified;
  }
  // The preview lies beside the link, under the same parent, so the search goes through the
  // parent. Its Base64 text is read only from an opaque node; otherwise the result is an empty
  // string.
  std::string GetProxy() override {
    mxml_node_t* proxy = Child(mxmlGetParent(Node()), "proxy");
    mxml_node_t* text = proxy ? mxmlGetFirstChild(proxy) : nullptr;
    return text && mxmlGetType(text) == MXML_OPAQUE ? Base64Decode(mxmlGetOpaque(text)) : std::string();
  }
  bool IsProxyStale() override { return AttrText(mxmlGetParent(Node()), "stale-proxy") == "1"; }
};

class LinkManagerImpl : public NodeImpl<ILinkManager> {
public:
  using NodeImpl::NodeImpl;
  // Looks for one link directly under the content element, so the list holds one UID or none.
  K2Vector<UID> GetLinksOf(UID fContent) override {
    K2Vector<UID> out;
    LayoutDoc* d = Doc();
    mxml_node_t* link = d ? Child(d->NodeOf(fContent), "link") : nullptr;
    if (link) out.push_back(UIDOf(link));
    return out;
  }
  ILinkResource* QueryResource(UID fResource) override {
    // The cast is unchecked and relies on kLinkResource being paired with LinkResourceImpl in
    // RegisterLayoutClasses.
    return static_cast<ILinkResource*>(GetDataBase()->Instantiate(fResource, hostlinkiid::kLinkResource));
  }
};

}  // namespace

void RegisterLayoutClasses() {
  Registry& r = Registry::Get();
  // Implementation IDs are handed out in order of declaration, so putting a new one in the middle
  // moves the IDs of all that follow.
  uint32_t next = 0x3B00;
  auto impl = [&](ImplRegistration fReg) {
    r.RegisterImpl(fReg);
    return fReg.mImpl;
  };
  const ImplementationID document = impl(MakeImpl<DocumentImpl>(next++)), spreads = impl(MakeImpl<SpreadListImpl>(next++)),
                         masters = impl(MakeImpl<MasterListImpl>(next++)), pages = impl(MakeImpl<PageListImpl>(next++)),
                         layers = impl(MakeImpl<LayerListImpl>(next++)), links = impl(MakeImpl<LinkManagerImpl>(next++)),
                         spread = impl(MakeImpl<SpreadImpl>(next++)), page = impl(MakeImpl<PageImpl>(next++)),
                         docLayer = impl(MakeImpl<DocumentLayerImpl>(next++)), spreadLayer = impl(MakeImpl<SpreadLayerImpl>(next++)),
                         hierarchy = impl(MakeImpl<HierarchyImpl>(next++)), geometry = impl(MakeImpl<GeometryImpl>(next++)),
                         frameData = impl(MakeImpl<GraphicFrameDataImpl>(next++)), group = impl(MakeImpl<GroupImpl>(next++)),
                         linked = impl(MakeImpl<LinkedContentImpl>(next++)), attributes = impl(MakeImpl<ImageAttributesImpl>(next++)),
                         classInfo = impl(MakeImpl<ClassInfoImpl>(next++)), link = impl(MakeImpl<LinkImpl>(next++)),
                         resource = impl(MakeImpl<LinkResourceImpl>(next++)), transform = impl(MakeImpl<TransformImpl>(next++)),
                         margins = impl(MakeImpl<MarginsImpl>(next++));
  // Defines a class without a parent class, so each class must list every interface it needs;
  // nothing is inherited.
  auto define = [&](ClassID fClass, std::initializer_list<std::pair<PMIID, ImplementationID>> fPairs) {
    r.DefineClass(fClass, kInvalidClass);
    for (const auto& p : fPairs) r.AddPair(fClass, p.first, p.second);
  };
  using namespace hostlayoutiid;
  define(hostlayoutclass::kDocument, {{hostdociid::kDocument, document}, {hostdociid::kSpreadList, spreads},
                                      {hostdociid::kMasterSpreadList, masters}, {hostdociid::kPageList, pages},
                                      {hostdociid::kLayerList, layers}, {hostdociid::kLinkManager, links}});
  // Master spreads get the same implementations as spreads because their elements have the same
  // form.
  for (ClassID s : {hostlayoutclass::kSpread, hostlayoutclass::kMasterSpread})
    define(s, {{kSpread, spread}, {kHierarchy, hierarchy}, {kGeometry, geometry}, {kTransform, transform}});
  // Pages have no hierarchy interface, which matches HierarchyImpl leaving them out of a spread's
  // children.
  define(hostlayoutclass::kPage, {{kPage, page}, {kGeometry, geometry}, {kTransform, transform}, {kMargins, margins}});
  define(hostlayoutclass::kLayer, {{kDocumentLayer, docLayer}, {kSpreadLayer, spreadLayer}});
  define(hostlayoutclass::kFrame, {{kHierarchy, hierarchy}, {kGeometry, geometry}, {kGraphicFrameData, frameData}, {kTransform, transform}});
  define(hostlayoutclass::kGroup, {{kHierarchy, hierarchy}, {kGeometry, geometry}, {kGroup, group}, {kTransform, transform}});
  define(hostlayoutclass::kTextContent, {{kHierarchy, hierarchy}, {kGeometry, geometry}});
  define(hosttextclass::kInline, {{kHierarchy, hierarchy}});
  define(hostlayoutclass::kLink, {{hostlinkiid::kLink, link}, {hostlinkiid::kLinkResource, resource}});
  define(hostclass::kTextAttribute, {});
  // Items, pages, spreads and the document are observed (their plug-in data changes).
  for (ClassID c : {hostlayoutclass::kDocument, hostlayoutclass::kSpread, hostlayoutclass::kMasterSpread, hostlayoutclass::kPage,
                    hostlayoutclass::kFrame, hostlayoutclass::kGroup})
    r.AddPair(c, hostiid::kSubject, hostimpl::kSubject);
  using namespace hostimageclass;
  // All picture formats share one set of interfaces and differ only in their class ID, which
  // ClassInfoImpl reports.
  for (ClassID c : {kDIB, kEPS, kGIF, kJPEG, kPCX, kPDF, kPNG, kSC, kPSD, kTIFF, kOther})
    define(c, {{kHierarchy, hierarchy}, {kGeometry, geometry}, {kTransform, transform}, {hostlinkiid::kLinkedContent, linked},
               {hostlinkiid::kImageAttributes, attributes}, {hostlinkiid::kClassInfo, classInfo}});
}

}  // namespace rt

using namespace rt;

namespace {
// An item anchored in text lies on the page of the frame that holds its inline's index.
UID PageOfAnchoredItem(IDataBase* fDoc, mxml_node_t* fNode) {
  // The item may sit deep inside the anchored object, so the climb goes up to the "owned" element,
  // whose "at" is the anchor's index in the text that contains it.
  mxml_node_t* owned = fNode;
  while (owned && !Is(owned, "owned")) owned = mxmlGetParent(owned);
  LayoutDoc* d = DocOf(fDoc);
  int32_t at = owned ? static_cast<int32_t>(AttrNumber(owned, "at")) : 0;
  // The containing text is tried as a table cell first, and as a story only if that finds no
  // frame.
  UID frame = owned ? FrameOfCellIndex(d, mxmlGetParent(owned), at) : kInvalidUID;
  if (owned && frame == kInvalidUID) frame = TextUtils::FrameHoldingIndex(fDoc, d->UIDOf(mxmlGetParent(owned)), at);
  // The frame found may itself be anchored in other text; GetPageOfItem then comes back here and
  // climbs one level more. If no frame holds the index, the result is kInvalidUID.
  return frame != kInvalidUID ? LayoutUtils::GetPageOfItem(fDoc, frame) : kInvalidUID;
}
}  // namespace

// The page is the one that holds the centre of the item. Members of a group and contents of a
// frame first climb to the outermost item in the spread, so they all share its page.
UID LayoutUtils::GetPageOfItem(IDataBase* fDoc, UID fItem) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* n = d ? d->NodeOf(fItem) : nullptr;
  if (!n || !IsItem(n)) return kInvalidUID;
  if (!SpreadOf(n)) return PageOfAnchoredItem(fDoc, n);
  while (mxmlGetParent(n) && !Is(mxmlGetParent(n), "spread")) n = mxmlGetParent(n);
  mxml_node_t* spread = mxmlGetParent(n);
  mxml_node_t* root = d->NodeOf(kDocumentRootUID);
  PMRect b = BoundsOf(n, root);
  // With pages 600 wide, an item from x = 550 to 700 has its centre at 625 and belongs to the
  // second page, although it begins on the first.
  double x = (b.mLeft + b.mRight) / 2, y = (b.mTop + b.mBottom) / 2;
  for (mxml_node_t* p : Elements(spread, "page")) {
    PMRect pb = BoundsOf(p, root);
    // Left and top edges belong to the page, right and bottom do not, so a centre exactly on the
    // edge between two pages matches only the right-hand one.
    if (x >= pb.mLeft && x < pb.mRight && y >= pb.mTop && y < pb.mBottom) return d->UIDOf(p);
  }
  // An item centred outside all pages gives the spread's UID, so a caller that needs a page must
  // check the element, as OriginPage does.
  return d->UIDOf(spread);
}

bool16 LayoutUtils::IsGroup(IDataBase* fDoc, UID fItem) { return fDoc && fDoc->GetClass(fItem) == hostlayoutclass::kGroup; }
