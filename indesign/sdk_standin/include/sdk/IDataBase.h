#pragma once
// A database of UIDs: one per document, one for the session (workspace, panels). UIDs start at
// 1 and are never reused while the program runs; the database holds one reference per live UID.
#include "IPMUnknown.h"

class IDataBase {
public:
  virtual ClassID GetClass(UID fUID) const = 0;
  // The interface of the boss at that UID with a reference added, or null.
  virtual IPMUnknown* Instantiate(UID fUID, PMIID fIID) = 0;
  virtual UID NewUID(ClassID fClass) = 0;
  virtual void DeleteUID(UID fUID) = 0;
  virtual void BeginTransaction() = 0;
  virtual void EndTransaction() = 0;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool fOn) = 0;
};
