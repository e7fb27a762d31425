#pragma once
// CB_RecordStack: variable-length records one behind the other in a memory block, each closed by
// an 8-byte trailer {int32 tag, int32 length} in machine byte order; used as a stack.
// CB_SortedRecordList: such records with a lazily built index sorted by a text key inside each
// record, searched by binary search.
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

  int32 mDefaultTag;
  int32 mDefaultLength;
  int32 mWalkPos;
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

  void AddRecord(const void* fData, int32 fLength, int32 fTag, int16& fOk);
  int16 BuildIndex();
  int32 Count();
  void* GetByIndex(int32 fIndex);
  int32 GetLengthByIndex(int32 fIndex);
  void* FindByKey(const char* fKey);
  int16 IsCaseSensitive() const { return bCaseSensitive; }

private:
  const char* KeyOf(const Entry* fEntry) const { return (const char*)fEntry->mRecord + mKeyOffset; }
  int32 CompareTexts(const char* fFirst, const char* fSecond) const;

  CB_RecordStack mStore;
  int32 mKeyOffset;
  int16 bCaseSensitive;
  COS_DisposeHandle mIndex;
  int32 mIndexCount;
  int16 mIndexValid;
};
