#pragma once
// CInLibrary (host object kind 12): the program's open object libraries and the items placed
// from them, and the copy of one page's frames of another document into the front document.
// Names are compared as host strings; the first asset of a name in library order is taken.
// A library keeps the hidden links of stored text frames as their marker text; placed frames
// have the links again.
// Owned by its caller.
#include <vector>

#include "BridgeDocument.h"
#include "IOS_Application.h"
#include "sdk/library/Library.h"

class CInLibrary : public IOS_Library {
public:
  void Release() override { delete this; }
  int16 GetAssetNames(CString* fNames) override;
  int16 PlaceAsset(const char* fName, int32 fPage, IOS_FixedValue* fHorizontal, IOS_FixedValue* fVertical) override;
  void ResetPlacedIteration() override { mCursor = 0; }
  int32 GetNextPlacedItem() override;
  int16 GetPlacedBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fWidth, IOS_FixedValue* fHeight) override;
  int16 AddSelectionAsAsset(const char* fName) override;
  // The selection is stored under the name first; the old asset of that name goes only then.
  int16 StoreSelectionAsAsset(const char* fName) override;
  int16 HasAsset(const char* fName) override;
  int16 ForwardAssetByName(const char* fName) override;
  // The frames of the page of the source (opened without a window unless it is open already;
  // only a document opened here is closed again) copied into the front document's current
  // spread as one undo step, their common top-left corner at (top, left) of its current page;
  // their UIDs into the list. The source is not changed; no clipboard or scrap is used.
  int16 CopyItemsFromDocument(const char* fPath, int32 fPage, int32 fUnused, int32 fTop, int32 fLeft,
                              IUNI_PointerList* fItems) override;

  // For the document adapter: opens a library file; its UID into fLibrary.
  static int16 OpenLibraryFile(const char* fPath, int32* fLibrary);

private:
  struct AssetEntry {
    ILibrary* mLibrary;
    int32 mID;
    PMString mName;
  };
  int CollectAssets();
  const AssetEntry* FindAsset(const char* fName) const;
  int PlaceAssetIntoList(const char* fName, UIDList& fPlaced);
  int AddSelectionToLibrary(ILibrary* fLibrary, const char* fName);
  // The items as a new asset, each text frame's hidden links as markers. The conversion runs
  // in a command sequence that is rolled back once the asset is stored or refused, so the
  // document stays as it was (no copies, no undo step).
  [[nodiscard]] static ErrorCode AddItemsWithMarkers(ILibrary* fLibrary, const UIDList& fItems, K2Vector<int32_t>& fIDs);
  // The placed text frames' link markers become hidden links; anchor characters that anchor
  // nothing (hidden texts a library does not keep) go first. False when a frame's markers
  // could not all be converted: the placing then fails (and is rolled back) rather than leave
  // marker text in the placed frame.
  static bool ConvertMarkersToLinks(const UIDList& fPlaced);

  UIDList mPlaced;
  int32 mCursor = 0;
  std::vector<AssetEntry> mAssets;
};
