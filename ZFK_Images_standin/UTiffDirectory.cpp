#include "UTiffDirectory.h"

#include <algorithm>

namespace {

enum : uint16 { kByte = 1, kShort = 3, kLong = 4, kRational = 5, kLong8 = 16 };

// More entries than any real directory holds: a damaged count is refused, not read.
const uint64 kMaxEntries = 4096;

uint32 TypeSize(uint16 type) {
  switch (type) {
    case kShort: case 8: return 2;                       // SHORT, SSHORT
    case kLong: case 9: case 11: case 13: return 4;      // LONG, SLONG, FLOAT, IFD
    case kRational: case 10: case 12: case kLong8: case 17: case 18: return 8;
    default: return 1;                                   // BYTE, ASCII, UNDEFINED and unknown
  }
}

}  // namespace

uint64 CTiffDirectory::Get(const std::string& b, size_t at, int n) const {
  uint64 v = 0;
  if (at > b.size() || b.size() - at < (size_t)n) return 0;
  for (int i = 0; i < n; ++i) {
    int k = mBigEndian ? i : n - 1 - i;
    v = (v << 8) | (uint8)b[at + k];
  }
  return v;
}

bool CTiffDirectory::ReadFirst(const CByteSource& src, uint64 base) {
  mSrc = &src;
  mBase = base;
  mEntries.clear();
  std::string h = src.Read(base, 16);
  if (h.size() < 8 || !((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M'))) return false;
  mBigEndian = h[0] == 'M';
  uint64 magic = Get(h, 2, 2);
  if (magic != 42 && magic != 43) return false;
  mBigTiff = magic == 43;
  if (mBigTiff && (h.size() < 16 || Get(h, 4, 2) != 8)) return false;
  const uint64 ifd = mBigTiff ? Get(h, 8, 8) : Get(h, 4, 4);
  const int countSize = mBigTiff ? 8 : 2, entrySize = mBigTiff ? 20 : 12, valueSize = mBigTiff ? 8 : 4;
  std::string c = src.Read(base + ifd, countSize);
  const uint64 count = Get(c, 0, countSize);
  if ((int)c.size() != countSize || count == 0 || count > kMaxEntries) return false;
  std::string e = src.Read(base + ifd + countSize, (uint32)(count * entrySize));
  if (e.size() != count * entrySize) return false;
  for (uint64 i = 0; i < count; ++i) {
    size_t at = (size_t)(i * entrySize);
    SEntry entry;
    entry.type = (uint16)Get(e, at + 2, 2);
    entry.count = Get(e, at + 4, countSize == 8 ? 8 : 4);
    entry.inlineBytes = e.substr(at + entrySize - valueSize, valueSize);
    if (!ValuesInFile(entry, src.Size() - std::min(src.Size(), base))) return false;
    mEntries.emplace((uint16)Get(e, at, 2), entry);  // the first of a doubled tag counts
  }
  return true;
}

bool CTiffDirectory::ValuesInFile(const SEntry& e, uint64 size) const {
  const uint64 unit = TypeSize(e.type);
  if (e.count <= e.inlineBytes.size() / unit) return true;
  const uint64 offset = Get(e.inlineBytes, 0, (int)e.inlineBytes.size());
  return offset <= size && e.count <= (size - offset) / unit;
}

std::string CTiffDirectory::ValueBytes(const SEntry& e, uint32 size) const {
  // The value field holds the values themselves when all of them fit, else their offset.
  if (e.count * TypeSize(e.type) <= e.inlineBytes.size()) return e.inlineBytes;
  uint64 offset = Get(e.inlineBytes, 0, (int)e.inlineBytes.size());
  return mSrc->Read(mBase + offset, size);
}

uint64 CTiffDirectory::Number(uint16 tag, uint64 fallback) const {
  auto it = mEntries.find(tag);
  if (it == mEntries.end() || it->second.count == 0) return fallback;
  const SEntry& e = it->second;
  if (e.type != kShort && e.type != kLong && e.type != kLong8 && e.type != kByte) return fallback;
  uint32 size = TypeSize(e.type);
  std::string b = ValueBytes(e, size);
  return b.size() < size ? fallback : Get(b, 0, (int)size);
}

std::vector<uint32> CTiffDirectory::Numbers(uint16 tag, uint32 maxCount) const {
  std::vector<uint32> out;
  auto it = mEntries.find(tag);
  if (it == mEntries.end()) return out;
  const SEntry& e = it->second;
  if (e.type != kShort && e.type != kLong) return out;
  uint32 size = TypeSize(e.type);
  uint32 n = (uint32)std::min<uint64>(e.count, maxCount);
  std::string b = ValueBytes(e, (uint32)(n * size));
  for (uint32 i = 0; i < n && (i + 1) * size <= b.size(); ++i) out.push_back((uint32)Get(b, i * size, (int)size));
  return out;
}

double CTiffDirectory::Rational(uint16 tag) const {
  auto it = mEntries.find(tag);
  if (it == mEntries.end() || it->second.type != kRational || it->second.count == 0) return 0;
  std::string b = ValueBytes(it->second, 8);
  uint64 num = Get(b, 0, 4), den = Get(b, 4, 4);
  return b.size() < 8 || den == 0 ? 0 : (double)num / (double)den;
}
