/*
 * Forwards the calls of the factory object to mPrefDB and converts names and texts between wide
 * strings and UTF-8 on the way. Attach comes first, since the other operations work on the
 * attached connection. The three ways to insert meet in InsertEntry, and blobs are read into a
 * temporary handle before the caller's object receives them. Operations that answer an id use 0
 * for failure, the others a 16-bit code with 0 for success.
 */
#include "IUNI_ZorbPrefDB.h"

#include "IUNI_Handle.h"
#include "IUNI_WString.h"
#include "UOS_Handle.h"
#include "UString.h"

namespace {

// A wide name as the UTF-8 text it is stored as; false without a name.
bool NameUTF8(IUNI_WStringInterface* fName, CString& fOut) {
  // Only a null pointer counts as no name; an empty string is passed on and yields true.
  if (!fName) return false;
  fOut.Assign(fName->GetUTF8());
  fOut.SetEncoding(kEncodingUTF8);
  return true;
}

}  // namespace

void IUNI_ZorbPrefDB::Release() { delete this; }

int16 IUNI_ZorbPrefDB::Attach(CZFKdb* fConnection) { return mPrefDB.Attach(fConnection); }

int32 IUNI_ZorbPrefDB::InsertEntry(IUNI_WStringInterface* fName, int32 fType, const void* fData, int32 fLength) {
  CString name;
  // A missing connection and a missing name both answer 0, so the caller cannot tell them apart.
  if (!Attached() || !NameUTF8(fName, name)) return 0;
  return mPrefDB.InsertEntry(name, fType, fData, fLength);
}

int32 IUNI_ZorbPrefDB::InsertEntry2(IUNI_WStringInterface* fName, int32 fType, const void* fData, int32 fLength) {
  return InsertEntry(fName, fType, fData, fLength);
}

int32 IUNI_ZorbPrefDB::InsertTextEntry(IUNI_WStringInterface* fName, int32 fType, IUNI_WStringInterface* fText) {
  if (!fName || !fText) return 0;
  // The stored length is taken from this converted text, because UTF-8 and UTF-16 lengths differ:
  // "é" is one wide unit but two UTF-8 bytes.
  CString text(fText->GetUTF8());
  return InsertEntry(fName, fType, text.Get(), text.GetLength());
}

int16 IUNI_ZorbPrefDB::DeleteEntry(int32 fID) { return mPrefDB.DeleteEntry(fID); }
int16 IUNI_ZorbPrefDB::BeginSortNumbering(int32 fType) { return mPrefDB.BeginSortNumbering(fType); }
int16 IUNI_ZorbPrefDB::SetNextSort(int32 fID) { return mPrefDB.SetNextSort(fID); }

int16 IUNI_ZorbPrefDB::RenameEntry(int32 fID, IUNI_WStringInterface* fName) {
  CString name;
  if (!NameUTF8(fName, name)) return errPointerNULL;
  return mPrefDB.RenameEntry(fID, name);
}

int32 IUNI_ZorbPrefDB::DuplicateEntry(int32 fID) { return mPrefDB.DuplicateEntry(fID); }

int16 IUNI_ZorbPrefDB::ReadBlob(int32 fID, IUNI_Handle* fOut) {
  if (!fOut) return errPointerNULL;
  COS_DisposeHandle data;
  int16 err = mPrefDB.ReadBlob(fID, data);
  // A failed copy counts only when there was something to copy. An empty blob succeeds even if
  // SetFromBytes answers false, while 10 bytes that do not fit give errNewFailed. After a read
  // error fOut is left alone.
  if (!err && !fOut->SetFromBytes(data.GetData(), data.GetSize()) && data.GetSize()) err = errNewFailed;
  return err;
}

int16 IUNI_ZorbPrefDB::ReadBlob2(int32 fID, IUNI_Handle* fOut) { return ReadBlob(fID, fOut); }

int16 IUNI_ZorbPrefDB::ReadBlobText(int32 fID, IUNI_WStringInterface* fOut) {
  if (!fOut) return errPointerNULL;
  COS_DisposeHandle data;
  int16 err = mPrefDB.ReadBlob(fID, data);
  if (err) return err;
  // The length is given because blob bytes need not end in a NUL, whereas AssignUTF8 gets no count
  // and relies on one.
  CString text(static_cast<const char*>(data.GetData()), data.GetSize(), 0);
  fOut->AssignUTF8(text.Get());
  return 0;
}

int16 IUNI_ZorbPrefDB::WriteBlob(int32 fID, const void* fData, int32 fLength) {
  return mPrefDB.WriteBlob(fID, fData, fLength);
}

// Pass the cursor to NextCursorEntry until it answers 0, then give its address to CloseCursor.
CZFKdb* IUNI_ZorbPrefDB::OpenCursor(int32 fType, int32 fOrderFlags, int32 fDirection) {
  return mPrefDB.OpenCursor(fType, fOrderFlags, fDirection);
}

int32 IUNI_ZorbPrefDB::NextCursorEntry(CZFKdb* fCursor, IUNI_WStringInterface* fName) {
  CString name;
  int32 id = mPrefDB.NextCursorEntry(fCursor, name);
  // At 0 the caller's name keeps its old text; a null fName is fine when only ids are wanted.
  if (id && fName) fName->AssignUTF8(name.Get());
  return id;
}

void IUNI_ZorbPrefDB::CloseCursor(CZFKdb** fCursor) { mPrefDB.CloseCursor(fCursor); }
int16 IUNI_ZorbPrefDB::BeginTransaction() { return mPrefDB.BeginTransaction(); }
int16 IUNI_ZorbPrefDB::Commit() { return mPrefDB.Commit(); }
int16 IUNI_ZorbPrefDB::Rollback() { return mPrefDB.Rollback(); }
int16 IUNI_ZorbPrefDB::CreateTable() { return mPrefDB.CreateTable(); }
int16 IUNI_ZorbPrefDB::TouchModified(int32 fID) { return mPrefDB.TouchModified(fID); }
