// The bridge helpers that run the program's commands and command sequences.
#include "BridgeCommands.h"

#include "BridgeItems.h"
#include "BridgeSelection.h"
#include "IOS_HostAction.h"

// On failure fOut keeps what the caller put there, so it must not be read unless the answer is
// kSuccess.
ErrorCode ProcessItemCommand(ClassID fClass, const UIDList& fItems, UIDList* fOut) {
  InterfacePtr<ICommand> command(fClass != kInvalidClass ? CmdUtils::CreateCommand(fClass) : nullptr);
  if (!command) return 1;
  command->SetItemList(fItems);
  ErrorCode result = CmdUtils::ProcessCommand(command);
  // The list is read back after the run, because the command leaves its results there: GroupItems
  // finds the new group in it, UngroupItems the freed children.
  if (result == kSuccess && fOut) *fOut = command->GetItemList();
  return result;
}

ErrorCode ProcessListCommand3842(const UIDList& fItems) { return ProcessItemCommand(hostclass::kDeleteCmd, fItems, nullptr) == kSuccess ? 0 : -1; }

ErrorCode GroupItems(const UIDList& fItems) {
  if (!LayoutUtils::CanGroup(fItems.mDataBase, fItems.mUIDs)) return 1;
  UIDList group(fItems.mDataBase);
  ErrorCode result = ProcessItemCommand(hostclass::kGroupCmd, fItems, &group);
  if (result != kSuccess) return static_cast<int16>(result);
  // A 1 from here comes after the grouping has succeeded, so unlike the 1 above it does not mean
  // that the document is unchanged.
  return group.mUIDs.empty() || SelectItems(group, 1) != 0 ? 1 : 0;
}

ErrorCode UngroupItems(const UIDList& fItems, UIDList* fOut) {
  UIDList groups(fItems.mDataBase), children(fItems.mDataBase);
  // Items that are no groups are left out quietly; a mixed list ungroups just its groups.
  for (UID uid : fItems.mUIDs)
    if (IsGroupItem({fItems.mDataBase, uid})) groups.mUIDs.push_back(uid);
  if (groups.mUIDs.empty()) return 1;
  ErrorCode result = ProcessItemCommand(hostclass::kUngroupCmd, groups, &children);
  if (result != kSuccess) return static_cast<int16>(result);
  // Filled before the selection is tried, so the caller has the children even when selecting them
  // fails.
  if (fOut) *fOut = children;
  return SelectItems(children, 1);
}

int16 IsInterceptedAction(ActionID fAction) { return fAction == kHostInterceptableAction ? 1 : 0; }

int32 InterceptedActionCode(ActionID fAction) { return IsInterceptedAction(fAction) ? kHostActionRequestIntercept : 0; }

void CommandSequenceGuard::Begin(IDataBase* fDoc, const char* fName) {
  CmdUtils::BeginCommandSequence(fDoc, PMString(fName, PMString::kDontTranslateDuringCall));
  mOpen = true;
}

// The error code must be set before the sequence ends, as it decides there whether the steps are
// kept or rolled back. Clearing mOpen first makes a second End, or the destructor after an
// explicit End, do nothing.
void CommandSequenceGuard::End() {
  if (!mOpen) return;
  mOpen = false;
  ErrorUtils::PMSetGlobalErrorCode(mCode);
  CmdUtils::EndCommandSequence();
}

// The caller's code is saved before the sequence begins, so nothing done inside the trial can
// change what is given back.
TrialSequence::TrialSequence(IDataBase* fDoc, const char* fName) : mCallersCode(ErrorUtils::PMGetGlobalErrorCode()) {
  mSequence.Begin(fDoc, fName);
}

void TrialSequence::End() {
  if (!mOpen) return;
  mOpen = false;
  // The inner guard carries kFailure, which takes the change back but also leaves that code in the
  // global. The caller's code is therefore restored after this call, not before.
  mSequence.End();
  ErrorUtils::PMSetGlobalErrorCode(mCallersCode);
}
