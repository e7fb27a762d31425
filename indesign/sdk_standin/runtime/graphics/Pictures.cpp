// Pictures the program knows, as the SDK's image and link utilities give them: formats by name,
// a JPEG's size and pixels, and the links that relink, embed, place and clear (the files
// themselves are read by graphics/PictureCodecs).
#include <cstring>

#include "core/Journal.h"
#include "graphics/JpegFit.h"
#include "graphics/PictureCodecs.h"
#include "core/Base64.h"
#include "core/XmlElements.h"
#include "doc/DocumentText.h"
#include "doc/LayoutDocument.h"
#include "sdk/Commands.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"

namespace rt {
namespace {

const struct {
  const char* mName;
  ClassID mClass;
} kFormats[] = {{"DIB", hostimageclass::kDIB}, {"EPS", hostimageclass::kEPS}, {"GIF", hostimageclass::kGIF},
                {"JPEG", hostimageclass::kJPEG}, {"PCX", hostimageclass::kPCX}, {"PDF", hostimageclass::kPDF},
                {"PNG", hostimageclass::kPNG},  {"SC", hostimageclass::kSC},   {"PSD", hostimageclass::kPSD},
                {"TIFF", hostimageclass::kTIFF}};

}  // namespace
}  // namespace rt

using namespace rt;

bool ImageUtils::Recognise(const std::wstring& fPath, PictureData& fData) {
  PictureFile file;
  return file.Read(fPath) && file.Recognise(fData);
}

std::string ImageUtils::MakeProxy(const std::wstring& fPath) {
  PictureFile file;
  return file.Read(fPath) ? file.Proxy() : std::string();
}

std::string ImageUtils::RenderJPEG(const std::string& fJPEG, int32_t fMaxSide) { return FitJPEGBytes(fJPEG, fMaxSide); }

bool ImageUtils::JPEGSize(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(fJPEG.data());
  size_t n = fJPEG.size(), at = 2;
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  // Segments follow the start marker, each with its length; a frame header (SOF0 to SOF15 but
  // the tables C4, C8 and CC) holds the height and the width.
  while (at + 9 <= n && p[at] == 0xFF) {
    uint8_t marker = p[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      fHeight = static_cast<int32_t>(BigEndian(p + at + 5, 2));
      fWidth = static_cast<int32_t>(BigEndian(p + at + 7, 2));
      return fWidth > 0 && fHeight > 0;
    }
    at += 2 + BigEndian(p + at + 2, 2);
  }
  return false;
}

bool ImageUtils::DecodeJPEG(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA) {
  return DecodeJPEGBytes(fJPEG, fWidth, fHeight, fBGRA);
}

std::string ImageUtils::FormatName(ClassID fClass) {
  for (const auto& f : kFormats)
    if (f.mClass == fClass) return f.mName;
  return "Other";
}

ClassID ImageUtils::ClassOfFormat(const std::string& fName) {
  for (const auto& f : kFormats)
    if (fName == f.mName || (fName == "JPG" && f.mClass == hostimageclass::kJPEG) || (fName == "BMP" && f.mClass == hostimageclass::kDIB))
      return f.mClass;
  return hostimageclass::kOther;
}

namespace {

const char* ColourName(int32_t fColour) {
  return fColour == kColourGray ? "Gray" : fColour == kColourRGB ? "RGB" : fColour == kColourCMYK ? "CMYK" : "Other";
}

// Writes what the file is into the picture's elements: image data, link size and time, proxy
// (fJpeg, the file's own, empty when none could be made).
void Describe(mxml_node_t* fImage, mxml_node_t* fLink, PictureFile& fFile, const PictureData& fData, const std::string& fJpeg) {
  mxmlElementSetAttr(fImage, "format", ImageUtils::FormatName(fData.mClass).c_str());
  mxmlElementSetAttr(fImage, "px", (std::to_string(fData.mWidth) + " " + std::to_string(fData.mHeight)).c_str());
  mxmlElementSetAttr(fImage, "dpi", std::to_string(static_cast<int32_t>(fData.mDpi + 0.5)).c_str());
  mxmlElementSetAttr(fImage, "colour", ColourName(fData.mColour));
  mxmlElementSetAttr(fLink, "path", ToDocumentText(fFile.Path()).c_str());
  mxmlElementSetAttr(fLink, "size", std::to_string(fFile.Size()).c_str());
  mxmlElementSetAttr(fLink, "mtime", fFile.When().c_str());
  // The new preview is made before the old one goes: a file the system's converter cannot
  // render (16-bit CMYK, EPS, pixel data cut short) keeps the preview the frame had rather than
  // none, marked as showing the earlier file, since everything else now describes the new one.
  mxml_node_t* proxy = Child(fImage, "proxy");
  if (fJpeg.empty()) {
    // With no preview left nothing shown is stale: a mark kept would badge an empty frame.
    if (proxy) mxmlElementSetAttr(fImage, "stale-proxy", "1");
    else mxmlElementDeleteAttr(fImage, "stale-proxy");
    return;
  }
  mxmlElementDeleteAttr(fImage, "stale-proxy");
  if (proxy) mxmlDelete(proxy);
  thread_local std::string text;  // one block for every preview's text, not one freed per relink
  Base64EncodeInto(fJpeg, text);
  mxmlNewOpaque(mxmlNewElement(fImage, "proxy"), text.c_str());
}

}  // namespace

