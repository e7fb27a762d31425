/*
 * Carries out document requests in which a document is named by a handle. The handle is resolved
 * afresh in every such call, and one that fits no open document gets a failure answer. New and
 * opened documents share a last step, which gives them a window or closes them again. Export and
 * print share the translation of page numbers into page objects. Printing also fills the global
 * print state before the job starts, because the print hooks read it while the job runs. The
 * object's own state is just the cursor of the walk over the open documents.
 */
#include "CInDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BridgeTexts.h"
#include "CInLibrary.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/Output.h"
#include "sdk/layout/Layout.h"
#include "sdk/layout/Pages.h"

PrintState gPrintState;

// Asks only for the modified mark: 1 means no unsaved change. A handle that fits no document
// answers 0, the same as a modified one.
int16 CInDocument::IsDocumentSaved(int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  InterfacePtr<IDocument> d(QueryOn<IDocument>(doc, hostdociid::kDocument));
  return d && !d->IsModified() ? 1 : 0;
}

int16 CInDocument::NewDocument(int32, const char* fHeight, const char* fWidth, int32 fFlag, int32* fDoc) {
  DocumentSetup setup;
  // A null size keeps the default of DocumentSetup. atoi turns text that is no number into 0,
  // which the check below refuses before a document is made.
  if (fHeight) setup.mPageHeight = atoi(fHeight);
  if (fWidth) setup.mPageWidth = atoi(fWidth);
  if (fFlag == 1) setup.mPageArrangement = kPagesFirstRight;
  if (setup.mPageHeight <= 0 || setup.mPageWidth <= 0) return -1;
  IDataBase* db = DocumentUtils::New(setup);
  if (!db) return -1;
  if (fDoc) *fDoc = DocumentUtils::HandleOf(db);
  return OpenLayoutWindow(db);
}

int16 CInDocument::OpenLayoutWindow(IDataBase* fDoc) {
  if (DocumentUtils::OpenLayoutWindow(fDoc)) return 0;
  DocumentUtils::Close(fDoc);
  return -1;
}

namespace {

std::wstring FullPath(const std::wstring& fPath) {
  wchar_t full[MAX_PATH * 4];
  // When the buffer is too small, the call returns the size it needs and no usable path, so such a
  // result falls back to the path as given.
  DWORD n = GetFullPathNameW(fPath.c_str(), MAX_PATH * 4, full, nullptr);
  return n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : fPath;
}

}  // namespace

bool CInDocument::IsOpenFile(const std::wstring& fPath) {
  std::wstring wanted = FullPath(fPath);
  for (IDataBase* db : DocumentUtils::OpenDocuments()) {
    std::wstring path = DocumentUtils::PathOf(db);
    // Both sides are made absolute and compared without case, so two spellings of one file match.
    // A document without a file has an empty path and is skipped, as FullPath has nothing to
    // resolve there.
    if (!path.empty() && _wcsicmp(FullPath(path).c_str(), wanted.c_str()) == 0) return true;
  }
  return false;
}

// The file's type decides first: a library goes to its own adapter, anything else but a document
// is refused. The answer 1 means already open, so a caller must not take every answer other than
// -1 as a new handle.
int16 CInDocument::OpenDocument(const char* fPath, int32 fFlags, int32* fDoc) {
  if (!fPath || !fDoc) return -1;
  int32 type = LibraryUtils::GetOpenFileType(PMString(fPath).Text());
  if (type == kOpenTypeLibrary) return CInLibrary::OpenLibraryFile(fPath, fDoc);
  if (type != kOpenTypeDocument) return -1;
  // The program opens no second copy of an open file: nothing is opened, the handle stays.
  if (IsOpenFile(PMString(fPath).Text())) return 1;
  std::string error;
  IDataBase* db = DocumentUtils::Open(PMString(fPath).Text(), error);
  if (!db) return -1;
  *fDoc = DocumentUtils::HandleOf(db);
  return fFlags & kOpenWithoutWindow ? 0 : OpenLayoutWindow(db);
}

int16 CInDocument::SaveDocumentAs(const char* fPath, int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  std::string error;
  if (!doc.IsValid()) return -1;
  // The empty path stands for a save without a new name, which is how SaveDocument arrives here.
  return DocumentUtils::Save(doc.mDataBase, fPath ? PMString(fPath).Text() : std::wstring(), error) ? 0 : -1;
}

int16 CInDocument::CloseDocument(int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  if (!doc.IsValid() || !DocumentUtils::CanClose(doc.mDataBase)) return -1;
  DocumentUtils::Close(doc.mDataBase);
  return 0;
}

int32 CInDocument::GetDocumentCount() { return static_cast<int32>(DocumentUtils::OpenDocuments().size()); }

int16 CInDocument::ActivateDocument(int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  if (!doc.IsValid()) return -1;
  DocumentUtils::SetFront(doc.mDataBase);
  return 0;
}

int16 CInDocument::ResetDocumentIteration() {
  mCursor = 0;
  return 0;
}

