/*
 * Lists the picture paths used in the open document or documents, lets the user change them by
 * search and replace or by hand, and then points the picture frames at the changed paths. LoadList
 * makes one entry for each distinct path, keyed by the path as the document holds it, and each row
 * carries a pointer to its entry. Edits change the record inside the entry and leave the key
 * alone. Assign marks entries and StartRelink begins a timed run, in which WAPTimer takes one
 * frame per tick and RelinkBox finds the frame's entry by its current path. EndRelink reports the
 * outcome and reloads the list.
 */
#include "UFindReplaceListWap.h"

#include <vector>

#include "IOS_Application.h"
#include "UCfgItems.h"
#include "UExistsWait.h"
#include "UOS_BoxIterator.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_HostCalls.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UStringTools.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"
#include "UZFK_FileTools.h"
#include "UZFKX_StdMsgWap.h"
#include "UZFKX_StdWapTools.h"

namespace {

const int32 kMsgInfoOK = kMsgInformation | kMsgOK;  // 258

// Any result other than 1 counts as not there. The time limit keeps a slow volume from holding up
// the dialog for long.
int16 FileThere(CWString& fPath) { return ZFK_FileExistsTimeout(fPath, kExistsTimeoutMs, nullptr) == 1 ? 1 : 0; }

// A null text becomes the empty key, because a std::wstring must not be built from a null pointer.
std::wstring KeyOf(CWString& fPath) { return fPath.Get() ? fPath.Get() : L""; }

// A host object made for one call and released after it.
template <class T> struct HostObject {
  // The host may fail to make the object, so users have to test mObject before calling through it.
  explicit HostObject(int32 fKind) : mObject(static_cast<T*>(ZFK_NewObject(fKind, 0))) {}
  ~HostObject() { if (mObject) mObject->Release(); }
  T* mObject;
};

}  // namespace

CFindReplaceListWap::CFindReplaceListWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mListIterator(new COS_BoxIterator),
      mRelinkIterator(new COS_BoxIterator), mFrameCount(0), mUseEmbedded(0), mRunning(0), mTimerID(-1),
      mProgressValue(0), mRelinked(0), mRelinkFailed(0) {
  // The two words are loaded once, because SetValidText needs one of them for each row.
  ZFK_WapString(mYes, CPixtrovarMain::kStrings, kMsgYes);
  ZFK_WapString(mNo, CPixtrovarMain::kStrings, kMsgNo);
}

// The rows point at the records: the list goes with the window, before the records do.
CFindReplaceListWap::~CFindReplaceListWap() {}

// Looks the item up on each call and can return null, which callers have to check.
COS_DlogItem_Uni_TreeList* CFindReplaceListWap::List() {
  return static_cast<COS_DlogItem_Uni_TreeList*>(FindTreeListItem(kListe));
}

// The row data is the address of an entry in mPictures, valid just as long as that entry exists.
// Gives null for a null row, a missing list or a row without data.
CFindReplaceListWap::Entry* CFindReplaceListWap::EntryOf(COS_TreeListNode* fRow) {
  COS_DlogItem_Uni_TreeList* list = List();
  return list && fRow ? reinterpret_cast<Entry*>(list->GetRowData(fRow)) : nullptr;
}

// Refuses an empty mask and any opening bracket that has no closing one or nothing between the
// two: "a[0-9]" passes, "a[" and "a[]" do not. A closing bracket on its own is accepted as plain
// text.
bool CFindReplaceListWap::IsUsableMask(const uchar16* fMask) {
  if (!fMask || !*fMask) return false;
  for (const uchar16* m = fMask; *m; ++m) {
    if (*m != L'[') continue;
    const uchar16* close = m + 1;
    while (*close && *close != L']') ++close;
    if (!*close || close == m + 1) return false;
    // Goes on behind the closing bracket, so an opening bracket inside the pair is taken as part
    // of its content.
    m = close;
  }
  return true;
}

