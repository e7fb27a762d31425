#pragma once
// CScratch: a temporary buffer of a given number of units for the readers: on the stack when
// short (the usual text), else in a memory block of its own. Get() is null when that block
// could not be had. Freed with the scratch.
#include "UOS_Handle.h"

template <class T, int32 kStackUnits = 256>
class CScratch {
public:
  explicit CScratch(int64 fUnits) : mData(fUnits <= kStackUnits ? mStack : nullptr) {
    if (!mData && fUnits <= INT32_MAX / (int64)sizeof(T) && mBlock.SetSize((int32)(fUnits * (int64)sizeof(T))))
      mData = static_cast<T*>(mBlock.GetData());
  }
  CScratch(const CScratch&) = delete;
  CScratch& operator=(const CScratch&) = delete;

  T* Get() { return mData; }

private:
  T mStack[kStackUnits];
  COS_DisposeHandle mBlock;
  T* mData;
};
