// CB_NamedList: names to owned values over a sorted record list.
#include "UB_NamedList.h"

#include <windows.h>
#include <cstddef>
#include <cstring>
#include <new>

#include "UOS_Handle.h"

// Keeps names and typed value pointers as records in a CB_SortedRecordList, which copies each
// record and sorts by the name inside it. Adding, lookup and iteration go through mIndex and treat
// a null one as an empty list. FreeValue releases a value according to its type, and Clear applies
// it to the records before replacing the index. BeginIteration fixes the count that Next steps
// through, and GetName reads the name at that position.
static_assert(offsetof(CB_NamedList::Record, mValue) == 8, "the value fills the header's second half");
static_assert(offsetof(CB_NamedList::Record, mName) == kNamedListKeyOffset, "the name is the key");

namespace {

const int32 kRecordTag = ZFK_FourCC("dZFK");

CB_SortedRecordList* NewIndex(int16 fCaseSensitive) {
  int16 ok = 0;
  CB_SortedRecordList* index = new (std::nothrow) CB_SortedRecordList(kNamedListKeyOffset, ok, fCaseSensitive);
  if (ZFK_CheckNewObject(index, __FILE__, __LINE__)) return nullptr;
  return index;
}

}  // namespace

CB_NamedList::CB_NamedList(int16 fCaseSensitive) : bNotOwner(0), mIndex(nullptr), mPosition(-1), mIterationCount(0) {
  mIndex = NewIndex(fCaseSensitive);
  if (!mIndex) {
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    mConstructFailed = 1;
  }
}

CB_NamedList::~CB_NamedList() {
  Clear();
  // Clear has put a new, empty index in place of the old one, so this deletes that one.
  delete mIndex;
}

CB_NamedList::Record* CB_NamedList::RecordAt(int32 fIndex) {
  return mIndex ? (Record*)mIndex->GetByIndex(fIndex) : nullptr;
}

// Marks the record empty after releasing its value, so a second call frees nothing. With bNotOwner
// set, value and record both stay as they are.
void CB_NamedList::FreeValue(Record* fRecord) {
  if (!fRecord || bNotOwner) return;
  switch (fRecord->mType) {
    case kNamedValueObject:
      delete (CZFKObject*)fRecord->mValue;
      break;
    case kNamedValueGlobalBlock:
      if (fRecord->mValue) GlobalFree((HGLOBAL)fRecord->mValue);
      break;
    case kNamedValueHandle: {
      COS_Handle* block = (COS_Handle*)fRecord->mValue;
      if (block) block->Dispose();
      delete block;
      break;
    }
    case kNamedValueList: {
      CB_NamedListBase* list = (CB_NamedListBase*)fRecord->mValue;
      if (list) list->Clear();
      delete list;
      break;
    }
    default:
      break;
  }
  fRecord->mType = kNamedValueEmpty;
  fRecord->mValue = nullptr;
}

// Frees every value; the new index compares names byte by byte.
void CB_NamedList::Clear() {
  int32 count = Count();
  for (int32 i = 0; i < count; i++) FreeValue(RecordAt(i));
  delete mIndex;
  mIndex = NewIndex(1);
  mPosition = -1;
  mIterationCount = 0;
}

int16 CB_NamedList::AddObject(const char* fName, CB_NamedListBase* fObject) {
  if (!fObject || !mIndex) return 0;
  Record record;
  memset(&record, 0, sizeof record);
  record.mType = kNamedValueList;
  record.mValue = fObject;
  int32 length = 0;
  if (fName)
    while (length < kNamedListMaxName && fName[length]) length++;
  memcpy(record.mName, fName ? fName : "", length);
  record.mName[length] = 0;
  int16 ok;
  // Only the used part of the name is stored: "abc" gives 16 + 3 + 1 = 20 bytes. A name already
  // present gets a second record. When ok is 0, fObject was not taken in.
  mIndex->AddRecord(&record, kNamedListKeyOffset + length + 1, kRecordTag, ok);
  return ok;
}

void* CB_NamedList::GetObject(const char* fName) {
  Record* record = mIndex ? (Record*)mIndex->FindByKey(fName) : nullptr;
  return record ? record->mValue : nullptr;
}

int16 CB_NamedList::Contains(const char* fName) { return mIndex && mIndex->FindByKey(fName) ? 1 : 0; }

int32 CB_NamedList::BeginIteration() {
  mPosition = -1;
  mIterationCount = Count();
  return mIterationCount;
}

int16 CB_NamedList::Next() {
  // With two records, Next answers 1, 1, then 0, and the position stays on the last.
  if (mPosition + 1 >= mIterationCount) return 0;
  mPosition++;
  return 1;
}

const char* CB_NamedList::GetName(int32 fIndex) {
  // Before the first Next the position is itself -1, so the answer is null.
  if (fIndex == -1) fIndex = mPosition;
  if (fIndex < 0 || fIndex >= Count()) return nullptr;
  Record* record = RecordAt(fIndex);
  return record ? record->mName : nullptr;
}
