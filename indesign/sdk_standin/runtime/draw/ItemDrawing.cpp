// Page items as the views draw them. What a frame shows comes from the document's objects
// (geometry, content, link manager), as a plug-in would read it.
#include <algorithm>

#include "sdk/doc/Document.h"
#include "sdk/draw/DrawEvents.h"
#include "sdk/draw/ItemDrawing.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"

namespace {

const double kBadgeSide = 44, kBadgeTextSize = 36, kNameTextSize = 32, kNameInset = 8;
const double kNameCharWidth = 0.6;    // of the text size, a generous average
const double kSmallestNameSize = 8;   // below it a name is not drawn

template <class T>
T* Query(IDataBase* fDoc, UID fUID, PMIID fIID) {
  return fUID == kInvalidUID ? nullptr : static_cast<T*>(fDoc->Instantiate(fUID, fIID));
}

// The frame's picture content, or kInvalidUID when it holds none.
UID ContentOf(IDataBase* fDoc, UID fFrame) {
  InterfacePtr<IHierarchy> frame(Query<IHierarchy>(fDoc, fFrame, hostlayoutiid::kHierarchy));
  return frame && frame->GetChildCount() > 0 ? frame->GetChildUID(0) : kInvalidUID;
}

// The link resource of the content's picture, or null when it has none.
ILinkResource* QueryPictureResource(IDataBase* fDoc, UID fContent) {
  InterfacePtr<ILinkManager> links(Query<ILinkManager>(fDoc, kDocumentRootUID, hostdociid::kLinkManager));
  if (!links || fContent == kInvalidUID) return nullptr;
  K2Vector<UID> of = links->GetLinksOf(fContent);
  InterfacePtr<ILink> link(of.empty() ? nullptr : Query<ILink>(fDoc, of[0], hostlinkiid::kLink));
  return link ? links->QueryResource(link->GetResourceUID()) : nullptr;
}

// The proxy stretched over the picture's own bounds (its place in the frame), cut to the frame.
void DrawProxy(const std::string& fJPEG, IDataBase* fDoc, UID fContent, const PMRect& fFrame, IGraphicsPort& fPort) {
  InterfacePtr<IGeometry> geometry(Query<IGeometry>(fDoc, fContent, hostlayoutiid::kGeometry));
  PMRect into = geometry ? geometry->GetBounds() : PMRect();
  int32_t w = 0, h = 0;
  if (fFrame.Width() <= 0 || fFrame.Height() <= 0 || into.Width() <= 0 || into.Height() <= 0 || !ImageUtils::JPEGSize(fJPEG, w, h)) return;
  fPort.GSave();
  fPort.Clip(fFrame);
  fPort.DrawImage(fJPEG, into);
  fPort.GRestore();
}

struct Badge {
  double mRed, mGreen, mBlue;
  const char* mSign;
};

// In a frame too small for it (an inline picture) the badge takes half its shorter side.
void DrawBadge(const Badge& fBadge, const PMRect& fFrame, IGraphicsPort& fPort) {
  double side = std::min({kBadgeSide, fFrame.Width() / 2, fFrame.Height() / 2});
  if (side <= 0) return;
  PMRect square = {fFrame.mLeft, fFrame.mTop, fFrame.mLeft + side, fFrame.mTop + side};
  fPort.GSave();
  fPort.SetRGBColor(fBadge.mRed, fBadge.mGreen, fBadge.mBlue);
  fPort.NewPath();
  fPort.Rectangle(square);
  fPort.Fill();
  fPort.SetRGBColor(fBadge.mGreen > 0.5 ? 0 : 1, fBadge.mGreen > 0.5 ? 0 : 1, fBadge.mGreen > 0.5 ? 0 : 1);
  fPort.ShowText({square.mLeft + side * 0.3, square.mBottom - side * 0.2}, PMString(fBadge.mSign), kBadgeTextSize * side / kBadgeSide);
  fPort.GRestore();
}

void DrawName(const std::wstring& fPath, const PMRect& fFrame, IGraphicsPort& fPort) {
  std::wstring leaf = fPath.substr(fPath.find_last_of(L"\\/") + 1);
  // As large as fits the frame's width, up to its full size; too small to read, none.
  double size = leaf.empty() ? 0 : std::min(kNameTextSize, (fFrame.Width() - 2 * kNameInset) / (kNameCharWidth * static_cast<double>(leaf.size())));
  if (size < kSmallestNameSize) return;
  // On a white strip along the bottom edge, so it reads over any picture.
  fPort.GSave();
  fPort.SetRGBColor(1, 1, 1);
  fPort.NewPath();
  fPort.Rectangle({fFrame.mLeft, std::max(fFrame.mTop, fFrame.mBottom - size - kNameInset), fFrame.mRight, fFrame.mBottom});
  fPort.Fill();
  fPort.SetRGBColor(0, 0, 0);
  fPort.ShowText({fFrame.mLeft + kNameInset, fFrame.mBottom - kNameInset}, PMString(leaf), size);
  fPort.GRestore();
}

}  // namespace

void ItemDrawingUtils::DrawPageItem(IDataBase* fDoc, UID fItem, IGraphicsPort& fPort) {
  InterfacePtr<IGeometry> geometry(Query<IGeometry>(fDoc, fItem, hostlayoutiid::kGeometry));
  if (!geometry) return;
  PMRect bounds = geometry->GetBounds();
  UID content = ContentOf(fDoc, fItem);
  InterfacePtr<ILinkResource> picture(QueryPictureResource(fDoc, content));
  bool embedded = picture && picture->GetStoredState() == kStoredEmbedded;
  int32_t state = picture && !embedded ? picture->GetState() : kLinkNormal;
  if (picture) DrawProxy(picture->GetProxy(), fDoc, content, bounds, fPort);
  // The name's white strip goes under the outline, so the frame's edge stays whole.
  if (picture) DrawName(picture->GetId(), bounds, fPort);
  fPort.GSave();
  if (state == kLinkMissing) fPort.SetRGBColor(0.78, 0, 0);
  else fPort.SetRGBColor(0.16, 0.35, 0.78);
  fPort.NewPath();
  fPort.Rectangle(bounds);
  fPort.Stroke();
  fPort.GRestore();
  if (embedded) DrawBadge({0.16, 0.35, 0.78, "E"}, bounds, fPort);
  else if (state == kLinkMissing) DrawBadge({0.78, 0, 0, "?"}, bounds, fPort);
  else if (state == kLinkModified) DrawBadge({0.95, 0.8, 0.1, "!"}, bounds, fPort);
  else if (picture && picture->IsProxyStale()) DrawBadge({0.9, 0.45, 0.05, "P"}, bounds, fPort);
  DrawEventData event = {0, fDoc, fItem, &fPort};
  DrawEventUtils::Dispatch(kEndShapeMessage, event);
}
