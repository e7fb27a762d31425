#include "UPictureHeaders.h"

#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const ZFKErr kErrNotFound = -43;
const ZFKErr kErrBadData = -39;

uint32 BE(const std::string& b, size_t at, int n) {
  uint32 v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | (uint8)b[at + i];
  return v;
}
uint32 LE(const std::string& b, size_t at, int n) {
  uint32 v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | (uint8)b[at + i];
  return v;
}

bool ReadSpan(HANDLE h, uint64 at, uint32 n, std::string& out) {
  LARGE_INTEGER pos;
  pos.QuadPart = (LONGLONG)at;
  if (!SetFilePointerEx(h, pos, nullptr, FILE_BEGIN)) return false;
  size_t old = out.size();
  out.resize(old + n);
  DWORD got = 0;
  if (!ReadFile(h, &out[old], n, &got, nullptr)) got = 0;
  out.resize(old + got);
  return true;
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
  if (b.size() < 26 || b.compare(0, 4, "8BPS") != 0) return kErrBadData;
  uint32 version = BE(b, 4, 2);
  if (version != 1 && version != 2) return kErrBadData;
  info.height = (int32)BE(b, 14, 4);
  info.width = (int32)BE(b, 18, 4);
  if (info.width <= 0 || info.height <= 0) return kErrBadData;
  switch (BE(b, 24, 2)) {
    case 0: case 1: case 8: info.colourModel = kPicModelGray; break;  // bitmap, grayscale, duotone
    case 2: case 3: info.colourModel = kPicModelRGB; break;           // indexed, RGB
    case 4: info.colourModel = kPicModelCMYK; break;
    default: info.colourModel = kPicModelOther; break;                // multichannel, Lab
  }
  info.format = kPicFmtPSD;
  info.dpiX = info.dpiY = 72;
  // Colour-mode data, then the image resources; resource 0x03ED holds the resolution as
  // 16.16 fixed-point pixels per inch.
  size_t at = 26;
  if (at + 4 <= b.size()) at += 4 + BE(b, at, 4);
  if (at + 4 <= b.size()) {
    size_t end = at + 4 + BE(b, at, 4);
    at += 4;
    while (at + 12 <= b.size() && at + 12 <= end) {
      uint32 id = BE(b, at + 4, 2);
      size_t name = 1 + (uint8)b[at + 6];
      size_t dataAt = at + 6 + name + (name & 1);
      if (dataAt + 4 > b.size()) break;
      uint32 size = BE(b, dataAt, 4);
      dataAt += 4;
      if (id == 0x03ED && size >= 16 && dataAt + 16 <= b.size()) {
        double h = BE(b, dataAt, 4) / 65536.0, v = BE(b, dataAt + 8, 4) / 65536.0;
        if (h > 0) info.dpiX = h;
        if (v > 0) info.dpiY = v;
        break;
      }
      at = dataAt + size + (size & 1);
    }
  }
  info.widthMM = info.width / info.dpiX * 25.4;
  info.heightMM = info.height / info.dpiY * 25.4;
  return 0;
}

