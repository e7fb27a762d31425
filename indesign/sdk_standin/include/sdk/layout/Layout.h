#pragma once
// Spreads, pages, layers and page items of a document. Bounds are PMRects in spread
// coordinates (first page at x = 0). Spreads list their pages and their items back to front;
// a page item's hierarchy gives its parent, its children (a frame's child 0 is its content)
// and the layer it lies on. Pages lie outside the hierarchy.
#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../PMPoint.h"
#include "../PMString.h"

struct PMRect {
  double mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
  double Width() const { return mRight - mLeft; }
  double Height() const { return mBottom - mTop; }
};

// A transformation (a, b, c, d, tx, ty): x' = a x + c y + tx, y' = b x + d y + ty.
struct PMMatrix {
  double mA = 1, mB = 0, mC = 0, mD = 1, mTX = 0, mTY = 0;
};

namespace hostlayoutiid {
constexpr PMIID kSpread(1282);
constexpr PMIID kPage(5127);
constexpr PMIID kDocumentLayer(770);
constexpr PMIID kSpreadLayer(771);
constexpr PMIID kHierarchy(11268);
constexpr PMIID kGeometry(5832);
constexpr PMIID kGraphicFrameData(5837);
constexpr PMIID kGroup(1025);
constexpr PMIID kTransform(11271);
constexpr PMIID kMargins(1299);
}  // namespace hostlayoutiid

namespace hostlayoutclass {
constexpr ClassID kDocument(0x1B01);
constexpr ClassID kSpread(0x1B02);
constexpr ClassID kMasterSpread(0x1B03);
constexpr ClassID kPage(0x1B04);
constexpr ClassID kLayer(0x1B05);
constexpr ClassID kFrame(25089);
constexpr ClassID kGroup(1025);
constexpr ClassID kTextContent(51730);
constexpr ClassID kLink(35900);
}  // namespace hostlayoutclass

// 1281, 5121, 1324 on the document: spreads, master spreads, and the pages of the spreads in order.
class IUIDListData : public IPMUnknown {
public:
  virtual int32_t Count() = 0;
  virtual UID At(int32_t fIndex) = 0;  // kInvalidUID beyond the list
};

// 769 on the document.
class ILayerList : public IUIDListData {
public:
  virtual UID FindByName(const PMString& fName) = 0;  // the first of that name, kInvalidUID when none
};

// 1282 on spreads and master spreads.
class ISpread : public IPMUnknown {
public:
  virtual int32_t PageCount() = 0;
  virtual UID PageAt(int32_t fIndex) = 0;
  // The spread's items back to front, pasteboard included (pages are no items).
  virtual K2Vector<UID> Items() = 0;
  virtual PMString Prefix() = 0;  // of master spreads: "A"
  virtual PMString Name() = 0;    // of master spreads: "A-Master"
};

// 5127 on pages.
class IPage : public IPMUnknown {
public:
  virtual UID GetMasterSpread() = 0;  // kInvalidUID: no master
  virtual UID GetSpread() = 0;
  virtual int32_t IndexInSpread() = 0;
};

// 770 and 771 on layers: the document layer's state, and the name the spread layer gives.
class IDocumentLayer : public IPMUnknown {
public:
  virtual PMString GetName() = 0;
  virtual bool16 IsVisible() = 0;
  virtual bool16 IsLocked() = 0;
  virtual bool16 IsContentLayer() = 0;
};
class ISpreadLayer : public IPMUnknown {
public:
  virtual PMString GetLayerName() = 0;
};

// 11268 on page items and their contents.
class IHierarchy : public IPMUnknown {
public:
  virtual UID GetParentUID() = 0;
  virtual int32_t GetChildCount() = 0;
  virtual UID GetChildUID(int32_t fIndex) = 0;
  virtual UID GetSpreadLayerUID() = 0;  // the layer the item lies on
  virtual UID GetSpreadUID() = 0;
};

// 5832 on page items and pages.
class IGeometry : public IPMUnknown {
public:
  virtual PMRect GetBounds() = 0;
};

// 5837 on frames.
class IGraphicFrameData : public IPMUnknown {
public:
  virtual bool16 IsGraphicFrame() = 0;   // made to hold a picture (empty ones too)
  virtual UID GetTextContentUID() = 0;  // kInvalidUID: no text
};

// 11271 on pages, spreads, page items and pictures. A page's inner coordinates start at its
// top-left corner, its parent's are the spread's; spreads, page items and pictures work in
// spread coordinates, which are also their pasteboard's.
class ITransform : public IPMUnknown {
public:
  virtual PMRect TransformInnerRectToParent(const PMRect& fRect) = 0;
  virtual PMPoint TransformParentPointToPasteboard(const PMPoint& fPoint) = 0;
  // A picture's scale of its printed size, horizontal and vertical; 1 for everything else.
  virtual double GetScaleX() = 0;
  virtual double GetScaleY() = 0;
};

