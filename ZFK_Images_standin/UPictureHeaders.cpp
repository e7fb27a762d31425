#include "UPictureHeaders.h"

#include "UPdfObjectStreams.h"
#include "URasterHeaders.h"
#include "UZFKObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {


// Boxes a picture can have: finite, at least half a point (one once rounded) and at most
// this many points a side (far beyond any real page, well inside the answer's int32).
const double kMaxBoxPoints = 1e6;

bool BoxSizeFits(double fWPt, double fHPt) {
  return std::isfinite(fWPt) && std::isfinite(fHPt) && fWPt >= 0.5 && fHPt >= 0.5 && fWPt <= kMaxBoxPoints &&
         fHPt <= kMaxBoxPoints;
}

void SetPointSize(SPictureInfo& fInfo, double fWPt, double fHPt) {
  fInfo.width = (int32)std::lround(fWPt);
  fInfo.height = (int32)std::lround(fHPt);
  fInfo.widthMM = fWPt / 72.0 * 25.4;
  fInfo.heightMM = fHPt / 72.0 * 25.4;
}

// Reads up to four numbers at fP (PostScript comment or PDF array).
bool FourNumbers(const char* fP, double fV[4]) {
  for (int i = 0; i < 4; ++i) {
    while (*fP == ' ' || *fP == '\t' || *fP == '[' || *fP == '\r' || *fP == '\n') ++fP;
    char* end = nullptr;
    fV[i] = strtod(fP, &end);
    if (end == fP) return false;
    fP = end;
  }
  return true;
}

// ---- PDF: walks the page tree from the catalogue's root node to the first page ----

bool IsDelim(char fC) { return !(isalnum((unsigned char)fC) || fC == '_' || fC == '.' || fC == '-'); }

// Finds "name" as a whole PDF name token inside [from, to).
size_t FindName(const std::string& fS, const char* fName, size_t fFrom, size_t fTo) {
  size_t n = strlen(fName);
  for (size_t at = fS.find(fName, fFrom); at != std::string::npos && at + n <= fTo; at = fS.find(fName, at + 1))
    if (at + n >= fS.size() || IsDelim(fS[at + n])) return at;
  return std::string::npos;
}

// Where each object "num 0 obj ... endobj" of the text starts, found in one pass: an updated
// file appends new versions of objects, so the last definition counts. An object that an object
// stream holds is taken from there, as its stream comes after the plain objects it replaces.
class CPdfObjects {
public:
  CPdfObjects(const std::string& fS, CPdfObjectStreams& fStreams) : mS(fS), mStreams(fStreams) {
    static const char kKey[] = " 0 obj";
    for (size_t at = fS.find(kKey); at != std::string::npos; at = fS.find(kKey, at + 1)) {
      size_t first = at;
      while (first > 0 && isdigit((unsigned char)fS[first - 1])) --first;
      if (first < at && at - first < 12) mStarts[strtol(fS.c_str() + first, nullptr, 10)] = first;
    }
  }
  // The object's text, or empty when it is not in the file.
  std::string Text(long fNum) const {
    std::string text = mStreams.Text(fNum);
    if (!text.empty()) return text;
    const auto it = mStarts.find(fNum);
    if (it == mStarts.end()) return std::string();
    return mS.substr(it->second, PdfObjectEnd(mS, it->second, mS.size()) - it->second);
  }

private:
  const std::string& mS;
  CPdfObjectStreams& mStreams;
  std::unordered_map<long, size_t> mStarts;
};

bool ObjectType(const std::string& fObj, std::string& fType) {
  size_t at = FindName(fObj, "/Type", 0, fObj.size());
  if (at == std::string::npos) return false;
  at += 5;
  while (at < fObj.size() && isspace((unsigned char)fObj[at])) ++at;
  size_t end = at + 1;
  while (end < fObj.size() && !IsDelim(fObj[end])) ++end;
  fType = fObj.substr(at, end - at);
  return true;
}

bool BoxOf(const std::string& fObj, const char* fName, double fV[4]) {
  size_t at = FindName(fObj, fName, 0, fObj.size());
  return at != std::string::npos && FourNumbers(fObj.c_str() + at + strlen(fName), fV);
}

long FirstRef(const std::string& fObj, const char* fName) {
  size_t at = FindName(fObj, fName, 0, fObj.size());
  if (at == std::string::npos) return -1;
  const char* p = fObj.c_str() + at + strlen(fName);
  while (*p == ' ' || *p == '[' || *p == '\r' || *p == '\n' || *p == '\t') ++p;
  char* end = nullptr;
  long n = strtol(p, &end, 10);
  return end == p ? -1 : n;
}

