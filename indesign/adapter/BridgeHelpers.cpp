/*
 * Looks up the front document, its pages, items, stories and tables, converts text, numbers and
 * hex keys, and brackets multi-step changes into one undo step. Lookups start from the front
 * database or a UIDRef and mostly pass through QueryOn to an interface held just for the call, so
 * a missing document or interface comes out as null, kInvalidUID, 0 or -1. The module is reached
 * through the session workspace, and FilterTextThroughModule hands it text in a string object the
 * module makes. Only the two sequence classes keep state, and they must set the error code before
 * the sequence ends.
 */
#include "BridgeHelpers.h"

#include <algorithm>
#include <cstdio>

#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "IUNI_ModuleHooks.h"
#include "IUNI_WString.h"
#include "ModuleObjects.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "sdk/Session.h"
#include "sdk/Widgets.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Pages.h"
#include "sdk/layout/Units.h"
#include "sdk/table/Table.h"
#include "sdk/text/Text.h"

IDataBase* FrontDocumentDataBase() { return DocumentUtils::Front(); }

// Goes from session to workspace to the plug-in's door, and a missing link gives null. The holders
// release the workspace and the door on return.
CIndesignMain* RunningMain() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IPluginCommunicate> door(workspace, pixiid::kPluginCommunicate);
  return door ? static_cast<CIndesignMain*>(door->GetMain(1)) : nullptr;
}

COS_ZFKMain* RunningApplicationObject() {
  CIndesignMain* main = RunningMain();
  return main ? main->GetApplicationObject() : nullptr;
}

UIDRef FrontDocumentRef() {
  IDataBase* db = FrontDocumentDataBase();
  return db ? UIDRef{db, kDocumentRootUID} : UIDRef();
}

IDocument* GetFrontDocument() { return QueryOn<IDocument>(FrontDocumentRef(), hostdociid::kDocument); }

// With no document open the number is dropped, so a UID is not paired with a null database.
UIDRef FrontItemRef(int32 fUID) {
  IDataBase* db = FrontDocumentDataBase();
  return {db, db ? static_cast<UID>(fUID) : kInvalidUID};
}

bool IsOpenDocument(IDataBase* fDoc) { return DocumentUtils::IsOpen(fDoc); }

UIDRef FrontPageRef(int32 fNumber) {
  UIDRef doc = FrontDocumentRef();
  InterfacePtr<IUIDListData> pages(QueryOn<IUIDListData>(doc, hostdociid::kPageList));
  // Only the lower limit is checked here; a number past the last page is left to the list's At.
  return {doc.mDataBase, pages && fNumber >= 1 ? pages->At(fNumber - 1) : kInvalidUID};
}

int32 CurrentPageNumber() {
  FrontLayoutData window = QueryFrontLayoutData();
  InterfacePtr<IUIDListData> pages(QueryOn<IUIDListData>({window.mDataBase, kDocumentRootUID}, hostdociid::kPageList));
  if (!pages) return -1;
  // A page showing that the list does not hold falls through to 0, which callers must keep apart
  // from the -1 above.
  for (int32 i = 0; i < pages->Count(); ++i)
    if (pages->At(i) == window.mPage) return i + 1;
  return 0;
}

FrontLayoutData QueryFrontLayoutData() {
  IDataBase* db = FrontDocumentDataBase();
  return db ? FrontLayoutData{db, PageUtils::CurrentPage(db)} : FrontLayoutData();
}

IDataBase* QueryFrontLayoutView() { return FrontDocumentDataBase(); }

IUILocalePrefs* QueryLocalePreferences() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IUILocalePrefs> locale(session, hostiid::kUILocalePrefs);
  return locale.forget();
}

IPMUnknown* QueryHostUtilities(PMIID fID) { return QueryUtils(fID); }

int32 QueryObjectPreferences(const UIDRef& fObject) {
  return IsOpenDocument(fObject.mDataBase) ? PageUtils::PageArrangement(fObject.mDataBase) : 0;
}

// Having the interface is not enough; the object must also say that it is a graphic frame.
int16 IsGraphicFrame(const UIDRef& fItem) {
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  return frame && frame->IsGraphicFrame() ? 1 : 0;
}

UID GetTextContentUID(const UIDRef& fItem) {
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  return frame ? frame->GetTextContentUID() : kInvalidUID;
}

int16 HasTextContent(const UIDRef& fItem) { return GetTextContentUID(fItem) != kInvalidUID ? 1 : 0; }

// The table model's presence is the whole test; nothing is read from it.
int16 IsTableUID(const UIDRef& fItem) {
  InterfacePtr<ITableModel> model(QueryOn<ITableModel>(fItem, hosttableiid::kTableModel));
  return model ? 1 : 0;
}

int16 IsGroupItem(const UIDRef& fItem) { return LayoutUtils::IsGroup(fItem.mDataBase, fItem.mUID) ? 1 : 0; }

// Goes from the frame to its story and from there to the story's first table, so an item without a
// story ends at kInvalidUID.
UID FirstTableOfItemStory(const UIDRef& fItem) {
  UIDRef story = StoryRefOfFrame(fItem);
  return story.IsValid() ? TableUtils::FirstTableOfStory(story.mDataBase, story.mUID) : kInvalidUID;
}

