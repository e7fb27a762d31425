#pragma once
// CB_NamedList: a dictionary from names (at most 256 characters) to owned values, over a sorted
// record list keyed by the name. A record is a 16-byte header {int16 type, ..., 8-byte value at
// offset 8} followed by the name and its NUL, tag 'dZFK'.
// windows.h maps GetObject to GetObjectA; the dictionary's GetObject must keep its name in every
// file, so the macro goes here, after windows.h (call GetObjectA or GetObjectW explicitly).
#include <windows.h>
#undef GetObject
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "UB_RecordStack.h"

enum {
  kNamedValueEmpty = 1,
  kNamedValueObject = 2,       // a framework object, deleted through its root
  kNamedValueGlobalBlock = 6,  // a system global memory block
  kNamedValueHandle = 7,       // a memory block object
  kNamedValueList = 8          // a dictionary object: Clear, then deleted
};
const int32 kNamedListMaxName = 256;
const int32 kNamedListKeyOffset = 16;

class CB_NamedListBase : public virtual CZFKObject {
public:
  virtual void Clear() {}
};

class CB_NamedList : public CB_NamedListBase {
public:
  struct Record {
    int16 mType;
    int16 mPad[3];
    void* mValue;
    char mName[kNamedListMaxName + 1];
  };

  explicit CB_NamedList(int16 bCaseSensitive);
  virtual ~CB_NamedList();

  // Virtual operations, in slot order.
  void Clear() override;
  virtual void FreeValue(Record* fRecord);

  int16 AddObject(const char* fName, CB_NamedListBase* fObject);
  void* GetObject(const char* fName);
  int16 Contains(const char* fName);
  int32 BeginIteration();
  int16 Next();
  const char* GetName(int32 fIndex);  // -1: the iteration position
  int32 Count() { return mIndex ? mIndex->Count() : 0; }

  int16 bNotOwner;

private:
  Record* RecordAt(int32 fIndex);

  CB_SortedRecordList* mIndex;
  int32 mPosition;
  int32 mIterationCount;
};
