#pragma once
// The host interfaces: the host object (IOS_Application) and the host object kinds the module
// asks it for by number. This one header is what both sides build against, the module and every
// host; the virtual slot order of each class is the binary contract between them, so slots are
// never reordered, and each destructor stands exactly where the contract puts it.
//
// Conventions: results are 16-bit codes (0 success, -1 failure, 29002 nothing found or a missing
// argument object, 29007 bad request, 29015 not available); yes/no answers are 16-bit 0 or 1.
// Documents are integer handles, -1 meaning none (or the front document as an argument); page
// items are UIDs within the front document; pages count from 1. Every object is owned by the
// caller and freed through its first operation, Release; the menu of kind 1 belongs to the host.
#include <windows.h>

#include "UZFKTypes.h"

class CString;
class IUNI_WStringInterface;  // the interface part of a module wide string (factory type 43)
class IUNI_NodeTree;
class IUNI_Handle;
class IUNI_PointerList;
class COS_DlogOwner;

// Host kinds answered by GetHostKind.
enum {
  kHostKindStandalone = 1,
  kHostKindOtherLayoutApp = 2,
  kHostKindLayoutApp = 3
};

// Host object kinds, in the one number space they share with the module's factory types.
enum {
  kHostObjMenu = 1,
  kHostObjSpecial = 2,
  kHostObjSlug = 3,
  kHostObjLayoutHelpers = 4,
  kHostObjPictureBox = 5,
  kHostObjTextBox = 6,
  kHostObjHiddenLink = 8,
  kHostObjDocument = 10,
  kHostObjFixedValue = 11,
  kHostObjLibrary = 12,
  kHostObjSpreadAndPages = 13,
  kHostObjBox = 14,
  kHostObjLayer = 18,
  kHostObjPushTxtSelection = 22,
  kHostObjTable = 23,
  kHostObjStyles = 30,
  kHostObjColor = 33
};

// Codes of IOS_Application::Notify; every other code changes nothing.
enum : int32 {
  kNotifyBothOutputsOne = 20004,  // the host sets both out values to 1
  kNotifyDropArmed = 20006,       // both drop codes also clear the drop-happened flag
  kNotifyDropDisarmed = 20009
};

// A menu path handle: opaque to the module, pointer-sized.
typedef void* OS_MenuRef;

// The host object, handed to CreateApplicationObject. 32-bit results unless stated.
class IOS_Application {
public:
  virtual void* NewObject(int32 fKind, int32 fArgument) = 0;                                // 1
  virtual HWND CreatePanel(int32 fOpenFlags, COS_DlogOwner* fOwner, int32 fReserved) = 0;    // 2
  virtual int32 DetachPanel(int32 fResID, int32 fReserved) = 0;                              // 3
  virtual int32 ClosePanel(int32 fResID, int32 fReserved) = 0;                               // 4
  virtual int16 QuitApplication(int32 fReserved) = 0;                                        // 5
  virtual int32 GetHostKind() = 0;                                                           // 6
  virtual int32 Reserved6() = 0;                                                             // 7
  virtual int32 ResizePanel(int32 fResID, int32 fWidth, int32 fHeight) = 0;                  // 8
  virtual HWND GetMainWindow() = 0;                                                          // 9
  virtual int32 SetPanelTitle(int32 fResID, const char* fTitle) = 0;                         // 10
  virtual int32 GetHostSerialNumber(CString* fSerial) = 0;                                   // 11
  virtual int32 Reserved11(int32 fArg1, int32 fArg2) = 0;                                    // 12
  virtual int32 SetModalState(int16 fOn) = 0;                                                // 13
  virtual int32 Notify(int32 fCode, int16* fOut16, int32* fOut32, int32 fReserved1,
                       int32 fReserved2) = 0;                                                // 14
  virtual int32 GetHostVariant() = 0;                                                        // 15
  virtual HWND GetPanelWindow(int32 fResID, int32 fReserved) = 0;                            // 16
  virtual IOS_Application* GetOtherHost(int32 fProductNo, int32 fReserved) = 0;             // 17
  virtual int32 GetInterfaceVersion() = 0;                                                   // 18
  virtual int32 GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) = 0; // 19
  virtual int32 CheckIdleCounter() = 0;                                                      // 20
  virtual int32 SetPanelTitleW(int32 fResID, IUNI_WStringInterface* fTitle) = 0;                      // 21
  virtual ~IOS_Application() {}                                                              // 22
};