// The list is fetched anew for each call and the cursor is a position in it, not a document.
// Opening or closing documents during a walk can therefore shift what comes next. After the last
// one the answer stays -1 until the iteration is reset.
int32 CInDocument::GetNextDocument() {
  std::vector<IDataBase*> docs = DocumentUtils::OpenDocuments();
  if (mCursor >= static_cast<int32>(docs.size())) return -1;
  return DocumentUtils::HandleOf(docs[static_cast<size_t>(mCursor++)]);
}

int32 CInDocument::GetFrontDocument() { return DocumentUtils::HandleOf(FrontDocumentDataBase()); }

int16 CInDocument::GetDocumentPath(int32 fDoc, CString* fPath) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  InterfacePtr<IDocument> d(QueryOn<IDocument>(doc, hostdociid::kDocument));
  if (!d || !fPath) return -1;
  std::wstring path = d->GetPath();
  // A document without a file answers its name in place of a path.
  AssignToString(fPath, path.empty() ? d->GetName() : PMString(path));
  return 0;
}

// Page numbers run through all spreads in order. With spreads of 1, 2 and 1 pages there are 4
// pages; from 2 to 9 is cut to 2 to 4 and copies the elements 1 to 3. A document without pages
// fails, since from is at least 1 and the count is 0.
bool CInDocument::PagesOfRange(const UIDRef& fDoc, int32 fFrom, int32 fTo, K2Vector<UID>& fPages) {
  InterfacePtr<IUIDListData> spreads(QueryOn<IUIDListData>(fDoc, hostdociid::kSpreadList));
  if (!spreads) return false;
  K2Vector<UID> all;
  for (int32 i = 0; i < spreads->Count(); ++i) {
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({fDoc.mDataBase, spreads->At(i)}, hostlayoutiid::kSpread));
    for (int32 p = 0; spread && p < spread->PageCount(); ++p) all.push_back(spread->PageAt(p));
  }
  int32 count = static_cast<int32>(all.size());
  int32 from = fFrom == -1 ? 1 : fFrom, to = fTo == -1 ? count : std::min(fTo, count);
  if (from < 1 || from > count || fTo < -1 || fTo == 0 || to < from) return false;
  fPages.assign(all.begin() + (from - 1), all.begin() + to);
  return true;
}

int16 CInDocument::ExportPages(int32 fDoc, const char* fPath, int32 fFrom, int32 fTo) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  K2Vector<UID> pages;
  if (!fPath || !doc.IsValid() || !PagesOfRange(doc, fFrom, fTo, pages)) return -1;
  std::string error;
  return OutputUtils::ExportPages(doc.mDataBase, pages, PMString(fPath).Text(), error) ? 0 : -1;
}

int16 CInDocument::PrintDocument(int32 fDoc, const char* fStyle, const char* fOutput, int32 fFrom, int32 fTo) {
  if (!fStyle || !fOutput) return -1;
  UIDRef doc = DocumentHandleToRef(fDoc);
  K2Vector<UID> pages;
  if (!doc.IsValid() || !PagesOfRange(doc, fFrom, fTo, pages)) return -1;
  PMString style(fStyle);
  // An unknown style is refused here, before the shared print state is touched.
  if (!OutputUtils::HasPrintStyle(style)) return -1;
  return PrintWithStyle(doc, style, pages, fOutput);
}

namespace {

// The creation date of the document's file as PostScript dates are written (D:YYYYMMDDHHmmSS),
// empty for a document never saved.
std::string CreationDate(const std::wstring& fPath) {
  // The time comes out in UTC, as the conversion applies no time zone. Month, day and time are
  // padded to two digits, so the text has a fixed length of 16 characters.
  WIN32_FILE_ATTRIBUTE_DATA data;
  SYSTEMTIME t;
  if (fPath.empty() || !GetFileAttributesExW(fPath.c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftCreationTime, &t))
    return std::string();
  char text[32];
  snprintf(text, sizeof text, "D:%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return text;
}

std::string UserName() {
  char name[256];
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? name : "";
}

}  // namespace

int16 CInDocument::PrintWithStyle(const UIDRef& fDoc, const PMString& fStyle, const K2Vector<UID>& fPages, const char* fOutput) {
  std::wstring file = DocumentUtils::PathOf(fDoc.mDataBase);
  // The state has to be complete before Print, which is when the hooks read it.
  gPrintState.mDocumentPath = PMString(file).GetCString();
  gPrintState.mCreationDate = CreationDate(file);
  gPrintState.mUserName = UserName();
  gPrintState.mPrintToFilePath = fOutput;
  gPrintState.mPrintToFile = 1;
  std::string error;
  bool printed = OutputUtils::Print(fDoc.mDataBase, fStyle, fPages, error);
  // Switched off after a failed job too, so that a later print does not go to this file. The other
  // fields keep their values until the next job.
  gPrintState.mPrintToFile = 0;
  return printed ? 0 : -1;  // a print that failed is no success
}
