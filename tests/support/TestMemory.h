#pragma once
// Memory that runs out on purpose. While a TestFailingAllocations lives, no memory block of the
// framework can get or grow its bytes. While a TestFailingNthAllocation lives, the n-th block
// allocation or growth from its start fails (every other one succeeds), and the blocks it sees
// made and freed are counted, so a run can be checked for leaked blocks.
#include "UOS_Handle.h"

// The process's working set in bytes: what the system keeps resident for it.
double TestResidentBytes();

class TestFailingAllocations {
public:
  TestFailingAllocations();
  ~TestFailingAllocations();
  TestFailingAllocations(const TestFailingAllocations&) = delete;
  TestFailingAllocations& operator=(const TestFailingAllocations&) = delete;

private:
  COS_Handle::Reallocator mBefore;
};

class TestFailingNthAllocation {
public:
  explicit TestFailingNthAllocation(long n);  // 0: none fails, they are only counted
  ~TestFailingNthAllocation();
  TestFailingNthAllocation(const TestFailingNthAllocation&) = delete;
  TestFailingNthAllocation& operator=(const TestFailingNthAllocation&) = delete;

  bool Failed() const;     // whether the n-th allocation came and was refused
  long Allocations() const;  // requests seen so far
  long LiveBlocks() const;   // blocks made minus blocks freed since the start

private:
  COS_Handle::Reallocator mBefore;
};

// While a TestGuardedAllocations lives, every block of the framework ends right in front of a
// page that cannot be read or written (a page guard), so a read or write past any block faults
// at once. Every block made under the guard must be freed before it ends. Slow: for short
// bounded runs only.
class TestGuardedAllocations {
public:
  TestGuardedAllocations();
  ~TestGuardedAllocations();
  TestGuardedAllocations(const TestGuardedAllocations&) = delete;
  TestGuardedAllocations& operator=(const TestGuardedAllocations&) = delete;

private:
  COS_Handle::Reallocator mBefore;
};

// Runs fWork with the n-th allocation failing for n = 1, 2, ... until a run needs fewer than n
// allocations. After each run fCheck(n, failed, liveBlocks) judges it: failed tells whether the
// run met its failing allocation, liveBlocks counts the blocks it left behind. Answers the runs.
template <class Work, class Check>
long TestEveryAllocationFailing(Work fWork, Check fCheck) {
  for (long n = 1;; ++n) {
    bool failed;
    long live;
    {
      TestFailingNthAllocation failing(n);
      fWork();
      failed = failing.Failed();
      live = failing.LiveBlocks();
    }
    fCheck(n, failed, live);
    if (!failed) return n;
  }
}

// While a TestFailingNthMalloc lives, the n-th request to the C library's malloc, calloc or
// realloc from its start fails (0: none fails), for code that allocates there directly (the
// XML library). The program's import entries of those functions are switched, so every call
// in this program goes through the count. Blocks it sees made and freed are counted too.
class TestFailingNthMalloc {
public:
  explicit TestFailingNthMalloc(long fN);
  ~TestFailingNthMalloc();
  TestFailingNthMalloc(const TestFailingNthMalloc&) = delete;
  TestFailingNthMalloc& operator=(const TestFailingNthMalloc&) = delete;

  bool Failed() const;       // whether the n-th request came and was refused
  long LiveBlocks() const;   // blocks made minus blocks freed since the start
};
