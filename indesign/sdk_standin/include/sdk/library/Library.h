#pragma once
// Object libraries: files of assets, each a named set of page items (frames and groups with
// their stories and plug-in data, and the names of the layers and paragraph styles they used)
// kept as the program's scrap keeps copies. A library file is UTF-8 XML, <layout-library>
// (DocumentFormat.md), checked whole before it opens; the program's file opener tells it from
// a document (open type 4). Open libraries are the session's, in opening order. Every change
// is written to the library's file at once (beside it, then renamed over it): a change whose
// file cannot be written is refused and changes nothing.
#include <string>

#include "../Commands.h"
#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../PMString.h"

// What the file opener makes of a file.
enum : int32_t { kOpenTypeUnknown = 0, kOpenTypeDocument = 1, kOpenTypeLibrary = 4 };

// An asset with its description (the name). Valid while it is in an open library.
class ILibraryAsset {
public:
  virtual ~ILibraryAsset() {}
  virtual int32_t GetID() = 0;  // unique in its library, from 1 upward, never reused
  virtual PMString GetName() = 0;
  virtual void SetName(const PMString& fName) = 0;  // kept by the collection's Store
  virtual int32_t ItemCount() = 0;
};

// The assets of a library (38916), in the order they were added.
class IAssetCollection {
public:
  virtual ~IAssetCollection() {}
  virtual int32_t Count() = 0;
  virtual ILibraryAsset* At(int32_t fIndex) = 0;  // null beyond the last
  virtual ILibraryAsset* Find(int32_t fID) = 0;   // null when no asset has the id
  // Writes the assets as they are now; kFailure when the file cannot be written.
  [[nodiscard]] virtual ErrorCode Store() = 0;
  // The asset leaves the library; kFailure (it stays) for no such asset or an unwritable file.
  [[nodiscard]] virtual ErrorCode Remove(int32_t fID) = 0;
};

// An open library (38914).
class ILibrary {
public:
  virtual ~ILibrary() {}
  virtual int32_t GetUID() = 0;  // from 1 upward in the session, never reused
  virtual PMString GetName() = 0;
  virtual std::wstring GetPath() = 0;
  virtual IAssetCollection* GetAssets() = 0;
};

class LAYOUTRT_API LibraryUtils {
public:
  static int32_t GetOpenFileType(const std::wstring& fPath);  // kOpenTypeUnknown when unreadable
  // The library service: the open libraries in opening order.
  static int32_t Count();
  static ILibrary* At(int32_t fIndex);  // null beyond the last
  // The library-file opener; a library already open is that one. Null with the error.
  static ILibrary* Open(const std::wstring& fPath, std::string& fError);
  static void Close(ILibrary* fLibrary);
  // The library commands (503). The page items (frames and groups of one open document's
  // spreads) become one new asset without a name; its id goes into fIDs. kFailure (nothing
  // added) for an empty list, anything else in it, or an unwritable file.
  [[nodiscard]] static ErrorCode AddItemsAsAsset(ILibrary* fLibrary, const UIDList& fItems, K2Vector<int32_t>& fIDs);
  // Copies of the assets' items onto the spread of the document's current page, each where it
  // stood relative to its page; the new items go into fPlaced. One step ("Place asset").
  [[nodiscard]] static ErrorCode PlaceAssets(ILibrary* fLibrary, const K2Vector<int32_t>& fIDs, IDataBase* fDoc, UIDList& fPlaced);
};