int RotationOf(const std::string& fObj) {
  size_t at = FindName(fObj, "/Rotate", 0, fObj.size());
  return at == std::string::npos ? 0 : ((atoi(fObj.c_str() + at + 7) % 360) + 360) % 360;
}

bool LooksLikeRaster(const std::string& fB) {
  static const char* const kMagic[] = {"\xFF\xD8", "\x89PNG", "GIF8", "BM", "II*", "MM\0*"};
  static const size_t kLength[] = {2, 4, 4, 2, 3, 4};
  for (size_t i = 0; i < 6; ++i)
    if (fB.size() >= kLength[i] && memcmp(fB.data(), kMagic[i], kLength[i]) == 0) return true;
  return false;
}

}  // namespace

ZFKErr ParsePsdHeader(const std::string& fB, SPictureInfo& fInfo) {
  if (fB.size() < 26 || fB.compare(0, 4, "8BPS") != 0) return errEndOfFile;
  uint32 version = BytesBE(fB, 4, 2);
  if (version != 1 && version != 2) return errEndOfFile;
  fInfo.height = (int32)BytesBE(fB, 14, 4);
  fInfo.width = (int32)BytesBE(fB, 18, 4);
  if (fInfo.width <= 0 || fInfo.height <= 0) return errEndOfFile;
  switch (BytesBE(fB, 24, 2)) {
    case 0: case 1: case 8: fInfo.colourModel = kPicModelGray; break;  // bitmap, grayscale, duotone
    case 2: case 3: fInfo.colourModel = kPicModelRGB; break;           // indexed, RGB
    case 4: fInfo.colourModel = kPicModelCMYK; break;
    default: fInfo.colourModel = kPicModelOther; break;                // multichannel, Lab
  }
  fInfo.format = kPicFmtPSD;
  // Colour-mode data, then the image resources, which may hold the resolution.
  double dpiX = 0, dpiY = 0;
  size_t at = 26 + 4 + (size_t)BytesBE(fB, 26, 4);
  if (at + 4 <= fB.size()) ResolutionOfImageResources(fB.substr(at + 4, BytesBE(fB, at, 4)), dpiX, dpiY);
  SetRasterResolution(fInfo, dpiX, dpiY);
  return 0;
}

ZFKErr ParseEpsHeader(const std::string& fRaw, SPictureInfo& fInfo) {
  std::string b = fRaw;
  // The DOS binary form wraps the PostScript section: offset and length follow the magic.
  if (b.size() >= 12 && (uint8)b[0] == 0xC5 && (uint8)b[1] == 0xD0 && (uint8)b[2] == 0xD3 &&
      (uint8)b[3] == 0xC6) {
    uint32 off = BytesLE(b, 4, 4), len = BytesLE(b, 8, 4);
    if (off >= b.size()) return errEndOfFile;
    b = b.substr(off, len);
  }
  if (b.compare(0, 4, "%!PS") != 0) return errEndOfFile;
  double v[4];
  bool found = false;
  // The high-resolution box is exact; "(atend)" defers the box to the trailer, so every
  // occurrence is tried in order.
  for (const char* key : {"%%HiResBoundingBox:", "%%BoundingBox:"}) {
    for (size_t at = b.find(key); !found && at != std::string::npos; at = b.find(key, at + 1))
      found = FourNumbers(b.c_str() + at + strlen(key), v) && BoxSizeFits(v[2] - v[0], v[3] - v[1]);
    if (found) break;
  }
  if (!found) return errEndOfFile;
  SetPointSize(fInfo, v[2] - v[0], v[3] - v[1]);
  fInfo.format = kPicFmtEPS;
  fInfo.colourModel = kPicModelOther;
  size_t at = b.find("%%DocumentProcessColors:");
  if (at != std::string::npos) {
    std::string line = b.substr(at, b.find_first_of("\r\n", at) - at);
    if (line.find("Cyan") != std::string::npos || line.find("Magenta") != std::string::npos ||
        line.find("Yellow") != std::string::npos)
      fInfo.colourModel = kPicModelCMYK;
    else if (line.find("Black") != std::string::npos)
      fInfo.colourModel = kPicModelGray;
  }
  return 0;
}

