#pragma once
// Factory type 7: loads one library. The one factory object whose Release is its second
// operation.
#include <windows.h>

#include "UZFKTypes.h"

class IWIN_LibraryLoader {
public:
  IWIN_LibraryLoader() : mModule(nullptr) {}
  virtual void Reset(int32 fIgnored);                  // 1: forgets the module without freeing it
  virtual void Release();                              // 2: deletes the object
  virtual int32 Load(const char* fPath);               // 3: 0, or the system error code
  virtual int32 Unload();                              // 4: FreeLibrary's result
  virtual FARPROC GetProcAddress(const char* fName);   // 5: the export, or null
  virtual ~IWIN_LibraryLoader() {}


private:
  HMODULE mModule;
};