void CFindReplaceListWap::WAPInitialize() {
  ZFK_WapHasItems(this, {kFindETxt, kReplaceETxt, kReplaceRow, kReplaceAll, kCloseBtn, kLoadPict, kWildcard,
                         kCaseSensitive, kLoadSelected, kUseMasterpages, kUseEmbedded, kAllOpenDocu, kProgress,
                         kReloadPathListBtn, kListe});
}

// The first list is loaded with all three switches off, which matches mUseEmbedded as the
// constructor set it.
void CFindReplaceListWap::WAPFillItems() {
  CfgShow(this, kUseEmbedded, CfgHostKind() == kHostKindLayoutApp);
  LoadList(0, 0, 0);
}

void CFindReplaceListWap::SetValidText(COS_TreeListNode* fRow, int16 fExists) {
  if (COS_DlogItem_Uni_TreeList* list = List()) list->SetCellText((fExists ? mYes : mNo).Get(), fRow, 1, 0);
}

// Rebuilds rows and entries from the documents, so replacements that were not assigned yet are
// lost. Frames sharing a path get one row: three frames with the same picture give one entry, and
// a later run still reaches all three, because it looks them up by path.
void CFindReplaceListWap::LoadList(int16 fAllOpenDocs, int16 fMasterPages, int16 fEmbeddedPictures) {
  const char* where = "CFindReplaceListWap::LoadList";
  COS_DlogItem_Uni_TreeList* list = List();
  // The rows go before the entries, since their row data points into mPictures.
  if (list) list->RemoveAllRows();
  mPictures.clear();
  ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, where, "fAllOpenDocs [%ld] fMasterPages [%ld] fEmbeddedPictures [%ld]",
          (long)fAllOpenDocs, (long)fMasterPages, (long)fEmbeddedPictures);
  mListIterator->Start(fAllOpenDocs, fMasterPages, kBoxIterPictureFrames, -1, 0, 1);
  // Counts all frames the iterator gives, also those skipped below, because the relink run walks
  // the same frames and uses this number as the end of its progress bar.
  mFrameCount = 0;
  while (mListIterator->Next()) {
    ++mFrameCount;
    int32 frame = mListIterator->GetItem();
    CWString path;
    if (CPixtrovarMain::GetBoxPicturePath(frame, path, fEmbeddedPictures) != 0 || path.GetLength() == 0) {
      ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, where, "Not Valid FileName / Check if Embedded Pic [%s]",
              path.GetUTF8());
      continue;
    }
    std::wstring key = KeyOf(path);
    // Keys are compared exactly, so two spellings of a path that differ in case get a row each.
    if (mPictures.count(key)) {
      ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "Pic Allready in List", path.GetUTF8());
      continue;
    }
    // The key stays the path found in the document, even after the record's path is edited.
    // RelinkBox depends on this to get from a frame's old path to the new one.
    Entry& entry = mPictures[key];
    // The record keeps the first frame that uses the path; this is the frame GoToFrame selects.
    entry.mRecord.reset(new CPictureArray(frame, mListIterator->GetDocument(), mListIterator->IsOnMasterPage(),
                                          mNoPreview, mNoInformation));
    CPictureArray* record = entry.mRecord.get();
    if (!record->Set(CPictureArray::kPicPath, path.Get())) {  // a row without its path could be relinked wrongly
      ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "Could not Add Pic", path.GetUTF8());
      mPictures.erase(key);
      continue;
    }
    record->mFileExist = FileThere(path);
    ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "Adding Pic To List", path.GetUTF8());
    COS_TreeListNode* row = list ? list->AddRow(nullptr, kTreeRowLast, 0, nullptr) : nullptr;
    // The entry stays in the map without a row. It cannot be chosen or marked, so RelinkBox passes
    // over its frames without an error.
    if (!row) {
      ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "Could not Add Row", path.GetUTF8());
      continue;
    }
    list->SetCellTextW(path, row, 0, 0);
    SetValidText(row, record->mFileExist);
    list->SetRowData(row, reinterpret_cast<intptr_t>(&entry));
  }
}