// 1299 on pages: the document's page margins in points (the flag asks for the page's own).
class IMargins : public IPMUnknown {
public:
  virtual void GetMargins(double* fLeft, double* fTop, double* fRight, double* fBottom, bool16 fFlag) = 0;
};

class LAYOUTRT_API LayoutUtils {
public:
  // The page of an item: the page containing the centre of its outermost frame, else its spread.
  static UID GetPageOfItem(IDataBase* fDoc, UID fItem);
  static bool16 IsGroup(IDataBase* fDoc, UID fItem);

  // Changes of page items (items of a spread or of a group; bounds in spread coordinates).
  // Each is one undo step of its name, or a part of the running command sequence; a failure
  // changes nothing and answers kFailure.
  [[nodiscard]] static ErrorCode MoveItemsBy(IDataBase* fDoc, const K2Vector<UID>& fItems, double fDX, double fDY);
  [[nodiscard]] static ErrorCode ResizeItem(IDataBase* fDoc, UID fItem, double fWidth, double fHeight);  // the top-left stays
  // To another page, keeping its place relative to the page; an item of a spread only.
  [[nodiscard]] static ErrorCode MoveItemToPage(IDataBase* fDoc, UID fItem, UID fPage);
  [[nodiscard]] static ErrorCode MoveItemToLayer(IDataBase* fDoc, UID fItem, UID fLayer);
  // A new empty graphic frame in front of the spread's items, on the document's first layer
  // that is not locked; kInvalidUID when none could be made.
  static UID CreateRectangleFrame(IDataBase* fDoc, UID fSpread, const PMRect& fBounds);
  [[nodiscard]] static ErrorCode DeleteItem(IDataBase* fDoc, UID fItem);
  // Two or more items side by side (of one spread or group) on one layer may form a group; it
  // takes the place of the frontmost. Ungrouping puts a group's items in its place and hands
  // them out last first.
  static bool16 CanGroup(IDataBase* fDoc, const K2Vector<UID>& fItems);
  [[nodiscard]] static ErrorCode GroupItems(IDataBase* fDoc, const K2Vector<UID>& fItems, UID& fGroup);
  [[nodiscard]] static ErrorCode UngroupItem(IDataBase* fDoc, UID fGroup, K2Vector<UID>& fItems);
  // A copy of a frame of a spread (its content and link included, new UIDs) in front of the
  // spread's items, moved by the distances; of a frame anchored in text, in front of the items
  // of the spread its anchor shows on. kInvalidUID when it could not be made. The program's
  // clipboard is not touched.
  static UID DuplicateItem(IDataBase* fDoc, UID fItem, double fDX, double fDY);
  // Copies of frames and groups of spreads of any open document into the target document's
  // spread, each at its place in spread coordinates, with new UIDs, their own stories and
  // their plug-in data; layers and paragraph styles become the target's of the same names (a
  // layer it lacks: its first unlocked layer; a style: none). One step in the target
  // ("Copy"); the source does not change and no clipboard is touched (the copy command
  // 3852). Refused, with nothing copied, for anything else in the list.
  [[nodiscard]] static ErrorCode CopyItems(IDataBase* fSource, const K2Vector<UID>& fItems, IDataBase* fTarget, UID fSpread,
                             K2Vector<UID>& fCopies);
  // The frame takes the bounds of its picture, which then stands at offset (0, 0); refused for
  // a picture whose printed size is not known.
  [[nodiscard]] static ErrorCode FitFrameToContent(IDataBase* fDoc, UID fFrame);
  // The picture of a placed frame (fItem) moved into fFrame, which keeps its bounds; fItem goes.
  // fFrame must hold no picture; a text content it holds gives way when it shows nothing (its
  // story holds only its final return and no other frame), and its story goes with it. The
  // place-item-into-frame command 29459.
  [[nodiscard]] static ErrorCode PlaceItemIntoFrame(IDataBase* fDoc, UID fFrame, UID fItem);
  // A frame's picture (its content, child 0) lies at an offset from the frame's top-left corner
  // at a scale of its printed size (pixels at its resolution): a placed picture at (0, 0) and
  // scale 1, one whose printed size is not known as large as its frame. These take the
  // content's UID, of a frame in a spread or anchored in text; ResizeItem on a content sets its
  // scale. Scales are above 0.
  [[nodiscard]] static ErrorCode SetContentOffset(IDataBase* fDoc, UID fContent, double fX, double fY);
  [[nodiscard]] static ErrorCode SetContentScale(IDataBase* fDoc, UID fContent, double fX, double fY);
  // The picture scaled to the frame's size (fProportional: the same scale both ways, the
  // largest that fits), at offset (0, 0).
  [[nodiscard]] static ErrorCode FitContentToFrame(IDataBase* fDoc, UID fContent, bool16 fProportional);
  // Tells the program's observers that the item changed (journaled).
  static void NotifyItemChanged(IDataBase* fDoc, UID fItem);
};