ZFKErr ParseEpsHeader(const std::string& raw, SPictureInfo& info) {
  std::string b = raw;
  // The DOS binary form wraps the PostScript section: offset and length follow the magic.
  if (b.size() >= 12 && (uint8)b[0] == 0xC5 && (uint8)b[1] == 0xD0 && (uint8)b[2] == 0xD3 &&
      (uint8)b[3] == 0xC6) {
    uint32 off = LE(b, 4, 4), len = LE(b, 8, 4);
    if (off >= b.size()) return kErrBadData;
    b = b.substr(off, len);
  }
  if (b.compare(0, 4, "%!PS") != 0) return kErrBadData;
  double v[4];
  bool found = false;
  // The high-resolution box is exact; "(atend)" defers the box to the trailer, so every
  // occurrence is tried in order.
  for (const char* key : {"%%HiResBoundingBox:", "%%BoundingBox:"}) {
    for (size_t at = b.find(key); !found && at != std::string::npos; at = b.find(key, at + 1))
      found = FourNumbers(b.c_str() + at + strlen(key), v) && v[2] > v[0] && v[3] > v[1];
    if (found) break;
  }
  if (!found) return kErrBadData;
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

ZFKErr ParsePdfHeader(const std::string& b, SPictureInfo& info) {
  size_t magic = b.find("%PDF-");
  if (magic == std::string::npos || magic > 1024) return kErrBadData;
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
  if (!haveBox || box[2] <= box[0] || box[3] <= box[1]) return kErrBadData;
  double w = box[2] - box[0], h = box[3] - box[1];
  if (rotate == 90 || rotate == 270) std::swap(w, h);
  SetPointSize(info, w, h);
  info.format = kPicFmtPDF;
  info.colourModel = kPicModelOther;
  return 0;
}

ZFKErr ParseJpegHeader(const std::string& b, SPictureInfo& info) {
  if (b.size() < 4 || (uint8)b[0] != 0xFF || (uint8)b[1] != 0xD8) return kErrNotVector;
  double dpiX = 0, dpiY = 0;
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if ((uint8)b[at] != 0xFF) return kErrNotVector;
    uint8 marker = (uint8)b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      at += 2;
      continue;
    }
    size_t length = BE(b, at + 2, 2);
    if (length < 2) return kErrNotVector;
    size_t data = at + 4, end = at + 2 + length;
    if (marker == 0xE0 && end <= b.size() && length >= 16 && b.compare(data, 5, std::string("JFIF\0", 5)) == 0) {
      uint8 units = (uint8)b[data + 7];
      double x = BE(b, data + 8, 2), y = BE(b, data + 10, 2);
      if (units == 1) { dpiX = x; dpiY = y; }
      if (units == 2) { dpiX = x * 2.54; dpiY = y * 2.54; }
    }
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (data + 6 > b.size()) return kErrNotVector;
      info.height = (int32)BE(b, data + 1, 2);
      info.width = (int32)BE(b, data + 3, 2);
      uint8 components = (uint8)b[data + 5];
      // A zero height comes later in the data, and without a stated resolution the decoder's
      // answer is the one to give: both are left to the decoder.
      if (info.width <= 0 || info.height <= 0 || dpiX <= 0 || dpiY <= 0) return kErrNotVector;
      if (components == 1) info.colourModel = kPicModelGray;
      else if (components == 3) info.colourModel = kPicModelRGB;
      else if (components == 4) info.colourModel = kPicModelCMYK;
      else return kErrNotVector;
      info.format = kPicFmtJPG;
      info.dpiX = dpiX;
      info.dpiY = dpiY;
      info.hasPreview = true;
      info.widthMM = info.width / dpiX * 25.4;
      info.heightMM = info.height / dpiY * 25.4;
      return 0;
    }
    if (marker == 0xDA || marker == 0xD9) return kErrNotVector;  // image data before any frame header
    at = end;
  }
  return kErrNotVector;
}

ZFKErr ReadJpegHeaderInfo(const std::wstring& path, SPictureInfo& info) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kErrNotVector;
  std::string b;
  // The frame header follows the application segments (each at most 64 KB).
  ReadSpan(h, 0, 1u << 20, b);
  CloseHandle(h);
  SPictureInfo found;
  ZFKErr err = ParseJpegHeader(b, found);
  if (!err) info = found;
  return err;
}

ZFKErr ReadVectorHeaderInfo(const std::wstring& path, SPictureInfo& info) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kErrNotFound;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) size.QuadPart = 0;
  std::string b;
  ReadSpan(h, 0, 1024, b);
  enum { kNone, kPsd, kEps, kPdf } kind = kNone;
  if (b.compare(0, 4, "8BPS") == 0) kind = kPsd;
  else if (b.compare(0, 4, "%!PS") == 0 || b.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0) kind = kEps;
  // A PDF header may follow some leading bytes, but raster files are never taken for one.
  else if (b.find("%PDF-") != std::string::npos && !LooksLikeRaster(b)) kind = kPdf;
  ZFKErr err = kErrNotVector;
  if (kind != kNone) {
    const uint64 total = (uint64)size.QuadPart;
    // Headers lie at the start; a PDF's page tree may lie anywhere, often near the end, so a
    // large PDF is read at its head and its tail.
    const uint64 head = kind == kPdf ? 32u << 20 : 1u << 20;
    b.clear();
    ReadSpan(h, 0, (uint32)std::min<uint64>(total, head), b);
    if (kind == kPdf && total > head) {
      b += "\n";
      uint64 tail = std::min<uint64>(total - head, 8u << 20);
      ReadSpan(h, total - tail, (uint32)tail, b);
    }
    info = SPictureInfo();
    err = kind == kPsd ? ParsePsdHeader(b, info) : kind == kEps ? ParseEpsHeader(b, info)
                                                              : ParsePdfHeader(b, info);
    if (err) info = SPictureInfo();
  }
  CloseHandle(h);
  return err;
}
