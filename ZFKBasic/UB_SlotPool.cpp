#include "UB_SlotPool.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

const size_t kGrain = 16;
const size_t kClasses = CB_SlotPool::kMaxSlotBytes / kGrain;
// The system's allocation granularity: a region it reserves starts on a multiple of it, so a
// slot's slab is its address rounded down.
const size_t kSlabBytes = 64 * 1024;

struct CFreeSlot {
  CFreeSlot* next;
};

// The head of a slab; its slots follow. Slots are handed out from the freed ones first, then
// from the untouched rest (whose pages the system maps only once they are written).
struct alignas(16) CSlab {
  CSlab* prev;  // in its class's list of slabs with room
  CSlab* next;
  CFreeSlot* freed;
  char* rest;
  size_t slotBytes;
  size_t live;  // slots handed out
  bool listed;

  bool HasRoom() const {
    return freed || static_cast<size_t>(reinterpret_cast<const char*>(this) + kSlabBytes - rest) >= slotBytes;
  }
};

struct CSizeClass {
  CSlab* open = nullptr;  // slabs with room; the first serves
};

SRWLOCK gLock = SRWLOCK_INIT;
CSizeClass gClasses[kClasses];
CSlab* gEmpty = nullptr;  // slabs no class uses, kept mapped until Trim (linked by next)

class CPoolLock {
public:
  CPoolLock() { AcquireSRWLockExclusive(&gLock); }
  ~CPoolLock() { ReleaseSRWLockExclusive(&gLock); }
};

size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

CSlab* SlabOf(void* slot) {
  return reinterpret_cast<CSlab*>(reinterpret_cast<uintptr_t>(slot) & ~static_cast<uintptr_t>(kSlabBytes - 1));
}

void List(CSizeClass& sizeClass, CSlab* slab) {
  slab->prev = nullptr;
  slab->next = sizeClass.open;
  if (sizeClass.open) sizeClass.open->prev = slab;
  sizeClass.open = slab;
  slab->listed = true;
}

void Unlist(CSizeClass& sizeClass, CSlab* slab) {
  (slab->prev ? slab->prev->next : sizeClass.open) = slab->next;
  if (slab->next) slab->next->prev = slab->prev;
  slab->listed = false;
}

// An empty slab first: its pages are mapped already, and mapping fresh ones costs a fault each.
CSlab* NewSlab(CSizeClass& sizeClass, size_t slotBytes) {
  CSlab* slab = gEmpty;
  if (slab) {
    gEmpty = slab->next;
  } else if (void* memory = VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) {
    slab = static_cast<CSlab*>(memory);
    if (SlabOf(slab) != slab) {  // a system of another granularity: its slots could not find it
      VirtualFree(memory, 0, MEM_RELEASE);
      return nullptr;
    }
  } else {
    return nullptr;
  }
  slab->freed = nullptr;
  slab->rest = reinterpret_cast<char*>(slab + 1);
  slab->slotBytes = slotBytes;
  slab->live = 0;
  List(sizeClass, slab);
  return slab;
}

void* Take(CSlab* slab) {
  void* slot = slab->freed;
  if (slot) {
    slab->freed = slab->freed->next;
  } else {
    slot = slab->rest;
    slab->rest += slab->slotBytes;
  }
  ++slab->live;
  return slot;
}

}  // namespace

void* CB_SlotPool::Allocate(size_t bytes) {
  if (bytes == 0 || bytes > kMaxSlotBytes) return malloc(bytes ? bytes : 1);
  CPoolLock lock;
  CSizeClass& sizeClass = gClasses[ClassOf(bytes)];
  CSlab* slab = sizeClass.open ? sizeClass.open : NewSlab(sizeClass, (ClassOf(bytes) + 1) * kGrain);
  if (!slab) return nullptr;
  void* slot = Take(slab);
  if (!slab->HasRoom()) Unlist(sizeClass, slab);
  return slot;
}

// A slab whose last slot comes back leaves its class, unless it is the class's only slab with
// room (a tree made and freed over and over then keeps its slab).
void CB_SlotPool::Free(void* slot, size_t bytes) {
  if (!slot) return;
  if (bytes == 0 || bytes > kMaxSlotBytes) {
    free(slot);
    return;
  }
  CPoolLock lock;
  CSizeClass& sizeClass = gClasses[ClassOf(bytes)];
  CSlab* slab = SlabOf(slot);
  CFreeSlot* freed = static_cast<CFreeSlot*>(slot);
  freed->next = slab->freed;
  slab->freed = freed;
  --slab->live;
  if (!slab->listed) List(sizeClass, slab);
  if (slab->live == 0 && (slab->prev || slab->next)) {
    Unlist(sizeClass, slab);
    slab->next = gEmpty;
    gEmpty = slab;
  }
}

void CB_SlotPool::Trim() {
  CPoolLock lock;
  while (CSlab* slab = gEmpty) {
    gEmpty = slab->next;
    VirtualFree(slab, 0, MEM_RELEASE);
  }
}
