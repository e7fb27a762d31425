#include "UPictureHeaders.h"

#include "UPdfObjectStreams.h"
#include "URasterHeaders.h"
#include "UZFKObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {


// Boxes a picture can have: finite, at least half a point (one once rounded) and at most
// this many points a side (far beyond any real page, well inside the answer's int32).
const double kMaxBoxPoints = 1e6;

bool BoxSizeFits(double wPt, double hPt) {
  return std::isfinite(wPt) && std::isfinite(hPt) && wPt >= 0.5 && hPt >= 0.5 && wPt <= kMaxBoxPoints &&
         hPt <= kMaxBoxPoints;
}

void SetPointSize(SPictureInfo& info, double wPt, double hPt) {
  info.width = (int32)std::lround(wPt);
  info.height = (int32)std::lround(hPt);
  info.widthMM = wPt / 72.0 * 25.4;
  info.heightMM = hPt / 72.0 * 25.4;
}

// Reads up to four numbers after pos (PostScript comment or PDF array).
bool FourNumbers(const char* p, double v[4]) {
  for (int i = 0; i < 4; ++i) {
    while (*p == ' ' || *p == '\t' || *p == '[' || *p == '\r' || *p == '\n') ++p;
    char* end = nullptr;
    v[i] = strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  return true;
}

// ---- PDF: walks the page tree from the catalogue's root node to the first page ----

bool IsDelim(char c) { return !(isalnum((unsigned char)c) || c == '_' || c == '.' || c == '-'); }

// Finds "name" as a whole PDF name token inside [from, to).
size_t FindName(const std::string& s, const char* name, size_t from, size_t to) {
  size_t n = strlen(name);
  for (size_t at = s.find(name, from); at != std::string::npos && at + n <= to; at = s.find(name, at + 1))
    if (at + n >= s.size() || IsDelim(s[at + n])) return at;
  return std::string::npos;
}

// The text of object "num 0 obj ... endobj", or empty when it is not in the plain file text
// (a compressed object stream, for instance).
std::string ObjectText(const std::string& s, long num) {
  // An updated file appends new versions of objects: the last definition counts.
  std::string key = std::to_string(num) + " 0 obj";
  size_t found = std::string::npos;
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1))
    if (at == 0 || !isdigit((unsigned char)s[at - 1])) found = at;
  if (found == std::string::npos) return std::string();
  size_t end = s.find("endobj", found);
  return s.substr(found, end == std::string::npos ? std::string::npos : end - found);
}

bool ObjectType(const std::string& obj, std::string& type) {
  size_t at = FindName(obj, "/Type", 0, obj.size());
  if (at == std::string::npos) return false;
  at += 5;
  while (at < obj.size() && isspace((unsigned char)obj[at])) ++at;
  size_t end = at + 1;
  while (end < obj.size() && !IsDelim(obj[end])) ++end;
  type = obj.substr(at, end - at);
  return true;
}

bool BoxOf(const std::string& obj, const char* name, double v[4]) {
  size_t at = FindName(obj, name, 0, obj.size());
  return at != std::string::npos && FourNumbers(obj.c_str() + at + strlen(name), v);
}

long FirstRef(const std::string& obj, const char* name) {
  size_t at = FindName(obj, name, 0, obj.size());
  if (at == std::string::npos) return -1;
  const char* p = obj.c_str() + at + strlen(name);
  while (*p == ' ' || *p == '[' || *p == '\r' || *p == '\n' || *p == '\t') ++p;
  char* end = nullptr;
  long n = strtol(p, &end, 10);
  return end == p ? -1 : n;
}

int RotationOf(const std::string& obj) {
  size_t at = FindName(obj, "/Rotate", 0, obj.size());
  return at == std::string::npos ? 0 : ((atoi(obj.c_str() + at + 7) % 360) + 360) % 360;
}

bool LooksLikeRaster(const std::string& b) {
  static const char* const kMagic[] = {"\xFF\xD8", "\x89PNG", "GIF8", "BM", "II*", "MM\0*"};
  static const size_t kLength[] = {2, 4, 4, 2, 3, 4};
  for (size_t i = 0; i < 6; ++i)
    if (b.size() >= kLength[i] && memcmp(b.data(), kMagic[i], kLength[i]) == 0) return true;
  return false;
}

}  // namespace

ZFKErr ParsePsdHeader(const std::string& b, SPictureInfo& info) {
  if (b.size() < 26 || b.compare(0, 4, "8BPS") != 0) return errEndOfFile;
  uint32 version = BytesBE(b, 4, 2);
  if (version != 1 && version != 2) return errEndOfFile;
  info.height = (int32)BytesBE(b, 14, 4);
  info.width = (int32)BytesBE(b, 18, 4);
  if (info.width <= 0 || info.height <= 0) return errEndOfFile;
  switch (BytesBE(b, 24, 2)) {
    case 0: case 1: case 8: info.colourModel = kPicModelGray; break;  // bitmap, grayscale, duotone
    case 2: case 3: info.colourModel = kPicModelRGB; break;           // indexed, RGB
    case 4: info.colourModel = kPicModelCMYK; break;
    default: info.colourModel = kPicModelOther; break;                // multichannel, Lab
  }
  info.format = kPicFmtPSD;
  // Colour-mode data, then the image resources, which may hold the resolution.
  double dpiX = 0, dpiY = 0;
  size_t at = 26 + 4 + (size_t)BytesBE(b, 26, 4);
  if (at + 4 <= b.size()) ResolutionOfImageResources(b.substr(at + 4, BytesBE(b, at, 4)), dpiX, dpiY);
  SetRasterResolution(info, dpiX, dpiY);
  return 0;
}