// Kind 1: the host's menu (belongs to the host; Release does nothing there). The module's own
// Windows menu object implements the same slots.
class IOS_ApplicationMenu {
public:
  virtual void Release() = 0;                                                                // 1
  virtual OS_MenuRef GetMenuRoot(int16 fFlag) = 0;                                           // 2
  virtual int32 AddItem(OS_MenuRef fMenu, const char* fName) = 0;                            // 3
  virtual int16 SetItemText(OS_MenuRef fMenu, int32 fID, const char* fText) = 0;             // 4
  virtual int16 GetItemText(OS_MenuRef fMenu, int32 fID, char* fBuffer, int32* fLength) = 0; // 5
  virtual void EnableItem(OS_MenuRef fMenu, int32 fID, int16 fEnabled) = 0;                  // 6
  virtual void CheckItem(OS_MenuRef fMenu, int32 fID, int16 fChecked) = 0;                   // 7
  virtual OS_MenuRef AddMenu(const char* fName) = 0;                                         // 8
  virtual OS_MenuRef MakeSubMenu(OS_MenuRef fMenu, int32 fID) = 0;                           // 9
  virtual int32 CountItems(OS_MenuRef fMenu) = 0;                                            // 10
  virtual int16 RemoveItemAt(OS_MenuRef fMenu, int32 fPosition) = 0;                         // 11
  virtual int32 Reserved11() = 0;                                                            // 12
  virtual int16 IsItemChecked(OS_MenuRef fMenu, int32 fID) = 0;                              // 13
  virtual int16 IsItemEnabled(OS_MenuRef fMenu, int32 fID) = 0;                              // 14
  virtual int16 SetItemShortcut(OS_MenuRef fMenu, int32 fID, int32 fKey, int32 fModifiers) = 0; // 15
  virtual ~IOS_ApplicationMenu() {}                                                          // 16
};

// Kind 2: page-item enumeration of the front document.
class IOS_Special {
public:
  virtual void Release() = 0;                                                                // 1
  // Flags 0x2 select graphic frames (empty ones too); the master pages are walked when
  // IOS_LayoutHelpers::SetMasterPageMode was last set to 1.
  virtual int16 StartPageItems(int32 fFirstPage, int32 fLastPage, int32 fReserved, int32 fFlags) = 0; // 2
  virtual int16 NextPageItem() = 0;                                                          // 3
  virtual int32 GetPageItem() = 0;                                                           // 4
  virtual ~IOS_Special() {}                                                                  // 5
};

class IOS_FixedValue;