// Works on the record's current path, so several replacements in a row build on each other. The
// document itself is not touched until the relink run.
void CFindReplaceListWap::ReplaceInRow(COS_TreeListNode* fRow) {
  Entry* entry = EntryOf(fRow);
  COS_DlogItem_Uni_TreeList* list = List();
  if (!entry || !list) return;
  CPictureArray* record = entry->mRecord.get();
  CWString find, replace;
  CfgTextW(this, kFindETxt, find);
  CfgTextW(this, kReplaceETxt, replace);
  ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CFindReplaceListWap::ReplaceInRow", "Replacing [%s] With [%s]",
          find.GetUTF8(), replace.GetUTF8());
  CWString path(record->Text(CPictureArray::kPicPath));
  // Wildcard mode uses the pattern replacement and does not look at the case switch. A negative
  // result means nothing was found, and the cell is then left alone.
  int32 at = CfgChecked(this, kWildcard)
                 ? path->ReplacePattern(0, find.Get(), replace.Get(), -1, nullptr)
                 : path->Replace(0, find.Get(), replace.Get(), CfgChecked(this, kCaseSensitive) ? 0 : 1);
  if (!record->Set(CPictureArray::kPicPath, path.Get())) return;  // out of memory: the row keeps its path
  if (at >= 0) list->SetCellTextW(path, fRow, 0, 0);
  // The new path may name another file, so the check is repeated here; Assign relies on this flag.
  record->mFileExist = FileThere(path);
  SetValidText(fRow, record->mFileExist);
  ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "On Picture", path.GetUTF8());
}

// A mask that cannot match as the user meant it is said so before any path changes.
void CFindReplaceListWap::ReplaceRows(bool fSelectedOnly) {
  COS_DlogItem_Uni_TreeList* list = List();
  if (!list) return;
  CWString find;
  CfgTextW(this, kFindETxt, find);
  if (CfgChecked(this, kWildcard) && !IsUsableMask(find.Get())) {
    ZFK_Alert(kMsgWarning | kMsgOK, CPixtrovarMain::kStrings, kMsgBadMask);
    return;
  }
  // The rows are collected first, so the walk over the list or its selection is finished before
  // any cell text changes.
  std::vector<COS_TreeListNode*> rows;
  if (fSelectedOnly) {
    list->BeginSelectedRows();
    while (COS_TreeListNode* row = list->NextSelectedRow()) rows.push_back(row);
  } else {
    for (int32 i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->RowAt(i));
  }
  for (COS_TreeListNode* row : rows) ReplaceInRow(row);
}

// All or nothing: the first chosen row whose file is missing ends the call before a mark is set.
// With five rows chosen and the third one missing, none of the five is relinked. Missing files in
// rows that were not chosen do not matter.
void CFindReplaceListWap::Assign(bool fSelectedOnly) {
  COS_DlogItem_Uni_TreeList* list = List();
  if (!list) return;
  std::vector<Entry*> chosen;
  for (int32 i = 0; i < list->GetRowCount(); ++i) {
    COS_TreeListNode* row = list->RowAt(i);
    if (fSelectedOnly && !list->IsRowSelected(row)) continue;
    Entry* entry = EntryOf(row);
    if (!entry) continue;
    if (!entry->mRecord->mFileExist) {
      ZFK_Alert(kMsgInfoOK, CPixtrovarMain::kStrings, kMsgInvalidPaths);
      ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "NoValidPathSelected", "");
      return;
    }
    chosen.push_back(entry);
  }
  // Marks of an earlier choice are cleared first, or their frames would be relinked along with the
  // new ones.
  for (auto& picture : mPictures) picture.second.mRelinkMark = 0;
  for (Entry* entry : chosen) entry->mRelinkMark = 1;
  StartRelink();
}

