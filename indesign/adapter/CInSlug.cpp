#include "CInSlug.h"

#include <algorithm>

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "CInLayoutHelpers.h"
#include "CInTable.h"
#include "PluginIDs.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"

namespace {

UID PageByNumber(IDataBase* fDoc, int32 fNumber) {
  InterfacePtr<IUIDListData> pages(static_cast<IUIDListData*>(fDoc->Instantiate(kDocumentRootUID, hostdociid::kPageList)));
  return pages && fNumber >= 1 ? pages->At(fNumber - 1) : kInvalidUID;
}

// The UID of a table's cell (cells carry UIDs in the file, never handed to the module);
// kInvalidUID when the table cannot be attached or has no such cell.
UID CellOf(int32 fTable, int32 fColumn, int32 fRow) {
  CInTable table;
  InterfacePtr<ITableModel> model(table.AttachTable(fTable) == 0 ? QueryOn<ITableModel>(table.TableRef(), hosttableiid::kTableModel) : nullptr);
  int32 cell = model ? model->GetCellID(fRow, fColumn) : -1;
  return cell > 0 ? static_cast<UID>(cell) : kInvalidUID;
}

// The table's data stream taken anew from its header cells and kept in its record.
ErrorCode StoreTableStream(int32 fTable) {
  CInTable table;
  if (table.AttachTable(fTable) != 0) return kFailure;
  (void)table.RefreshFlags();  // without the module's hooks: one template row
  return table.CaptureHeaderCellData() == 0 && table.SaveSuperSlug() == 0 ? kSuccess : kFailure;
}

}  // namespace

void CInSlug::Unbind() {
  mData.reset(nullptr);
  mTarget = kInvalidUID;
  mDoc = nullptr;
}

IKVData* CInSlug::Data() {
  if (mData && !IsOpenDocument(mDoc)) Unbind();
  return mData.get();
}

int16 CInSlug::OpenSlug(int32 fID, int16 fOwnerKind, int32 fKey, int16 fFlags) {
  IDataBase* front = FrontDocumentDataBase();
  UID target = kInvalidUID;
  switch (fOwnerKind) {
    case kSlugOwnerItem: target = static_cast<UID>(fID); break;
    case kSlugOwnerPage: target = front ? PageByNumber(front, fID) : kInvalidUID; break;
    case kSlugOwnerDocument:
    case kSlugOwnerDocument + 2: target = kDocumentRootUID; break;
    case kSlugOwnerTableCell: {
      const CollectedTableSelection& selected = CurrentTableSelection();
      mTable = selected.mTable;
      target = front && mTable ? CellOf(mTable, selected.mFirstColumn, selected.mFirstRow) : kInvalidUID;
      break;
    }
    // No owner of their own: the previous target, while it is still in the front document.
    default: target = mDoc == front && IsOpenDocument(mDoc) ? mTarget : kInvalidUID; break;
  }
  uint32_t key = static_cast<uint32_t>(fKey);
  SwapKeyBytes(key);
  mKey = static_cast<int32>(key);
  mKind = fOwnerKind;
  mFlags = fFlags;
  Unbind();
  // While the module is asked about a template cell, that cell's data is meant.
  const TableCellContext& context = CurrentTableCellContext();
  mInCell = fOwnerKind == kSlugOwnerTableCell;
  if (front && context.mActive) {
    mTable = context.mTableUID;
    mInCell = true;
    target = CellOf(context.mTableUID, context.mColumn, context.mHeaderRow);
  } else if (front && target != kInvalidUID && fOwnerKind != kSlugOwnerTableCell) {
    // A text frame whose story's first table carries the marker: the table's data is meant.
    UID table = FirstTableOfItemStory({front, target});
    if (table != kInvalidUID && TableHasMarkerRecord({front, table})) target = table;
  }
  if (!front || target == kInvalidUID) return -1;
  mData.reset(static_cast<IKVData*>(front->Instantiate(target, pixiid::kKVData)));
  if (!mData) return -1;
  mDoc = front;
  mTarget = target;
  return 0;
}

int16 CInSlug::HasSlugData() { return Data() && Data()->HasKey(mKey) ? 1 : 0; }

int32 CInSlug::GetSlugDataLength() { return Data() ? Data()->GetLength(mKey) : 0; }

void CInSlug::ReadSlugData(void* fBuffer, int32 fLength) { CopySlugData(fBuffer, fLength); }

int32 CInSlug::CopySlugData(void* fBuffer, int32 fLength) {
  if (!Data() || !fBuffer || fLength <= 0) return 0;
  int32 copied = std::min(fLength, Data()->GetLength(mKey));
  if (copied > 0) Data()->GetData(mKey, static_cast<uint8*>(fBuffer), copied);
  return copied;
}

template <class F>
ErrorCode CInSlug::Process(F fChange) {
  InterfacePtr<ICommand> command(static_cast<ICommand*>(CreateSetDataCommand()));
  InterfacePtr<IKVData> carried(command.get(), pixiid::kKVData);
  if (!carried) return kFailure;
  fChange(carried.get());
  return CmdUtils::ProcessCommand(command);
}

// A cell's data keeps the table's data stream in step, in the same undo step.
template <class F>
void CInSlug::Change(F fChange) {
  if (!mInCell) {
    (void)Process(fChange);
    return;
  }
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDoc, "Set cell data");
  ErrorCode result = Process(fChange);
  if (result == kSuccess) result = StoreTableStream(mTable);
  sequence.SetCode(result);
}

void CInSlug::WriteSlugData(const void* fBytes, int32 fLength) {
  if (!Data() || fLength < 0 || (!fBytes && fLength > 0)) return;
  Change([&](IKVData* fData) { fData->SetData(mKey, static_cast<const uint8*>(fBytes), fLength); });
}

void CInSlug::DeleteSlugData() {
  if (Data()) Change([&](IKVData* fData) { fData->RemoveKey(mKey); });
}

void* CInSlug::CreateSetDataCommand() {
  return Data() ? NewSetDataCommand(mDoc, mTarget, mData, static_cast<uint16>(mFlags)) : nullptr;
}

ICommand* NewSetDataCommand(IDataBase* fDoc, UID fItem, IKVData* fRecords, uint16 fFlags) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(pixclass::kSetDataCmd));
  InterfacePtr<IKVData> carried(command.get(), pixiid::kKVData);
  if (!command || !carried) return nullptr;
  UIDList items(fDoc);
  items.mUIDs.push_back(fItem);
  command->SetItemList(items);
  if (fRecords) carried->CopyFrom(fRecords);
  *carried->GetFlagsPtr() = fFlags;
  return command.forget();
}
