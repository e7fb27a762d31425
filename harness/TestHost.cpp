/*
 * Plays the layout program to a loaded module, with documents, frames, layers and menu items held
 * as plain data in TestHost. NewObject gives out small interface objects by kind number; apart
 * from the fixed value they keep a pointer to the host and work on its data, so a selection, link
 * or front document changed through one is seen by the others at their next call. The menu belongs
 * to the host, while the other objects are made new for each request and delete themselves in
 * Release. Fields such as mFailPlace let a test make chosen calls fail.
 */
#include "TestHost.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "IOS_PictureInformation.h"
#include "IUNI_Handle.h"
#include "IUNI_Images.h"
#include "IUNI_NodeTree.h"
#include "IUNI_PicConvert.h"
#include "IUNI_WString.h"
#include "UB_LLArray.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMain.h"
#include "UString.h"
#include "UWString.h"

namespace {

// Both ends are valid IDs, which leaves room for 187 menu items.
const int32 kFirstActionID = 684301;
const int32 kLastActionID = 684487;
// The answer of many calls this host does not act out, so a module that needs one sees an error
// and no false success.
const int16 kNotAvailable = errNotImplemented;

// ---- kind 1 ----
class TestMenu : public IOS_ApplicationMenu {
public:
  explicit TestMenu(TestHost* fHost) : mHost(fHost) {}
  void Release() override {}  // belongs to the host
  // A menu handle is the address of a path text kept by the host. A flag other than 0 gets no
  // menu.
  OS_MenuRef GetMenuRoot(int16 fFlag) override { return fFlag ? nullptr : mHost->PathHandle("Main:Plugin_Menu"); }
  int32 AddItem(OS_MenuRef fMenu, const char* fName) override {
    // The ID follows from the present length of the list: with two items in it the next one is
    // 684303.
    int32 id = kFirstActionID + (int32)mHost->mMenuItems.size();
    // Past the last ID, or without a menu, nothing is added. The null test also has to come before
    // PathOf, which reads through the handle.
    if (id > kLastActionID || !fMenu) return -1;
    mHost->mMenuItems.push_back({id, TestHost::PathOf(fMenu), fName ? fName : "", 1, 0, false});
    return id;
  }
  int16 SetItemText(OS_MenuRef, int32 fID, const char* fText) override {
    TestMenuItem* item = Find(fID);
    if (!item) return 0;
    item->mName = fText ? fText : "";
    return 1;
  }
  int16 GetItemText(OS_MenuRef, int32 fID, char* fBuffer, int32* fLength) override {
    TestMenuItem* item = Find(fID);
    if (!item || !fBuffer || !fLength || *fLength <= 0) return 0;
    // The length is the size of the buffer with its terminating zero, so 5 leaves room for four
    // characters and longer text is cut. It is not written back.
    snprintf(fBuffer, (size_t)*fLength, "%s", item->mName.c_str());
    return 1;
  }
  void EnableItem(OS_MenuRef, int32 fID, int16 fEnabled) override {
    if (TestMenuItem* item = Find(fID)) item->mEnabled = fEnabled ? 1 : 0;
  }
  void CheckItem(OS_MenuRef, int32 fID, int16 fChecked) override {
    if (TestMenuItem* item = Find(fID)) item->mChecked = fChecked ? 1 : 0;
  }
  // The name gets an ampersand in the path: "Tools" becomes "Main:&Tools".
  OS_MenuRef AddMenu(const char* fName) override { return mHost->PathHandle(std::string("Main:&") + (fName ? fName : "")); }
  OS_MenuRef MakeSubMenu(OS_MenuRef, int32 fID) override {
    TestMenuItem* item = Find(fID);
    if (!item) return nullptr;
    item->mIsSubMenu = true;
    // The item stays listed under its parent, and the new menu's path is built from both: "Export"
    // in "Main:Plugin_Menu" gives "Main:Plugin_Menu:Export". A later change of the item's text
    // does not alter that path.
    return mHost->PathHandle(item->mPath + ":" + item->mName);
  }
  int32 CountItems(OS_MenuRef fMenu) override {
    // Items of all menus share one list, so a menu's own are picked out by comparing paths. Items
    // inside a submenu have a longer path and are not counted.
    int32 count = 0;
    for (const TestMenuItem& item : mHost->mMenuItems)
      if (fMenu && item.mPath == TestHost::PathOf(fMenu)) ++count;
    return count;
  }
  int16 RemoveItemAt(OS_MenuRef fMenu, int32 fPosition) override {
    // Positions start at 1 and count the items of this menu alone, because n rises only after the
    // path has matched. In a list A1, B1, A2, position 2 of menu A is A2.
    int32 n = 0;
    for (size_t i = 0; i < mHost->mMenuItems.size(); ++i)
      if (fMenu && mHost->mMenuItems[i].mPath == TestHost::PathOf(fMenu) && ++n == (int16)fPosition) {
        mHost->mMenuItems.erase(mHost->mMenuItems.begin() + (long)i);
        return 1;
      }
    return 0;
  }
  int32 Reserved11() override { return 0; }
  int16 IsItemChecked(OS_MenuRef, int32 fID) override {
    TestMenuItem* item = Find(fID);
    return item ? item->mChecked : 0;
  }
  int16 IsItemEnabled(OS_MenuRef, int32 fID) override {
    TestMenuItem* item = Find(fID);
    return item ? item->mEnabled : 0;
  }
  // The shortcut is not kept; a known item answers 0 and an unknown one -1.
  int16 SetItemShortcut(OS_MenuRef, int32 fID, int32, int32) override { return Find(fID) ? 0 : -1; }

private:
  // The pointer leads into the host's list, so it must not be kept across a call that adds or
  // removes items.
  TestMenuItem* Find(int32 fID) {
    for (TestMenuItem& item : mHost->mMenuItems)
      if (item.mID == fID) return &item;
    return nullptr;
  }
  TestHost* mHost;
};

// ---- kind 2 ----
class TestSpecial : public IOS_Special {
public:
  explicit TestSpecial(TestHost* fHost) : mHost(fHost) {}
  void Release() override { delete this; }
  int16 StartPageItems(int32 fFirstPage, int32 fLastPage, int32, int32 fFlags) override {
    // The matching UIDs are copied now, so frames changed during the walk do not disturb it. The
    // result is 0 in each case; an empty walk shows when the first NextPageItem answers 0.
    mItems.clear();
    mNext = 0;
    mCurrent = 0;
    TestDocument* doc = mHost->Front();
    if (!doc || !(fFlags & 0x2)) return 0;
    // Frames with page -1 join a range that begins at page 1 or below, outside master page mode.
    // Pages 1 to 3 include them, pages 2 to 3 do not.
    bool pasteboard = !mHost->mMasterPageMode && fFirstPage <= 1;
    for (const TestFrame& frame : doc->mFrames)
      if (frame.mMaster == mHost->mMasterPageMode &&
          ((frame.mPage >= fFirstPage && frame.mPage <= fLastPage) || (pasteboard && frame.mPage == -1)))
        mItems.push_back(frame.mUID);
    return 0;
  }
  int16 NextPageItem() override {
    // At the end mCurrent is left alone, so GetPageItem goes on answering the last item; before
    // the first step it answers 0.
    if (mNext >= mItems.size()) return 0;
    mCurrent = mItems[mNext++];
    return 1;
  }
  int32 GetPageItem() override { return mCurrent; }

private:
  TestHost* mHost;
  std::vector<int32> mItems;
  size_t mNext = 0;
  int32 mCurrent = 0;
};

// ---- kind 11 ----
class TestFixedValue : public IOS_FixedValue {
public:
  void Release() override { delete this; }
  // The other value is read through its interface, so it may come from a different implementation.
  // Null leaves this value unchanged, here and in the arithmetic below.
  void Set(IOS_FixedValue* o) override { if (o) mValue = o->GetDouble(); }
  void Add(IOS_FixedValue* o) override { if (o) mValue += o->GetDouble(); }
  void Subtract(IOS_FixedValue* o) override { if (o) mValue -= o->GetDouble(); }
  void Divide(IOS_FixedValue* o) override { if (o) mValue /= o->GetDouble(); }
  void Multiply(IOS_FixedValue* o) override { if (o) mValue *= o->GetDouble(); }
  // Values less than 1e-8 apart count as equal, which absorbs rounding from sums and unit
  // conversions. IsLess and IsGreater use the same margin, so such a pair is neither.
  int16 IsEqual(IOS_FixedValue* o) override { return o && std::fabs(mValue - o->GetDouble()) < 1e-8; }
  // A null argument counts as not equal, while the other three comparisons answer 0 for it.
  int16 IsNotEqual(IOS_FixedValue* o) override { return !IsEqual(o); }
  int16 IsLess(IOS_FixedValue* o) override { return o && mValue < o->GetDouble() - 1e-8; }
  int16 IsGreater(IOS_FixedValue* o) override { return o && mValue > o->GetDouble() + 1e-8; }
  int16 SetFromString(const char* fText) override {
    if (!fText) return -1;
    // Reads the leading number and ignores what follows, with no conversion of units: "12.5 mm"
    // gives 12.5. Text without a number gives 0.
    mValue = atof(fText);
    return 0;
  }
  int16 ToString(CString* fText, int32 fMode) override {
    if (!fText) return -1;
    char buffer[64];
    // Mode 0 takes the value as points, 72 to the inch, so 72 prints as "25.400 mm". Mode 1 takes
    // it as a factor, so 0.5 prints as "50%". Other modes report success and leave the text as it
    // was.
    if (fMode == 0) snprintf(buffer, sizeof buffer, "%.3f mm", mValue * 25.4 / 72.0);
    else if (fMode == 1) snprintf(buffer, sizeof buffer, "%g%%", mValue * 100.0);
    else return 0;
    fText->Assign(buffer);
    return 0;
  }
  void Reserved12() override {}
  int16 Reserved13() override { return 0; }
  void SetDouble(double v) override { mValue = v; }
  double GetDouble() override { return mValue; }
  void SetLong(int32 v) override { mValue = v; }
  // Cuts toward zero: 2.9 gives 2.
  int32 GetLong() override { return (int32)mValue; }
  void Round() override { mValue = (double)(int64)(mValue + 0.5); }
  int32 GetLong2() override { return GetLong(); }

private:
  double mValue = 0;
};

// ---- kind 4 ----
class TestLayoutHelpers : public IOS_LayoutHelpers {
public:
  explicit TestLayoutHelpers(TestHost* fHost) : mHost(fHost) {}
  void Release() override { delete this; }
  int32 CollectSelection() override { return mHost->mSelection; }
  int16 IsUnmarkedTextFrame(int32) override { return 0; }
  // Frames are looked up in the front document, so a UID from another document has kind 0.
  int16 GetItemKind(int32 fUID) override { return mHost->FindFrame(fUID) ? 2 : 0; }  // a graphic frame
  int16 GetSelectionKind() override { return mHost->mSelection ? 1 : 0; }
  int32 GetSelectedTableCell(int32*, int32*) override { return -1; }
  int32 GetPageCount() override { return mHost->Front() ? mHost->Front()->mPages : 0; }
  // The current page is 1 whenever a document is in front, whatever its page count.
  int32 GetCurrentPage() override { return mHost->Front() ? 1 : 0; }
  int32 GetPageOfItem(int32 fUID) override {
    TestFrame* frame = mHost->FindFrame(fUID);
    // Page -1 and an unknown UID both answer -1, so a caller cannot tell them apart here.
    return frame && frame->mPage > 0 ? frame->mPage : -1;
  }
  int32 GetItemOfTextIndex(int32, int32) override { return 0; }
  int32 IsSectionStart(int32) override { return 0; }
  int32 GetPageLabel(int32 fPage, CString* fLabel) override {
    if (!fLabel) return -1;
    char buffer[16];
    // Labels are the plain page number; no section numbering is acted out.
    snprintf(buffer, sizeof buffer, "%ld", (long)fPage);
    fLabel->Assign(buffer);
    return 0;
  }
  int16 SetShowMarkers(int16) override { return 0; }
  int16 GetShowMarkers() override { return 0; }
  int16 Redraw() override { return 0; }
  int32 GetOpenDocumentCount() override { return (int32)mHost->mDocuments.size(); }
  // The host holds one selected UID at most, so the reset answers it at once and
  // GetNextSelectedItem ends the walk with 0.
  int32 ResetSelectionIteration() override { return mHost->mSelection; }
  int32 GetNextSelectedItem() override { return 0; }
  int16 IsMultipleSelection() override { return 0; }
  int16 DeleteItem(int32) override { return kNotAvailable; }
  int16 SetMasterPageMode(int32 fOn) override {
    // Kept in the host, because the page walk of TestSpecial and the pasteboard rule there read it
    // from another object.
    mHost->mMasterPageMode = fOn != 0;
    return 0;
  }
  int16 SelectItem(int32 fUID) override {
    if (mHost->mFailSelectItem || !mHost->Front()) return -1;
    // The UID is stored without a lookup: 0 clears the selection, and an unknown one is accepted
    // and fails only where its frame is needed.
    mHost->mSelection = fUID;
    return 0;
  }
  int16 IsFrameOrTable(int32 fUID) override { return mHost->FindFrame(fUID) ? 1 : 0; }
  int16 SetItemText(int32, const char*, int32) override { return kNotAvailable; }
  int16 Reserved25(int32) override { return -1; }
  int16 AlignItems(IUNI_PointerList*, IOS_FixedValue*, IOS_FixedValue*) override { return kNotAvailable; }
  int32 GetMasterPageCount() override { return mHost->Front() ? mHost->Front()->mMasterPages : 0; }
  int16 MoveItems(IUNI_PointerList*, IOS_FixedValue*, IOS_FixedValue*) override { return kNotAvailable; }
  int32 GetLibraryCount() override { return 0; }
  int16 SelectItems(IUNI_PointerList*) override { return kNotAvailable; }
  int16 GetSelectionBounds(IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*) override {
    return kNotAvailable;
  }
  int16 NotifyItemChange(int32) override { return 0; }
  int16 OverrideMasterItemsOnPage(int32) override { return kNotAvailable; }
  int16 IsShowingMasterSpread() override { return mHost->mMasterPageMode ? 1 : 0; }
  int16 IsTable(int32) override { return 0; }
  int16 GetSelectedCellKind(int32*) override { return kNotAvailable; }
  int16 ExpandItems(IUNI_PointerList*) override { return kNotAvailable; }
  int16 SetSection(int32, int32, int32, const char*, const char*) override { return kNotAvailable; }
  int32 GetFrameOfTable(int32 fUID) override { return fUID; }  // no tables: every item is its own frame
  int16 RunSelectionSuiteAction() override { return -1; }
  int16 RunSelectionSuiteViewAction() override { return -1; }
  int16 Reserved42(int32, int32) override { return 0; }
  int32 GetOwnedItemRankOnPage(int32, int32) override { return -1; }
  int16 Reserved44(int32) override { return -1; }
  int16 Reserved45(int32, int32, int32) override { return -1; }
  int16 Reserved46(int32) override { return -1; }
  int16 SetViewOption(int32) override { return 0; }
  int32 CreateFrame(int32, IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*, int32) override {
    return 0;
  }
  // The picture-information exchange: the frame road answers from the frame's stored data (also
  // when its file is missing), the file road through the module's picture conversion.
  int16 GetPictureInformation(IUNI_NodeTree* fRequest) override {
    if (!fRequest) return errPointerNULL;
    // This switch fails both roads; mFailInfoOfFrame below fails a single frame.
    if (mHost->mFailPictureInfo) return -1;
    CB_LLArray* request = fRequest->GetArray(nullptr, kPicInfoRequest);
    if (!request) return errBadArgument;
    int32 uid = fRequest->GetLong(request, kPicInfoFrame, 0);
    // A frame UID of 0, or none, means the request is about a file, and then the file item must be
    // there.
    if (uid == 0) return fRequest->HasItem(request, kPicInfoFile) ? FileInformation(fRequest, request) : int16(errBadArgument);
    TestFrame* frame = mHost->FindFrame(uid);
    // These refusals come before the answer node is made, so a refused request gains no
    // half-filled answer.
    if (!frame || frame->mLink.empty() || uid == mHost->mFailInfoOfFrame) return -1;
    CB_LLArray* answer = fRequest->GetOrAddArray(nullptr, kPicInfoAnswer);
    if (!answer) return -1;
    fRequest->SetLong(answer, kPicInfoDPI, frame->mDpi);
    fRequest->SetLong(answer, kPicInfoModel, frame->mColorModel);
    fRequest->SetLong(answer, kPicInfoFormat, frame->mFormat);
    // A frame without a resolution is measured at 72 dpi, which also avoids a division by zero,
    // while the answer above carries the stored value. 600 pixels at 300 dpi are 2 inches, written
    // as "50.80 mm".
    double dpi = frame->mDpi > 0 ? frame->mDpi : 72;
    wchar_t width[32], height[32];
    swprintf(width, 32, L"%.2f mm", frame->mWidthPx / dpi * 25.4);
    swprintf(height, 32, L"%.2f mm", frame->mHeightPx / dpi * 25.4);
    fRequest->SetWString(answer, kPicInfoFirstDim, (const uchar16*)width);
    fRequest->SetWString(answer, kPicInfoSecondDim, (const uchar16*)height);
    // A frame here keeps no preview: asking for one fails after the rest was answered, as the
    // layout program's frame without a stored proxy does.
    return fRequest->GetLong(request, kPicInfoPreview, 0) ? -1 : 0;
  }
  void Reserved50(int32, int32, int32) override {}
  int16 Reserved51(int32, int32, int32) override { return 0; }
  int16 GetDropTarget(void*) override { return kNotAvailable; }
  int16 Reserved53() override { return kNotAvailable; }
  int32 GetPageOfOwnedItem(int32) override { return 0; }
  // A path that is not null can be placed; neither the disk nor the file type is looked at.
  int16 CanPlaceFile(IUNI_WStringInterface* fPath) override { return fPath ? 0 : -1; }

private:
  // A module object of that type, released when the scope ends.
  template <class T>
  struct ModuleObject {
    // The module hands back an untyped pointer and the cast is not checked, so fType must be the
    // kind that belongs to T. Without a module mObject is null, which users must test.
    ModuleObject(COS_ZFKMain* fModule, int32 fType) : mObject(fModule ? (T*)fModule->NewObject(fType, 0) : nullptr) {}
    ~ModuleObject() {
      if (mObject) mObject->Release();
    }
    T* mObject;
  };
  static void MmText(IUNI_NodeTree* fTree, CB_LLArray* fAnswer, int32 fID, const char* fMillimetres) {
    // Brings the bare number from the picture data into the "... mm" form the frame road also
    // answers.
    CWString text(fMillimetres);
    text.Append(L" mm");
    fTree->SetWString(fAnswer, fID, text.Get());
  }
  int16 FileInformation(IUNI_NodeTree* fRequest, CB_LLArray* fAsked) {
    // The converter comes from the loaded module. ToolSession sets mPictureModule during Load and
    // clears it in End, so outside a running session this road answers -1.
    ModuleObject<IUNI_PicConvert> convert(mHost->mPictureModule, kObjPicConvert);
    if (!convert.mObject) return -1;
    CWString wide;
    fRequest->GetWString(fAsked, kPicInfoFile, &wide.mString);
    CString path(wide.GetAnsi()), xml;
    CB_LLArray info;
    // The order matters: the converter reads the file, then gives what it found as XML, which is
    // parsed into info. The first call with a result other than 0 stops the chain.
    if (convert.mObject->ReadPictureInfo(&path) || convert.mObject->GetPictureInfoText(&xml) || info.FromXMLString(xml))
      return -1;
    CB_LLArray* answer = fRequest->GetOrAddArray(nullptr, kPicInfoAnswer);
    if (!answer) return -1;
    // The resolution arrives as text and is rounded to a whole number: "299.72" gives 300.
    fRequest->SetLong(answer, kPicInfoDPI, (int32)(atof(info.GetCStringText(kImgInfoResolution)) + 0.5));
    // The second argument is the answer when the picture data lacks the item; the same holds for
    // the format below.
    fRequest->SetLong(answer, kPicInfoModel, info.GetValue<int32>(kImgInfoColourModel, 4));
    fRequest->SetLong(answer, kPicInfoFormat, info.GetValue<int32>(kImgInfoFormat, 11));
    MmText(fRequest, answer, kPicInfoFirstDim, info.GetCStringText(kImgInfoWidthMM));
    MmText(fRequest, answer, kPicInfoSecondDim, info.GetCStringText(kImgInfoHeightMM));
    // A preview is made if it was asked for and the file has one. When that fails, its two items
    // are left out and the result is still 0, unlike on the frame road.
    if (fRequest->GetLong(fAsked, kPicInfoPreview, 0) && info.GetValue<int32>(kImgInfoHasPreview, 0)) {
      ModuleObject<IUNI_Handle> preview(mHost->mPictureModule, kObjHandle);
      if (preview.mObject && convert.mObject->ResizeFileToHandle(&path, preview.mObject, kPicDataPreview) == 0) {
        fRequest->SetBinary(answer, kPicInfoPreview, preview.mObject);
        fRequest->SetLong(answer, kPicInfoPreviewKind, kPicDataPreview);
      }
    }
    return 0;
  }
  TestHost* mHost;
};

// ---- kind 5 ----
class TestPictureBox : public IOS_PictureBox {
public:
  explicit TestPictureBox(TestHost* fHost) : mHost(fHost) {}
  void Release() override { delete this; }
  int16 AttachBox(int32 fFrameUID) override {
    // The UID is not checked here. Each call looks the frame up again, so a frame that is gone, or
    // a changed front document, shows at the next call.
    mUID = fFrameUID;
    return 0;
  }
  // Tested against the disk at call time, so files a test makes or deletes show at once.
  int16 GetPictureStatus() override {
    TestFrame* frame = mHost->FindFrame(mUID);
    if (!frame || frame->mLink.empty()) return kPicNone;
    // Tested before the disk, so an embedded picture is not reported missing when its file has
    // been deleted.
    if (frame->mEmbedded) return kPicEmbedded;
    return GetFileAttributesW(frame->mLink.c_str()) == INVALID_FILE_ATTRIBUTES ? kPicMissing : kPicLinked;
  }
  int16 GetPicturePathA(char* fBuffer, int32) override {
    if (!fBuffer) return -1;
    // Cleared before the frame is looked up, so a caller that ignores the error finds an empty
    // path and not old bytes.
    fBuffer[0] = 0;
    TestFrame* frame = mHost->FindFrame(mUID);
    if (!frame || frame->mLink.empty()) return -1;
    WideCharToMultiByte(CP_ACP, 0, frame->mLink.c_str(), -1, fBuffer, MAX_PATH, nullptr, nullptr);
    return 0;
  }
  int16 GetPicturePath(IUNI_WStringInterface* fPath) override {
    TestFrame* frame = mHost->FindFrame(mUID);
    if (!fPath || !frame || frame->mLink.empty()) return -1;
    fPath->Assign((const uchar16*)frame->mLink.c_str(), -1);
    return 0;
  }
  int16 PlacePictureA(const char* fPath, int32 fFlags) override {
    if (!fPath) return -1;
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, fPath, -1, wide, MAX_PATH);
    return Place(wide, fFlags);
  }
  int16 PlacePicture(IUNI_WStringInterface* fPath, int32 fFlags) override {
    if (!fPath) return -1;
    return Place((const wchar_t*)fPath->Get(), fFlags);
  }
  int16 FitPicture(int32) override { return 0; }
  int16 ClearPicture() override {
    TestFrame* frame = mHost->FindFrame(mUID);
    if (!frame) return -1;
    // An empty link is what stands for "no picture" in the other methods, so the frame itself
    // stays and can be filled again.
    frame->mLink.clear();
    frame->mEmbedded = false;
    return 0;
  }
  int16 GetPictureOffset(IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*) override { return kNotAvailable; }
  int16 SetPictureOffset(IOS_FixedValue*, IOS_FixedValue*, IOS_FixedValue*) override { return kNotAvailable; }
  int16 Reserved11(int32, int32) override { return -1; }
  int16 GetPreviewBytes(IUNI_Handle*, int32*) override { return kNotAvailable; }
  int16 GetPictureInfo(int32, int32*, int32, int32) override { return kNotAvailable; }
  int16 ScaleToFrame(int32) override { return 0; }
  int16 FillPictureRecord(IUNI_NodeTree*) override { return kNotAvailable; }

private:
  // Both placing calls end here. The refusals come before any change, so a refused picture leaves
  // the old link, embedding and count as they were. The file need not exist; GetPictureStatus then
  // reports it missing.
  int16 Place(const wchar_t* fPath, int32 fFlags) {
    TestFrame* frame = mHost->FindFrame(mUID);
    if (!frame || !fPath || mHost->mFailPlace || mHost->mRefusePlacePath == fPath) return -1;
    // Blocks the calling thread, which lets a test see how the module behaves while placing takes
    // time.
    if (mHost->mPlaceMs > 0) Sleep(static_cast<DWORD>(mHost->mPlaceMs));
    bool wasEmbedded = frame->mEmbedded;
    frame->mLink = fPath;
    // kPlaceEmbed embeds in any case, kPlaceEmbedIfEmbedded only keeps an earlier embedding. With
    // neither flag, an embedded picture becomes a linked one.
    frame->mEmbedded = (fFlags & kPlaceEmbed) || ((fFlags & kPlaceEmbedIfEmbedded) && wasEmbedded);
    // Counts successful placings alone, so a test can tell refused or skipped ones.
    ++mHost->mPlaceCount;
    return 0;
  }
  TestHost* mHost;
  int32 mUID = 0;
};

