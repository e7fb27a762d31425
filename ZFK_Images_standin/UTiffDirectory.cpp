/*
 * Parses the first directory of a TIFF structure into a map from tag to entry, then answers typed
 * queries from that map. ReadFirst fixes the byte order and the classic or BigTIFF layout that
 * later reads depend on, and refuses entries whose values lie outside the source. The queries find
 * an entry, fetch its bytes through ValueBytes and assemble numbers with Get. Values stored
 * outside the entry are read from the source only when asked for.
 */
#include "UTiffDirectory.h"

#include <algorithm>

namespace {

enum : uint16 {
  kByte = 1, kShort = 3, kLong = 4, kRational = 5, kSByte = 6, kSShort = 8, kSLong = 9, kLong8 = 16, kSLong8 = 17
};

// The integer types libtiff takes for a number tag, signed ones included.
bool IsInteger(uint16 fType) {
  switch (fType) {
    case kByte: case kShort: case kLong: case kLong8: case kSByte: case kSShort: case kSLong: case kSLong8: return true;
    default: return false;
  }
}
bool IsSigned(uint16 fType) { return fType == kSByte || fType == kSShort || fType == kSLong || fType == kSLong8; }

// More entries than any real directory holds: a damaged count is refused, not read.
const uint64 kMaxEntries = 4096;

uint32 TypeSize(uint16 fType) {
  switch (fType) {
    case kShort: case kSShort: return 2;
    case kLong: case kSLong: case 11: case 13: return 4;  // and FLOAT, IFD
    case kRational: case 10: case 12: case kLong8: case kSLong8: case 18: return 8;
    default: return 1;                                   // BYTE, ASCII, UNDEFINED and unknown
  }
}

}  // namespace

// Builds the number from its most significant byte down: little-endian 2A 00 takes 00 first, then
// 2A, giving 42. A range outside fB gives 0.
uint64 CTiffDirectory::Get(const std::string& fB, size_t fAt, int fN) const {
  uint64 v = 0;
  if (fAt > fB.size() || fB.size() - fAt < (size_t)fN) return 0;
  for (int i = 0; i < fN; ++i) {
    int k = mBigEndian ? i : fN - 1 - i;
    v = (v << 8) | (uint8)fB[fAt + k];
  }
  return v;
}