// Kind 4: layout helpers of the front document. 16-bit results unless stated.
class IOS_LayoutHelpers {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int32 CollectSelection() = 0;                                                      // 2
  virtual int16 IsUnmarkedTextFrame(int32 fUID) = 0;                                         // 3
  virtual int16 GetItemKind(int32 fUID) = 0;                                                 // 4
  virtual int16 GetSelectionKind() = 0;                                                      // 5
  virtual int32 GetSelectedTableCell(int32* fRow, int32* fColumn) = 0;                       // 6
  virtual int32 GetPageCount() = 0;                                                          // 7
  virtual int32 GetCurrentPage() = 0;                                                        // 8
  virtual int32 GetPageOfItem(int32 fUID) = 0;                                               // 9
  virtual int32 GetItemOfTextIndex(int32 fUID, int32 fIndex) = 0;                            // 10
  virtual int32 IsSectionStart(int32 fPage) = 0;                                             // 11
  virtual int32 GetPageLabel(int32 fPage, CString* fLabel) = 0;                              // 12
  virtual int16 SetShowMarkers(int16 fFlag) = 0;                                             // 13
  virtual int16 GetShowMarkers() = 0;                                                        // 14
  virtual int16 Redraw() = 0;                                                                // 15
  virtual int32 GetOpenDocumentCount() = 0;                                                  // 16
  virtual int32 ResetSelectionIteration() = 0;                                               // 17
  virtual int32 GetNextSelectedItem() = 0;                                                   // 18
  virtual int16 IsMultipleSelection() = 0;                                                   // 19
  virtual int16 DeleteItem(int32 fUID) = 0;                                                  // 20
  virtual int16 SetMasterPageMode(int32 fOn) = 0;                                            // 21
  virtual int16 SelectItem(int32 fUID) = 0;                                                  // 22
  virtual int16 IsFrameOrTable(int32 fUID) = 0;                                              // 23
  virtual int16 SetItemText(int32 fUID, const char* fText, int32 fUnused) = 0;               // 24
  virtual int16 Reserved25(int32 fArg) = 0;                                                  // 25
  virtual int16 AlignItems(IUNI_PointerList* fItems, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) = 0; // 26
  virtual int32 GetMasterPageCount() = 0;                                                    // 27
  virtual int16 MoveItems(IUNI_PointerList* fItems, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) = 0;  // 28
  virtual int32 GetLibraryCount() = 0;                                                       // 29
  virtual int16 SelectItems(IUNI_PointerList* fItems) = 0;                                   // 30
  virtual int16 GetSelectionBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft,
                                   IOS_FixedValue* fHeight, IOS_FixedValue* fWidth) = 0;     // 31
  virtual int16 NotifyItemChange(int32 fUID) = 0;                                            // 32
  virtual int16 OverrideMasterItemsOnPage(int32 fPage) = 0;                                  // 33
  virtual int16 IsShowingMasterSpread() = 0;                                                 // 34
  virtual int16 IsTable(int32 fUID) = 0;                                                     // 35
  virtual int16 GetSelectedCellKind(int32* fKind) = 0;                                       // 36
  virtual int16 ExpandItems(IUNI_PointerList* fItems) = 0;                                   // 37
  virtual int16 SetSection(int32 fPage, int32 fStart, int32 fOption, const char* fText1,
                           const char* fText2) = 0;                                          // 38
  virtual int32 GetFrameOfTable(int32 fUID) = 0;                                             // 39
  virtual int16 RunSelectionSuiteAction() = 0;                                               // 40
  virtual int16 RunSelectionSuiteViewAction() = 0;                                           // 41
  virtual int16 Reserved42(int32 fArg1, int32 fArg2) = 0;                                    // 42
  virtual int32 GetOwnedItemRankOnPage(int32 fUID, int32 fIndex) = 0;                        // 43
  virtual int16 Reserved44(int32 fArg) = 0;                                                  // 44
  virtual int16 Reserved45(int32 fArg1, int32 fArg2, int32 fArg3) = 0;                       // 45
  virtual int16 Reserved46(int32 fArg) = 0;                                                  // 46
  virtual int16 SetViewOption(int32 fValue) = 0;                                             // 47
  virtual int32 CreateFrame(int32 fType, IOS_FixedValue* fTop, IOS_FixedValue* fLeft,
                            IOS_FixedValue* fWidth, IOS_FixedValue* fHeight, int32 fPage) = 0; // 48
  // The picture-information exchange: request in sub-array 10, answer in sub-array 20.
  virtual int16 GetPictureInformation(IUNI_NodeTree* fRequest) = 0;                          // 49
  virtual void Reserved50(int32 fArg1, int32 fArg2, int32 fArg3) = 0;                        // 50
  virtual int16 Reserved51(int32 fArg1, int32 fArg2, int32 fArg3) = 0;                       // 51
  virtual int16 GetDropTarget(void* fDropRecord) = 0;                                        // 52
  virtual int16 Reserved53() = 0;                                                            // 53
  virtual ~IOS_LayoutHelpers() {}                                                            // 54
  virtual int32 GetPageOfOwnedItem(int32 fOwnedItem) = 0;                                    // 55
  virtual int16 CanPlaceFile(IUNI_WStringInterface* fPath) = 0;                                       // 56
};

// Picture status of IOS_PictureBox::GetPictureStatus.
enum {
  kPicLinked = 0,
  kPicMissing = 1,
  kPicNone = 2,
  kPicEmbedded = 3
};

// Flags of IOS_PictureBox::PlacePicture.
enum {
  kPlaceEmbed = 1,
  kPlaceEmbedIfEmbedded = 4,
  kPlaceOnMaster = 16
};

