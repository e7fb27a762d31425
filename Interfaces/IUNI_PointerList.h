#pragma once
// Factory type 19: an ordered list of pointer-sized values with a cursor (-1 = before the first).
#include <vector>

#include "IUNI_Object.h"
#include "UZFKTypes.h"

class IUNI_PointerList : public IUNI_Object {
public:
  IUNI_PointerList() : mCursor(-1) {}
  void Release() override;                             // 1: deletes the object
  virtual void* GetAt(int32 fIndex);                   // 2: negative = the cursor; null outside the list
  virtual void SetAt(int32 fIndex, void* fValue);      // 3: negative = the cursor; outside: nothing
  virtual void Append(void* fValue);                   // 4
  virtual int32 Find(void* fValue);                    // 5: first index, or -1
  virtual int32 Count();                               // 6
  virtual void ResetCursor();                          // 7
  virtual int16 Next();                                // 8: 1 while the cursor is inside the list
  virtual void RemoveAll();                            // 9
  virtual ~IUNI_PointerList() {}

private:
  std::vector<void*> mItems;
  int32 mCursor;
};
