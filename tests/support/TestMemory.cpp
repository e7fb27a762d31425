#include "TestMemory.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {
void* FailingReallocator(void* block, size_t size) {
  if (size == 0) free(block);
  return nullptr;
}

// One counting reallocator at a time; the tests run on one thread.
long gFailAt = 0;
long gRequests = 0;
long gLive = 0;
bool gFailed = false;

void* CountingReallocator(void* block, size_t size) {
  if (size == 0) {
    free(block);
    --gLive;
    return nullptr;
  }
  if (++gRequests == gFailAt) {
    gFailed = true;
    return nullptr;
  }
  void* answer = realloc(block, size);
  if (answer && !block) ++gLive;
  return answer;
}

// Guarded blocks: the region's data pages, then one PAGE_NOACCESS page; the block's last byte
// is the last byte before that page. Blocks made before the guard are handed to the C library.
std::map<void*, size_t> gGuarded;
const size_t kPage = 4096;

void* GuardedBlock(size_t size) {
  size_t data = (size + kPage - 1) / kPage * kPage;
  char* region = static_cast<char*>(VirtualAlloc(nullptr, data + kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!region) return nullptr;
  DWORD old;
  VirtualProtect(region + data, kPage, PAGE_NOACCESS, &old);
  void* block = region + data - size;
  gGuarded[block] = size;
  return block;
}

void FreeGuarded(void* block) {
  gGuarded.erase(block);
  VirtualFree(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(block) / kPage * kPage), 0, MEM_RELEASE);
}

void* GuardingReallocator(void* block, size_t size) {
  auto known = block ? gGuarded.find(block) : gGuarded.end();
  if (block && known == gGuarded.end()) {
    if (size == 0) free(block);
    return size == 0 ? nullptr : realloc(block, size);
  }
  if (size == 0) {
    if (block) FreeGuarded(block);
    return nullptr;
  }
  void* fresh = GuardedBlock(size);
  if (fresh && block) {
    memcpy(fresh, block, known->second < size ? known->second : size);
    FreeGuarded(block);
  }
  return fresh;
}
}  // namespace

TestFailingAllocations::TestFailingAllocations() : mBefore(COS_Handle::SetReallocatorForTests(FailingReallocator)) {}

TestFailingAllocations::~TestFailingAllocations() { COS_Handle::SetReallocatorForTests(mBefore); }

TestFailingNthAllocation::TestFailingNthAllocation(long n) {
  gFailAt = n;
  gRequests = gLive = 0;
  gFailed = false;
  mBefore = COS_Handle::SetReallocatorForTests(CountingReallocator);
}

TestFailingNthAllocation::~TestFailingNthAllocation() { COS_Handle::SetReallocatorForTests(mBefore); }

bool TestFailingNthAllocation::Failed() const { return gFailed; }
long TestFailingNthAllocation::Allocations() const { return gRequests; }
long TestFailingNthAllocation::LiveBlocks() const { return gLive; }

TestGuardedAllocations::TestGuardedAllocations() : mBefore(COS_Handle::SetReallocatorForTests(GuardingReallocator)) {}

TestGuardedAllocations::~TestGuardedAllocations() { COS_Handle::SetReallocatorForTests(mBefore); }