// Flags of IOS_PictureBox::FitPicture. The frame fit alone, or one of the picture fits, then
// the anchored scaling, then the frame refitted to the picture.
enum {
  kFitFrameToPicture = 0x200,       // and nothing else
  kFitPictureToFrame = 0x40,        // both ways to the frame's size
  kFitPictureAtOrigin = 0x20,       // moved to the frame's top-left corner
  kFitPictureProportionally = 0x1,  // the largest that fits, centred
  kFitPictureByOptions = 0x100,     // the fitting calculator with its own options
  kFitAnchorBottom = 0x400, kFitAnchorMiddle = 0x800, kFitAnchorTop = 0x1000,
  kFitAnchorLeft = 0x2000, kFitAnchorCentreX = 0x4000, kFitAnchorRight = 0x8000,
  kFitAnchored = 0xFC00,
  // The frame refitted to its picture; its bottom edge stays unless kFitRefitKeepTop, its right
  // edge stays with kFitRefitKeepRight.
  kFitRefitFrame = 0x1E, kFitRefitKeepTop = 0x4, kFitRefitKeepRight = 0x8
};

// Kind 5: a picture frame of the front document. 16-bit results unless stated.
class IOS_PictureBox {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 AttachBox(int32 fFrameUID) = 0;                                              // 2
  virtual int16 GetPictureStatus() = 0;                                                      // 3
  virtual int16 GetPicturePathA(char* fBuffer, int32 fReserved) = 0;                         // 4
  virtual int16 GetPicturePath(IUNI_WStringInterface* fPath) = 0;                                     // 5
  virtual int16 PlacePictureA(const char* fPath, int32 fFlags) = 0;                          // 6
  virtual int16 PlacePicture(IUNI_WStringInterface* fPath, int32 fFlags) = 0;                         // 7
  virtual int16 FitPicture(int32 fFlags) = 0;                                                // 8
  virtual int16 ClearPicture() = 0;                                                          // 9
  virtual int16 GetPictureOffset(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fScale) = 0; // 10
  virtual int16 SetPictureOffset(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fScale) = 0; // 11
  virtual int16 Reserved11(int32 fArg1, int32 fArg2) = 0;                                    // 12
  virtual int16 GetPreviewBytes(IUNI_Handle* fBytes, int32* fFormat) = 0;                    // 13
  virtual int16 GetPictureInfo(int32 fKind, int32* fValue, int32 fUnused1, int32 fUnused2) = 0; // 14
  virtual ~IOS_PictureBox() {}                                                               // 15
  virtual int16 ScaleToFrame(int32 fMode) = 0;                                               // 16
  virtual int16 FillPictureRecord(IUNI_NodeTree* fRequest) = 0;                              // 17
};

// Kind 10: the open documents. 16-bit results unless stated.
class IOS_Document {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 IsDocumentSaved(int32 fDoc) = 0;                                             // 2
  virtual int16 NewDocument(int32 fReserved, const char* fHeight, const char* fWidth, int32 fFlag,
                            int32* fDoc) = 0;                                                // 3
  virtual int16 OpenDocument(const char* fPath, int32 fFlags, int32* fDoc) = 0;              // 4
  virtual int16 SaveDocument(int32 fDoc) = 0;                                                // 5
  virtual int16 SaveDocumentAs(const char* fPath, int32 fDoc) = 0;                           // 6
  virtual int16 CloseDocument(int32 fDoc) = 0;                                               // 7
  virtual int16 CloseDocumentEx(int32 fDoc, int32 fOption) = 0;                              // 8
  virtual int32 GetDocumentCount() = 0;                                                      // 9
  virtual int16 ActivateDocument(int32 fDoc) = 0;                                            // 10
  virtual int16 SetCurrentDoc(int32 fDoc) = 0;                                               // 11
  virtual int16 ResetDocumentIteration() = 0;                                                // 12
  virtual int32 GetNextDocument() = 0;                                                       // 13
  virtual int32 GetFrontDocument() = 0;                                                      // 14
  virtual int16 GetDocumentPath(int32 fDoc, CString* fPath) = 0;                             // 15
  virtual int16 ExportPages(int32 fDoc, const char* fPath, int32 fFromPage, int32 fToPage) = 0; // 16
  virtual int16 PrintDocument(int32 fDoc, const char* fStyle, const char* fOutPath, int32 fFromPage,
                              int32 fToPage) = 0;                                            // 17
  virtual int16 CopyItemsFromDocument(const char* fSourcePath, int32 fArg1, int32 fArg2, int32 fArg3,
                                      int32 fArg4, IUNI_PointerList* fItems) = 0;            // 18
  virtual int16 Reserved18(int32 fArg1, int32 fArg2, int32 fArg3, int32 fArg4) = 0;          // 19
  virtual ~IOS_Document() {}                                                                 // 20
};

