/*
 * Keeps a resizable block of bytes as a pointer and a size, where an empty block has a null
 * pointer and size 0. Operations that change the length go through SetSize, and memory is
 * requested and given back through Reallocate and Free, so the test hook and the failure counter
 * see it all. mBlockChanges rises whenever the block may have moved or been replaced. Most methods
 * answer 1 or 0, while Allocate and CopyFromObject answer an error code.
 */
#include "UOS_Handle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "IUNI_Handle.h"

// Shared by all threads. Swap it only while no block is alive, because Free uses whichever
// function is installed at that moment.
static COS_Handle::Reallocator gReallocator = nullptr;

COS_Handle::Reallocator COS_Handle::SetReallocatorForTests(Reallocator reallocator) {
  Reallocator before = gReallocator;
  gReallocator = reallocator;
  return before;
}

// One count per thread, so failures in another thread do not show up in this one's number.
static thread_local uint32 gFailedAllocations = 0;

uint32 COS_Handle::CountFailedAllocations() { return gFailedAllocations; }
void COS_Handle::NoteFailedAllocation() { ++gFailedAllocations; }

// A replacement has to cover three uses: a null block allocates, size 0 frees, anything else
// resizes. Callers never pass size 0 here, since a null answer counts as a failure.
static void* Reallocate(void* block, size_t size) {
  void* answer = gReallocator ? gReallocator(block, size) : realloc(block, size);
  if (!answer) COS_Handle::NoteFailedAllocation();
  return answer;
}

static void Free(void* block) {
  if (gReallocator)
    gReallocator(block, 0);
  else
    free(block);
}

// Where source + offset lies inside this block, its distance from the start; else -1.
static int64 OffsetInside(const void* source, int32 offset, const void* data, int32 size) {
  if (!source || !data) return -1;
  // Compared as integers because the two pointers may belong to unrelated blocks. With a block at
  // 1000 of 10 bytes, source 1000 and offset 4 give 4, while address 1010 is already outside.
  uintptr_t at = reinterpret_cast<uintptr_t>(source) + offset;
  uintptr_t base = reinterpret_cast<uintptr_t>(data);
  return (at >= base && at < base + static_cast<uintptr_t>(size)) ? int64(at - base) : -1;
}

COS_Handle::COS_Handle() : mData(nullptr), mSize(0) {}

