#include "CInDocument.h"

#include <cstdlib>

#include "UString.h"
#include "sdk/doc/Document.h"

UIDRef CInDocument::DocumentHandleToRef(int32 fHandle) {
  if (fHandle == -1) return FrontDocumentRef();
  IDataBase* db = DocumentUtils::FromHandle(fHandle);
  return db ? UIDRef{db, kDocumentRootUID} : UIDRef();
}

int16 CInDocument::IsDocumentSaved(int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  InterfacePtr<IDocument> d(QueryOn<IDocument>(doc, hostdociid::kDocument));
  return d && !d->IsModified() ? 1 : 0;
}

int16 CInDocument::NewDocument(int32, const char* fHeight, const char* fWidth, int32, int32* fDoc) {
  DocumentSetup setup;
  if (fHeight) setup.mPageHeight = atoi(fHeight);
  if (fWidth) setup.mPageWidth = atoi(fWidth);
  if (setup.mPageHeight <= 0 || setup.mPageWidth <= 0) return -1;
  IDataBase* db = DocumentUtils::New(setup);
  if (!db) return -1;
  if (fDoc) *fDoc = DocumentUtils::HandleOf(db);
  return 0;
}

int16 CInDocument::OpenDocument(const char* fPath, int32, int32* fDoc) {
  if (!fPath || !fDoc) return -1;
  std::string error;
  IDataBase* db = DocumentUtils::Open(PMString(fPath).Text(), error);
  if (!db) return -1;
  *fDoc = DocumentUtils::HandleOf(db);
  return 0;
}

int16 CInDocument::SaveDocumentAs(const char* fPath, int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  std::string error;
  if (!doc.IsValid()) return -1;
  return DocumentUtils::Save(doc.mDataBase, fPath ? PMString(fPath).Text() : std::wstring(), error) ? 0 : -1;
}

int16 CInDocument::CloseDocument(int32 fDoc) {
  UIDRef doc = DocumentHandleToRef(fDoc);
  if (!doc.IsValid()) return -1;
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
  AssignToString(fPath, path.empty() ? d->GetName() : PMString(path));
  return 0;
}