// ---- kind 10 ----
class TestDocumentObject : public IOS_Document {
public:
  explicit TestDocumentObject(TestHost* fHost) : mHost(fHost) {}
  void Release() override { delete this; }
  // A document the host knows counts as saved, whether or not anything was ever stored.
  int16 IsDocumentSaved(int32 fDoc) override { return mHost->FindDocument(fDoc) ? 1 : 0; }
  int16 NewDocument(int32, const char*, const char*, int32, int32*) override { return -1; }
  int16 OpenDocument(const char*, int32, int32*) override { return -1; }
  int16 SaveDocument(int32 fDoc) override { return SaveDocumentAs(nullptr, fDoc); }
  // Nothing is written; success only means that the document is known. SaveDocument comes here
  // with a null path, which is not read.
  int16 SaveDocumentAs(const char*, int32 fDoc) override { return mHost->FindDocument(fDoc) ? 0 : -1; }
  int16 CloseDocument(int32) override { return -1; }
  int16 CloseDocumentEx(int32 fDoc, int32) override { return CloseDocument(fDoc); }
  int32 GetDocumentCount() override { return (int32)mHost->mDocuments.size(); }
  int16 ActivateDocument(int32 fDoc) override {
    // SetCurrentDoc goes through here too, so the one switch fails both calls.
    if (mHost->mFailSetCurrentDoc || !mHost->FindDocument(fDoc)) return -1;
    // From here on, frame, layer and page queries answer for this document. The selection is not
    // reset and may still name a frame of the former one.
    mHost->mFrontDocument = fDoc;
    return 0;
  }
  int16 SetCurrentDoc(int32 fDoc) override { return ActivateDocument(fDoc); }
  int16 ResetDocumentIteration() override {
    mCursor = 0;
    return 0;
  }
  int32 GetNextDocument() override {
    // The cursor runs over the live list, not a copy, so documents added behind it during the walk
    // are still met. -1 marks the end.
    if (mCursor >= mHost->mDocuments.size()) return -1;
    return mHost->mDocuments[mCursor++].mHandle;
  }
  int32 GetFrontDocument() override { return mHost->Front() ? mHost->mFrontDocument : -1; }
  int16 GetDocumentPath(int32 fDoc, CString* fPath) override {
    if (!fPath || !mHost->FindDocument(fDoc)) return -1;
    char name[32];
    // A display name, not a file path: handle 3 gives "Document 3".
    snprintf(name, sizeof name, "Document %ld", (long)fDoc);
    fPath->Assign(name);
    return 0;
  }
  int16 ExportPages(int32, const char*, int32, int32) override { return -1; }
  int16 PrintDocument(int32, const char*, const char*, int32, int32) override { return -1; }
  int16 CopyItemsFromDocument(const char*, int32, int32, int32, int32, IUNI_PointerList*) override { return -1; }
  int16 Reserved18(int32, int32, int32, int32) override { return -1; }

private:
  TestHost* mHost;
  size_t mCursor = 0;
};

