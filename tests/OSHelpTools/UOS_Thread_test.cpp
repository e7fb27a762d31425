/*
 * Holds a thread at an event to check what COS_Thread answers while it runs, after it has ended,
 * when it was never started, and when the object is destroyed first.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "UOS_Thread.h"

namespace {
struct Gate {
  // Manual reset: once set it stays set, even if the thread starts waiting later.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  volatile LONG ran = 0;
  ~Gate() { CloseHandle(release); }
};

void WaitAtGate(void* fGate) {
  Gate* gate = static_cast<Gate*>(fGate);
  WaitForSingleObject(gate->release, 10000);
  InterlockedIncrement(&gate->ran);
}
}  // namespace

TEST(OSThread, WaitTimesOutWhileRunningAndAnswersZeroOnceEnded) {
  Gate gate;
  COS_Thread thread;
  ASSERT_EQ(thread.Start(WaitAtGate, &gate), 0);
  EXPECT_EQ(thread.Wait(0), 29012);
  EXPECT_EQ(thread.Wait(20), 29012);
  SetEvent(gate.release);
  EXPECT_EQ(thread.Wait(5000), 0);
  EXPECT_EQ(gate.ran, 1);
}

TEST(OSThread, UnstartedObjectAndEarlyDestruction) {
  COS_Thread idle;
  EXPECT_EQ(idle.Kill(), 0);
  EXPECT_EQ(idle.Wait(0), 0);
  EXPECT_EQ(idle.Start(nullptr, nullptr), 29007);

  // The object may go while its thread still runs: the thread keeps what it needs.
  Gate gate;
  {
    COS_Thread shortLived;
    ASSERT_EQ(shortLived.Start(WaitAtGate, &gate), 0);
  }
  SetEvent(gate.release);
  // With the object gone there is no Wait, so the counter is polled for about 5 seconds.
  for (int i = 0; i < 500 && gate.ran == 0; ++i) Sleep(10);
  EXPECT_EQ(gate.ran, 1);
}