bool CTiffDirectory::ReadFirst(const CByteSource& fSrc, uint64 fBase) {
  // Only the pointer is kept, so the source must outlive the queries on this directory.
  mSrc = &fSrc;
  mBase = fBase;
  mEntries.clear();
  std::string h = fSrc.Read(fBase, 16);
  if (h.size() < 8 || !((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M'))) return false;
  mBigEndian = h[0] == 'M';
  uint64 magic = Get(h, 2, 2);
  if (magic != 42 && magic != 43) return false;
  mBigTiff = magic == 43;
  if (mBigTiff && (h.size() < 16 || Get(h, 4, 2) != 8)) return false;
  const uint64 ifd = mBigTiff ? Get(h, 8, 8) : Get(h, 4, 4);
  // An entry is tag (2 bytes), type (2), count and value field: 2+2+4+4 = 12 in classic TIFF,
  // 2+2+8+8 = 20 in BigTIFF.
  const int countSize = mBigTiff ? 8 : 2, entrySize = mBigTiff ? 20 : 12, valueSize = mBigTiff ? 8 : 4;
  std::string c = fSrc.Read(fBase + ifd, countSize);
  const uint64 count = Get(c, 0, countSize);
  if ((int)c.size() != countSize || count == 0 || count > kMaxEntries) return false;
  // The limit on count keeps this size small: at most 4096 * 20 = 81920 bytes.
  std::string e = fSrc.Read(fBase + ifd + countSize, (uint32)(count * entrySize));
  if (e.size() != count * entrySize) return false;
  for (uint64 i = 0; i < count; ++i) {
    size_t at = (size_t)(i * entrySize);
    SEntry entry;
    entry.type = (uint16)Get(e, at + 2, 2);
    entry.count = Get(e, at + 4, countSize == 8 ? 8 : 4);
    entry.inlineBytes = e.substr(at + entrySize - valueSize, valueSize);
    // Offsets count from fBase, so the limit is what remains of the source after it; the min keeps
    // the subtraction from wrapping when fBase lies past the end.
    if (!ValuesInFile(entry, fSrc.Size() - std::min(fSrc.Size(), fBase))) return false;
    mEntries.emplace((uint16)Get(e, at, 2), entry);  // the first of a doubled tag counts
  }
  return true;
}

bool CTiffDirectory::ValuesInFile(const SEntry& fEntry, uint64 fSize) const {
  const uint64 unit = TypeSize(fEntry.type);
  // Dividing instead of multiplying keeps a huge count from overflowing. In a 4-byte field two
  // SHORTs fit (4 / 2 = 2), while a single RATIONAL does not (4 / 8 = 0) and needs an offset.
  if (fEntry.count <= fEntry.inlineBytes.size() / unit) return true;
  const uint64 offset = Get(fEntry.inlineBytes, 0, (int)fEntry.inlineBytes.size());
  // With 1000 bytes and offset 900, at most 100 / 4 = 25 LONGs pass.
  return offset <= fSize && fEntry.count <= (fSize - offset) / unit;
}

// An inline field comes back whole whatever fSize is, so callers check the length and read from
// the front. The product cannot overflow, as ValuesInFile has bounded the count.
std::string CTiffDirectory::ValueBytes(const SEntry& fEntry, uint32 fSize) const {
  // The value field holds the values themselves when all of them fit, else their offset.
  if (fEntry.count * TypeSize(fEntry.type) <= fEntry.inlineBytes.size()) return fEntry.inlineBytes;
  uint64 offset = Get(fEntry.inlineBytes, 0, (int)fEntry.inlineBytes.size());
  return mSrc->Read(mBase + offset, fSize);
}

uint64 CTiffDirectory::Number(uint16 fTag, uint64 fFallback) const {
  auto it = mEntries.find(fTag);
  if (it == mEntries.end() || it->second.count == 0) return fFallback;
  const SEntry& e = it->second;
  if (!IsInteger(e.type)) return fFallback;
  uint32 size = TypeSize(e.type);
  std::string b = ValueBytes(e, size);
  if (b.size() < size) return fFallback;
  // The top bit at the type's own width is the sign: an SSHORT of FFFF shifted right by 15 leaves
  // 1, so the fallback is returned.
  const uint64 v = Get(b, 0, (int)size);
  // A negative value is no size nor code: as libtiff refuses it, the tag counts as absent.
  return IsSigned(e.type) && v >> (8 * size - 1) ? fFallback : v;
}

std::vector<uint32> CTiffDirectory::Numbers(uint16 fTag, uint32 fMaxCount) const {
  std::vector<uint32> out;
  auto it = mEntries.find(fTag);
  if (it == mEntries.end()) return out;
  const SEntry& e = it->second;
  if (e.type != kShort && e.type != kLong) return out;
  uint32 size = TypeSize(e.type);
  uint32 n = (uint32)std::min<uint64>(e.count, fMaxCount);
  std::string b = ValueBytes(e, (uint32)(n * size));
  // Stops at the last whole value when fewer bytes came back, so the result can be shorter than
  // the entry's count.
  for (uint32 i = 0; i < n && (i + 1) * size <= b.size(); ++i) out.push_back((uint32)Get(b, i * size, (int)size));
  return out;
}

double CTiffDirectory::Rational(uint16 fTag) const {
  auto it = mEntries.find(fTag);
  if (it == mEntries.end() || it->second.type != kRational || it->second.count == 0) return 0;
  std::string b = ValueBytes(it->second, 8);
  // Numerator first, then denominator: 300 and 1 give 300.0. After a short read Get yields 0 for
  // what is missing, and the size test below turns that into 0.
  uint64 num = Get(b, 0, 4), den = Get(b, 4, 4);
  return b.size() < 8 || den == 0 ? 0 : (double)num / (double)den;
}
