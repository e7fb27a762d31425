#pragma once
// CInDocument (host object kind 10): the open documents of the program, counted, walked and
// brought to the front by handle (-1 the front document); opening, saving and closing.
// Handles are resolved against the open documents before every use. Owned by its caller.
#include "BridgeHelpers.h"
#include "IOS_Application.h"

class CInDocument : public IOS_Document {
public:
  void Release() override { delete this; }
  int16 IsDocumentSaved(int32 fDoc) override;
  int16 NewDocument(int32 fReserved, const char* fHeight, const char* fWidth, int32 fFlag, int32* fDoc) override;
  int16 OpenDocument(const char* fPath, int32 fFlags, int32* fDoc) override;
  int16 SaveDocument(int32 fDoc) override { return SaveDocumentAs(nullptr, fDoc); }
  int16 SaveDocumentAs(const char* fPath, int32 fDoc) override;
  int16 CloseDocument(int32 fDoc) override;
  int16 CloseDocumentEx(int32 fDoc, int32) override { return CloseDocument(fDoc); }
  int32 GetDocumentCount() override;
  int16 ActivateDocument(int32 fDoc) override;
  int16 SetCurrentDoc(int32 fDoc) override { return ActivateDocument(fDoc); }
  int16 ResetDocumentIteration() override;
  int32 GetNextDocument() override;
  int32 GetFrontDocument() override;
  int16 GetDocumentPath(int32 fDoc, CString* fPath) override;
  // Export, print and copying between documents are not offered by this program.
  int16 ExportPages(int32, const char*, int32, int32) override { return -1; }
  int16 PrintDocument(int32, const char*, const char*, int32, int32) override { return -1; }
  int16 CopyItemsFromDocument(const char*, int32, int32, int32, int32, IUNI_PointerList*) override { return -1; }
  int16 Reserved18(int32, int32, int32, int32) override { return -1; }

  // (database, UID 1) of the open document with that handle, or invalid.
  static UIDRef DocumentHandleToRef(int32 fHandle);

private:
  int32 mCursor = 0;
};
