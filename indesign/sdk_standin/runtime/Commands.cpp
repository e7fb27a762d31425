// Commands, their processing and the schedule queue; the program's quit (class 307), delete
// (3842), group (1029) and ungroup (1028) commands.
#include "HostState.h"
#include "Journal.h"
#include "LayoutDocument.h"
#include "ObjectModel.h"
#include "sdk/Services.h"
#include "sdk/doc/Document.h"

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

// Deletes the page items of its list; one that is no page item fails the command, and the
// failure takes back the items deleted before it.
class DeleteCmd : public Command {
public:
  explicit DeleteCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override {
    const UIDList& items = GetItemList();
    bool deleted = true;
    for (size_t i = 0; deleted && i < items.mUIDs.size(); ++i) deleted = LayoutUtils::DeleteItem(items.mDataBase, items.mUIDs[i]) == kSuccess;
    if (!deleted) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  PMString* CreateName() override { return new PMString("Delete"); }
};

// The items become one group, the command's result; items that may not be grouped fail it.
class GroupCmd : public Command {
public:
  explicit GroupCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override {
    UIDList group(GetItemList().mDataBase);
    UID made = kInvalidUID;
    if (LayoutUtils::GroupItems(group.mDataBase, GetItemList().mUIDs, made) != kSuccess) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    group.mUIDs.push_back(made);
    SetItemList(group);
  }
  PMString* CreateName() override { return new PMString("Group"); }
};

// Each group's items take its place; all of them, each group's last first, are the result.
class UngroupCmd : public Command {
public:
  explicit UngroupCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override {
    UIDList items(GetItemList().mDataBase);
    bool done = !GetItemList().mUIDs.empty();
    for (size_t i = 0; done && i < GetItemList().mUIDs.size(); ++i)
      done = LayoutUtils::UngroupItem(items.mDataBase, GetItemList().mUIDs[i], items.mUIDs) == kSuccess;
    if (!done) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    SetItemList(items);
  }
  PMString* CreateName() override { return new PMString("Ungroup"); }
};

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