// Null data counts as no marker. The record under the default key must have a length; an empty one
// does not count.
int16 HasMarkerRecord(IKVData* fData) {
  return fData && fData->GetCount() > 0 && fData->GetLength(kDefaultDataKey) != 0 ? 1 : 0;
}

int16 TableHasMarkerRecord(const UIDRef& fTable) {
  // Tested first, so key-value data on an object that is no table is not taken for a table's
  // marker.
  if (!IsTableUID(fTable)) return 0;
  InterfacePtr<IKVData> data(QueryOn<IKVData>(fTable, pixiid::kKVData));
  return HasMarkerRecord(data);
}

namespace {

// The frame interface of the item's text content, and whether its story exists.
InterfacePtr<ITextFrame> TextFrameOf(const UIDRef& fItem, bool& fHasStory) {
  // Two steps lead to the story: the item names its text content, and the frame there names the
  // story. A valid content UID also proves that the database is not null, since QueryOn would have
  // given no interface without one.
  UID content = GetTextContentUID(fItem);
  InterfacePtr<ITextFrame> frame(content != kInvalidUID ? static_cast<ITextFrame*>(fItem.mDataBase->Instantiate(content, hosttextiid::kTextFrame)) : nullptr);
  InterfacePtr<ITextModel> model(frame ? static_cast<ITextModel*>(fItem.mDataBase->Instantiate(frame->GetStory(), hosttextiid::kTextModel)) : nullptr);
  // Only the model's existence is reported; its reference is released on return.
  fHasStory = model != nullptr;
  return frame;
}

}  // namespace

int16 TextFrameHasFirstFlag(const UIDRef& fItem) {
  bool story = false;
  InterfacePtr<ITextFrame> frame = TextFrameOf(fItem, story);
  return frame && frame->GetStateFlag(0) ? 1 : 0;
}

// 1 when at least one of the two flags is off. A missing frame or story also gives 0, so 0 does
// not prove that both flags are set.
int16 TextFrameLacksEitherFlag(const UIDRef& fItem) {
  bool story = false;
  InterfacePtr<ITextFrame> frame = TextFrameOf(fItem, story);
  return frame && story && !(frame->GetStateFlag(0) && frame->GetStateFlag(1)) ? 1 : 0;
}

// The content is the frame's first child in the hierarchy; further children are not looked at.
UID ContentOfFrame(const UIDRef& fFrame) {
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(fFrame, hostlayoutiid::kHierarchy));
  return hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
}

// The database is passed on even when there is no story, so callers must test IsValid, not the
// database.
UIDRef StoryRefOfFrame(const UIDRef& fFrame) {
  return {fFrame.mDataBase, fFrame.IsValid() ? TextUtils::StoryOfFrame(fFrame.mDataBase, fFrame.mUID) : kInvalidUID};
}

// Stricter than StoryRefOfFrame: an item without graphic frame data gives an empty reference
// before any story is looked for.
UIDRef StoryRefOfItem(const UIDRef& fItem) {
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  return frame ? StoryRefOfFrame(fItem) : UIDRef();
}

// Hands out a reference the caller must release.
ITextModel* QueryItemTextModel(const UIDRef& fItem) { return QueryOn<ITextModel>(StoryRefOfFrame(fItem), hosttextiid::kTextModel); }

UID GetTextObjectItemUID(const UIDRef& fTextObject) {
  if (!fTextObject.IsValid()) return kInvalidUID;
  UID frame = TextUtils::FrameOfContent(fTextObject.mDataBase, fTextObject.mUID);
  // A text object inside a frame answers that frame. Failing that, the object may be the frame
  // itself, which its own text content shows.
  return frame != kInvalidUID ? frame : (HasTextContent(fTextObject) ? fTextObject.mUID : kInvalidUID);
}

UID PageOfItem(const UIDRef& fItem) { return fItem.IsValid() ? LayoutUtils::GetPageOfItem(fItem.mDataBase, fItem.mUID) : kInvalidUID; }

PMString FileToHostString(const IDFile& fFile) { return fFile.GetString(); }

int32 CountUTF16Units(const PMString& fText) { return fText.CharCount(); }

void UTF8ToWideString(const char* fText, PMString& fOut) {
  std::string utf8 = NonNullText(fText);
  // A length of -1 makes the count include the closing zero: the two bytes of "é" give n = 2 and a
  // string of one unit. The empty text gives 1 and a failed conversion 0, and both leave the
  // result empty.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<size_t>(n - 1) : 0, L'\0');
  // The closing zero lands on the string's own terminator, so the full n may be passed although
  // the string is one unit shorter.
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], n);
  fOut = PMString(wide);
}

void AssignWideString(const PMString& fText, PMString& fTarget) { fTarget.SetUTF16(fText.Text().c_str(), fText.CharCount()); }

void AssignToString(CString* fTarget, const PMString& fText) {
  if (fTarget) fTarget->Assign(fText.GetCString().c_str());
}

