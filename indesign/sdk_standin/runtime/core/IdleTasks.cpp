// The session's idle-task manager (0x14F): plug-ins install idle tasks with a delay, and the
// program's loop runs each one that is due whenever it has nothing else to do.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/HostState.h"
#include "core/ObjectModel.h"
#include "sdk/HostRuntime.h"
#include "sdk/Services.h"

namespace rt {

namespace {

struct IdleEntry {
  IIdleTask* mTask;
  uint32_t mDelay;
  ULONGLONG mDue;  // 0: at the next idle moment
};

std::vector<IdleEntry>& Tasks() {
  static std::vector<IdleEntry> tasks;
  return tasks;
}

class IdleTaskMgrImpl : public CPMUnknown<IIdleTaskMgr> {
public:
  explicit IdleTaskMgrImpl(IBoss* fBoss) : CPMUnknown<IIdleTaskMgr>(fBoss) {}
  void InstallTask(IIdleTask* fTask, uint32_t fDelay) override {
    if (!fTask || Find(fTask) != Tasks().end()) return;
    fTask->AddRef();
    Tasks().push_back({fTask, fDelay, GetTickCount64() + fDelay});
  }
  void RemoveTask(IIdleTask* fTask) override {
    auto it = Find(fTask);
    if (it == Tasks().end()) return;
    Tasks().erase(it);
    fTask->Release();
  }

private:
  static std::vector<IdleEntry>::iterator Find(IIdleTask* fTask) {
    return std::find_if(Tasks().begin(), Tasks().end(), [&](const IdleEntry& e) { return e.mTask == fTask; });
  }
};

// When the task wants to run again, from its answer.
ULONGLONG NextDue(const IdleEntry& fEntry, uint32_t fAnswer, ULONGLONG fNow) {
  if (fAnswer == kIdleTaskNextIdle) return 0;
  return fNow + (fAnswer == kIdleTaskKeepDelay ? fEntry.mDelay : fAnswer);
}

}  // namespace

void RegisterIdleTaskManager() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<IdleTaskMgrImpl>(hostimpl::kIdleTaskMgr.Get()));
  r.AddPair(hostclass::kSession, hostiid::kIdleTaskMgr, hostimpl::kIdleTaskMgr);
}

int32_t InstalledIdleTaskCount() { return static_cast<int32_t>(Tasks().size()); }

}  // namespace rt

void HostRuntime::RunIdleTasks() {
  using namespace rt;
  ULONGLONG now = GetTickCount64();
  uint32_t flags = State().mModalCount > 0 ? static_cast<uint32_t>(kIdleFlagModal) : 0u;
  std::vector<IdleEntry> due;  // a task may install or remove tasks while it runs
  for (const IdleEntry& e : Tasks())
    if (e.mDue <= now) due.push_back(e);
  for (const IdleEntry& e : due) {
    e.mTask->AddRef();
    uint32_t answer = e.mTask->RunTask(flags);
    auto it = std::find_if(Tasks().begin(), Tasks().end(), [&](const IdleEntry& t) { return t.mTask == e.mTask; });
    if (it != Tasks().end() && answer == kIdleTaskRemove) {
      Tasks().erase(it);
      e.mTask->Release();
    } else if (it != Tasks().end()) {
      it->mDue = NextDue(*it, answer, now);
    }
    e.mTask->Release();
  }
}

DWORD HostRuntime::IdleWait() {
  ULONGLONG now = GetTickCount64(), next = 0;
  for (const rt::IdleEntry& e : rt::Tasks())
    if (e.mDue != 0 && (next == 0 || e.mDue < next)) next = e.mDue;
  return next == 0 ? INFINITE : static_cast<DWORD>(next > now ? next - now : 0);
}
