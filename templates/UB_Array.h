#pragma once
// CB_Array: a growable array of fixed-size elements (plain data, copied bytewise) in a memory
// block. It grows by 10 elements at a time; its cursor is -1 (before the first) until set.
#include <cstring>
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "UOS_Handle.h"

void ZFK_ReportArrayIndex(const char* fFile, int32 fLine, int32 fIndex);

template <class T>
class CB_Array : public CZFKObject {
public:
  CB_Array() : mGrowStep(10), mCapacity(0), mCount(0), mCursor(-1) {}
  virtual ~CB_Array() { mStorage.Dispose(); }
  CB_Array(const CB_Array&) = delete;
  CB_Array& operator=(const CB_Array&) = delete;

  // Virtual operations, in slot order after the root's.
  virtual int32 RemoveAll() {
    mStorage.Dispose();
    mCapacity = mCount = 0;
    mCursor = -1;
    return 0;
  }
  virtual int32 RemoveAt(int32 fIndex) {
    if (!Valid(fIndex, __LINE__)) return mCount;
    T* data = Data();
    memmove(data + fIndex, data + fIndex + 1, (mCount - fIndex - 1) * sizeof(T));
    if (mStorage.SetSize((mCount - 1) * (int32)sizeof(T))) mCapacity--;
    mCount--;
    if (mCursor >= mCount) mCursor = mCount - 1;
    return mCount;
  }
  // Compares fSize bytes at the key with the element (index below 0: the cursor) as unsigned
  // bytes; -1, 0 or 1 as the key sorts before, equal to or after the element.
  virtual int16 CompareAt(const void* fKey, int32 fIndex, int32 fSize) {
    if (fIndex < 0) fIndex = mCursor;
    if (!Valid(fIndex, __LINE__)) return -1;
    if (fSize > (int32)sizeof(T)) fSize = sizeof(T);
    int c = memcmp(fKey, Data() + fIndex, fSize);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // Answers 1, or 0 when the storage cannot grow (the element is then not added).
  int16 Add(const T& fValue) {
    if (mCount >= mCapacity) {
      if (!mStorage.SetSize((mCount + mGrowStep) * (int32)sizeof(T))) return 0;
      mCapacity += mGrowStep;
    }
    memcpy((void*)(Data() + mCount), (const void*)&fValue, sizeof(T));
    mCount++;
    return 1;
  }
  // An index below 0 means the cursor. Out of range: reported, and a zeroed scratch element.
  T& operator[](int32 fIndex) { return At(fIndex); }
  T GetAt(int32 fIndex) { return At(fIndex); }
  void SetAt(int32 fIndex, const T& fValue) { At(fIndex) = fValue; }

  // Advances the cursor (the array's own when null); 1 while it lies on an element.
  int16 Next(int32* fCursor = nullptr) {
    int32& cursor = fCursor ? *fCursor : mCursor;
    cursor++;
    return cursor >= 0 && cursor < mCount ? 1 : 0;
  }

  int32 GetCount() const { return mCount; }
  int32 GetCapacity() const { return mCapacity; }
  int32 GetCursor() const { return mCursor; }
  void SetCursor(int32 fCursor) { mCursor = fCursor; }
  T* Data() { return (T*)mStorage.GetData(); }

private:
  int16 Valid(int32 fIndex, int32 fLine) {
    if (fIndex >= 0 && fIndex < mCount) return 1;
    ZFK_ReportArrayIndex(__FILE__, fLine, fIndex);
    return 0;
  }
  T& At(int32 fIndex) {
    if (fIndex < 0) fIndex = mCursor;
    if (Valid(fIndex, __LINE__)) return Data()[fIndex];
    memset((void*)&mScratch, 0, sizeof(T));
    return mScratch;
  }

  COS_DisposeHandle mStorage;
  int32 mGrowStep;
  int32 mCapacity;
  int32 mCount;
  int32 mCursor;
  T mScratch;
};
