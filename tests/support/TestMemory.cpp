/*
 * Replaces allocators during a test so that failures, leaks and overruns show up. Three classes
 * swap the reallocator of COS_Handle, to refuse every request, refuse the nth, or place blocks
 * against an inaccessible page; a fourth swaps the C library's import entries for the whole
 * program. Each installs its replacement in the constructor and puts the former one back in the
 * destructor, so they must be destroyed in reverse order of creation. Counts live in file-level
 * variables, not in the objects.
 */
#include "TestMemory.h"

#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {
// Size zero means release, and it still works here so that existing blocks can be freed while
// every other request fails.
void* FailingReallocator(void* block, size_t size) {
  if (size == 0) free(block);
  return nullptr;
}

// One counting reallocator at a time; the tests run on one thread.
long gFailAt = 0;
long gRequests = 0;
long gLive = 0;
bool gFailed = false;

// Requests are numbered from 1 and include resizes, so a fail position of 0 refuses none. A
// refused resize leaves the old block allocated and counted. Only a request without an old block
// raises the live count.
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
  // Rounds up to whole pages: 5000 bytes take 8192, and the block starts at offset 3192, so that
  // byte 5000 is the first one in the guard page. The start is therefore aligned only as far as
  // the size allows.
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
  // The padding before a block is always under one page, so rounding its address down gives the
  // region's base, which MEM_RELEASE requires along with a size of 0.
  VirtualFree(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(block) / kPage * kPage), 0, MEM_RELEASE);
}

// A guarded block moves on every resize, even to the same size, so the guard page again follows
// its last byte. If the new region cannot be made, the old block stays valid.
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

// The C library's allocation functions as this program imports them: every call of malloc
// here, in the statically linked libraries too, jumps through these entries.
extern "C" {
extern void* (*__imp_malloc)(size_t);
extern void* (*__imp_calloc)(size_t, size_t);
extern void* (*__imp_realloc)(void*, size_t);
extern void (*__imp_free)(void*);
}

namespace {
struct SCrtAllocators {
  void* (*fMalloc)(size_t);
  void* (*fCalloc)(size_t, size_t);
  void* (*fRealloc)(void*, size_t);
  void (*fFree)(void*);
};
SCrtAllocators gCrt;
long gCrtFailAt = 0, gCrtRequests = 0;
bool gCrtFailed = false;
// The blocks made under the count, in a fixed open-addressed table (the count cannot allocate).
const size_t kCrtSlots = 1 << 16;
void* gCrtBlocks[kCrtSlots];
long gCrtLive = 0;

// The low four bits are dropped because they barely vary between aligned blocks. Address 0x10
// becomes 1 and lands in slot 31153; 0x20 becomes 2 and lands in slot 62306.
size_t SlotOf(void* fBlock) { return (reinterpret_cast<uintptr_t>(fBlock) >> 4) * 2654435761u % kCrtSlots; }
void NoteMade(void* fBlock) {
  if (!fBlock) return;
  for (size_t i = SlotOf(fBlock), n = 0; n < kCrtSlots; i = (i + 1) % kCrtSlots, ++n)
    if (!gCrtBlocks[i]) {
      gCrtBlocks[i] = fBlock;
      ++gCrtLive;
      return;
    }
}
// A block made before counting began is not in the table; the search stops at an empty slot and
// the live count stays as it was.
void NoteFreed(void* fBlock) {
  if (!fBlock) return;
  for (size_t i = SlotOf(fBlock), n = 0; n < kCrtSlots && gCrtBlocks[i]; i = (i + 1) % kCrtSlots, ++n)
    if (gCrtBlocks[i] == fBlock) {
      // Backward-shift deletion keeps every later entry of the run findable.
      size_t hole = i;
      for (size_t j = (hole + 1) % kCrtSlots; gCrtBlocks[j]; j = (j + 1) % kCrtSlots) {
        const size_t home = SlotOf(gCrtBlocks[j]);
        // An entry moves into the hole unless its home slot lies after the hole and up to its own
        // position, going round the end. With the hole at 5 and an entry at 7, home 5 moves and
        // home 6 stays; with the hole at 65534 and an entry at 1, home 65535 stays.
        if ((j > hole && (home <= hole || home > j)) || (j < hole && home <= hole && home > j)) {
          gCrtBlocks[hole] = gCrtBlocks[j];
          hole = j;
        }
      }
      gCrtBlocks[hole] = nullptr;
      --gCrtLive;
      return;
    }
}
bool CrtRefuses() {
  if (++gCrtRequests != gCrtFailAt) return false;
  gCrtFailed = true;
  return true;
}

void* CountingMalloc(size_t fSize) {
  if (CrtRefuses()) return nullptr;
  void* p = gCrt.fMalloc(fSize);
  NoteMade(p);
  return p;
}
void* CountingCalloc(size_t fCount, size_t fSize) {
  if (CrtRefuses()) return nullptr;
  void* p = gCrt.fCalloc(fCount, fSize);
  NoteMade(p);
  return p;
}
void* CountingRealloc(void* fBlock, size_t fSize) {
  // Size zero is a release, so it is neither counted nor refused.
  if (fSize && CrtRefuses()) return nullptr;
  void* p = gCrt.fRealloc(fBlock, fSize);
  // After a failed resize the old block is still owned and stays noted. When the block is resized
  // in place, removing and adding the same address leaves the count unchanged.
  if (p || !fSize) NoteFreed(fBlock);
  NoteMade(p);
  return p;
}
void CountingFree(void* fBlock) {
  NoteFreed(fBlock);
  gCrt.fFree(fBlock);
}

void SetCrtAllocators(const SCrtAllocators& fTo) {
  void* entries[] = {&__imp_malloc, &__imp_calloc, &__imp_realloc, &__imp_free};
  DWORD old[4];
  for (int i = 0; i < 4; ++i) VirtualProtect(entries[i], sizeof(void*), PAGE_READWRITE, &old[i]);
  __imp_malloc = fTo.fMalloc;
  __imp_calloc = fTo.fCalloc;
  __imp_realloc = fTo.fRealloc;
  __imp_free = fTo.fFree;
  // Reverse order matters when entries share a page: the first call saved the original protection,
  // while later ones saved the read-write state it had set. Undoing entry 0 last restores the
  // original.
  for (int i = 3; i >= 0; --i) VirtualProtect(entries[i], sizeof(void*), old[i], &old[i]);
}
}  // namespace

// The originals are saved and the counters cleared before the switch, as allocations count from
// then on. Only one instance may live at a time: a second would save the counting functions as
// originals, and they would call themselves without end.
TestFailingNthMalloc::TestFailingNthMalloc(long fN) {
  gCrt = {__imp_malloc, __imp_calloc, __imp_realloc, __imp_free};
  gCrtFailAt = fN;
  gCrtRequests = gCrtLive = 0;
  gCrtFailed = false;
  memset(gCrtBlocks, 0, sizeof gCrtBlocks);
  SetCrtAllocators({CountingMalloc, CountingCalloc, CountingRealloc, CountingFree});
}

TestFailingNthMalloc::~TestFailingNthMalloc() { SetCrtAllocators(gCrt); }

bool TestFailingNthMalloc::Failed() const { return gCrtFailed; }
long TestFailingNthMalloc::LiveBlocks() const { return gCrtLive; }

// This is physical memory in use now, so it can fall as well as rise; it is 0 if the query fails.
double TestResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.WorkingSetSize);
}
