// Opening a library file, apart from the rest of the library adapter: the document adapter
// opens libraries through it.
#include "CInLibrary.h"

int16 CInLibrary::OpenLibraryFile(const char* fPath, int32* fLibrary) {
  if (!fPath || !fLibrary) return -1;
  std::string error;
  ILibrary* library = LibraryUtils::Open(PMString(fPath).Text(), error);
  if (!library) return -1;
  *fLibrary = library->GetUID();
  return 0;
}