ZFKErr ParseEpsHeader(const std::string& raw, SPictureInfo& info) {
  std::string b = raw;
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
  SetPointSize(info, v[2] - v[0], v[3] - v[1]);
  info.format = kPicFmtEPS;
  info.colourModel = kPicModelOther;
  size_t at = b.find("%%DocumentProcessColors:");
  if (at != std::string::npos) {
    std::string line = b.substr(at, b.find_first_of("\r\n", at) - at);
    if (line.find("Cyan") != std::string::npos || line.find("Magenta") != std::string::npos ||
        line.find("Yellow") != std::string::npos)
      info.colourModel = kPicModelCMYK;
    else if (line.find("Black") != std::string::npos)
      info.colourModel = kPicModelGray;
  }
  return 0;
}

ZFKErr ParsePdfHeader(const std::string& plain, SPictureInfo& info) {
  size_t magic = plain.find("%PDF-");
  if (magic == std::string::npos || magic > 1024) return errEndOfFile;
  // Objects from compressed object streams follow the plain text, where the lookups find them.
  const std::string b = plain + ExpandObjectStreams(plain);
  double box[4];
  bool haveBox = false;
  int rotate = 0;
  // Root catalogue -> /Pages -> first /Kids entry, down to a /Page; boxes are inherited.
  long num = -1;
  size_t root = b.rfind("/Root");  // the newest trailer
  if (root != std::string::npos) num = FirstRef(b.substr(root, 64), "/Root");
  if (num >= 0) num = FirstRef(ObjectText(b, num), "/Pages");
  for (int depth = 0; num >= 0 && depth < 32; ++depth) {
    std::string obj = ObjectText(b, num), type;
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
  if (num != -2) {
    // The tree is not in plain text (object streams): fall back to the first box in the file.
    haveBox = false;
    size_t at = FindName(b, "/MediaBox", 0, b.size());
    if (at != std::string::npos) haveBox = FourNumbers(b.c_str() + at + 9, box);
  }
  if (!haveBox || !BoxSizeFits(box[2] - box[0], box[3] - box[1])) return errEndOfFile;
  double w = box[2] - box[0], h = box[3] - box[1];
  if (rotate == 90 || rotate == 270) std::swap(w, h);
  SetPointSize(info, w, h);
  info.format = kPicFmtPDF;
  info.colourModel = kPicModelOther;
  return 0;
}


namespace {

// PSD, EPS and PDF: parsed from the file's text, which for a PDF may lie anywhere in the file,
// often near the end; a large PDF is read at its head and its tail.
ZFKErr ParseDocumentHeader(const CByteSource& src, SPictureInfo& info) {
  std::string b = src.Read(0, 1024);
  enum { kNone, kPsd, kEps, kPdf } kind = kNone;
  if (b.compare(0, 4, "8BPS") == 0) kind = kPsd;
  else if (b.compare(0, 4, "%!PS") == 0 || b.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0) kind = kEps;
  // A PDF header may follow some leading bytes, but raster files are never taken for one.
  else if (b.find("%PDF-") != std::string::npos && !LooksLikeRaster(b)) kind = kPdf;
  if (kind == kNone) return kErrUnknownHeader;
  const uint64 total = src.Size(), head = kind == kPdf ? 32u << 20 : 1u << 20;
  b = src.Read(0, (uint32)std::min<uint64>(total, head));
  if (kind == kPdf && total > head) {
    uint64 tail = std::min<uint64>(total - head, 8u << 20);
    b += "\n" + src.Read(total - tail, (uint32)tail);
  }
  return kind == kPsd ? ParsePsdHeader(b, info) : kind == kEps ? ParseEpsHeader(b, info) : ParsePdfHeader(b, info);
}

}  // namespace

ZFKErr ParseHeaderInfo(const CByteSource& src, SPictureInfo& info) {
  using Parser = ZFKErr (*)(const CByteSource&, SPictureInfo&);
  ZFKErr err = kErrUnknownHeader;
  for (Parser parse : {ParseJpegHeader, ParsePngHeader, ParseGifHeader, ParseBmpHeader, ParseTiffHeader,
                       ParseDocumentHeader}) {
    info = SPictureInfo();
    if ((err = parse(src, info)) != kErrUnknownHeader) break;
  }
  if (err) info = SPictureInfo();
  else if ((uint64)info.width * (uint64)info.height > kMaxDecodePixels) info.hasPreview = false;
  return err;
}

ZFKErr ReadHeaderInfo(const std::wstring& path, SPictureInfo& info) {
  CFileBytes file(path);
  if (!file.IsOpen()) return errFileNotFound;
  return ParseHeaderInfo(CFileByteSource(file), info);
}