// ---- kind 18 ----
class TestLayerObject : public IOS_Layer {
public:
  explicit TestLayerObject(TestHost* fHost) : mHost(fHost) {}
  void Release() override { delete this; }
  int16 ResetLayerIteration() override {
    mCursor = 0;
    return 0;
  }
  int16 GetNextLayerName(CString* fName) override {
    TestDocument* doc = mHost->Front();
    // The cursor belongs to this object, so two layer objects walk independently. At the end the
    // caller's text is left untouched.
    if (!fName || !doc || mCursor >= doc->mLayers.size()) return -1;
    fName->Assign(doc->mLayers[mCursor++].mName.c_str());
    return 0;
  }
  int16 GetLayerOfItem(int32 fUID, CString* fName) override {
    TestFrame* frame = mHost->FindFrame(fUID);
    // A frame without a layer name is answered like an unknown frame.
    if (!fName || !frame || frame->mLayer.empty()) return -1;
    fName->Assign(frame->mLayer.c_str());
    return 0;
  }
  int16 IsLayerVisible(const char* fName) override {
    // An unknown layer answers 0 here and in IsLayerLocked, so it appears hidden and unlocked.
    const TestLayer* layer = Find(fName);
    return layer && layer->mVisible ? 1 : 0;
  }
  int16 IsLayerLocked(const char* fName) override {
    const TestLayer* layer = Find(fName);
    return layer && layer->mLocked ? 1 : 0;
  }
  int16 Reserved6() override { return 0; }
  int16 Reserved7() override { return 0; }
  int16 Reserved8() override { return 0; }
  int16 Reserved9() override { return 0; }
  int16 Reserved10() override { return 0; }
  int16 Reserved11() override { return 0; }

private:
  const TestLayer* Find(const char* fName) {
    TestDocument* doc = mHost->Front();
    if (!doc || !fName) return nullptr;
    // Layer names are compared exactly, in the front document; with equal names the first one
    // counts.
    for (const TestLayer& layer : doc->mLayers)
      if (layer.mName == fName) return &layer;
    return nullptr;
  }
  TestHost* mHost;
  size_t mCursor = 0;
};

}  // namespace

