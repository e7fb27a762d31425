#pragma once
// The free helpers through which every host-adapter class reaches the layout program: the
// front document and item references, interface queries on items, item classification, texts
// and code pages, millimetre texts, page of an item, and the command sequence that makes a
// multi-step change one undo step. None keeps state between calls.
#include <string>

#include "UZFKTypes.h"
#include "sdk/Commands.h"
#include "sdk/IPMUnknown.h"
#include "sdk/PMString.h"
#include "sdk/layout/Layout.h"

class CString;
class IKVData;
class IUNI_PointerList;
class IUNI_WStringInterface;

// The program's item reference: (database, UID). Invalid: no database or kInvalidUID.
struct UIDRef {
  IDataBase* mDataBase = nullptr;
  UID mUID = kInvalidUID;
  bool IsValid() const { return mDataBase && mUID != kInvalidUID; }
  bool operator==(const UIDRef& o) const { return mDataBase == o.mDataBase && mUID == o.mUID; }
};

IDataBase* FrontDocumentDataBase();
UIDRef FrontDocumentRef();     // (front database, UID 1), or invalid when none is open
UIDRef FrontItemRef(int32 fUID);  // the UID in the front document; kInvalidUID when none is open
// The page the front layout window shows, numbered from 1 in the page list; 0 when the list
// does not hold it, -1 without a front document or page list.
int32 CurrentPageNumber();
UIDRef FrontPageRef(int32 fNumber);  // page 1, 2 ... of the front document's page list; invalid when none
// The interface of the item (a reference added), null when the reference has no database.
template <class T>
T* QueryOn(const UIDRef& fRef, PMIID fIID) {
  return fRef.mDataBase && fRef.mUID != kInvalidUID ? static_cast<T*>(fRef.mDataBase->Instantiate(fRef.mUID, fIID)) : nullptr;
}

// Item classification.
int16 IsGraphicFrame(const UIDRef& fItem);
int16 HasTextContent(const UIDRef& fItem);
UID GetTextContentUID(const UIDRef& fItem);
int16 IsTableUID(const UIDRef& fItem);  // the table-model interface answers for the UID
// The first table of the story of the item's text, kInvalidUID when there is none.
UID FirstTableOfItemStory(const UIDRef& fItem);
class IKVData;
int16 HasMarkerRecord(IKVData* fData);  // a record under the default key with bytes
int16 TableHasMarkerRecord(const UIDRef& fTable);
// The two state flags of the item's text frame (0 without text content).
int16 TextFrameHasFirstFlag(const UIDRef& fItem);
int16 TextFrameLacksEitherFlag(const UIDRef& fItem);
UID ContentOfFrame(const UIDRef& fFrame);  // child 0 of the frame's hierarchy, kInvalidUID when none
UID PageOfItem(const UIDRef& fItem);      // the page it lies on, else its spread

// Geometry, in spread coordinates. False when an item has no geometry (or the list is empty).
bool GetItemBounds(const UIDRef& fItem, PMRect& fBounds);
bool GetListBounds(const UIDList& fItems, PMRect& fBounds);
// Changes of items; the program's error code.
ErrorCode MoveItemsBy(const UIDList& fItems, double fDX, double fDY);
ErrorCode ResizeItem(const UIDRef& fItem, double fWidth, double fHeight);  // the top-left stays
void NotifyItemChanged(const UIDRef& fItem);
// A frame's picture inside it: the offset of the picture's top-left corner from the frame's.
// False (or the program's failure) when the frame has no geometry or no picture.
bool GetContentOffset(const UIDRef& fFrame, double& fX, double& fY);
ErrorCode SetContentOffset(const UIDRef& fFrame, double fX, double fY);

// Texts.
void AssignToString(CString* fTarget, const PMString& fText);  // system code page
void AssignToWString(IUNI_WStringInterface* fTarget, const std::wstring& fText);
// Flag 0x20: the C string is UTF-8, else the system code page.
PMString TextToHostString(const char* fText, int32 fFlags);
const char* NonNullText(const char* fText);
// pixels / dpi in millimetres, two decimals, " mm" (0 when the resolution is not above 0).
PMString FormatMillimetres(double fDpi, int32 fPixels);

// Bytes and keys.
void SwapKeyBytes(uint32_t& fKey);
int32 BytesToHex(const uint8_t* fBytes, int32 fCount, char* fOut);
void HexToBytes(const char* fHex, uint8_t* fOut, int32 fCount);
// Whether the first fDigits characters are all hexadecimal digits (HexToBytes reads others as 0).
bool IsHexDigits(const char* fHex, int32 fDigits);

// Selection and the active workspace.
// Replaces the active selection with the items: selection mode 0 for flag 1, mode 2 (the
// window also shows the first item) for flag 0. 0, or -1 without a database or when the
// program refuses the list (something in it is not a page item).
int16 SelectItems(const UIDList& fItems, int16 fFlag);
int16 SelectItem(UID fUID);  // the front document's item, flag 1
void DeselectAll();
// The entries of a module pointer list (UIDs) as a list of the front document's items.
void ListObjectToUIDList(IUNI_PointerList* fList, UIDList& fOut);
// That interface of the active workspace (a reference added), or null.
IPMUnknown* QueryActiveWorkspace(PMIID fIID);

// A multi-step change as one undo step: End sets the global error code to the stored code, so
// a failed change is rolled back whole.
class CommandSequenceGuard {
public:
  explicit CommandSequenceGuard(ErrorCode fCode) : mCode(fCode) {}
  ~CommandSequenceGuard() { End(); }
  CommandSequenceGuard(const CommandSequenceGuard&) = delete;
  CommandSequenceGuard& operator=(const CommandSequenceGuard&) = delete;
  void Begin(IDataBase* fDoc, const char* fName);
  void SetCode(ErrorCode fCode) { mCode = fCode; }
  void End();

private:
  ErrorCode mCode;
  bool mOpen = false;
};

// The module's text filter: the text goes through the module hooks object's FilterText in a
// framework string (system code page) and takes the string's text when the filter changed it.
// 0 (the text unchanged when no hooks object exists), -1 when no framework string could be made.
int16 FilterTextThroughModule(PMString& fText);
