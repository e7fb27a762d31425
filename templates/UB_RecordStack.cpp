// Record stacks and the sorted record list.
#include "UB_RecordStack.h"

#include <algorithm>
#include <cstring>

#include "UStringTools.h"

namespace {

const int32 kTrailerSize = 8;

}  // namespace

// ---------------------------------------------------------------------------------------------
// CB_RecordStack

CB_RecordStack::CB_RecordStack() : mDefaultTag(ZFK_FourCC("????")), mDefaultLength(0), mWalkPos(0) {}

CB_RecordStack::CB_RecordStack(int32 fTag, int32 fLength) : mDefaultTag(fTag), mDefaultLength(fLength), mWalkPos(0) {}

CB_RecordStack::~CB_RecordStack() { Dispose(); }

void CB_RecordStack::Push(const void* fData, int32 fLength, int32 fTag, int16& fOk) {
  fOk = 0;
  int32 size = GetSize();
  if (fLength < 0 || (int64)size + fLength + kTrailerSize > INT32_MAX) return;
  // One growth for the bytes and their trailer: a record never stands without its trailer.
  if (!SetSize(size + fLength + kTrailerSize)) return;
  char* end = (char*)GetData() + size;
  if (fLength > 0) memcpy(end, fData, fLength);
  memcpy(end + fLength, &fTag, 4);
  memcpy(end + fLength + 4, &fLength, 4);
  fOk = 1;
}

void CB_RecordStack::PushObject(const void* fData, int16& fOk) { Push(fData, mDefaultLength, mDefaultTag, fOk); }

// The trailer that ends at fEnd; 0 when it does not describe a record inside the block.
int16 CB_RecordStack::ReadTrailer(int32 fEnd, int32& fTag, int32& fLength) {
  if (fEnd < kTrailerSize || fEnd > GetSize()) return 0;
  const char* trailer = (const char*)GetData() + fEnd - kTrailerSize;
  memcpy(&fTag, trailer, 4);
  memcpy(&fLength, trailer + 4, 4);
  return fLength >= 0 && fLength <= fEnd - kTrailerSize ? 1 : 0;
}

void CB_RecordStack::Pop(void* fOut, int32& fTag, int16& fOk) {
  int32 length;
  int32 size = GetSize();
  fOk = ReadTrailer(size, fTag, length);
  if (!fOk) return;
  int32 start = size - kTrailerSize - length;
  if (fOut && length > 0) memcpy(fOut, (const char*)GetData() + start, length);
  fOk = SetSize(start);   // a record that could not be taken off is no pop
}

int16 CB_RecordStack::IsEmpty() { return GetSize() == 0 ? 1 : 0; }

int32 CB_RecordStack::WalkBack(int32& fTag, int32& fLength) {
  if (!ReadTrailer(mWalkPos, fTag, fLength)) return -1;
  mWalkPos -= kTrailerSize + fLength;
  return mWalkPos;
}

int32 CB_RecordStack::GetNth(int32 fN, int32& fTag, int32& fLength, int16& fOk) {
  fOk = 0;
  if (fN < 1) return -1;
  ResetWalk();
  int32 offset = -1;
  for (int32 i = 0; i < fN; i++)
    if ((offset = WalkBack(fTag, fLength)) < 0) return -1;
  fOk = 1;
  return offset;
}

// ---------------------------------------------------------------------------------------------
// CB_SortedRecordList

CB_SortedRecordList::CB_SortedRecordList(int32 fKeyOffset, int16& fOk, int16 fCaseSensitive)
    : mKeyOffset(fKeyOffset), bCaseSensitive(fCaseSensitive), mIndexCount(0), mIndexValid(0) {
  fOk = 1;
}

CB_SortedRecordList::~CB_SortedRecordList() {}

int32 CB_SortedRecordList::CompareTexts(const char* fFirst, const char* fSecond) const {
  return bCaseSensitive ? strcmp(fFirst, fSecond) : ZFK_StrCompare(fFirst, fSecond, 1);
}

int32 CB_SortedRecordList::CompareEntries(const Entry* fFirst, const Entry* fSecond) {
  return CompareTexts(KeyOf(fFirst), KeyOf(fSecond));
}

int32 CB_SortedRecordList::CompareKey(const char* fKey, const Entry* fEntry) {
  return CompareTexts(fKey, KeyOf(fEntry));
}

void CB_SortedRecordList::AddRecord(const void* fData, int32 fLength, int32 fTag, int16& fOk) {
  mStore.Push(fData, fLength, fTag, fOk);
  if (fOk) mIndexValid = 0;
}

// One walk from the last record to the first (the entries start in reverse push order), then a
// sort by key.
int16 CB_SortedRecordList::BuildIndex() {
  if (mIndexValid) return mIndexCount > 0 ? 1 : 0;
  mIndexCount = 0;
  int32 records = 0;
  int32 tag, length;
  mStore.ResetWalk();
  while (mStore.WalkBack(tag, length) >= 0) records++;
  if (!mIndex.SetSize(records * (int32)sizeof(Entry)) && records > 0) return 0;
  Entry* entries = (Entry*)mIndex.GetData();
  char* base = (char*)mStore.GetData();
  mStore.ResetWalk();
  for (int32 offset; (offset = mStore.WalkBack(tag, length)) >= 0;) {
    entries[mIndexCount].mRecord = base + offset;
    entries[mIndexCount].mLength = length;
    mIndexCount++;
  }
  if (mIndexCount > 1)
    std::sort(entries, entries + mIndexCount,
              [this](const Entry& a, const Entry& b) { return CompareEntries(&a, &b) < 0; });
  mIndexValid = 1;
  return mIndexCount > 0 ? 1 : 0;
}

int32 CB_SortedRecordList::Count() {
  if (mStore.IsEmpty()) return 0;
  BuildIndex();
  return mIndexCount;
}

void* CB_SortedRecordList::GetByIndex(int32 fIndex) {
  if (!BuildIndex() || fIndex < 0 || fIndex >= mIndexCount) return nullptr;
  return ((Entry*)mIndex.GetData())[fIndex].mRecord;
}

int32 CB_SortedRecordList::GetLengthByIndex(int32 fIndex) {
  if (!BuildIndex() || fIndex < 0 || fIndex >= mIndexCount) return 0;
  return ((Entry*)mIndex.GetData())[fIndex].mLength;
}

void* CB_SortedRecordList::FindByKey(const char* fKey) {
  if (!fKey || !BuildIndex()) return nullptr;
  const Entry* entries = (const Entry*)mIndex.GetData();
  int32 low = 0, high = mIndexCount - 1;
  while (low <= high) {
    int32 middle = low + (high - low) / 2;
    int32 c = CompareKey(fKey, &entries[middle]);
    if (c == 0) return entries[middle].mRecord;
    if (c < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return nullptr;
}
