#pragma once
// One image file directory of a TIFF structure (a TIFF file, or the EXIF block of a JPEG):
// its entries by tag, with values read through the structure's byte order. Classic TIFF and
// BigTIFF; only the directory itself is read, never strips or tiles.
#include "UByteSource.h"

#include <map>
#include <vector>

class CTiffDirectory {
public:
  // Reads the header at fBase (byte order, kind, first directory offset) and the first
  // directory. false when the bytes are no TIFF structure or the directory is damaged (an
  // entry whose values lie beyond the bytes is damage, not a missing entry).
  bool ReadFirst(const CByteSource& fSrc, uint64 fBase);

  bool BigEndian() const { return mBigEndian; }
  bool BigTiff() const { return mBigTiff; }
  bool Has(uint16 fTag) const { return mEntries.count(fTag) != 0; }
  // The first value of an integer entry of any width (BYTE to LONG8, signed ones when not
  // negative), or fallback.
  uint64 Number(uint16 fTag, uint64 fFallback) const;
  // Every value of a SHORT or LONG entry (at most fMaxCount of them).
  std::vector<uint32> Numbers(uint16 fTag, uint32 fMaxCount) const;
  // A RATIONAL entry as a double, or 0.
  double Rational(uint16 fTag) const;

private:
  struct SEntry {
    uint16 type = 0;
    uint64 count = 0;
    std::string inlineBytes;  // the value field: the values when all fit, else their offset
  };
  bool ValuesInFile(const SEntry& fEntry, uint64 fSize) const;
  // The first fSize bytes of the entry's values.
  std::string ValueBytes(const SEntry& fEntry, uint32 fSize) const;
  uint64 Get(const std::string& fB, size_t fAt, int fN) const;

  const CByteSource* mSrc = nullptr;
  uint64 mBase = 0;
  bool mBigEndian = false;
  bool mBigTiff = false;
  std::map<uint16, SEntry> mEntries;
};
