// The bridge helpers of the selection, the module's lists, commands and the intercepted action,
// and of the active workspace.
#include "BridgeHelpers.h"

#include <cstdint>

#include "IOS_HostAction.h"
#include "IUNI_PointerList.h"
#include "sdk/doc/Swatches.h"
#include "sdk/select/Selection.h"

int16 SelectItems(const UIDList& fItems, int16 fFlag) {
  if (!fItems.mDataBase) return -1;
  return SelectionUtils::SelectItems(fItems, fFlag ? kSelectReplace : kSelectReplaceAndShow) ? 0 : -1;
}

int16 SelectItem(UID fUID) {
  UIDList items(FrontDocumentDataBase());
  items.mUIDs.push_back(fUID);
  return SelectItems(items, 1);
}

void DeselectAll() {
  if (IDataBase* db = FrontDocumentDataBase()) SelectionUtils::DeselectAll(db);
}

void ListObjectToUIDList(IUNI_PointerList* fList, UIDList& fOut) {
  fOut = UIDList(FrontDocumentDataBase());
  if (!fList) return;
  fList->ResetCursor();
  while (fList->Next() == 1) fOut.mUIDs.push_back(static_cast<UID>(reinterpret_cast<uintptr_t>(fList->GetAt(-1))));
}

void UIDListToListObject(const UIDList& fItems, IUNI_PointerList* fList) {
  if (!fList) return;
  fList->RemoveAll();
  for (UID uid : fItems.mUIDs) fList->Append(reinterpret_cast<void*>(static_cast<uintptr_t>(uid)));
}

ErrorCode ProcessItemCommand(ClassID fClass, const UIDList& fItems, UIDList* fOut) {
  InterfacePtr<ICommand> command(fClass != kInvalidClass ? CmdUtils::CreateCommand(fClass) : nullptr);
  if (!command) return 1;
  command->SetItemList(fItems);
  ErrorCode result = CmdUtils::ProcessCommand(command);
  if (result == kSuccess && fOut) *fOut = command->GetItemList();
  return result;
}

int16 ProcessListCommand3842(const UIDList& fItems) { return ProcessItemCommand(hostclass::kDeleteCmd, fItems, nullptr) == kSuccess ? 0 : -1; }

int16 GroupItems(const UIDList& fItems) {
  if (!LayoutUtils::CanGroup(fItems.mDataBase, fItems.mUIDs)) return 1;
  UIDList group(fItems.mDataBase);
  ErrorCode result = ProcessItemCommand(hostclass::kGroupCmd, fItems, &group);
  if (result != kSuccess) return static_cast<int16>(result);
  return group.mUIDs.empty() || SelectItems(group, 1) != 0 ? 1 : 0;
}

int16 UngroupItems(const UIDList& fItems, UIDList* fOut) {
  UIDList groups(fItems.mDataBase), children(fItems.mDataBase);
  for (UID uid : fItems.mUIDs)
    if (IsGroupItem({fItems.mDataBase, uid})) groups.mUIDs.push_back(uid);
  if (groups.mUIDs.empty()) return 1;
  ErrorCode result = ProcessItemCommand(hostclass::kUngroupCmd, groups, &children);
  if (result != kSuccess) return static_cast<int16>(result);
  if (fOut) *fOut = children;
  return SelectItems(children, 1);
}

ErrorCode EnsureItemSetting(const UIDRef&, int32) { return 1; }

int16 IsInterceptedAction(ActionID fAction) { return fAction == kHostInterceptableAction ? 1 : 0; }

int32 InterceptedActionCode(ActionID fAction) { return IsInterceptedAction(fAction) ? kHostActionRequestIntercept : 0; }

IPMUnknown* QueryActiveWorkspace(PMIID fIID) { return WorkspaceUtils::QueryActiveWorkspace(fIID); }
