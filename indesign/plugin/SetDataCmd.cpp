/*
 * Replaces the first item's record list with the one the command itself carries, then broadcasts
 * the change. Do stores the item count that DoNotify tests before it touches the list.
 */
#include "SetDataCmd.h"

#include "PluginIDs.h"

void QuorvellSetDataCmd::Do() {
  const UIDList& items = GetItemList();
  mItemCount = static_cast<int32>(items.mUIDs.size());
  if (mItemCount == 0 || !items.mDataBase) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<IKVData> target(static_cast<IKVData*>(items.mDataBase->Instantiate(items.mUIDs[0], pixiid::kKVData)));
  InterfacePtr<IKVData> own(this, pixiid::kKVData);
  if (!target || !own) return;
  // Must come before the CopyFrom below, which overwrites the old records.
  mBefore.CopyFrom(target);
  // Always marked, whatever the flags word says: an unmarked change would be neither saved nor undone.
  target->MarkDirty();
  target->CopyFrom(own);
}

void QuorvellSetDataCmd::DoNotify() {
  const UIDList& items = GetItemList();
  if (mItemCount == 0 || !items.mDataBase) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  ChangeUtils::Broadcast(items, pixclass::kSetDataCmd, pixiid::kKVData, this);
  // Used only as a test: items without this interface get the first broadcast but not the second.
  InterfacePtr<IPMUnknown> offers(items.mDataBase->Instantiate(items.mUIDs[0], hostiid::kItemChangeInterface));
  if (offers) ChangeUtils::Broadcast(items, kItemDataChange, kItemDataProtocol, this);
}
