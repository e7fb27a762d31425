// CInTable: the table data stream kept in the table's own record, captured from the header
// cells and written back into them after the table's structure was rebuilt.
#include <memory>

#include "CInSlug.h"
#include "CInTable.h"
#include "sdk/StreamUtil.h"

namespace {

const int32 kCellStreamReserve = 4096;

// The table's record of the stream, opened through a per-object data object of the table.
bool OpenStreamRecord(CInSlug& fSlug, int32 fTableUID) {
  CellContextScope paused{TableCellContext()};
  return fSlug.OpenSlug(fTableUID, kSlugOwnerItem, static_cast<int32>(kTableStreamKey), 1) == 0;
}

}  // namespace

int16 CInTable::LoadSuperSlug() {
  CInSlug slug;
  if (!OpenStreamRecord(slug, mTableUID)) return -1;
  int32 length = slug.GetSlugDataLength();
  if (length == 0) return 0;
  if (length < CInTableSuperSlug::kHeadBytes) return -1;
  std::vector<uint8> bytes(static_cast<size_t>(length));
  // A record that does not read whole is a failure, not an empty stream.
  if (slug.CopySlugData(bytes.data(), length) != length) return -1;
  std::unique_ptr<IPMStream> stream(StreamUtil::CreatePointerReadStream(bytes.data(), length));
  if (!stream) return -1;
  // A stream that does not read whole is refused, not taken as far as it went.
  return mSuperSlug.ReadWrite(stream.get(), length);
}

int16 CInTable::SaveSuperSlug() {
  CInSlug slug;
  if (!OpenStreamRecord(slug, mTableUID)) return -1;
  MemoryXferBytes sink(kCellStreamReserve);
  std::unique_ptr<IPMStream> stream(StreamUtil::CreateMemoryWriteStream(&sink));
  if (!stream) return -1;
  mSuperSlug.ReadWrite(stream.get());
  slug.WriteSlugData(sink.Bytes().data(), static_cast<int32>(sink.Bytes().size()));
  return 0;
}

int16 CInTable::CaptureHeaderCellData() {
  if (GetCellInfo() == 1) return -1;
  int32 rows = TemplateRows();
  CInTableSuperSlug captured;
  for (int32 r = 0; r < rows; ++r)
    for (int32 c = 0; c < GetColumnCount(); ++c) {
      InterfacePtr<IKVData> data(GetCellData(c, r));
      if (!data) return -1;
      MemoryXferBytes sink(kCellStreamReserve);
      std::unique_ptr<IPMStream> stream(StreamUtil::CreateMemoryWriteStream(&sink));
      if (!stream || !data->ReadWrite(stream.get())) return -1;
      // A cell's data beyond an item's capacity would be cut short on the way back: refused.
      if (captured.AddItem(sink.Bytes().data(), static_cast<int32>(sink.Bytes().size())) != 0) return -1;
    }
  captured.mHeaderRows = rows;
  mSuperSlug = captured;
  return 0;
}

int16 CInTable::WriteCellData(int32 fColumn, int32 fRow, int32 fCount) {
  if (!mDataBase) return -1;
  struct Transaction {
    IDataBase* mDB;
    explicit Transaction(IDataBase* fDB) : mDB(fDB) { mDB->BeginTransaction(); }
    ~Transaction() { mDB->EndTransaction(); }
  } transaction(mDataBase);
  if (LoadSuperSlug() != 0) return -1;
  for (int32 i = 0; i < fCount; ++i) {
    const CTblSuperSlugItem* item = mSuperSlug.GetItem(fColumn + i, fRow);
    if (!item) return 0;
    std::unique_ptr<IPMStream> stream(StreamUtil::CreatePointerReadStream(item->mBytes.data(), item->mLength));
    InterfacePtr<IKVData> data(GetCellData(fColumn + i, fRow));
    if (!stream || !data) return -1;
    data->ReadWrite(stream.get());
    data->MarkDirty();
  }
  return 0;
}

int16 CInTable::RestoreHeaderCellData() {
  if (GetCellInfo() == 1) return 0;
  int32 rows = TemplateRows();
  for (int32 c = 0; c < GetColumnCount(); ++c)
    for (int32 r = 0; r < rows; ++r)
      if (WriteCellData(c, r, 1) != 0) return -1;
  return 0;
}
