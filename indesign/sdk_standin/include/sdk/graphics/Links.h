#pragma once
// Pictures and links. A picture content (child 0 of its frame) carries the link marker, its
// image attributes and its class (one per format). The document's link manager names the link
// of each content; a link resource keeps the file's wide path, the stored state (0 linked,
// 2 embedded), the file's size and time when placed, and a JPEG proxy. Its state is worked out
// per query against the disk: 1 missing, 2 modified, else 0.
#include <string>

#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../PMString.h"

namespace hostlinkiid {
constexpr PMIID kLinkedContent(35906);
constexpr PMIID kLink(35900);
constexpr PMIID kLinkResource(35901);
constexpr PMIID kImageAttributes(5895);
constexpr PMIID kClassInfo(5899);
}  // namespace hostlinkiid

// Content classes by format.
namespace hostimageclass {
constexpr ClassID kDIB(15361), kEPS(26118), kGIF(15105), kJPEG(7425), kPCX(15617), kPDF(37124), kPNG(80897),
    kSC(14849), kPSD(37377), kTIFF(10753), kOther(0x1B10);
}

// Image attribute ids.
enum { kAttrHeight = 100, kAttrWidth = 101, kAttrColour = 103, kAttrXDpi = 108, kAttrYDpi = 109 };
// Colour values of attribute 103.
enum { kColourGray = 1, kColourRGB = 2, kColourCMYK = 4, kColourOther = 8 };
enum { kLinkNormal = 0, kLinkMissing = 1, kLinkModified = 2 };
enum { kStoredLinked = 0, kStoredEmbedded = 2 };

struct PictureData {
  ClassID mClass;
  int32_t mWidth = 0, mHeight = 0;  // pixels
  double mDpi = 0;
  int32_t mColour = kColourOther;
};

class ILinkedContent : public IPMUnknown {};

class IImageAttributes : public IPMUnknown {
public:
  // False when the attribute is not there; dpi as 16.16.
  virtual bool GetAttribute(int32_t fID, uint32_t& fValue) = 0;
};

class IClassInfo : public IPMUnknown {
public:
  virtual ClassID GetClass() = 0;
};

class ILinkResource : public IPMUnknown {
public:
  virtual std::wstring GetId() = 0;  // the file's full path
  virtual int32_t GetState() = 0;
  virtual int32_t GetStoredState() = 0;
  virtual std::string GetProxy() = 0;  // JPEG bytes
  // The proxy still shows the file linked before: the relinked file's could not be made.
  virtual bool IsProxyStale() = 0;
};

class ILink : public IPMUnknown {
public:
  virtual UID GetResourceUID() = 0;
};

// 35905 on the document.
class ILinkManager : public IPMUnknown {
public:
  virtual K2Vector<UID> GetLinksOf(UID fContent) = 0;
  virtual ILinkResource* QueryResource(UID fResource) = 0;  // a reference added, or null
};

class LAYOUTRT_API LinkUtils {
public:
  // Relinks to the file when it exists and is recognised: data, proxy, size and time are
  // refreshed and the content takes the new format's class; the link is stored as linked (an
  // embedded picture is embedded again only by EmbedLink). An error code; nothing changes on failure.
  [[nodiscard]] static ErrorCode RelinkLink(IDataBase* fDoc, UID fLink, const std::wstring& fPath);
  static bool CanEmbedLink(IDataBase* fDoc, UID fLink);
  [[nodiscard]] static ErrorCode EmbedLink(IDataBase* fDoc, UID fLink);
  // Places a file into an empty frame as its new content.
  [[nodiscard]] static ErrorCode PlaceFileInFrame(IDataBase* fDoc, UID fFrame, const std::wstring& fPath);
  [[nodiscard]] static ErrorCode ClearFrame(IDataBase* fDoc, UID fFrame);
};

class LAYOUTRT_API ImageUtils {
public:
  // What the program knows of a picture file: WIC decodes JPEG, PNG, TIFF, BMP, GIF; EPS, PDF,
  // PSD and PCX are known by their first bytes. False when the file is not a picture.
  static bool Recognise(const std::wstring& fPath, PictureData& fData);
  // A JPEG of at most 256 pixels either way of a picture file (empty when it cannot be decoded).
  static std::string MakeProxy(const std::wstring& fPath);
  // Re-encodes a JPEG (the proxy) at most the given side either way; empty on failure.
  static std::string RenderJPEG(const std::string& fJPEG, int32_t fMaxSide);
  // A JPEG's size in pixels from its frame header, without decoding it; false when there is none.
  static bool JPEGSize(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight);
  // The pixels of a JPEG as 32-bit BGRA rows, top row first; false when it does not decode.
  static bool DecodeJPEG(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA);
  // Writes 32-bit BGRA rows (top row first) as a PNG file; false when it could not be written.
  static bool WritePNG(const std::wstring& fPath, int32_t fWidth, int32_t fHeight, const std::string& fBGRA);
  static std::string FormatName(ClassID fClass);
  static ClassID ClassOfFormat(const std::string& fName);
};
