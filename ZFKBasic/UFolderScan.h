#pragma once
// The framework's narrow-path folder object; here it only creates folders.
#include "UZFKObject.h"
#include "UZFKTypes.h"
#include "UString.h"

// The member CreateDirectory meets the Win32 macro of the same name; every user sees the
// same expansion when this header brings the macro along.
#include <windows.h>

class CFolderScan : public virtual CZFKObject {
public:
  CFolderScan(const char* path, const char* filter, int16 flags);
  ~CFolderScan() override;

  // Creates the one folder level named by the path: 0 or the Windows error (183 when it exists).
  int32 CreateDirectory(const char* path);

  const char* GetPath() { return mPath.Get(); }

private:
  CString mPath;
  CString mFilter;
  int16 mFlags;
};