// The menu is given this object while it is still being built, which works because TestMenu's
// constructor just stores the pointer.
TestHost::TestHost(int32 fHostKind, int32 fVersionCode)
    : mHostKind(fHostKind), mVersionCode(fVersionCode), mMainWindow(nullptr), mMenu(new TestMenu(this)) {}

TestHost::~TestHost() {}

void* TestHost::NewObject(int32 fKind, int32) {
  // Noted before the switch, so kinds this host does not make are recorded too, in the order asked
  // and with repeats.
  mRequestedKinds.push_back(fKind);
  switch (fKind) {
    case kHostObjMenu: return mMenu.get();
    // The cast to the interface comes before the conversion to void*, because the receiver can
    // only cast back to that interface and the two addresses need not be the same.
    case kHostObjSpecial: return static_cast<IOS_Special*>(new TestSpecial(this));
    case kHostObjLayoutHelpers: return static_cast<IOS_LayoutHelpers*>(new TestLayoutHelpers(this));
    case kHostObjPictureBox: return static_cast<IOS_PictureBox*>(new TestPictureBox(this));
    case kHostObjDocument: return static_cast<IOS_Document*>(new TestDocumentObject(this));
    case kHostObjFixedValue: return static_cast<IOS_FixedValue*>(new TestFixedValue());
    case kHostObjLayer: return static_cast<IOS_Layer*>(new TestLayerObject(this));
    default: return nullptr;  // not a kind of this host: the module makes its own
  }
}