// Kind 11: a measurement value in points. 16-bit results unless stated.
class IOS_FixedValue {
public:
  virtual void Release() = 0;                                                                // 1
  virtual void Set(IOS_FixedValue* fOther) = 0;                                              // 2
  virtual void Add(IOS_FixedValue* fOther) = 0;                                              // 3
  virtual void Subtract(IOS_FixedValue* fOther) = 0;                                         // 4
  virtual void Divide(IOS_FixedValue* fOther) = 0;                                           // 5
  virtual void Multiply(IOS_FixedValue* fOther) = 0;                                         // 6
  virtual int16 IsEqual(IOS_FixedValue* fOther) = 0;                                         // 7
  virtual int16 IsNotEqual(IOS_FixedValue* fOther) = 0;                                      // 8
  virtual int16 IsLess(IOS_FixedValue* fOther) = 0;                                          // 9
  virtual int16 IsGreater(IOS_FixedValue* fOther) = 0;                                       // 10
  virtual int16 SetFromString(const char* fText) = 0;                                        // 11
  // Mode 0: millimetres as the host formats them; 1: value x 100 and "%"; other: nothing.
  virtual int16 ToString(CString* fText, int32 fMode) = 0;                                   // 12
  virtual void Reserved12() = 0;                                                             // 13
  virtual int16 Reserved13() = 0;                                                            // 14
  virtual void SetDouble(double fValue) = 0;                                                 // 15
  virtual double GetDouble() = 0;                                                            // 16
  virtual void SetLong(int32 fValue) = 0;                                                    // 17
  virtual int32 GetLong() = 0;                                                               // 18
  virtual void Round() = 0;                                                                  // 19
  virtual int32 GetLong2() = 0;                                                              // 20
  virtual ~IOS_FixedValue() {}                                                               // 21
};

// Kind 18: the layers of the front document. 16-bit results.
class IOS_Layer {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 ResetLayerIteration() = 0;                                                   // 2
  virtual int16 GetNextLayerName(CString* fName) = 0;                                        // 3
  virtual int16 GetLayerOfItem(int32 fUID, CString* fName) = 0;                              // 4
  virtual int16 IsLayerVisible(const char* fName) = 0;                                       // 5
  virtual int16 IsLayerLocked(const char* fName) = 0;                                        // 6
  virtual int16 Reserved6() = 0;                                                             // 7
  virtual int16 Reserved7() = 0;                                                             // 8
  virtual int16 Reserved8() = 0;                                                             // 9
  virtual int16 Reserved9() = 0;                                                             // 10
  virtual int16 Reserved10() = 0;                                                            // 11
  virtual int16 Reserved11() = 0;                                                            // 12
  virtual ~IOS_Layer() {}                                                                    // 13
};

// Edges of IOS_Box::ExtendBy.
enum {
  kBoxEdgeTop = 1,
  kBoxEdgeBottom = 2
};

// Kind 14: one page item of the front document, its bounds in points relative to the top-left
// corner of the page it lies on (top, left, bottom, right). 16-bit results.
class IOS_Box {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 AttachBox(int32 fUID) = 0;                                                   // 2
  virtual int16 GetBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fBottom,
                          IOS_FixedValue* fRight) = 0;                                       // 3
  // Moves the top-left to (left, top); with bottom and right both given, resizes as well.
  virtual int16 SetBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fBottom,
                          IOS_FixedValue* fRight) = 0;                                       // 4
  virtual int16 MoveTo(IOS_FixedValue* fTop, IOS_FixedValue* fLeft) = 0;                     // 5
  virtual int16 MoveToPage(int32 fPage) = 0;                                                 // 6
  virtual int16 ExtendBy(int32 fEdge, IOS_FixedValue* fDistance) = 0;                        // 7
  virtual int16 IsOnMasterPage() = 0;                                                        // 8
  virtual int16 MoveToLayer(const char* fLayerName) = 0;                                     // 9
  virtual ~IOS_Box() {}                                                                      // 10
};

