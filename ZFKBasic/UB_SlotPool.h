#pragma once
// Slots for objects made and freed by the ten thousand: the item tree's items (reading a tree
// makes an object per item) and the tool's picture records. The system heap under Wine costs
// far more per block than such an object's making, and it keeps every freed block resident,
// so a dialog's records and candidates would hold their memory for the process's lifetime.
// Sizes are rounded up to 16 bytes; each size class carves its slots out of 64 KiB slabs taken
// from the system's virtual memory. A slab whose slots are all free again serves any class next
// and goes back to the system at the next Trim: under Wine every page mapped anew costs a fault,
// so a tree read and freed over and over keeps its slabs, and the framework trims when a modal
// dialog has ended. Any thread may free an object made by another. Sizes beyond kMaxSlotBytes
// go to the system heap.
#include <cstddef>

class CB_SlotPool {
public:
  enum { kMaxSlotBytes = 2048 };
  static void* Allocate(size_t bytes);  // null when memory is short
  static void Free(void* slot, size_t bytes);  // bytes as given to Allocate
  static void Trim();  // gives the empty slabs back to the system
};
