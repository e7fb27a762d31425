#include "CInSlug.h"

#include <algorithm>

#include "CInTable.h"
#include "PluginIDs.h"
#include "SetDataCmd.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"

namespace {

UID PageByNumber(IDataBase* fDoc, int32 fNumber) {
  InterfacePtr<IUIDListData> pages(static_cast<IUIDListData*>(fDoc->Instantiate(kDocumentRootUID, hostdociid::kPageList)));
  return pages && fNumber >= 1 ? pages->At(fNumber - 1) : kInvalidUID;
}

}  // namespace

void CInSlug::Unbind() {
  mData.reset(nullptr);
  mTarget = kInvalidUID;
  mDoc = nullptr;
}

IKVData* CInSlug::Data() {
  if (mData && !DocumentUtils::IsOpen(mDoc)) Unbind();
  return mData.get();
}

int16 CInSlug::OpenSlug(int32 fID, int16 fOwnerKind, int32 fKey, int16 fFlags) {
  IDataBase* front = DocumentUtils::Front();
  UID target = kInvalidUID;
  switch (fOwnerKind) {
    case kSlugOwnerItem: target = static_cast<UID>(fID); break;
    case kSlugOwnerPage: target = front ? PageByNumber(front, fID) : kInvalidUID; break;
    case kSlugOwnerDocument:
    case kSlugOwnerDocument + 2: target = kDocumentRootUID; break;
    case kSlugOwnerTableCell: break;  // the program has no table selection to name a cell
    // No owner of their own: the previous target, while it is still in the front document.
    default: target = mDoc == front && DocumentUtils::IsOpen(mDoc) ? mTarget : kInvalidUID; break;
  }
  uint32_t key = static_cast<uint32_t>(fKey);
  SwapKeyBytes(key);
  mKey = static_cast<int32>(key);
  mKind = fOwnerKind;
  mFlags = fFlags;
  Unbind();
  // While the module is asked about a template cell, that cell's data is meant.
  const TableCellContext& context = CurrentTableCellContext();
  if (front && context.mActive) {
    CInTable table;
    InterfacePtr<ITableModel> model(table.AttachTable(context.mTableUID) == 0 ? QueryOn<ITableModel>(table.TableRef(), hosttableiid::kTableModel) : nullptr);
    int32 cell = model ? model->GetCellID(context.mHeaderRow, context.mColumn) : -1;
    target = cell > 0 ? static_cast<UID>(cell) : kInvalidUID;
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
void CInSlug::Change(F fChange) {
  InterfacePtr<ICommand> command(static_cast<ICommand*>(CreateSetDataCommand()));
  InterfacePtr<IKVData> carried(command.get(), pixiid::kKVData);
  if (!carried) return;
  fChange(carried.get());
  CmdUtils::ProcessCommand(command);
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