// This host has no panel windows: creating one answers null, and the other panel calls change
// nothing except the recorded titles.
HWND TestHost::CreatePanel(int32, COS_DlogOwner*, int32) { return nullptr; }
int32 TestHost::DetachPanel(int32, int32) { return 0; }
int32 TestHost::ClosePanel(int32, int32) { return 0; }
int16 TestHost::QuitApplication(int32) {
  // The request is counted and the program keeps running, so a test can check that the module
  // asked.
  ++mQuitRequests;
  return 1;
}
int32 TestHost::GetHostKind() { return mHostKind; }
int32 TestHost::Reserved6() { return 0; }
int32 TestHost::ResizePanel(int32, int32, int32) { return 0; }
HWND TestHost::GetMainWindow() { return mMainWindow; }
int32 TestHost::SetPanelTitle(int32 fResID, const char* fTitle) {
  // The last title given for a resource ID wins, and null is kept as an empty text. SetPanelTitleW
  // writes to the same map, in UTF-8.
  mPanelTitles[fResID] = fTitle ? fTitle : "";
  return 0;
}
int32 TestHost::GetHostSerialNumber(CString* fSerial) {
  if (fSerial) fSerial->Assign(mSerial.c_str());
  return 0;
}
int32 TestHost::Reserved11(int32, int32) { return 0; }
int32 TestHost::SetModalState(int16 fOn) {
  // Calls may nest: on, on, off leaves 1. An off without an on is ignored, so it cannot take the
  // count below 0.
  if (fOn) ++mModalCount;
  else if (mModalCount > 0) --mModalCount;
  return 0;
}
int32 TestHost::Notify(int32 fCode, int16* fOut16, int32* fOut32, int32, int32) {
  // Other codes leave the caller's variables as they were, so those need a value beforehand.
  if (fCode == kNotifyBothOutputsOne) {
    if (fOut16) *fOut16 = 1;
    if (fOut32) *fOut32 = 1;
  }
  return 0;
}
int32 TestHost::GetHostVariant() { return 4; }
HWND TestHost::GetPanelWindow(int32, int32) { return nullptr; }
IOS_Application* TestHost::GetOtherHost(int32, int32) { return nullptr; }
int32 TestHost::GetInterfaceVersion() { return 0x30000; }
int32 TestHost::GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) {
  // Each output may be null on its own. The version code is the one the test passed to the
  // constructor.
  if (fHeader) *fHeader = 0;
  if (fInterface) *fInterface = 1004;
  if (fVersionCode) *fVersionCode = mVersionCode;
  return 0;
}
int32 TestHost::CheckIdleCounter() { return 1; }
int32 TestHost::SetPanelTitleW(int32 fResID, IUNI_WStringInterface* fTitle) {
  mPanelTitles[fResID] = fTitle ? fTitle->GetUTF8() : "";
  return 0;
}