// Flags of the text operations of IOS_TextBox.
enum {
  kTextFromFile = 0x01,      // the text names a file placed into the frame
  kTextPlain = 0x02,
  kTextTagged = 0x04,
  kTextKeepStartAttribute = 0x10,
  kTextUTF8 = 0x20,          // C strings in and out are UTF-8, else the system code page
  kTextNoLinkMarkers = 0x40,
  kTextNoNul = 0x80          // U+0000 is handed over as U+0001
};

// Kind 6: one text frame of the front document and its story. Positions are UTF-16 indices in
// the story; the text of a story is its primary thread without its final return. 16-bit
// results, 0 success and -1 failure unless stated.
class IOS_TextBox {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 AttachBox(int32 fUID) = 0;                                                   // 2
  virtual int16 SetText(const char* fText, int32 fFlags) = 0;                                // 3
  // Replaces [start, end); -108 when a deletion or insertion failed.
  virtual int16 ReplaceRange(const char* fText, int32 fStart, int32 fEnd, int32 fFlags) = 0; // 4
  virtual int16 GetText(CString* fText, int32 fFlags) = 0;                                   // 5
  virtual int16 GetTextRange(CString* fText, int32 fStart, int32 fEnd, int32 fFlags) = 0;    // 6
  virtual int16 FitFrameToText(int32 fFlags) = 0;                                            // 7
  virtual int16 ClearText() = 0;                                                             // 8
  virtual int16 LinkToFrame(int32 fUID) = 0;                                                 // 9
  virtual int32 GetTextLength() = 0;                                                         // 10
  virtual int16 IsOverset() = 0;                                                             // 11
  virtual int32 GetTextFromIndex(CString* fText) = 0;                                        // 12
  virtual int16 ConvertLinkMarkers() = 0;                                                    // 13
  virtual int16 AutoFlowText() = 0;                                                          // 14
  virtual int16 InsertInlineFrame(int32 fUID, int32 fPosition) = 0;                          // 15
  virtual int32 Reserved16(int32 fArgument) = 0;                                             // 16
  virtual int32 Reserved17(int32 fArgument) = 0;                                             // 17
  virtual ~IOS_TextBox() {}                                                                  // 18
};

// Kind 30: the paragraph-style runs of the story of one text frame of the front document,
// collected once and then read one by one. The reserved operations answer 29015.
class IOS_Styles {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int32 Reserved2(int32 fArgument) = 0;                                              // 2
  virtual int32 Reserved3(int32 fArgument) = 0;                                              // 3
  virtual int32 Reserved4(int32 fArgument) = 0;                                              // 4
  virtual int32 Reserved5(int32 fArgument) = 0;                                              // 5
  virtual int32 Reserved6(int32 fArg1, int32 fArg2, int32 fArg3) = 0;                        // 6
  virtual int32 Reserved7(int32 fArg1, int32 fArg2, int32 fArg3) = 0;                        // 7
  // Runs of the frame's story replace the list and the reading starts again; no result to read.
  virtual int32 CollectStyleRuns(int32 fUID) = 0;                                            // 8
  // 1 and the next run [start, end) with its style's name, or 0 when there is none left.
  virtual int16 GetNextStyleRun(int32* fStart, int32* fEnd, IUNI_WStringInterface* fName) = 0;  // 9
  virtual ~IOS_Styles() {}                                                                   // 10
};

class IUNI_TableData;

// Kind 23: one table of the front document, which a module's data fills. 16-bit results, 0
// success and -1 failure, unless stated.
class IOS_Table {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 AttachTable(int32 fUID) = 0;            // 2: a table, or a text frame holding one
  virtual int16 Reserved2(int32 fValue) = 0;                                                 // 3
  virtual int32 GetTableFlags() = 0;                                                         // 4
  virtual int16 BuildTable(IUNI_TableData* fDataSet) = 0;                                    // 5
  virtual int32 GetColumnValue(int32 fColumn) = 0;                                           // 6
  virtual int16 GetCellInfo() = 0;                      // 7: 1 when a template cell spans columns
  virtual int16 RefreshTable() = 0;                                                          // 8
  virtual int16 Reserved8() = 0;                                                             // 9
  virtual int16 Reserved9() = 0;                                                             // 10
  virtual int16 ContinueInFrame(int32 fFrameUID) = 0;   // 11: 1 success, 0 failure
  virtual int16 FitFrameToHeight(IOS_FixedValue* fMaxHeight) = 0;  // 12: 1 success, 0 failure
  virtual int32 PlaceInCell(int32 fItem) = 0;                                                // 13
  virtual int16 GetCellStyleNames(CString* fList) = 0;  // 14: one UTF-8 name a row
  virtual ~IOS_Table() {}                                                                    // 15
  virtual int16 Reserved15(int32 fA, int32 fB) = 0;                                          // 16
};

