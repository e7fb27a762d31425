/*
 * Keeps a list of byte blocks addressed by column and header row, and moves it to or from a
 * stream. One entry point serves both directions: writing happens in place, while reading goes to
 * a separate parser that checks each size before allocating for it. A failed parse drops the items
 * already read, so callers never see a partial list.
 */
#include "CInTableSuperSlug.h"

#include <utility>


namespace {

const int32 kSwappedVersion = 20;  // a version above this was written in the other byte order

}  // namespace

int16 CInTableSuperSlug::AddItem(const uint8* fBytes, int32 fLength) {
  if (fLength < 0 || fLength > CTblSuperSlugItem::kCapacity || (!fBytes && fLength > 0)) return -1;
  CTblSuperSlugItem item;
  if (fLength > 0) item.mBytes.assign(fBytes, fBytes + fLength);
  item.mLength = fLength;
  mItems.push_back(std::move(item));
  return 0;
}

const CTblSuperSlugItem* CInTableSuperSlug::GetItem(int32 fColumn, int32 fRow) const {
  if (fRow < 0 || fRow >= mHeaderRows || mHeaderRows < 1) return nullptr;
  // The row width is derived, not stored: 8 items in 2 header rows make 4 columns, so column 1 of
  // row 1 is item 5.
  uint32 index = static_cast<uint32>(fColumn + fRow * (Count() / mHeaderRows));
  return index < static_cast<uint32>(Count()) ? &mItems[index] : nullptr;
}

int16 CInTableSuperSlug::Refuse() {
  mHeaderRows = 1;
  Clear();
  return -1;
}

// The default fLength of 0 suits writing only; a read given 0 is refused by the size checks.
int16 CInTableSuperSlug::ReadWrite(IPMStream* fStream, int32 fLength) {
  if (!fStream) return -1;
  if (fStream->IsReading()) return Read(fStream, fLength);
  int32 version = kVersion, count = Count(), rows = mHeaderRows;
  fStream->XferInt32(version);
  fStream->XferInt32(count);
  fStream->XferInt32(rows);
  for (CTblSuperSlugItem& item : mItems) {
    fStream->XferInt32(item.mLength);
    fStream->XferByte(item.mBytes.data(), item.mLength);
  }
  return 0;
}

int16 CInTableSuperSlug::Read(IPMStream* fStream, int32 fLength) {
  int32 version = 0;
  fStream->XferInt32(version);
  if (version > kSwappedVersion) {
    fStream->SetSwapping(!fStream->GetSwapping());
    // Steps back over the version just read so it can be read again in the new byte order.
    fStream->Seek(-4);
    fStream->XferInt32(version);
  }
  mHeaderRows = 1;
  Clear();
  if (version != 1 && version != kVersion) return Refuse();
  int32 count = 0, rows = 1;
  fStream->XferInt32(count);
  if (version > 1) fStream->XferInt32(rows);
  auto left = [&]() { return fLength - fStream->Position(); };
  // Each item needs at least its length field.
  if (!fStream->Good() || rows < 1 || rows > kMaxHeaderRows || count < 0 || count > left() / 4) return Refuse();
  mHeaderRows = rows;
  mItems.reserve(static_cast<size_t>(count));
  for (int32 i = 0; i < count; ++i) {
    int32 length = 0;
    fStream->XferInt32(length);
    if (!fStream->Good() || length < 0 || length > CTblSuperSlugItem::kCapacity || length > left()) return Refuse();
    CTblSuperSlugItem item;
    item.mBytes.resize(static_cast<size_t>(length));
    fStream->XferByte(item.mBytes.data(), length);
    item.mLength = length;
    mItems.push_back(std::move(item));
  }
  return fStream->Good() ? 0 : Refuse();
}