void AssignToWString(IUNI_WStringInterface* fTarget, const std::wstring& fText) {
  // The cast relies on wchar_t being 16 bits wide, as it is on Windows.
  if (fTarget) fTarget->Assign(reinterpret_cast<const uchar16*>(fText.c_str()), -1);
}

const char* NonNullText(const char* fText) { return fText ? fText : ""; }

PMString TextToHostString(const char* fText, int32 fFlags) {
  PMString text;
  // Bit 0x20 says that the bytes are UTF-8; without it PMString's own reading of a char text
  // applies. Other bits are ignored.
  if (fFlags & 0x20)
    UTF8ToWideString(fText, text);
  else
    AssignWideString(PMString(NonNullText(fText)), text);
  return text;
}

PMString FormatDecimal(double fValue, int32 fDecimals, const char* fUnit) {
  PMString text = NumberUtils::Format(fValue, fDecimals);
  // The unit is appended as it stands, without translation, so it must bring its own leading
  // space.
  text.Append(PMString(fUnit, PMString::kDontTranslateDuringCall));
  return text;
}

// 300 pixels at 150 dpi are 2 inches, or 50.8 mm. A resolution of zero or below gives 0 instead of
// a division by it.
PMString FormatMillimetres(double fDpi, int32 fPixels) { return FormatDecimal(fDpi > 0 ? fPixels / fDpi * 25.4 : 0, 2, " mm"); }

// Reverses the four bytes: 0x11223344 becomes 0x44332211. A second call restores the key.
void SwapKeyBytes(uint32_t& fKey) {
  fKey = (fKey >> 24) | ((fKey >> 8) & 0xFF00) | ((fKey << 8) & 0xFF0000) | (fKey << 24);
}

// Writes two capitals for each byte, 0x3F as "3F", and no closing zero: fOut needs 2 * fCount
// characters, plus one if the caller ends the string. The answer counts bytes, not characters.
int32 BytesToHex(const uint8_t* fBytes, int32 fCount, char* fOut) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int32 i = 0; i < fCount; ++i) {
    fOut[2 * i] = kDigits[fBytes[i] >> 4];
    fOut[2 * i + 1] = kDigits[fBytes[i] & 15];
  }
  return fCount;
}

namespace {
bool IsNibble(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
uint8_t Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  // A character that is no hex digit counts as 0, so HexToBytes turns "G1" into 1 without a sign
  // of trouble; IsHexDigits is what tells bad input apart.
  return 0;
}
}  // namespace

// fCount is the number of bytes written, so twice as many characters are read: "3f" gives 3 * 16 +
// 15 = 63.
void HexToBytes(const char* fHex, uint8_t* fOut, int32 fCount) {
  for (int32 i = 0; i < fCount; ++i) fOut[i] = static_cast<uint8_t>(Nibble(fHex[2 * i]) << 4 | Nibble(fHex[2 * i + 1]));
}

// fDigits counts characters, not bytes. A text that is too short fails at its closing zero, which
// is no digit, so nothing past it is read. A count of 0 gives true.
bool IsHexDigits(const char* fHex, int32 fDigits) {
  for (int32 i = 0; i < fDigits; ++i)
    if (!IsNibble(fHex[i])) return false;
  return true;
}

// The stored code is not applied yet, so SetCode may still change it at any time before End.
void CommandSequenceGuard::Begin(IDataBase* fDoc, const char* fName) {
  CmdUtils::BeginCommandSequence(fDoc, PMString(fName, PMString::kDontTranslateDuringCall));
  mOpen = true;
}

void CommandSequenceGuard::End() {
  if (!mOpen) return;
  // Cleared before the program is called, so the sequence cannot be closed twice by an explicit
  // End and the destructor.
  mOpen = false;
  ErrorUtils::PMSetGlobalErrorCode(mCode);
  CmdUtils::EndCommandSequence();
}

// Reads the global code before Begin, so the value kept is the caller's own.
TrialSequence::TrialSequence(IDataBase* fDoc, const char* fName) : mCallersCode(ErrorUtils::PMGetGlobalErrorCode()) {
  mSequence.Begin(fDoc, fName);
}

void TrialSequence::End() {
  if (!mOpen) return;
  mOpen = false;
  // Closing sets the global code to kFailure so that the trial is undone; the next line must
  // follow it to hide that from the caller.
  mSequence.End();
  ErrorUtils::PMSetGlobalErrorCode(mCallersCode);
}

// -1 means only that the module's string could not be made. Without the hooks the text passes
// unfiltered and the answer is still 0, so 0 does not prove that a filter ran.
int16 FilterTextThroughModule(PMString& fText) {
  Made<CString> text(ModuleNew<CString>(kObjString));
  if (!text) return -1;
  Made<IUNI_ModuleHooks> hooks(ModuleNew<IUNI_ModuleHooks>(kModuleHooksKind));
  if (!hooks) return 0;
  AssignToString(text.get(), fText);
  // fText is replaced only when the filter answers other than 0, which spares an untouched text
  // the trip through char and back. A null result becomes the empty text.
  if (hooks->FilterText(text.get()) != 0) fText = PMString(NonNullText(text->Get()));
  return 0;
}