ZFKErr ParsePdfHeader(const std::string& fPlain, SPictureInfo& fInfo) {
  size_t magic = fPlain.find("%PDF-");
  if (magic == std::string::npos || magic > 1024) return errEndOfFile;
  double box[4];
  bool haveBox = false;
  int rotate = 0;
  // Root catalogue -> /Pages -> first /Kids entry, down to a /Page; boxes are inherited. Object
  // streams are inflated only as far as the objects on that way need.
  long num = -1;
  CPdfObjectStreams streams(fPlain);
  const CPdfObjects objects(fPlain, streams);
  size_t root = fPlain.rfind("/Root");  // the newest trailer
  if (root != std::string::npos) num = FirstRef(fPlain.substr(root, 64), "/Root");
  if (num >= 0) num = FirstRef(objects.Text(num), "/Pages");
  // A node met again is a loop of the tree, which ends the walk as a missing node does.
  std::unordered_set<long> visited;
  for (int depth = 0; num >= 0 && depth < 32 && visited.insert(num).second; ++depth) {
    std::string obj = objects.Text(num), type;
    if (obj.empty() || !ObjectType(obj, type)) break;
    double v[4];
    if (BoxOf(obj, "/MediaBox", v)) { memcpy(box, v, sizeof v); haveBox = true; }
    if (FindName(obj, "/Rotate", 0, obj.size()) != std::string::npos) rotate = RotationOf(obj);
    if (type == "/Page") {
      if (BoxOf(obj, "/CropBox", v)) { memcpy(box, v, sizeof v); haveBox = true; }
      num = -2;  // reached
      break;
    }
    num = type == "/Pages" ? FirstRef(obj, "/Kids") : -1;
  }
  // No tree to follow: the first box in the file counts, the plain text's first.
  if (num != -2) haveBox = BoxOf(fPlain, "/MediaBox", box) || BoxOf(streams.TextAt("/MediaBox", 256), "/MediaBox", box);
  if (!haveBox || !BoxSizeFits(box[2] - box[0], box[3] - box[1])) return errEndOfFile;
  double w = box[2] - box[0], h = box[3] - box[1];
  if (rotate == 90 || rotate == 270) std::swap(w, h);
  SetPointSize(fInfo, w, h);
  fInfo.format = kPicFmtPDF;
  fInfo.colourModel = kPicModelOther;
  return 0;
}


namespace {

// PSD, EPS and PDF: parsed from the file's text, which for a PDF may lie anywhere in the file,
// often near the end; a large PDF is read at its head and its tail.
ZFKErr ParseDocumentHeader(const CByteSource& fSrc, SPictureInfo& fInfo) {
  std::string b = fSrc.Read(0, 1024);
  enum { kNone, kPsd, kEps, kPdf } kind = kNone;
  if (b.compare(0, 4, "8BPS") == 0) kind = kPsd;
  else if (b.compare(0, 4, "%!PS") == 0 || b.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0) kind = kEps;
  // A PDF header may follow some leading bytes, but raster files are never taken for one.
  else if (b.find("%PDF-") != std::string::npos && !LooksLikeRaster(b)) kind = kPdf;
  if (kind == kNone) return kErrUnknownHeader;
  const uint64 total = fSrc.Size(), head = kind == kPdf ? 32u << 20 : 1u << 20;
  b = fSrc.Read(0, (uint32)std::min<uint64>(total, head));
  if (kind == kPdf && total > head) {
    uint64 tail = std::min<uint64>(total - head, 8u << 20);
    b += "\n" + fSrc.Read(total - tail, (uint32)tail);
  }
  return kind == kPsd ? ParsePsdHeader(b, fInfo) : kind == kEps ? ParseEpsHeader(b, fInfo) : ParsePdfHeader(b, fInfo);
}

}  // namespace

ZFKErr ParseHeaderInfo(const CByteSource& fFile, SPictureInfo& fInfo) {
  using Parser = ZFKErr (*)(const CByteSource&, SPictureInfo&);
  // The walks over segments, chunks and entries read through one window of the file.
  const CBufferedBytes src(fFile);
  ZFKErr err = kErrUnknownHeader;
  for (Parser parse : {ParseJpegHeader, ParsePngHeader, ParseGifHeader, ParseBmpHeader, ParseTiffHeader,
                       ParseDocumentHeader}) {
    fInfo = SPictureInfo();
    if ((err = parse(src, fInfo)) != kErrUnknownHeader) break;
  }
  if (err) fInfo = SPictureInfo();
  else if ((uint64)fInfo.width * (uint64)fInfo.height > kMaxDecodePixels || (uint64)fInfo.width > kMaxDecodeWidth)
    fInfo.hasPreview = false;
  return err;
}

ZFKErr ReadHeaderInfo(const std::wstring& fPath, SPictureInfo& fInfo) {
  CFileBytes file(fPath);
  if (!file.IsOpen()) return errFileNotFound;
  return ParseHeaderInfo(CFileByteSource(file), fInfo);
}
