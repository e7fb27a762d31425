/*
 * Keeps untyped pointers in insertion order without owning them: removing or releasing frees only
 * the list, and one cursor serves Next and the negative indexes of GetAt and SetAt.
 */
#include "IUNI_PointerList.h"

void IUNI_PointerList::Release() { delete this; }

void* IUNI_PointerList::GetAt(int32 fIndex) {
  if (fIndex < 0) fIndex = mCursor;
  if (fIndex < 0 || fIndex >= (int32)mItems.size()) return nullptr;
  return mItems[fIndex];
}

void IUNI_PointerList::SetAt(int32 fIndex, void* fValue) {
  if (fIndex < 0) fIndex = mCursor;
  if (fIndex >= 0 && fIndex < (int32)mItems.size()) mItems[fIndex] = fValue;
}

void IUNI_PointerList::Append(void* fValue) {
  if (mItems.size() == mItems.capacity()) mItems.reserve(mItems.size() + 10);
  mItems.push_back(fValue);
}

int32 IUNI_PointerList::Find(void* fValue) {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i] == fValue) return (int32)i;
  return -1;
}

int32 IUNI_PointerList::Count() { return (int32)mItems.size(); }

void IUNI_PointerList::ResetCursor() { mCursor = -1; }

int16 IUNI_PointerList::Next() {
  // The cursor stops at the count: with two items, repeated calls answer 1, 1, 0 and then stay at
  // 0.
  if (mCursor < (int32)mItems.size()) ++mCursor;
  return mCursor < (int32)mItems.size();
}

void IUNI_PointerList::RemoveAll() {
  std::vector<void*>().swap(mItems);
  mCursor = -1;
}
