#pragma once
// CTextBlock: the storage of the framework's strings. A text of up to kInlineBytes bytes lives
// inside the object, so making, reading and destroying short texts costs no heap block; a
// longer one moves to a memory block the text block owns (allocated through COS_Handle, so the
// allocation test hook sees it). GetSize answers the size asked for, whichever storage holds it.
// Not copyable: the owner copies the bytes.
#include <cstring>
#include "UOS_Handle.h"

template <int32 kInlineBytes>
class CTextBlock {
public:
  CTextBlock() = default;
  CTextBlock(const CTextBlock&) = delete;
  CTextBlock& operator=(const CTextBlock&) = delete;
  ~CTextBlock() { mHeap.Dispose(); }

  char* GetData() { return mHeap.GetData() ? static_cast<char*>(mHeap.GetData()) : mInline; }
  const char* GetData() const { return const_cast<CTextBlock*>(this)->GetData(); }
  int32 GetSize() const { return mHeap.GetData() ? mHeap.GetSize() : mInlineSize; }

  // Resizes in place, keeping the bytes up to the smaller size (the bytes gained are not
  // cleared); a failed growth keeps them all. A text once moved to the heap stays there.
  [[nodiscard]] ZFKOk SetSize(int32 bytes) {
    if (bytes <= 0 || mHeap.GetData()) return bytes > 0 ? mHeap.SetSize(bytes) : Empty(bytes);
    if (bytes <= kInlineBytes) {
      mInlineSize = bytes;
      return 1;
    }
    if (!mHeap.SetSize(bytes)) return 0;
    memcpy(mHeap.GetData(), mInline, static_cast<size_t>(mInlineSize));
    return 1;
  }

private:
  ZFKOk Empty(int32 bytes) {
    if (bytes < 0) return mHeap.SetSize(bytes);  // the block's own refusal and last error
    mHeap.Dispose();
    mInlineSize = 0;
    return 1;
  }

  COS_Handle mHeap;  // holds memory only for a text beyond the inline room
  int32 mInlineSize = 0;
  char mInline[kInlineBytes];
};
