// Record stacks and the sorted record list.
#include "UB_RecordStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "UStringTools.h"

namespace {

const int32 kTrailerSize = 8;
const int32 kFirstCapacity = 64;
// The index's tail of unmerged adds stays below about sqrt(2n) entries (at most this many):
// inserting into it and merging it then cost about the same.
const int32 kMaxTail = 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------
// CB_RecordStack

CB_RecordStack::CB_RecordStack()
    : mDefaultTag(ZFK_FourCC("????")), mDefaultLength(0), mWalkPos(0), mCapacity(0) {}

CB_RecordStack::CB_RecordStack(int32 fTag, int32 fLength)
    : mDefaultTag(fTag), mDefaultLength(fLength), mWalkPos(0), mCapacity(0) {}

CB_RecordStack::~CB_RecordStack() { Dispose(); }

// Memory for fBytes of records, doubling the capacity when it must grow; the records' bytes
// stay as they were when it cannot.
int16 CB_RecordStack::Reserve(int32 fBytes) {
  // Resized or replaced from outside (in place back to the size it had, say): the block is
  // exactly its size again.
  if (!mData || mBlockChanges != mKnownChanges) mCapacity = mSize;
  if (fBytes <= mCapacity) return 1;
  int32 used = mSize;
  int64 grown = std::max<int64>(std::max<int64>(fBytes, int64(mCapacity) * 2), kFirstCapacity);
  mSize = mCapacity;
  int16 ok = SetSize((int32)std::min<int64>(grown, INT32_MAX));
  if (ok) mCapacity = mSize;
  mSize = used;
  mKnownChanges = mBlockChanges;
  return ok;
}

void CB_RecordStack::Push(const void* fData, int32 fLength, int32 fTag, int16& fOk) {
  fOk = 0;
  int32 size = GetSize();
  if (fLength < 0 || (int64)size + fLength + kTrailerSize > INT32_MAX) return;
  // One growth for the bytes and their trailer: a record never stands without its trailer.
  if (!Reserve(size + fLength + kTrailerSize)) return;
  char* end = (char*)GetData() + size;
  if (fLength > 0) memcpy(end, fData, fLength);
  memcpy(end + fLength, &fTag, 4);
  memcpy(end + fLength + 4, &fLength, 4);
  mSize = size + fLength + kTrailerSize;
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
  Reserve(start);  // a size set from outside becomes the capacity
  mSize = start;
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
    : mKeyOffset(fKeyOffset),
      bCaseSensitive(fCaseSensitive),
      mIndexCount(0),
      mIndexValid(0),
      mSortedCount(0),
      mIndexBase(nullptr) {
  fOk = fKeyOffset >= 0 ? 1 : 0;
}

CB_SortedRecordList::~CB_SortedRecordList() {}

int32 CB_SortedRecordList::CompareTexts(const char* fFirst, const char* fSecond) const {
  return bCaseSensitive ? strcmp(fFirst, fSecond) : ZFK_NameCompareNoCase(fFirst, fSecond);
}

int32 CB_SortedRecordList::CompareEntries(const Entry* fFirst, const Entry* fSecond) {
  return CompareTexts(KeyOf(fFirst), KeyOf(fSecond));
}

int32 CB_SortedRecordList::CompareKey(const char* fKey, const Entry* fEntry) {
  return CompareTexts(fKey, KeyOf(fEntry));
}

void CB_SortedRecordList::AddRecord(const void* fData, int32 fLength, int32 fTag, int16& fOk) {
  fOk = 0;
  const char* key = (const char*)fData + mKeyOffset;
  if (!fData || mKeyOffset < 0 || fLength <= mKeyOffset || !memchr(key, 0, fLength - mKeyOffset)) return;
  mStore.Push(fData, fLength, fTag, fOk);
  if (fOk && mIndexValid && !AddToIndex(fLength)) mIndexValid = 0;
}

// Room for fCount entries, doubling the block when it must grow.
int16 CB_SortedRecordList::ReserveEntries(int32 fCount) {
  int64 bytes = int64(fCount) * (int64)sizeof(Entry);
  if (bytes <= mIndex.GetSize()) return 1;
  int64 grown = std::max<int64>(bytes, int64(mIndex.GetSize()) * 2);
  return grown <= INT32_MAX && mIndex.SetSize((int32)grown) ? 1 : 0;
}

// The record just pushed goes into the sorted tail; the entries follow the store when it moved.
int16 CB_SortedRecordList::AddToIndex(int32 fLength) {
  if (!ReserveEntries(mIndexCount + 1)) return 0;
  Entry* entries = Entries();
  const char* base = (const char*)mStore.GetData();
  if (base != mIndexBase) {
    for (int32 i = 0; i < mIndexCount; i++) entries[i].mRecord = (char*)base + ((char*)entries[i].mRecord - mIndexBase);
    mIndexBase = base;
  }
  Entry entry = {(char*)base + mStore.GetSize() - kTrailerSize - fLength, fLength};
  Entry* tailEnd = entries + mIndexCount;
  Entry* at = std::upper_bound(entries + mSortedCount, tailEnd, entry,
                               [this](const Entry& a, const Entry& b) { return CompareEntries(&a, &b) < 0; });
  memmove(at + 1, at, (tailEnd - at) * sizeof(Entry));
  *at = entry;
  mIndexCount++;
  int32 bound = std::min<int32>(kMaxTail, std::max<int32>(32, (int32)std::sqrt(2.0 * mIndexCount)));
  if (mIndexCount - mSortedCount > bound) MergeTail();
  return 1;
}

// Each tail entry, from the largest, finds its place among the sorted ones by binary search;
// the sorted entries above it move up in one block.
void CB_SortedRecordList::MergeTail() {
  int32 tail = mIndexCount - mSortedCount;
  if (tail <= 0) return;
  Entry kept[kMaxTail + 1];
  Entry* entries = Entries();
  memcpy(kept, entries + mSortedCount, tail * sizeof(Entry));
  auto less = [this](const Entry& a, const Entry& b) { return CompareEntries(&a, &b) < 0; };
  int32 sortedEnd = mSortedCount;
  for (int32 j = tail - 1; j >= 0; j--) {
    int32 place = (int32)(std::upper_bound(entries, entries + sortedEnd, kept[j], less) - entries);
    memmove(entries + place + j + 1, entries + place, (sortedEnd - place) * sizeof(Entry));
    entries[place + j] = kept[j];
    sortedEnd = place;
  }
  mSortedCount = mIndexCount;
}

// One walk from the last record to the first (the entries start in reverse push order), then a
// sort by key.
int16 CB_SortedRecordList::BuildIndex() {
  if (mIndexValid) return mIndexCount > 0 ? 1 : 0;
  mIndexCount = mSortedCount = 0;
  int32 records = 0;
  int32 tag, length;
  mStore.ResetWalk();
  while (mStore.WalkBack(tag, length) >= 0) records++;
  if (!ReserveEntries(records)) return 0;
  Entry* entries = Entries();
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
  mSortedCount = mIndexCount;
  mIndexBase = base;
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
  MergeTail();
  return Entries()[fIndex].mRecord;
}

const CB_SortedRecordList::Entry* CB_SortedRecordList::Search(const Entry* fFrom, int32 fCount, const char* fKey) {
  int32 low = 0, high = fCount - 1;
  while (low <= high) {
    int32 middle = low + (high - low) / 2;
    int32 c = CompareKey(fKey, &fFrom[middle]);
    if (c == 0) return &fFrom[middle];
    if (c < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return nullptr;
}

void* CB_SortedRecordList::FindByKey(const char* fKey) {
  if (!fKey || !BuildIndex()) return nullptr;
  const Entry* hit = Search(Entries(), mSortedCount, fKey);
  if (!hit) hit = Search(Entries() + mSortedCount, mIndexCount - mSortedCount, fKey);
  return hit ? hit->mRecord : nullptr;
}
