#pragma once
// Factory type 42: a memory block behind an interface.
#include "IUNI_Object.h"
#include "UOS_Handle.h"

class IUNI_Handle : public IUNI_Object {
public:
  void Release() override;                                             // 1: frees and deletes
  virtual int16 Append(const void* fBytes, int32 fLength, int32 fFlag); // 2
  virtual void* GetData();                                             // 3
  virtual int32 GetSize();                                             // 4
  virtual void Dispose();                                              // 5: frees the memory, keeps the object
  virtual int16 SetFromBytes(const void* fBytes, int32 fLength);       // 6
  virtual int16 SetSize(int32 fSize);                                  // 7
  virtual int16 RemoveBytes(int32 fOffset, int32 fCount);              // 8
  virtual ~IUNI_Handle() {}

  COS_Handle& GetHandle() { return mHandle; }

private:
  COS_DisposeHandle mHandle;
};
