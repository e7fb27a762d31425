// Document handles resolved against the open documents: apart from the rest of the document
// adapter, since the other adapters (spreads and pages) resolve their handles through it.
#include "CInDocument.h"

#include "sdk/doc/Document.h"

UIDRef CInDocument::DocumentHandleToRef(int32 fHandle) {
  if (fHandle == -1) return FrontDocumentRef();
  IDataBase* db = DocumentUtils::FromHandle(fHandle);
  return db ? UIDRef{db, kDocumentRootUID} : UIDRef();
}
