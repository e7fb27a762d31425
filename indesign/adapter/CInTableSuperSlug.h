#pragma once
// The table data stream: a copy of the complete per-object data of every header cell of a
// table, kept in one record of the table itself, because rebuilding the table's rows and
// columns does not carry cell data along. Items run row by row: all columns of header row 0,
// then those of header row 1. Stream form (int32s): version 2, item count, header rows, then
// per item its length and its bytes; a reader takes versions 1 (no header-rows field) and 2,
// and recognises the other byte order by a version above 20.
#include <vector>

#include "UZFKTypes.h"
#include "sdk/IPMStream.h"

// An item holds only its own bytes (at most kCapacity), so a stream's items take memory in
// proportion to the bytes read, however many empty items it counts.
class CTblSuperSlugItem {
public:
  enum { kCapacity = 2048 };
  virtual ~CTblSuperSlugItem() {}
  std::vector<uint8> mBytes;
  int32 mLength = 0;
};

class CInTableSuperSlug {
public:
  enum { kVersion = 2, kHeadBytes = 12, kMaxHeaderRows = 2 };
  virtual ~CInTableSuperSlug() {}
  // Reads or writes by the stream's direction. A read is bounded by fLength, the bytes the
  // stream holds: a version other than 1 or 2, header rows outside 1-2, or a count or length
  // beyond the bytes left (or beyond an item's capacity) answer -1 and leave the stream empty.
  int16 ReadWrite(IPMStream* fStream, int32 fLength = 0);
  void Clear() { mItems.clear(); }
  int16 AddItem(const uint8* fBytes, int32 fLength);  // -1 beyond an item's capacity
  const CTblSuperSlugItem* GetItem(int32 fColumn, int32 fRow) const;
  int32 Count() const { return static_cast<int32>(mItems.size()); }

  int32 mHeaderRows = 1;
  std::vector<CTblSuperSlugItem> mItems;

private:
  int16 Read(IPMStream* fStream, int32 fLength);
  int16 Refuse();
};
