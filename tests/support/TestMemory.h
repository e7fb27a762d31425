#pragma once
// Memory that runs out on purpose: while a TestFailingAllocations lives, no memory block of the
// framework can get or grow its bytes.
#include "UOS_Handle.h"

class TestFailingAllocations {
public:
  TestFailingAllocations();
  ~TestFailingAllocations();
  TestFailingAllocations(const TestFailingAllocations&) = delete;
  TestFailingAllocations& operator=(const TestFailingAllocations&) = delete;

private:
  COS_Handle::Reallocator mBefore;
};