// Owners of IOS_Slug::OpenSlug.
enum {
  kSlugOwnerItem = 0,      // a page item by UID
  kSlugOwnerPage = 2,      // a page by its 1-based number over the spreads
  kSlugOwnerDocument = 4,  // the front document (6 too)
  kSlugOwnerTableCell = 7  // a cell of the current table selection
};

// Kind 3: one keyed record of the plug-in data of a host object of the front document, opened
// by owner and key, then read, written or deleted; writes are undoable host changes. Unbound
// until OpenSlug binds it: every data operation then does nothing and answers 0.
class IOS_Slug {
public:
  virtual void Release() = 0;                                                                // 1
  // 0, or -1 when there is no such owner or it carries no data (the object is then unbound).
  virtual int16 OpenSlug(int32 fID, int16 fOwnerKind, int32 fKey, int16 fFlags) = 0;         // 2
  virtual int16 HasSlugData() = 0;                                                           // 3
  virtual void WriteSlugData(const void* fBytes, int32 fLength) = 0;                         // 4
  virtual void ReadSlugData(void* fBuffer, int32 fLength) = 0;                               // 5
  virtual int32 GetSlugDataLength() = 0;                                                     // 6
  virtual void DeleteSlugData() = 0;                                                         // 7
  virtual ~IOS_Slug() {}                                                                     // 8, 9
  // The host's set-data command for the owner, holding its records; the caller releases it.
  virtual void* CreateSetDataCommand() = 0;                                                  // 10
};

// Kinds 8, 22, 23, 30 and 33 are made by the layout host for plug-in modules of
// the module; the module itself never calls them, so only their names are known here.
// Hidden links of one key in the story of a text frame of the front document (kind 8). Only
// AttachStory answers 0 / -1: the link operations answer 1 for done and 0 for failed, although
// the text edits they run answer 0 / -1. One link at a time is current (NextLink, FindLink).
class IOS_HiddenLink {
public:
  virtual void Release() = 0;                                                                // 1
  // 0, or -1 without a front document or a story in the frame, or for a key whose top byte
  // holds the anchors' kind bits (it could not be read back). No link is current after it.
  virtual int16 AttachStory(int32 fFrame, int32 fKey, int32 fReserved, int32 fStart, int32 fEnd) = 0;  // 2
  virtual void ScanLinks() = 0;  // 3: collects the key's links for NextLink, from the story's end
  virtual int16 NextLink() = 0;  // 4: 1 and the next link collected is current, 0 when none is left
  virtual int32 GetLinkStart() = 0;  // 5: the index of the current link's begin anchor; 0 without one
  virtual int32 GetLinkEnd() = 0;    // 6: the index of its end anchor; 0 without one
  virtual int16 FindLinkAtIndex(int32 fIndex) = 0;  // 7: FindLink
  // 1 and the link that holds the index (or begins at it) is current; 0 when there is none.
  virtual int16 FindLink(int32 fIndex) = 0;                                                  // 8
  // 1 and the current link's data replaced; 0 without a link or data, or when its begin anchor
  // could not be changed.
  virtual int16 SetLinkData(const char* fData) = 0;                                          // 9
  // 1 and the current link's data in the buffer; 0 without a link or when it does not fit.
  virtual int16 GetLinkData(char* fBuffer, uint32 fSize) = 0;                                // 10
  // 1 and the text between the anchors replaced in one step; 0 without a link or text, or when
  // an edit failed (the old text stays). Tagged text may hold nested links and inline frames.
  virtual int16 SetLinkText(const char* fText, int32 fFlags) = 0;                            // 11
  // 1 and the link's plain or tagged text in the buffer; 0 without a link, without either flag,
  // or when it does not fit.
  virtual int16 GetLinkedText(char* fBuffer, uint32 fSize, int32 fFlags) = 0;                // 12
  virtual int32 GetLinkTextLength() = 0;  // 13: bytes of its plain text (system code page); 0 without a link
  // 1 and a link of the key made around the text [fStart, fEnd); 0 without a story or data, when
  // the range meets or holds a link, or when the story refuses the anchors (none is then made).
  virtual int16 CreateLink(const char* fData, int32 fStart, int32 fEnd) = 0;                 // 14
  // 1 and both anchors of the current link deleted (no link is current then); 0 without a link
  // or when the story refuses.
  virtual int16 DeleteLink() = 0;                                                            // 15
};
class IOS_Styles;

