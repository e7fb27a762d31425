#pragma once
// CInDocument (host object kind 10): the open documents of the program, counted, walked and
// brought to the front by handle (-1 the front document); opening, saving and closing.
// Handles are resolved against the open documents before every use. Owned by its caller.
#include <string>

#include "BridgeDocument.h"
#include "IOS_Application.h"

// Print state shared with the print hooks: the switch is on only while the document adapter's
// print job runs, and the print-setup provider then hands the path to the job. The document
// information is what the PostScript insertion writes: the printed document's path, its file's
// creation date and the user's name.
struct PrintState {
  int16 mPrintToFile = 0;
  std::string mPrintToFilePath;
  std::string mDocumentPath, mCreationDate, mUserName;
};
extern PrintState gPrintState;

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
  // Pages from..to (1-based; -1: the first, the last page) into the file.
  int16 ExportPages(int32 fDoc, const char* fPath, int32 fFrom, int32 fTo) override;
  // Prints the pages with the print style into the PostScript file; -1 when the print failed.
  int16 PrintDocument(int32 fDoc, const char* fStyle, const char* fOutput, int32 fFrom, int32 fTo) override;
  // The object-library adapter's copy of a page's frames from another document.
  int16 CopyItemsFromDocument(const char* fPath, int32 fPage, int32 fUnused, int32 fTop, int32 fLeft,
                              IUNI_PointerList* fItems) override;
  int16 Reserved18(int32, int32, int32, int32) override { return -1; }

  // (database, UID 1) of the open document with that handle, or invalid.
  static UIDRef DocumentHandleToRef(int32 fHandle);

  // OpenDocument's flag: the document opens without a layout window.
  static constexpr int32 kOpenWithoutWindow = 0x1;

private:
  // The document gets its layout window; when it cannot, it is closed again (-1).
  static int16 OpenLayoutWindow(IDataBase* fDoc);
  static bool IsOpenFile(const std::wstring& fPath);  // an open document has this file
  // The pages of the range; false for pages the document does not have: a number below 1
  // (other than -1), to before from, from past the last page. To past the last page stops there.
  static bool PagesOfRange(const UIDRef& fDoc, int32 fFrom, int32 fTo, K2Vector<UID>& fPages);
  int16 PrintWithStyle(const UIDRef& fDoc, const PMString& fStyle, const K2Vector<UID>& fPages, const char* fOutput);
  int32 mCursor = 0;
};
