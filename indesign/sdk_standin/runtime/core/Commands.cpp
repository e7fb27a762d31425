// Commands, their processing and the schedule queue; the program's quit (class 307), delete
// (3842), group (1029) and ungroup (1028) commands.
#include "core/HostState.h"
#include "core/Journal.h"
#include "doc/LayoutDocument.h"
#include "core/ObjectModel.h"
#include "sdk/Services.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"

namespace rt {
namespace {

ErrorCode gGlobalError = kSuccess;

class QuitCmd : public Command {
public:
  explicit QuitCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override {
    State().mQuit = true;
    if (State().mShell) State().mShell->Quit();
  }
  PMString* CreateName() override { return new PMString("Quit"); }
};

// A command whose work is one function of its item list: the function leaves the command's
// result in the list, and its false fails the command (which takes back what it changed).
using ItemWork = bool (*)(UIDList& fItems);
template <ItemWork Work, const char* Name>
class ItemCommand : public Command {
public:
  explicit ItemCommand(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override {
    UIDList items = GetItemList();
    if (!Work(items)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    SetItemList(items);
  }
  PMString* CreateName() override { return new PMString(Name); }
};

// Every item deleted; one that is no page item fails the whole list.
bool DeleteEach(UIDList& fItems) {
  for (UID uid : fItems.mUIDs)
    if (LayoutUtils::DeleteItem(fItems.mDataBase, uid) != kSuccess) return false;
  return true;
}

// The items made one group, which is the result.
bool GroupAll(UIDList& fItems) {
  UID group = kInvalidUID;
  if (LayoutUtils::GroupItems(fItems.mDataBase, fItems.mUIDs, group) != kSuccess) return false;
  fItems.mUIDs = {group};
  return true;
}

// Each group's items in its place; all of them, each group's last first, are the result.
bool UngroupEach(UIDList& fItems) {
  K2Vector<UID> items;
  for (UID group : fItems.mUIDs)
    if (LayoutUtils::UngroupItem(fItems.mDataBase, group, items) != kSuccess) return false;
  fItems.mUIDs = items;
  return !items.empty();
}

constexpr char kDeleteName[] = "Delete", kGroupName[] = "Group", kUngroupName[] = "Ungroup";
using DeleteCmd = ItemCommand<DeleteEach, kDeleteName>;
using GroupCmd = ItemCommand<GroupAll, kGroupName>;
using UngroupCmd = ItemCommand<UngroupEach, kUngroupName>;

void RegisterCommand(ClassID fClass, ImplementationID fImpl) {
  Registry::Get().DefineClass(fClass, kInvalidClass);
  Registry::Get().AddPair(fClass, hostiid::kCommand, fImpl);
}

}  // namespace

void RegisterCommandClasses() {
  Registry::Get().RegisterImpl(MakeImpl<QuitCmd>(hostimpl::kQuitCmd.Get()));
  Registry::Get().RegisterImpl(MakeImpl<DeleteCmd>(hostimpl::kDeleteCmd.Get()));
  Registry::Get().RegisterImpl(MakeImpl<GroupCmd>(hostimpl::kGroupCmd.Get()));
  Registry::Get().RegisterImpl(MakeImpl<UngroupCmd>(hostimpl::kUngroupCmd.Get()));
  RegisterCommand(hostclass::kQuitCmd, hostimpl::kQuitCmd);
  RegisterCommand(hostclass::kDeleteCmd, hostimpl::kDeleteCmd);
  RegisterCommand(hostclass::kGroupCmd, hostimpl::kGroupCmd);
  RegisterCommand(hostclass::kUngroupCmd, hostimpl::kUngroupCmd);
}

}  // namespace rt

using namespace rt;

Command::Command(IBoss* fBoss) : CPMUnknown<ICommand>(fBoss) {}
void Command::SetItemList(const UIDList& fList) { mItems = fList; }
const UIDList& Command::GetItemList() const { return mItems; }
void Command::Execute() {
  Do();
  DoNotify();
}
PMString Command::GetName() {
  PMString* name = CreateName();
  PMString result = name ? *name : PMString();
  delete name;
  return result;
}

ICommand* CmdUtils::CreateCommand(ClassID fClass) { return static_cast<ICommand*>(CreateObject(fClass, hostiid::kCommand)); }

ErrorCode CmdUtils::ProcessCommand(ICommand* fCommand) {
  if (!fCommand) return kFailure;
  gGlobalError = kSuccess;
  // A command on a document's items is one undo step of its name, taken back when it fails.
  PMString name = fCommand->GetName();
  CmdUtils::BeginCommandSequence(fCommand->GetItemList().mDataBase, name);
  fCommand->Execute();
  KeepInRunningSequence(fCommand);
  CmdUtils::EndCommandSequence();
  Journal::Line("command \"" + name.GetUTF8() + "\" " + std::to_string(gGlobalError));
  return gGlobalError;
}

ErrorCode CmdUtils::ScheduleCommand(ICommand* fCommand, int32_t) {
  if (!fCommand) return kFailure;
  fCommand->AddRef();
  State().mScheduled.push_back(fCommand);
  Journal::Line("schedule \"" + fCommand->GetName().GetUTF8() + "\"");
  return kSuccess;
}

void ChangeUtils::Broadcast(const UIDList& fItems, ClassID fChange, PMIID fProtocol, void* fChangedBy) {
  if (!fItems.mDataBase) return;
  std::vector<UID> targets(fItems.mUIDs.begin(), fItems.mUIDs.end());
  targets.push_back(kDocumentRootUID);
  for (UID uid : targets) {
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(fItems.mDataBase->Instantiate(uid, hostiid::kSubject)));
    if (subject) subject->Change(fChange, fProtocol, fChangedBy);
  }
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode() { return gGlobalError; }
void ErrorUtils::PMSetGlobalErrorCode(ErrorCode fCode) { gGlobalError = fCode; }

bool HostRuntime::RunIdle() {
  HostState& s = State();
  if (s.mScheduled.empty()) {
    RunIdleTasks();
    return false;
  }
  ICommand* command = s.mScheduled.front();
  s.mScheduled.erase(s.mScheduled.begin());
  // An idle command has no caller to answer: its step, taken back on failure, is journaled.
  (void)CmdUtils::ProcessCommand(command);
  command->Release();
  return true;
}

bool HostRuntime::QuitRequested() { return State().mQuit; }