// Uses the first selected row and ignores the others.
void CFindReplaceListWap::GoToFrame() {
  COS_DlogItem_Uni_TreeList* list = List();
  if (!list) return;
  list->BeginSelectedRows();
  Entry* entry = EntryOf(list->NextSelectedRow());
  if (!entry) return;
  CPictureArray* record = entry->mRecord.get();
  HostObject<IOS_LayoutHelpers> layout(kHostObjLayoutHelpers);
  // The frame may lie in another open document, which has to become the current one before the
  // frame is selected. If that fails, nothing is selected. A document number of -1 means no switch
  // is needed.
  if (record->mDocuId != -1) {
    HostObject<IOS_Document> documents(kHostObjDocument);
    if (!documents.mObject || documents.mObject->SetCurrentDoc(record->mDocuId) != 0) return;
  }
  if (layout.mObject) layout.mObject->SelectItem(record->mBoxId);
}

void CFindReplaceListWap::WAPItemHit(int32 fItemID, int32) {
  switch (fItemID) {
    case kUseEmbedded:
    case kUseMasterpages:
    case kAllOpenDocu:
    case kReloadPathListBtn:
      // Kept for RelinkBox, which has to read frame paths with the same setting as LoadList;
      // otherwise the paths could differ from the keys.
      mUseEmbedded = CfgChecked(this, kUseEmbedded);
      LoadList(CfgChecked(this, kAllOpenDocu), CfgChecked(this, kUseMasterpages), mUseEmbedded);
      break;
    case kReplaceRow: ReplaceRows(true); break;
    case kReplaceAll: {
      CWString find, replace;
      CfgTextW(this, kFindETxt, find);
      CfgTextW(this, kReplaceETxt, replace);
      // With both fields empty there is nothing to replace. One filled field is enough; an empty
      // replacement removes the text that was found.
      if (find.GetLength() > 0 || replace.GetLength() > 0) ReplaceRows(false);
      break;
    }
    case kLoadSelected: Assign(true); break;
    case kLoadPict: Assign(false); break;
    case kCloseBtn: Close(); break;
    default: break;
  }
}

int32 CFindReplaceListWap::WAPListSelect(int32 fListID, COS_TreeListNode* fRow, int32 fColumn, int32 fDoubleClick,
                                         int32 fReserved) {
  if (fListID == kListe && fDoubleClick) {
    GoToFrame();
    return 0;
  }
  return COS_Dlog::WAPListSelect(fListID, fRow, fColumn, fDoubleClick, fReserved);
}

// Up to the limit, both numbers pass unchanged. Above it they are scaled down together: with a
// maximum of twice the limit, a value equal to the limit shows as half the bar. The product is
// formed in double, so large counts do not overflow int32.
void CFindReplaceListWap::ScaleProgress(int32 fValue, int32 fMaximum, int32& fBarMaximum, int32& fBarValue) {
  fBarMaximum = fMaximum <= kProgressLimit ? fMaximum : kProgressLimit;
  fBarValue = fMaximum <= kProgressLimit ? fValue : (int32)(fValue * (double)kProgressLimit / fMaximum);
}

void CFindReplaceListWap::ShowProgress() {
  COS_DlogItem_Uni* item = FindItem(kProgress);
  // The type is tested before the cast, because FindItem returns the general item class.
  if (!item || item->GetType() != kItemProgressBar) return;
  int32 maximum = 0, value = 0;
  ScaleProgress(mProgressValue, mFrameCount, maximum, value);
  static_cast<COS_DlogItem_Uni_ProgressBar*>(item)->SetRange(maximum, value);
}

// These switches would reload the list during a run, which would destroy the entries and the frame
// count the run works with.
void CFindReplaceListWap::EnableRelinkItems(bool fOn) {
  for (int32 id : {kUseMasterpages, kUseEmbedded, kAllOpenDocu, kLoadSelected, kLoadPict, kCloseBtn, kReloadPathListBtn})
    CfgEnable(this, id, fOn);
}

