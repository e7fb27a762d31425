/*
 * Hands out and takes back small slots of memory grouped by size, each group with its own free
 * list and current slab. Allocate prefers a freed slot to carving a new one. One exclusive lock
 * guards all groups.
 */
#include "UB_LLItemPool.h"

#include <windows.h>

#include <cstdlib>

namespace {

const size_t kGrain = 16;
const size_t kClasses = CB_LLItemPool::kMaxSlotBytes / kGrain;
const size_t kSlabBytes = 64 * 1024;

struct CFreeSlot {
  CFreeSlot* next;
};

// One free list per size class; a slab's slots are handed out from its untouched rest first.
struct CSizeClass {
  CFreeSlot* freed = nullptr;
  char* rest = nullptr;
  char* restEnd = nullptr;
};

SRWLOCK gLock = SRWLOCK_INIT;
CSizeClass gClasses[kClasses];

class CPoolLock {
public:
  CPoolLock() { AcquireSRWLockExclusive(&gLock); }
  ~CPoolLock() { ReleaseSRWLockExclusive(&gLock); }
};

// 1 to 16 bytes give class 0, 17 gives 1 and 512 gives 31; 0 would wrap around, so callers sort it
// out first.
size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

void* Carve(CSizeClass& sizeClass, size_t slotBytes) {
  // Both pointers start null, so the difference is 0 and a class's first call fetches a slab.
  if (sizeClass.restEnd - sizeClass.rest < static_cast<ptrdiff_t>(slotBytes)) {
    char* slab = static_cast<char*>(malloc(kSlabBytes));
    if (!slab) return nullptr;
    sizeClass.rest = slab;  // the old slab's rest is smaller than a slot
    sizeClass.restEnd = slab + kSlabBytes;
  }
  void* slot = sizeClass.rest;
  sizeClass.rest += slotBytes;
  return slot;
}

}  // namespace

void* CB_LLItemPool::Allocate(size_t bytes) {
  if (bytes == 0 || bytes > kMaxSlotBytes) return malloc(bytes ? bytes : 1);
  CPoolLock lock;
  CSizeClass& sizeClass = gClasses[ClassOf(bytes)];
  if (CFreeSlot* slot = sizeClass.freed) {
    sizeClass.freed = slot->next;
    return slot;
  }
  return Carve(sizeClass, (ClassOf(bytes) + 1) * kGrain);
}

void CB_LLItemPool::Free(void* slot, size_t bytes) {
  if (!slot) return;
  if (bytes == 0 || bytes > kMaxSlotBytes) {
    free(slot);
    return;
  }
  CPoolLock lock;
  CSizeClass& sizeClass = gClasses[ClassOf(bytes)];
  CFreeSlot* freed = static_cast<CFreeSlot*>(slot);
  // The link lies in the slot's own first bytes, overwriting what the object left there.
  freed->next = sizeClass.freed;
  sizeClass.freed = freed;
}
