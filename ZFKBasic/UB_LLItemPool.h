#pragma once
// Slots for the item tree's items: reading a tree makes an object per item, and the system heap
// under Wine costs far more per block than the item's reading itself. Sizes are rounded up to
// 16 bytes; each size class carves its slots out of 64 KiB slabs and keeps freed slots for the
// next item of that size. Slabs are kept for the process's lifetime (the high-water mark of
// live items), so an item may be made in one tree and freed from another or on another thread.
// Sizes beyond kMaxSlotBytes go to the system heap.
#include <cstddef>

class CB_LLItemPool {
public:
  enum { kMaxSlotBytes = 512 };
  static void* Allocate(size_t bytes);  // null when memory is short
  static void Free(void* slot, size_t bytes);  // bytes as given to Allocate
};
