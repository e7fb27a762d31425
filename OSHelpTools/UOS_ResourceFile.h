#pragma once
// Reads, lists and rewrites the resources of another module file (factory type 28). The
// virtual operations are in their fixed slot order.
#include <windows.h>

#include <string>
#include <vector>

#include "IUNI_Object.h"
#include "UZFKObject.h"
#include "UZFKTypes.h"

class COS_Handle;

class COS_ResourceFile : public IUNI_Object, public virtual CZFKObject {
public:
  COS_ResourceFile();

  void Release() override;                                               // 1
  virtual int16 Open(const char* fPath);                                 // 2 0, or -1 not loadable
  virtual void EnumerateIds(const char* fType);                          // 3 numeric ids ("BITMAP": bitmaps)
  virtual int16 NextId();                                                // 4 the next id, 0 after the last
  virtual int16 Read(COS_Handle& fOut, int32 fId, const char* fType);    // 5 0, or -1
  virtual int16 Write(COS_Handle& fData, int32 fId, const char* fType);  // 6 0, or -1
  ~COS_ResourceFile() override;

private:
  static BOOL CALLBACK CollectId(HMODULE fModule, LPCSTR fType, LPSTR fName, LONG_PTR fSelf);
  void Unload();

  std::string mPath;
  HMODULE mModule;
  std::vector<uint16> mIds;
  int32 mCursor;  // -1 before the first id
};
