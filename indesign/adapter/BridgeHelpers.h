#pragma once
// The free helpers through which every host-adapter class reaches the layout program: the
// front document and item references, interface queries on items, item classification, texts
// and code pages, millimetre texts, page of an item, and the command sequence that makes a
// multi-step change one undo step. None keeps state between calls.
#include <string>

#include "UZFKTypes.h"
#include "sdk/Commands.h"
#include "sdk/IDFile.h"
#include "sdk/IPMUnknown.h"
#include "sdk/PMPoint.h"
#include "sdk/PMString.h"
#include "sdk/layout/Layout.h"

class CString;
class IDocument;
class IKVData;
class ITextModel;
class IUILocalePrefs;
class IUNI_PointerList;
class IUNI_WStringInterface;

// The program's item reference: (database, UID). Invalid: no database or kInvalidUID.
struct UIDRef {
  IDataBase* mDataBase = nullptr;
  UID mUID = kInvalidUID;
  bool IsValid() const { return mDataBase && mUID != kInvalidUID; }
  bool operator==(const UIDRef& o) const { return mDataBase == o.mDataBase && mUID == o.mUID; }
};

// The front document's object (a reference added), null when none is open. Inside CInDocument
// its operation of that name, which answers a handle, hides this one.
IDocument* GetFrontDocument();
IDataBase* FrontDocumentDataBase();
UIDRef FrontDocumentRef();     // (front database, UID 1), or invalid when none is open
UIDRef FrontItemRef(int32 fUID);  // the UID in the front document; kInvalidUID when none is open
bool IsOpenDocument(IDataBase* fDoc);  // the database is one of the open documents'
// The page the front layout window shows, numbered from 1 in the page list; 0 when the list
// does not hold it, -1 without a front document or page list.
int32 CurrentPageNumber();
UIDRef FrontPageRef(int32 fNumber);  // page 1, 2 ... of the front document's page list; invalid when none
inline UID RefUID(const UIDRef& fRef) { return fRef.mUID; }
// The front layout window's data: its document and the page it shows (the program keeps no
// separate window object: the document stands for its window). Empty without a front document.
struct FrontLayoutData {
  IDataBase* mDataBase = nullptr;
  UID mPage = kInvalidUID;
};
FrontLayoutData QueryFrontLayoutData();
// The front layout view: the program's view operations take the document whose window it is (a
// document without a window takes the screen as its view); null without a front document.
IDataBase* QueryFrontLayoutView();
IUILocalePrefs* QueryLocalePreferences();  // the session's user-interface locale, a reference added, or null
// The program's utility interface of that number (a reference added), or null when the program
// has none of it: this program numbers only its widget utilities (0x682) and keeps every other
// utility (layout windows, selection, transformation, grouping ...) as plain functions, which
// the helpers here call, so those numbers answer null.
IPMUnknown* QueryHostUtilities(PMIID fID);
// The page-arrangement preference (1301) of the object's document: the value itself, as the
// program keeps its preferences as values; 0 without a document.
int32 QueryObjectPreferences(const UIDRef& fObject);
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
int16 IsGroupItem(const UIDRef& fItem);  // the program's group test
// The first table of the story of the item's text, kInvalidUID when there is none.
UID FirstTableOfItemStory(const UIDRef& fItem);
class IKVData;
int16 HasMarkerRecord(IKVData* fData);  // a record under the default key with bytes
int16 TableHasMarkerRecord(const UIDRef& fTable);
// The two state flags of the item's text frame (0 without text content).
int16 TextFrameHasFirstFlag(const UIDRef& fItem);
int16 TextFrameLacksEitherFlag(const UIDRef& fItem);
UID ContentOfFrame(const UIDRef& fFrame);  // child 0 of the frame's hierarchy, kInvalidUID when none
// Stories and their frames.
UIDRef StoryRefOfFrame(const UIDRef& fFrame);  // the story of the frame's text; invalid without text
UIDRef StoryRefOfItem(const UIDRef& fItem);    // the same; invalid when the item has no frame data
ITextModel* QueryItemTextModel(const UIDRef& fItem);  // its story's text model, a reference added, or null
// The page item that holds a text content (or the item itself when it is one); kInvalidUID.
UID GetTextObjectItemUID(const UIDRef& fTextObject);
UID PageOfItem(const UIDRef& fItem);      // the page it lies on, else its spread

