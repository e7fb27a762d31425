#pragma once
// The module's folder: the folder of the module file, or, inside a layout host, the host
// application's folder (the module lives below its "Plug-Ins" or "XTension(s)" folder).
// Folder paths end with a backslash.
#include "UString.h"
#include "UZFKObject.h"

class COS_FSSpec : public virtual CZFKObject {
public:
  COS_FSSpec();                              // the module folder (reports 29025 without a host)
  explicit COS_FSSpec(const char* fPath);    // any folder or file path
  ~COS_FSSpec() override;

  void StripFileName();
  int16 GoToParent();                        // 1 when it went up, 0 at the root
  int16 SetPath(const char* fText);          // a "..\" path against the current folder; 29022 above the root
  const CString& GetPath() const { return mPath; }
  const char* GetText() const;

private:
  CString mPath;
};
