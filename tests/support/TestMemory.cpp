#include "TestMemory.h"

namespace {
void* FailingReallocator(void*, size_t) { return nullptr; }
}  // namespace

TestFailingAllocations::TestFailingAllocations() : mBefore(COS_Handle::SetReallocatorForTests(FailingReallocator)) {}

TestFailingAllocations::~TestFailingAllocations() { COS_Handle::SetReallocatorForTests(mBefore); }