// Geometry, in spread coordinates. False when an item has no geometry (or the list is empty).
bool GetItemBounds(const UIDRef& fItem, PMRect& fBounds);
bool GetListBounds(const UIDList& fItems, PMRect& fBounds);
// What the transformation helpers hand to the program: a mode word (1 scale and rotate, 0 move),
// a matrix (a, b, c, d, tx, ty) and a kind word (1 scale, 4 rotate, 0 move).
enum : int16 { kTransformMove = 0, kTransformScale = 1, kTransformRotate = 4 };
struct TransformRecord {
  int16 mMode;
  PMMatrix mMatrix;
  int16 mKind;
};
TransformRecord MakeScaleTransform(double fSX, double fSY);
TransformRecord MakeRotateTransform(double fDegrees);  // rotation by the negated angle
TransformRecord MakeMoveTransform(double fDX, double fDY);
// Applies a record to the items about their reference point, the top-left corner of each (the
// program's frames keep no angle, so a rotation other than a whole turn is refused).
ErrorCode ApplyTransform(const UIDList& fItems, const TransformRecord& fRecord);
// Changes of items; the program's error code.
ErrorCode MoveItemsBy(const UIDList& fItems, double fDX, double fDY);
ErrorCode MoveItemToPoint(const UIDRef& fItem, const PMPoint& fPoint);  // its top-left to the point
ErrorCode ResizeItem(const UIDRef& fItem, double fWidth, double fHeight);  // the top-left stays
ErrorCode SetItemHeight(const UIDRef& fItem, double fHeight);  // the width stays; kFailure without geometry
ErrorCode ScaleItem(const UIDRef& fItem, double fFactor);     // both directions
// The angle handed to the program for a wanted angle: 360 - a above 180.00000001, else -a.
double NormalisedRotation(double fDegrees);
int16 RotateItems(const UIDList& fItems, double fDegrees);  // 0, or -1
void InvalidateFrontViews();  // the front document's views paint again; nothing without one
void NotifyItemChanged(const UIDRef& fItem);
// A frame's picture inside it: the offset of the picture's top-left corner from the frame's.
// False (or the program's failure) when the frame has no geometry or no picture.
bool GetContentOffset(const UIDRef& fFrame, double& fX, double& fY);
ErrorCode SetContentOffset(const UIDRef& fFrame, double fX, double fY);

// Texts.
PMString FileToHostString(const IDFile& fFile);
int32 CountUTF16Units(const PMString& fText);
void UTF8ToWideString(const char* fText, PMString& fOut);  // the whole text; null gives the empty text
void AssignWideString(const PMString& fText, PMString& fTarget);
void AssignToString(CString* fTarget, const PMString& fText);  // system code page
void AssignToWString(IUNI_WStringInterface* fTarget, const std::wstring& fText);
// Flag 0x20: the C string is UTF-8, else the system code page.
PMString TextToHostString(const char* fText, int32 fFlags);
const char* NonNullText(const char* fText);
// The number in the program's number format with that many decimals, the unit after it.
PMString FormatDecimal(double fValue, int32 fDecimals, const char* fUnit);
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
// The entries of a module pointer list (UIDs) as a list of the front document's items, and back.
void ListObjectToUIDList(IUNI_PointerList* fList, UIDList& fOut);
void UIDListToListObject(const UIDList& fItems, IUNI_PointerList* fList);
// Commands. ProcessItemCommand: the program's error code, 1 when the class makes no command; the
// resulting items go to fOut when given.
ErrorCode ProcessItemCommand(ClassID fClass, const UIDList& fItems, UIDList* fOut);
// The program's delete command (3842) on the list, one undo step: 0, or -1 (nothing deleted).
int16 ProcessListCommand3842(const UIDList& fItems);
// Groups the items and selects the group: 0; 1 when they may not be grouped or the group cannot
// be selected; the command's error when it fails.
int16 GroupItems(const UIDList& fItems);
// Ungroups the listed groups and selects their items (into fOut too, each group's last first):
// the selection's answer; 1 when the list holds no group; the command's error when it fails.
// The program has no follow-up to an ungroup.
int16 UngroupItems(const UIDList& fItems, UIDList* fOut);
// The item setting of the program's item utility; 1 when the item has it already or the program
// has no such setting (this one has none).
ErrorCode EnsureItemSetting(const UIDRef& fItem, int32 fValue);
// The one program action the plug-in intercepts, and the request code the module is asked with.
int16 IsInterceptedAction(ActionID fAction);
int32 InterceptedActionCode(ActionID fAction);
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

// A change made only to see what comes of it: always taken back whole, and at its end the global
// error code is the caller's again, since that roll-back is no error of the caller's.
class TrialSequence {
public:
  TrialSequence(IDataBase* fDoc, const char* fName);
  ~TrialSequence() { End(); }
  TrialSequence(const TrialSequence&) = delete;
  TrialSequence& operator=(const TrialSequence&) = delete;
  void End();

private:
  CommandSequenceGuard mSequence{kFailure};
  ErrorCode mCallersCode;
  bool mOpen = true;
};

// The module's text filter: the text goes through the module hooks object's FilterText in a
// framework string (system code page) and takes the string's text when the filter changed it.
// 0 (the text unchanged when no hooks object exists), -1 when no framework string could be made.
int16 FilterTextThroughModule(PMString& fText);