ErrorCode LinkUtils::RelinkLink(IDataBase* fDoc, UID fLink, const std::wstring& fPath) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* link = d ? d->NodeOf(fLink) : nullptr;
  mxml_node_t* image = link ? mxmlGetParent(link) : nullptr;
  PictureFile file;
  PictureData data;
  if (!image || !file.Read(fPath) || !file.Recognise(data)) return kFailure;
  const std::string jpeg = file.Proxy();
  ChangeStep step(fDoc, "Relink");
  // The old preview goes to the undo step whole, before the frame is kept: no copy of its text,
  // and no block freed per relink that the next, larger preview cannot use.
  if (!jpeg.empty()) d->TakeOut(Child(image, "proxy"));
  d->WillChange(mxmlGetParent(image));
  d->Forget(image);  // the content comes back as the new format's class
  // The link now shows the file: an embedded picture becomes a linked one, unless the caller embeds the new file.
  mxmlElementSetAttr(link, "stored", "linked");
  Describe(image, link, file, data, jpeg);
  d->Adopt(image);
  Journal::Line("relink " + std::to_string(fLink) + " " + PMString(fPath).GetUTF8());
  return kSuccess;
}

bool LinkUtils::CanEmbedLink(IDataBase* fDoc, UID fLink) {
  InterfacePtr<ILinkResource> resource(fDoc ? static_cast<ILinkResource*>(fDoc->Instantiate(fLink, hostlinkiid::kLinkResource)) : nullptr);
  return resource && resource->GetState() != kLinkMissing;
}

ErrorCode LinkUtils::EmbedLink(IDataBase* fDoc, UID fLink) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* link = d ? d->NodeOf(fLink) : nullptr;
  if (!link || !CanEmbedLink(fDoc, fLink)) return kFailure;
  ChangeStep step(fDoc, "Embed");
  d->WillChange(mxmlGetParent(mxmlGetParent(link)));
  mxmlElementSetAttr(link, "stored", "embedded");
  return kSuccess;
}

ErrorCode LinkUtils::PlaceFileInFrame(IDataBase* fDoc, UID fFrame, const std::wstring& fPath) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fFrame) : nullptr;
  PictureFile file;
  PictureData data;
  if (!frame || strcmp(mxmlGetElement(frame), "frame") != 0 || Child(frame, "image") || Child(frame, "text") || !file.Read(fPath) ||
      !file.Recognise(data))
    return kFailure;
  ChangeStep step(fDoc, "Place");
  d->WillChange(frame);
  mxml_node_t* image = mxmlNewElement(nullptr, "image");
  mxmlAdd(frame, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, image);
  mxmlElementSetAttr(image, "uid", std::to_string(d->NextUID()).c_str());
  mxml_node_t* link = mxmlNewElement(image, "link");
  mxmlElementSetAttr(link, "uid", std::to_string(d->NextUID()).c_str());
  mxmlElementSetAttr(link, "stored", "linked");
  Describe(image, link, file, data, file.Proxy());
  d->Adopt(image);
  return kSuccess;
}

ErrorCode LinkUtils::ClearFrame(IDataBase* fDoc, UID fFrame) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fFrame) : nullptr;
  mxml_node_t* image = Child(frame, "image");
  if (!image) return kFailure;
  ChangeStep step(fDoc, "Clear");
  d->WillChange(frame);
  d->Forget(image);
  mxmlDelete(image);
  return kSuccess;
}
