#pragma once
// IUNI_ZorbPrefDB (factory type 46): the preference database as a factory object. It holds one
// CZFK_ZorbPrefDB and converts the wide-string names (kept as UTF-8 in the table). Operations
// that need the connection answer 29002 before Attach (the id-answering ones 0). The attached
// connection and every object passed in stay the caller's.
#include "IUNI_Object.h"
#include "UZFK_ZorbPrefDB.h"

class CZFKdb;
class IUNI_Handle;
class IUNI_WStringInterface;

class IUNI_ZorbPrefDB final : public IUNI_Object {
public:
  // ---- slot order is a contract ----
  void Release() override;                                                                   // 0
  virtual int16 Attach(CZFKdb* fConnection);                                                 // 1
  virtual int32 InsertEntry(IUNI_WStringInterface* fName, int32 fType, const void* fData, int32 fLength); // 2
  virtual int16 DeleteEntry(int32 fID);                                                      // 3
  virtual int16 BeginSortNumbering(int32 fType);                                             // 4
  virtual int16 SetNextSort(int32 fID);                                                      // 5
  virtual int16 RenameEntry(int32 fID, IUNI_WStringInterface* fName);                        // 6
  virtual int32 DuplicateEntry(int32 fID);                                                   // 7
  virtual int16 ReadBlob(int32 fID, IUNI_Handle* fOut);                                      // 8
  virtual int16 WriteBlob(int32 fID, const void* fData, int32 fLength);                      // 9
  virtual CZFKdb* OpenCursor(int32 fType, int32 fOrderFlags, int32 fDirection);              // 10
  virtual int32 NextCursorEntry(CZFKdb* fCursor, IUNI_WStringInterface* fName);              // 11
  virtual void CloseCursor(CZFKdb** fCursor);                                                // 12
  virtual int16 BeginTransaction();                                                          // 13
  virtual int16 Commit();                                                                    // 14
  virtual int16 Rollback();                                                                  // 15
  virtual int16 CreateTable();                                                               // 16
  virtual int16 TouchModified(int32 fID);                                                    // 17
  virtual int32 InsertEntry2(IUNI_WStringInterface* fName, int32 fType, const void* fData, int32 fLength); // 18: InsertEntry
  virtual int32 InsertTextEntry(IUNI_WStringInterface* fName, int32 fType, IUNI_WStringInterface* fText); // 19
  virtual int16 ReadBlobText(int32 fID, IUNI_WStringInterface* fOut);                        // 20
  virtual int16 ReadBlob2(int32 fID, IUNI_Handle* fOut);                                     // 21: ReadBlob


private:
  bool Attached() const { return mPrefDB.GetConnection() != nullptr; }

  CZFK_ZorbPrefDB mPrefDB;
};
