#pragma once
// Framework paths: ":PREF:..." (the module's preferences folder), ":TEMP:..." (its temporary
// folder), colon-separated module-relative paths, "..\" paths and plain Windows paths.
// COS_FileSystem turns one into a Windows path; OS_GetSpecialFolder resolves the Windows folder
// tokens ("%SysUserPreferences%", "%SysTemporary%", ...).
#include "UZFKObject.h"
#include "UZFKTypes.h"

class CString;

class COS_FileSystem : public virtual CZFKObject {
public:
  // Copies the path into a string of its own.
  explicit COS_FileSystem(const char* fPath);
  // Works on the caller's string, which is normalised in place.
  explicit COS_FileSystem(CString* fPath);
  ~COS_FileSystem() override;
  COS_FileSystem(const COS_FileSystem&) = delete;
  COS_FileSystem& operator=(const COS_FileSystem&) = delete;

  int16 Resolve();
  CString* GetPath() const { return mPath; }
  const char* GetText() const;

private:
  CString* mPath;
  int16 mOwned;
};

// Resolves a whole-text, case-sensitive folder token into fFolder; -43 for any other text or
// when the system query fails.
int16 OS_GetSpecialFolder(CString& fFolder, const char* fToken);

// Resolves a framework path into a Windows path (the shortcut over COS_FileSystem).
int16 ZFK_ResolvePath(const char* fPath, CString& fResolved);