// Kind 12: the program's open object libraries: the names of their assets, an asset placed onto
// a page of the front document (its items kept for walking and measuring), the selection
// stored as an asset, and the items of one page of another document copied into the front
// document. 16-bit results: 0 success, -1 failure, 1 where said. Positions in points.
class IOS_Library {
public:
  virtual void Release() = 0;                                                                // 1
  // Every asset name of every open library, one row each; -1 without an open library (the
  // string unchanged), 1 without the library service.
  virtual int16 GetAssetNames(CString* fNames) = 0;                                          // 2
  virtual int16 PlaceAsset(const char* fName, int32 fPage, IOS_FixedValue* fHorizontal,
                           IOS_FixedValue* fVertical) = 0;                                   // 3
  virtual void ResetPlacedIteration() = 0;                                                   // 4
  virtual int32 GetNextPlacedItem() = 0;                                                     // 5: 0 after the last
  virtual int16 GetPlacedBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fWidth,
                                IOS_FixedValue* fHeight) = 0;                                // 6
  virtual int16 AddSelectionAsAsset(const char* fName) = 0;                                  // 7
  virtual int16 StoreSelectionAsAsset(const char* fName) = 0;                                // 8
  virtual int16 HasAsset(const char* fName) = 0;                                             // 9: 1 or 0
  virtual int16 ForwardAssetByName(const char* fName) = 0;                                   // 10
  virtual int16 CopyItemsFromDocument(const char* fPath, int32 fPage, int32 fUnused, int32 fTop, int32 fLeft,
                                      IUNI_PointerList* fItems) = 0;                         // 11
  virtual ~IOS_Library() {}                                                                  // 12
};

// Kind 22: pushes a text selection to the host; a layout host has nothing to do for it.
class IOS_PushTxtSelection {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 PushTextSelection(int32 fArgument) = 0;                                      // 2
};

// Kind 33: the colour swatches of the host's active workspace, by name.
class IOS_Color {
public:
  virtual void Release() = 0;                                                                // 1
  // Appends the row "None", then one row per listed swatch; the list is not emptied first.
  virtual int16 GetSwatchNames(CString* fList) = 0;                                          // 2
};

// Kind 13: the pages of one attached document, numbered from 1 across all spreads in spread
// order. 16-bit results unless stated; -1 for a page that is not found.
class IOS_SpreadAndPages {
public:
  virtual void Release() = 0;                                                                // 1
  virtual int16 AttachDocument(int32 fDocument) = 0;                                         // 2: -1 the front one
  virtual int16 ShowPage(int32 fPage) = 0;                                                   // 3
  virtual int32 GetPageCount() = 0;                                                          // 4
  virtual int32 GetCurrentPage() = 0;                                                        // 5
  virtual int32 IsRightPage(int32 fPage) = 0;                                                // 6
  virtual int16 Reserved7(int32, int32) = 0;                                                 // 7
  virtual int16 GetPageSize(int32 fPage, IOS_FixedValue* fWidth, IOS_FixedValue* fHeight) = 0;  // 8
  virtual int16 GetMasterNames(CString* fTable) = 0;                                         // 9: one row each
  virtual int16 AddPage(const char* fMasterName, int32 fUnused) = 0;                         // 10
  virtual int16 MovePages(int32 fFirst, int32 fLast, int32 fDestination, int32 fUnused) = 0;  // 11
  virtual int16 DeletePages(int32 fFirst, int32 fCount) = 0;                                 // 12
  virtual int16 Reserved13(int32, int32, int32, int32, int32, int32, int32) = 0;             // 13
  virtual int16 Reserved14(int32, int32) = 0;                                                // 14
  virtual ~IOS_SpreadAndPages() {}                                                           // 15
};