const TestMenuItem* TestHost::FindMenuItem(const std::string& fName) const {
  // Searches all menus at once; if a name occurs in several, the item nearest the front of the
  // list is found.
  for (const TestMenuItem& item : mMenuItems)
    if (item.mName == fName) return &item;
  return nullptr;
}

const TestMenuItem* TestHost::FindMenuItem(int32 fID) const {
  for (const TestMenuItem& item : mMenuItems)
    if (item.mID == fID) return &item;
  return nullptr;
}

TestDocument* TestHost::FindDocument(int32 fHandle) {
  // The pointer leads into the document list and must not be kept once documents are added or
  // removed.
  for (TestDocument& doc : mDocuments)
    if (doc.mHandle == fHandle) return &doc;
  return nullptr;
}

// Indexed, so a document of many frames costs the module's calls, not the host's search.
TestFrame* TestHost::FindFrame(int32 fUID) {
  TestDocument* doc = Front();
  if (!doc) return nullptr;
  // The first pass trusts the index if document and frame count are unchanged, the second rebuilds
  // it. Swapping one frame for another keeps the count: the new UID misses in pass 0 and is found
  // in pass 1. An unknown UID therefore costs a rebuild.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 || doc != mIndexedDocument || doc->mFrames.size() != mIndexedFrames) {
      mFrameIndex.clear();
      // emplace keeps the first entry, so of two frames with the same UID the earlier is found, as
      // in a plain search.
      for (size_t i = 0; i < doc->mFrames.size(); ++i) mFrameIndex.emplace(doc->mFrames[i].mUID, i);
      mIndexedDocument = doc;
      mIndexedFrames = doc->mFrames.size();
    }
    auto found = mFrameIndex.find(fUID);
    // The frame's own UID is compared again, because an entry may be out of date although the
    // count still matches.
    if (found != mFrameIndex.end() && doc->mFrames[found->second].mUID == fUID) return &doc->mFrames[found->second];
  }
  return nullptr;
}

OS_MenuRef TestHost::PathHandle(const std::string& fPath) {
  // An equal path gives back the same address, so handles can be compared. They stay in use after
  // later additions, so mPaths must be a container whose push_back does not move its elements.
  for (std::string& path : mPaths)
    if (path == fPath) return &path;
  mPaths.push_back(fPath);
  return &mPaths.back();
}

// Reads through the handle unchecked: it must come from PathHandle and not be null, which the menu
// methods test first.
const std::string& TestHost::PathOf(OS_MenuRef fHandle) { return *static_cast<const std::string*>(fHandle); }