// Sets up the run and returns at once; the relinking itself happens in the timer ticks. Assign
// must have set the marks before.
void CFindReplaceListWap::StartRelink() {
  int16 masterPages = CfgChecked(this, kUseMasterpages);
  int16 allDocuments = CfgChecked(this, kAllOpenDocu);
  ZFK_LogInt32(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "mUseMasterpages->GetState()", masterPages);
  ZFK_LogInt32(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "mAllOpenDocu->GetState()", allDocuments);
  mProgressValue = 0;
  mRelinked = mRelinkFailed = 0;
  ShowProgress();
  // Uses the same arguments as LoadList, so the run meets the frames that were listed and counted
  // there.
  mRelinkIterator->Start(allDocuments, masterPages, kBoxIterPictureFrames, -1, 0, 1);
  mRunning = 1;
  EnableRelinkItems(false);
  ZFK_TracePrintf("CFindReplaceListWap: Starting FindReplace");
  mTimerID = StartTimer(1, 0);
}

// Relinks a frame if the entry for its present path is marked. Failures after that point raise
// mRelinkFailed; a frame whose path cannot be read or is not in the list gives an error without
// being counted.
ZFKErr CFindReplaceListWap::RelinkBox(int32 fFrame) {
  CWString path;
  if (ZFKErr err = CPixtrovarMain::GetBoxPicturePath(fFrame, path, mUseEmbedded)) return err;
  auto found = mPictures.find(KeyOf(path));
  if (found == mPictures.end()) return errFailed;
  Entry& entry = found->second;
  // Frames of rows that were not chosen are no error and do not enter the counts.
  if (!entry.mRelinkMark) return 0;
  CPictureArray* record = entry.mRecord.get();
  // Preset to a failure, so an entry whose path was edited to nothing is counted as not relinked.
  ZFKErr err = errFailed;
  CWString newPath(record->Text(CPictureArray::kPicPath));
  if (newPath.GetLength() > 0) {
    ZFK_TracePrintf("FR:LoadPicture Start: %s", newPath.GetUTF8());
    err = OS_RelinkPictureBox(fFrame, newPath.Get(), record->mMasterFlag);
    ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "fNewPath.GetUTF8()", newPath.GetUTF8());
    ZFK_TracePrintf("FR:LoadPicture End: Err: %ld", (long)err);
  }
  ZFK_LogInt32(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "iErr", err);
  if (err == 0) ++mRelinked;
  else ++mRelinkFailed;
  return err;
}

// One frame per tick leaves the dialog free to redraw and show progress between two frames.
void CFindReplaceListWap::WAPTimer(int32) {
  // A tick that finds no run going on stops the timer; -1 marks it as not set.
  if (!mRunning) {
    StopTimer(mTimerID);
    mTimerID = -1;
    return;
  }
  if (mRelinkIterator->Next()) {
    // A frame RelinkBox tried is counted there; one it could not even read is logged here.
    if (ZFKErr err = RelinkBox(mRelinkIterator->GetItem()))
      ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "RelinkBox", err);
    // Failed and skipped frames move the bar as well, since the maximum counts them too.
    ++mProgressValue;
    ShowProgress();
    return;
  }
  EndRelink();
  mRunning = 0;
}

// Frames that could not be relinked are counted and said so, never reported as a success.
void CFindReplaceListWap::EndRelink() {
  // The message gets the failures and the number of tries: 8 relinked and 2 failed give 2 and 10.
  if (mRelinkFailed > 0)
    ZFK_Alert(kMsgWarning | kMsgOK, CPixtrovarMain::kStrings, kMsgNotAllRelinked, (long)mRelinkFailed,
              (long)(mRelinked + mRelinkFailed));
  else
    ZFK_Alert(kMsgInfoOK, CPixtrovarMain::kStrings, kMsgAssignFinished);
  EnableRelinkItems(true);
  // The frames now hold their new paths, so the entries must be rebuilt under those keys. With the
  // old keys, a second run would not find the relinked frames.
  LoadList(CfgChecked(this, kAllOpenDocu), CfgChecked(this, kUseMasterpages), CfgChecked(this, kUseEmbedded));
  mProgressValue = 0;
  ShowProgress();
  ZFK_TracePrintf("CFindReplaceListWap::Load Finished");
}

