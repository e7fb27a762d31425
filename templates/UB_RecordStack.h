#pragma once
// CB_RecordStack: variable-length records one behind the other in a memory block, each closed by
// an 8-byte trailer {int32 tag, int32 length} in machine byte order; used as a stack. Its size
// (GetSize) is the records' bytes; the memory behind them grows geometrically, so pushing is
// linear in the bytes pushed. Change its size only through Push and Pop.
// CB_SortedRecordList: such records with an index sorted by a text key inside each record,
// built lazily and kept valid across adds, searched by binary search. Case-sensitive keys
// compare byte by byte; the others as file names ignoring case (ZFK_NameCompareNoCase).
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "UOS_Handle.h"

// A four-character code as an int32 tag, e.g. ZFK_FourCC("dZFK").
constexpr int32 ZFK_FourCC(const char (&fCode)[5]) {
  return (int32)(((uint32)(uint8)fCode[0] << 24) | ((uint32)(uint8)fCode[1] << 16) |
                 ((uint32)(uint8)fCode[2] << 8) | (uint32)(uint8)fCode[3]);
}

class CB_RecordStack : public COS_Handle {
public:
  CB_RecordStack();
  CB_RecordStack(int32 fTag, int32 fLength);
  virtual ~CB_RecordStack();
  CB_RecordStack(const CB_RecordStack&) = delete;  // the block has one owner
  CB_RecordStack& operator=(const CB_RecordStack&) = delete;

  // Appends the bytes and their trailer in one growth; ok 0 (and the block unchanged) when the
  // block cannot grow.
  void Push(const void* fData, int32 fLength, int32 fTag, int16& fOk);
  void PushObject(const void* fData, int16& fOk);
  // Takes the last record off into fOut (which holds its length); ok 0 when there is none.
  void Pop(void* fOut, int32& fTag, int16& fOk);
  int16 IsEmpty();
  // The offset of the n-th record counted from the last (n = 1), or -1 and ok 0.
  int32 GetNth(int32 fN, int32& fTag, int32& fLength, int16& fOk);

  // The walking form: steps from the last record towards the first.
  void ResetWalk() { mWalkPos = GetSize(); }
  int32 WalkBack(int32& fTag, int32& fLength);  // the record's offset, or -1 at the start

private:
  int16 ReadTrailer(int32 fEnd, int32& fTag, int32& fLength);
  int16 Reserve(int32 fBytes);

  int32 mDefaultTag;
  int32 mDefaultLength;
  int32 mWalkPos;
  int32 mCapacity;   // bytes of memory behind the data; the size counts the records' bytes
  uint32 mKnownChanges = 0;  // the block's changes as the stack's own growth left them
};

class CB_SortedRecordList : public virtual CZFKObject {
public:
  struct Entry {
    void* mRecord;
    int32 mLength;
  };

  CB_SortedRecordList(int32 fKeyOffset, int16& fOk, int16 bCaseSensitive);
  virtual ~CB_SortedRecordList();

  // Virtual operations, in slot order: negative, 0 or positive.
  virtual int32 CompareEntries(const Entry* fFirst, const Entry* fSecond);
  virtual int32 CompareKey(const char* fKey, const Entry* fEntry);

  // ok 0, and nothing added, also for a record whose key does not lie inside it (the key offset
  // beyond the record, or no NUL between it and the record's end).
  void AddRecord(const void* fData, int32 fLength, int32 fTag, int16& fOk);
  int16 BuildIndex();
  int32 Count();
  void* GetByIndex(int32 fIndex);
  void* FindByKey(const char* fKey);

private:
  const char* KeyOf(const Entry* fEntry) const { return (const char*)fEntry->mRecord + mKeyOffset; }
  int32 CompareTexts(const char* fFirst, const char* fSecond) const;
  Entry* Entries() { return (Entry*)mIndex.GetData(); }
  int16 AddToIndex(int32 fLength);
  int16 ReserveEntries(int32 fCount);
  void MergeTail();
  const Entry* Search(const Entry* fFrom, int32 fCount, const char* fKey);

  CB_RecordStack mStore;
  int32 mKeyOffset;
  int16 bCaseSensitive;
  // The entries: the first mSortedCount sorted, then a short sorted tail of the latest adds,
  // which is merged in when it grows past a bound or sorted positions are asked for. The
  // block's size is its capacity; the entries point into the store at mIndexBase.
  COS_DisposeHandle mIndex;
  int32 mIndexCount;
  int16 mIndexValid;
  int32 mSortedCount;
  const char* mIndexBase;
};