COS_Handle::COS_Handle(int32 size) : mData(nullptr), mSize(0) {
  if (!SetSize(size)) {
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

COS_Handle::COS_Handle(const void* source, int32 size, int32 offset) : mData(nullptr), mSize(0) {
  if (!SetFromBytes(source, size, offset)) {
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

// Frees nothing: whoever holds a plain COS_Handle must call Dispose. CopyFromObject relies on
// this.
COS_Handle::~COS_Handle() {}

COS_DisposeHandle::~COS_DisposeHandle() {
  if (mDispose) Dispose();
}

// Fills an empty handle only, so a live block cannot be lost. The error code is just returned;
// SetSize is what records it as the last error.
ZFKErr COS_Handle::Allocate(int32 size) {
  if (mData) return errAlreadyAllocated;
  if (size < 0) return errNegativeSize;
  if (size == 0) return errNoErr;  // an empty block holds no memory
  void* block = Reallocate(nullptr, static_cast<size_t>(size));
  if (!block) return errMemory;
  mData = block;
  mSize = size;
  ++mBlockChanges;
  return errNoErr;
}

int16 COS_Handle::Dispose() {
  if (!mData) return 0;
  Free(mData);
  mData = nullptr;
  mSize = 0;
  ++mBlockChanges;
  return 1;
}

// Bytes up to the smaller of the two sizes are kept, and bytes gained by growing are
// uninitialised.
int16 COS_Handle::SetSize(int32 size) {
  if (size < 0) {
    ZFK_SetLastError(errNegativeSize);
    return 0;
  }
  if (size == 0) {
    Dispose();
    return 1;
  }
  if (mData) {
    if (size == mSize) return 1;
    void* block = Reallocate(mData, static_cast<size_t>(size));
    // Raised before the result is known, so it also counts resizes that failed or left the block
    // in place.
    ++mBlockChanges;
    if (!block) {
      // The old block is still valid: a shrink can keep it, a growth fails with the bytes intact.
      if (size < mSize) {
        mSize = size;
        return 1;
      }
      ZFK_SetLastError(errMemory);
      return 0;
    }
    mData = block;
    mSize = size;
    return 1;
  }
  ZFKErr err = Allocate(size);
  if (err) {
    ZFK_TraceErrCode(err, __FILE__, __LINE__);
    ZFK_SetLastError(err);
    return 0;
  }
  return 1;
}

// Size 0 succeeds but still answers null, as an empty block has no memory.
void* COS_Handle::GetPtrWithSize(int32 size) { return SetSize(size) ? mData : nullptr; }

ZFKOk COS_Handle::GetBytes(void* destination, int32 count, int32 offset) const {
  if (!mData) return 0;
  // Added in 64 bits, because offset plus count could overflow 32 bits and slip past the test.
  if (offset < 0 || count < 0 || int64(offset) + count > mSize) {
    ZFK_SetLastError(errReadPastEnd);
    return 0;
  }
  if (count == 0) return 1;
  if (!destination) {
    ZFK_SetLastError(errPointerNULL);
    return 0;
  }
  memcpy(destination, static_cast<char*>(mData) + offset, static_cast<size_t>(count));
  return 1;
}

ZFKOk COS_Handle::SetFromBytes(const void* source, int32 size, int32 offset) {
  // With "abcdef" in the block, taking 3 bytes at offset 2 of its own data leaves "cde".
  int64 inside = OffsetInside(source, offset, mData, mSize);
  if (inside >= 0 && size >= 0 && inside + size <= mSize) {
    // Taking a piece of our own bytes: move it to the front before the block can move.
    memmove(mData, static_cast<char*>(mData) + inside, static_cast<size_t>(size));
    return SetSize(size);
  }
  if (!SetSize(size)) return 0;
  // A null source only sets the size and leaves new bytes uninitialised.
  if (source && size > 0) memcpy(mData, static_cast<const char*>(source) + offset, static_cast<size_t>(size));
  return 1;
}

ZFKOk COS_Handle::Append(const void* source, int32 count, int32 offset) {
  if (count < 0) {
    ZFK_SetLastError(errNegativeSize);
    return 0;
  }
  if (count == 0) return 1;
  if (int64(mSize) + count > INT32_MAX) {
    ZFK_SetLastError(errMemory);
    return 0;
  }
  // Worked out before SetSize, which may move the block and leave source pointing at freed memory.
  // Appending 2 bytes from offset 1 of its own "abc" gives "abcbc".
  int64 inside = OffsetInside(source, offset, mData, mSize);
  int32 oldSize = mSize;
  if (!SetSize(oldSize + count)) return 0;
  char* end = static_cast<char*>(mData) + oldSize;
  if (inside >= 0)
    memmove(end, static_cast<char*>(mData) + inside, static_cast<size_t>(count));
  else if (source)
    memcpy(end, static_cast<const char*>(source) + offset, static_cast<size_t>(count));
  return 1;
}

int16 COS_Handle::RemoveBytes(int32 offset, int32 count) {
  if (offset < 0 || count < 0 || int64(offset) + count > mSize) return 0;
  if (count == 0) return 1;
  char* bytes = static_cast<char*>(mData);
  // Closes the gap before the block shrinks: removing 2 bytes at offset 1 from "abcdef" leaves
  // "adef". Removing everything ends in Dispose.
  memmove(bytes + offset, bytes + offset + count, static_cast<size_t>(mSize - offset - count));
  return SetSize(mSize - count);
}

ZFKOk COS_Handle::CopyFrom(const COS_Handle& other) {
  if (other.mSize == 0 || &other == this) return 1;
  if (!SetSize(other.mSize)) return 0;
  memcpy(mData, other.mData, static_cast<size_t>(other.mSize));
  return 1;
}

ZFKErr COS_Handle::CopyFromObject(IUNI_Handle* handle) {
  if (!handle) return ZFK_SetLastError(errPointerNULL);
  const void* bytes = handle->GetData();
  int32 size = handle->GetSize();
  if (!bytes || size <= 0) return errFailed;
  // The new bytes are in place before the old ones go, so a failed copy loses nothing.
  COS_Handle copy;
  if (!copy.SetFromBytes(bytes, size)) return errFailed;
  Dispose();
  // Takes over the local handle's block. This works only because a plain COS_Handle does not free
  // on destruction; a COS_DisposeHandle here could free the block just taken.
  mData = copy.mData;
  mSize = copy.mSize;
  ++mBlockChanges;
  return errNoErr;
}