void CFindReplaceListWap::WAPUpdateEnabling() {
  COS_DlogItem_Uni_TreeList* list = List();
  bool selection = list && list->CountSelectedRows() > 0;
  CWString find, replace;
  CfgTextW(this, kFindETxt, find);
  CfgTextW(this, kReplaceETxt, replace);
  // A second run must not start while one is going on, because both would share the iterator and
  // the counters.
  CfgEnable(this, kLoadSelected, selection && !mRunning);
  CfgEnable(this, kReplaceRow, selection && (find.GetLength() > 0 || replace.GetLength() > 0));
  CfgEnable(this, kReplaceAll, true);
  // The case switch has no effect in wildcard mode, as ReplaceInRow does not read it there.
  CfgEnable(this, kCaseSensitive, !CfgChecked(this, kWildcard));
}

// Several dropped names arrive in one text separated by carriage returns, and the first one is
// taken. Without a separator, find gives npos and substr returns the whole text.
void CFindReplaceListWap::WAPDragFileOW(int32 fItemID, CWString& fNames) {
  ZFK_LogCWString(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "&fFiles", &fNames);
  if (fItemID != kFindETxt && fItemID != kReplaceETxt) return;
  std::wstring names = KeyOf(fNames);
  std::wstring first = names.substr(0, names.find(L'\r'));
  if (first.empty()) return;
  CWString text(first.c_str());
  CfgSetTextW(this, fItemID, text);
}

// A path typed into the first column counts like a replacement: the record takes it, the file
// check is repeated and the key stays the old path. Returning 1 accepts the text and 0 refuses it,
// as for the other column.
int16 CFindReplaceListWap::WAPCellTextEdited(int32 fListID, intptr_t, COS_TreeListNode* fRow, int32 fColumn,
                                             CWString& fText) {
  Entry* entry = fListID == kListe && fColumn == 0 ? EntryOf(fRow) : nullptr;
  if (!entry) return 0;
  CPictureArray* record = entry->mRecord.get();
  if (!record->Set(CPictureArray::kPicPath, fText.Get())) return 0;  // out of memory: the cell keeps its text
  record->mFileExist = FileThere(fText);
  SetValidText(fRow, record->mFileExist);
  return 1;
}

// For the list, the drag question is answered with 0 through fP1, so rows cannot be dragged; the
// other kinds of question return 0.
int32 CFindReplaceListWap::WAPListQuery(int32 fKind, COS_DlogItem_Uni* fList, COS_DlogItem_Uni*, COS_TreeListNode*,
                                        COS_TreeListNode*, int32, void* fP1, void*) {
  if (!fList || fList->GetItemID() != kListe) return 1;
  if (fKind != kQueryMayDrag) return 0;
  if (fP1) *static_cast<int32*>(fP1) = 0;
  return 1;
}

// Gives 1 when the first row's text compares lower and 0 when it is equal or higher. The second
// column is compared by its displayed yes or no word, so its order depends on the language.
int16 CFindReplaceListWap::WAPCompareRows(int32 fListID, COS_TreeListNode* fRowA, COS_TreeListNode* fRowB,
                                          int32 fColumn) {
  COS_DlogItem_Uni_TreeList* list = List();
  if (fListID != kListe || !list || !fRowA || !fRowB || fColumn < 0 || fColumn > 1) return 1;
  CWString a, b;
  list->GetCellTextW(a, fRowA, fColumn);
  list->GetCellTextW(b, fRowB, fColumn);
  return ZFK_WStrCompare(a.Get(), b.Get(), 0) < 0 ? int16(1) : int16(0);
}
