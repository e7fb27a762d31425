#pragma once
// The framework's growable block of bytes. A plain COS_Handle never frees its memory by
// itself (its owner calls Dispose); COS_DisposeHandle frees it on destruction.
// The block may move on every size change: re-read GetData after any resize.
#include <cstddef>
#include "UZFKObject.h"

class CB_LLArray;
class IUNI_Handle;

class COS_Handle : public virtual CZFKObject {
public:
  COS_Handle();
  explicit COS_Handle(int32 size);
  COS_Handle(const void* source, int32 size, int32 offset = 0);
  ~COS_Handle() override;  // leaves the memory alone

  void* GetData() const { return mData; }
  int32 GetSize() const { return mSize; }

  [[nodiscard]] ZFKErr Allocate(int32 size);  // first allocation: 0, 29009 when memory is held, else a failure code
  int16 Dispose();              // 1 when memory was freed, 0 when the block was empty
  // 1 on success; 0 on failure, with the last error set and the old bytes kept. The opposite
  // convention of CString::SetSize, which answers 0 on success.
  [[nodiscard]] ZFKOk SetSize(int32 size);
  void* GetPtrWithSize(int32 size);  // SetSize, then the data; null when the resize failed
  [[nodiscard]] ZFKOk GetBytes(void* destination, int32 count, int32 offset) const;
  [[nodiscard]] ZFKOk SetFromBytes(const void* source, int32 size, int32 offset = 0);
  [[nodiscard]] ZFKOk Append(const void* source, int32 count, int32 offset = 0);
  int16 RemoveBytes(int32 offset, int32 count);
  [[nodiscard]] ZFKOk CopyFrom(const COS_Handle& other);
  ZFKErr CopyFromObject(IUNI_Handle* handle);

  // The item tree's stream form: FromArray replaces the bytes (they stay as they were on
  // failure); ToArray answers a new tree the caller owns, or null.
  int16 FromArray(CB_LLArray* tree);
  CB_LLArray* ToArray() const;

  // Test hook: every allocation and resize of every block goes through this function
  // (realloc semantics; a null answer is a failed allocation). Null restores the C library.
  // Answers the hook that was set before.
  // Size 0 frees the block (its answer is ignored).
  typedef void* (*Reallocator)(void* block, size_t size);
  static Reallocator SetReallocatorForTests(Reallocator reallocator);

  // Allocations that failed on this thread so far (blocks, and objects whose makers note it):
  // readers compare it before and after to tell memory running short from damaged data.
  static uint32 CountFailedAllocations();
  static void NoteFailedAllocation();

protected:
  void* mData;
  int32 mSize;
  // Counts the changes of the block's memory (made, resized, freed, taken over): a subclass
  // that keeps memory behind its size tells by it that an owner resized the block meanwhile.
  uint32 mBlockChanges = 0;
};

class COS_DisposeHandle : public COS_Handle {
public:
  COS_DisposeHandle() : mDispose(1) {}
  explicit COS_DisposeHandle(int32 size) : COS_Handle(size), mDispose(1) {}
  COS_DisposeHandle(const void* source, int32 size) : COS_Handle(source, size, 0), mDispose(1) {}
  ~COS_DisposeHandle() override;
  // Two owners of one block would free it twice.
  COS_DisposeHandle(const COS_DisposeHandle&) = delete;
  COS_DisposeHandle& operator=(const COS_DisposeHandle&) = delete;

  int16 mDispose;  // while 1 the destructor frees the memory
};
