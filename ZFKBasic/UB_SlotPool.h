#pragma once
// Slots for objects made and freed by the ten thousand: the item tree's items (reading
// a tree makes an object per item) and the tool's picture records and candidates. The system heap
// under Wine costs far more per block than such an object's making, and it keeps every freed block
// resident, so a dialog's records and candidates would hold their memory for the process's
// lifetime. Sizes are rounded up to 16 bytes; each size class carves its slots out of 64 KiB slabs
// taken from the system's virtual memory. A slab whose slots are all free again serves any class
// next and goes back to the system at the next Trim: under Wine every page mapped anew costs a
// fault, so a tree read and freed over and over keeps its slabs, and the framework trims when a
// modal dialog has ended. Any thread may free an object made by another. Sizes beyond kMaxSlotBytes
// go to the system heap.
#include <cstddef>
#include <new>

class CB_SlotPool {
public:
  enum { kMaxSlotBytes = 2048 };
  static void* Allocate(size_t bytes);  // null when memory is short
  static void Free(void* slot, size_t bytes);  // bytes as given to Allocate
  static void Trim();  // gives the empty slabs back to the system
};

// The base of a class whose objects come from the pool: its own new and delete.
template <class T>
class CB_SlotPooled {
public:
  static void* operator new(size_t bytes) {
    if (void* object = CB_SlotPool::Allocate(bytes)) return object;
    throw std::bad_alloc();
  }
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return CB_SlotPool::Allocate(bytes); }
  static void operator delete(void* object, size_t bytes) { CB_SlotPool::Free(object, bytes); }
  static void operator delete(void* object, const std::nothrow_t&) noexcept { CB_SlotPool::Free(object, sizeof(T)); }
};

// The pool as a container's allocator, for the blocks of containers kept by the ten thousand
// (a row's or a record's texts): their memory leaves the process with the dialog that held them.
template <typename T>
struct CB_SlotAllocator {
  typedef T value_type;
  CB_SlotAllocator() = default;
  template <typename U>
  CB_SlotAllocator(const CB_SlotAllocator<U>&) {}
  T* allocate(size_t count) {
    if (void* block = CB_SlotPool::Allocate(count * sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, size_t count) { CB_SlotPool::Free(block, count * sizeof(T)); }
  template <typename U>
  bool operator==(const CB_SlotAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const CB_SlotAllocator<U>&) const { return false; }
};
