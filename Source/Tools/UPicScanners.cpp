#include "UPicScanners.h"

#include <windows.h>
#include <cstdio>
#include <new>

#include "IOS_Application.h"
#include "IWIN_FileSystemItem.h"
#include "UExistsWait.h"
#include "UOS_BoxIterator.h"
#include "UOS_HostCalls.h"
#include "UOS_ObjectTypes.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"
#include "UPrefSettings.h"
#include "UStringTools.h"
#include "UZFKdb.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"

namespace {

const int32 kAllPages = -1;
const int32 kWalkFlags = kFSScanDeep | kFSScanNoProgramTest;
const char* const kLogWhere = "CPicScanner";

void LogText(const char* fText, const char* fValue) {
  if (ZFK_IsLogOn()) ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, fText, fValue ? fValue : "");
}

// Deletes a map whose records live on in another map.
void DropMapOnly(CB_NamedList*& fMap) {
  if (fMap) fMap->bNotOwner = 1;
  delete fMap;
  fMap = nullptr;
}

}  // namespace

CPicScanner::CPicScanner(CPrefSettings* fSettings)
    : mpBoxScanner(nullptr), mFolderScan(nullptr), mFolderState(kSearchEnd), mLastCurrentDocument(-1),
      mAllBoxes(nullptr), mPrefSet(fSettings), mRecordsWithCandidates(0), mActiveRecords(0), mStaging(nullptr),
      mStagingCount(0), mCaseSensitive(1), mRecordCursor(-1), mFailedFolders(0), mSearchCut(0), mRelinked(0),
      mRelinkFailed(0) {
  // Previews of an earlier dialog are of no use any more.
  CString folder;
  GetTmpFilesFolder(folder);
  CWString wide(folder);
  IWIN_FileSystemItem::DeleteTree(wide.Get());
  RemoveDirectoryW(wide.Get());
  ZFK_CreateFolder(folder.Get());
}

CPicScanner::~CPicScanner() {
  delete mpBoxScanner;
  if (mFolderScan) mFolderScan->Release();
  delete mAllBoxes;
  delete mStaging;
}

void CPicScanner::SetPrefSet(CPrefSettings* fSettings) { mPrefSet = fSettings; }

// ---- the record map ----

CB_NamedList* CPicScanner::NewMap() {
  CB_NamedList* map = new (std::nothrow) CB_NamedList(mCaseSensitive);
  if (ZFK_CheckNewObject(map, __FILE__, __LINE__)) return nullptr;
  return map;
}

// The map keeps names up to 256 bytes: a longer name (deep umlauts reach that well inside a
// file name) is keyed by its head and a hash of the whole name, so two long names that share
// their first 256 bytes stay two records. Ignoring case, the hash is of the units the map's
// comparison folds them to, so names it finds equal get one key.
// The key is converted into fKey itself: the name's own narrow view would stay with the record.
void CPicScanner::MapKey(CWString& fName, CString& fKey) {
  if (!fKey.AssignConverted(fName.Get(), 0, kConvFromUTF16 | kConvToUTF8)) fKey.Clear();
  if (fKey.GetLength() <= kNamedListMaxName) return;
  uint64 hash = 1469598103934665603ull;
  const uchar16* units = fName.Get();
  for (int32 i = 0; units && i < fName.GetLength(); ++i) {
    uchar16 unit = mCaseSensitive ? units[i] : ZFK_FoldNameUnit(units[i]);
    hash = (hash ^ (unit & 0xFF)) * 1099511628211ull;
    hash = (hash ^ (unit >> 8)) * 1099511628211ull;
  }
  std::string head(fKey.Get(), 230);
  while (!head.empty() && ((unsigned char)head.back() & 0xC0) == 0x80) head.pop_back();  // whole characters
  if (!head.empty() && ((unsigned char)head.back() & 0x80)) head.pop_back();
  char tail[24];
  snprintf(tail, sizeof tail, "~%016llx", (unsigned long long)hash);
  fKey.Assign((head + tail).c_str());
}

CPictureArray* CPicScanner::FindRecord(CWString& fLookupName) {
  CString key;
  MapKey(fLookupName, key);
  return FindRecord(key.Get());
}

CPictureArray* CPicScanner::FindRecord(const char* fKey) {
  void* found = mAllBoxes ? mAllBoxes->GetObject(fKey) : nullptr;
  if (!found && mStaging && mStaging->Count() > 0) found = mStaging->GetObject(fKey);
  return static_cast<CPictureArray*>(static_cast<CB_NamedListBase*>(found));
}

void CPicScanner::MergeStaging() {
  if (!mStaging || !mAllBoxes) return;
  for (int32 i = 0; i < mStaging->Count(); ++i) {
    const char* name = mStaging->GetName(i);
    mAllBoxes->AddObject(name, static_cast<CB_NamedListBase*>(mStaging->GetObject(name)));
  }
  DropMapOnly(mStaging);
  mStaging = NewMap();
  mStagingCount = 0;
}

ZFKErr CPicScanner::StageRecord(CPictureArray* fRecord) {
  if (mStagingCount > kStagingBatch) MergeStaging();
  ++mStagingCount;
  CString key;
  CWString name(fRecord->Text(CPictureArray::kLookupName));
  MapKey(name, key);
  if (!mStaging || !mStaging->AddObject(key.Get(), fRecord)) {
    delete fRecord;
    return errTreeItemFailed;  // the item could not be added to the staging list
  }
  ++mActiveRecords;
  return errNoErr;
}

CPictureArray* CPicScanner::RecordAt(int32 fIndex) {
  const char* name = mAllBoxes ? mAllBoxes->GetName(fIndex) : nullptr;
  return name ? static_cast<CPictureArray*>(static_cast<CB_NamedListBase*>(mAllBoxes->GetObject(name))) : nullptr;
}

int32 CPicScanner::CountRecords() { return mAllBoxes ? mAllBoxes->Count() : 0; }

void CPicScanner::FreeRecords() {
  delete mAllBoxes;
  mAllBoxes = nullptr;
  mRecordCursor = -1;
}

void CPicScanner::RewindRecords() { mRecordCursor = -1; }

int16 CPicScanner::NextPictureArray(CPictureArray*& fRecord) {
  fRecord = nullptr;
  if (mRecordCursor + 1 >= CountRecords()) return 0;
  fRecord = RecordAt(++mRecordCursor);
  return 1;
}

// The next record that has a row in the picture list.
int16 CPicScanner::NextActiveRecord(CPictureArray*& fRecord) {
  while (NextPictureArray(fRecord))
    if (fRecord) return 1;
  return 0;
}

// ---- frame scan ----

ZFKErr CPicScanner::StartIterator() {
  if (!mPrefSet) return errPointerNULL;
  mMetFrames.clear();
  delete mpBoxScanner;
  mpBoxScanner = new (std::nothrow) COS_BoxIterator();
  if (ZFK_CheckNewObject(mpBoxScanner, __FILE__, __LINE__)) return errNewFailed;
  mpBoxScanner->Start(mPrefSet->mAllOpenDocu, mPrefSet->mUseMasterPages, kBoxIterPictureFrames, kAllPages,
                      mPrefSet->mOnlyVisibleLayer, mPrefSet->mUseProtectedLayer);
  return errNoErr;
}

ZFKErr CPicScanner::StartBoxScan() {
  if (!mPrefSet) return errPointerNULL;
  bool wildcard = mPrefSet->mWildcardSearchChk != 0;
  mCaseSensitive = (wildcard && mPrefSet->mWildcardEdit.GetLength() > 0) || (!wildcard && mPrefSet->mCaseSensitive);
  delete mAllBoxes;
  delete mStaging;
  mAllBoxes = NewMap();
  mStaging = NewMap();
  mStagingCount = 0;
  mActiveRecords = 0;
  RewindRecords();
  if (!mAllBoxes || !mStaging) return errNewFailed;
  return StartIterator();
}

// The frame's state and picture path under the scan's embedding rule; failures are logged.
ZFKErr CPicScanner::ReadFrame(int32 fFrame, CWString& fPath, int32& fStatus) {
  fStatus = kPicNone;
  int16 embeddedAllowed = mPrefSet->mIDEmbeddedRow == CPrefSettings::kEmbedNone ? 1 : mPrefSet->mUseEmbeddedPicts;
  ZFKErr err = CPixtrovarMain::GetBoxPicturePath(fFrame, fPath, embeddedAllowed, &fStatus);
  if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "GetBoxPicturePath", err);
  return err;
}

// Whether the walk has handed out the frame before: a frame anchored in a story threaded over
// several text frames comes once with each of them, and is one frame all the same.
bool CPicScanner::MetBefore(int32 fFrame) {
  uint64 key = (uint64)(uint32)mpBoxScanner->GetDocument() << 32 | (uint32)fFrame;
  return !mMetFrames.insert(key).second;
}

// An embedded picture counts as existing when its source file exists.
bool CPicScanner::FileExists(CWString& fPath, int32 fStatus) {
  if (fStatus == kPicEmbedded) return ZFK_FileExistsTimeout(fPath, kExistsTimeoutMs, nullptr) == 1;
  return fStatus == kPicLinked;
}

int16 CPicScanner::NextBox(CPictureArray*& fRecord) {
  fRecord = nullptr;
  if (!mpBoxScanner || !mPrefSet) return 0;
  if (!mpBoxScanner->Next()) {
    MergeStaging();
    return 0;
  }
  int32 frame = mpBoxScanner->GetItem(), status = kPicNone;
  CWString path, name;
  if (MetBefore(frame) || ReadFrame(frame, path, status)) return 1;
  CPixtrovarMain::MakeBoxLookupName(*mPrefSet, path, name);
  // One record per name, made from the first frame with it; the later frames the swap relinks
  // with it are counted, as its row stands for them too.
  if (CPictureArray* known = FindRecord(name)) {
    if (!mPrefSet->mIgnoreLinkedPictures || !FileExists(path, status)) ++known->mFrames;
    return 1;
  }
  bool exists = FileExists(path, status);
  if (mPrefSet->mIgnoreLinkedPictures && exists) return 1;
  CPictureArray* record = new (std::nothrow) CPictureArray(frame, mpBoxScanner->GetDocument(), mpBoxScanner->IsOnMasterPage(),
                                                           mPrefSet->mShowPicturePreview, mPrefSet->mShowPictureInformation);
  // Out of memory ends the scan: a record without its path could be relinked wrongly.
  if (!record || !record->Set(CPictureArray::kPicPath, path.Get()) || !record->Set(CPictureArray::kLookupName, name.Get())) {
    delete record;
    return 0;
  }
  record->mFileExist = exists ? 1 : 0;
  if (StageRecord(record)) return 0;
  fRecord = record;
  return 1;
}

ZFKErr CPicScanner::BeginCollectInfo() {
  if (!mAllBoxes) return errPointerNULL;
  LogText("Begin Collect BoxPic Info", nullptr);
  mLastCurrentDocument = -1;
  RewindRecords();
  return errNoErr;
}

// A record whose document cannot be made current, or whose information cannot be read, is
// handed out as none and marked, so that nothing later works on a record the user never saw.
int16 CPicScanner::LoadNextBoxInfo(CPictureArray*& fRecord) {
  if (!NextPictureArray(fRecord)) return 0;
  if (!fRecord || (!mPrefSet->mShowPicturePreview && !mPrefSet->mShowPictureInformation)) return 1;
  ZFKErr err = errNoErr;
  if (fRecord->mDocuId != mLastCurrentDocument) {
    IOS_Document* docs = (IOS_Document*)ZFK_NewObject(kHostObjDocument, 0);
    err = docs ? docs->SetCurrentDoc(fRecord->mDocuId) : (ZFKErr)errPointerNULL;
    if (docs) docs->Release();
    if (!err) mLastCurrentDocument = fRecord->mDocuId;
  }
  if (!err) err = fRecord->LoadPictureInformation();
  // The frame is still lost or outdated: it keeps its row and is searched for and relinked by
  // its name, only without what the host could not tell.
  fRecord->mInfoError = err;
  if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "LoadNextBoxInfo", err);
  return 1;
}

int32 CPicScanner::CountPages() {
  if (!mPrefSet || !mPrefSet->mAllOpenDocu) return OS_GetPageCount();
  IOS_Document* docs = (IOS_Document*)ZFK_NewObject(kHostObjDocument, 0);
  if (!docs) return 0;
  int32 front = docs->GetFrontDocument(), pages = 0;
  docs->ResetDocumentIteration();
  for (int32 doc = docs->GetNextDocument(); doc != -1; doc = docs->GetNextDocument())
    if (docs->SetCurrentDoc(doc) == 0) pages += OS_GetPageCount();
  if (front != -1) docs->SetCurrentDoc(front);
  docs->Release();
  return pages;
}

// ---- disk search ----

ZFKErr CPicScanner::StartDiskSearch() {
  if (!mPrefSet || !mAllBoxes) return errPointerNULL;
  CPictureArray* record = nullptr;
  RewindRecords();
  while (NextPictureArray(record))
    if (record) record->ClearCandidates();
  RewindRecords();
  mFolderState = kNextFolder;
  mPrefSet->RewindPaths();
  mRecordsWithCandidates = 0;
  mFailedFolders = 0;
  mSearchCut = 0;
  mSearchedFolders = 0;
  mSearchedFiles = 0;
  mPrefSet->LogSet(-1);
  LogText("HD Search Start", nullptr);
  return errNoErr;
}

// Takes the next valid folder and starts its walk: 1 when a walk runs, 0 when no folder is left.
// A folder that cannot be walked is logged, marked invalid and counted; the search goes on.
int16 CPicScanner::StartNextFolder() {
  CWString folder;
  int32 valid = 0;
  while (mPrefSet->NextPath(folder, valid)) {
    if (ZFK_IsLogOn())
      ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, kLogWhere, "Folder [%s] valid [%ld]", folder.GetUTF8(), (long)valid);
    if (!valid) continue;
    if (!mFolderScan) mFolderScan = (IWIN_FileSystemItem*)ZFK_NewObject(kObjFileSystemItem, 0);
    ZFKErr err = mFolderScan ? mFolderScan->SetPath(&folder.mString, 0, 0) : (ZFKErr)errFactoryNoObject;
    if (!err) err = mFolderScan->StartScan(kWalkFlags);
    if (!err) {
      mCurrentFolder.Assign(folder);
      ++mSearchedFolders;
      return 1;
    }
    ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "Folder cannot be walked", err);
    mPrefSet->CurrentPathEntry()->SetInt32(CPrefSettings::_kPathValid, 0);
    ++mFailedFolders;
  }
  return 0;
}

int16 CPicScanner::NextDiskMatch(CPictureArray*& fRecord, CPictureCandidate*& fCandidate) {
  fRecord = nullptr;
  fCandidate = nullptr;
  if (!mPrefSet || !mAllBoxes) return 0;
  for (;;) {
    ZFKErr err = errNoErr;
    switch (mFolderState) {
      case kNextFolder:
        if (!StartNextFolder()) {
          mFolderState = kSearchEnd;
          continue;
        }
        mFolderState = kWalkFolder;
        continue;
      case kWalkFolder:
        err = NextFolderEntry(fRecord, fCandidate);
        if (err == errEndOfList) {
          mFolderState = kNextFolder;
          continue;
        }
        break;
      case kWildcardCompare:
        err = MatchWildcard(fRecord, fCandidate);
        if (err == errEndOfList) {
          mFolderState = kWalkFolder;
          continue;
        }
        break;
      default:
        LogText("HD Search End", nullptr);
        return 0;
    }
    if (err == errNoErr) return 1;
    // Only a wildcard search without a usable character count gets here: nothing can match.
    ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "NextDiskMatch", err);
    mSearchCut = 1;
    mFolderState = kSearchEnd;
  }
}

void CPicScanner::GetCurrentFolder(CWString& fFolder) {
  if (mFolderScan && mFolderState != kSearchEnd) mFolderScan->GetFolder(&mCurrentFolder.mString);
  fFolder.Assign(mCurrentFolder);
}

ZFKErr CPicScanner::NextFolderEntry(CPictureArray*& fRecord, CPictureCandidate*& fCandidate) {
  int32 attributes = 0;
  if (!mFolderScan || !mFolderScan->NextEntry(&attributes)) return errEndOfList;
  if (attributes & kFSItemFolder) {
    CountFolderEntry(attributes);
    return errNoErr;  // the walk itself enters it, unless it is a link or cannot be opened
  }
  ++mSearchedFiles;
  mFolderScan->GetName(&mEntryName.mString);
  mEntryPath.Assign(L"");
  if (!mPrefSet->mWildcardSearchChk) return MatchByName(fRecord, fCandidate);
  if (mPrefSet->mWildcardMatchCnt <= 0) return errBadArgument;
  RewindRecords();
  ZFKErr err = MatchWildcard(fRecord, fCandidate);
  if (err == errEndOfList) return errNoErr;  // the file is passed over
  mFolderState = kWildcardCompare;
  return err;
}

// A folder below a set folder: searched, passed over as a link (what it shows is searched where
// the walk meets it under its own path), or counted as not searched; each is named in the log.
void CPicScanner::CountFolderEntry(int32 fAttributes) {
  bool link = (fAttributes & kFSItemLink) != 0;
  bool failed = !link && (fAttributes & kFSItemNotWalked) != 0;
  if (!link) ++(failed ? mFailedFolders : mSearchedFolders);
  if (!ZFK_IsLogOn()) return;
  CWString sub;
  mFolderScan->GetPath(&sub.mString);
  if (failed) ZFK_Log(kLogError, kLogSrcUser1, __FILE__, __LINE__, kLogWhere, "Folder cannot be walked [%s]", sub.GetUTF8());
  else LogText(link ? "Link passed over:" : "Subfolder:", sub.GetUTF8());
}

// Runs once per file of the walk: the key is made in a reused buffer, without copies of the name.
ZFKErr CPicScanner::MatchByName(CPictureArray*& fRecord, CPictureCandidate*& fCandidate) {
  const uchar16* units = mEntryName.Get();
  int32 cut = CPixtrovarMain::SuffixStart(*mPrefSet, units, mEntryName.GetLength());
  mEntryKey.resize((size_t)cut * 3 + 1);  // the most UTF-8 bytes a unit can need
  int bytes = cut > 0 ? WideCharToMultiByte(CP_UTF8, 0, (const wchar_t*)units, cut, &mEntryKey[0], (int)mEntryKey.size(),
                                            nullptr, nullptr)
                      : 0;
  mEntryKey.resize((size_t)bytes);
  CPictureArray* record = nullptr;
  if (bytes <= kNamedListMaxName) {
    record = FindRecord(mEntryKey.c_str());
  } else {
    CWString name;
    name.Assign(units, cut);
    record = FindRecord(name);
  }
  if (!record) return errNoErr;
  fRecord = record;
  return AddFoundFile(record, fCandidate);
}

// The file matches a record when it begins with the record name's first N characters and the
// rest of it matches the mask from its first character.
ZFKErr CPicScanner::MatchWildcard(CPictureArray*& fRecord, CPictureCandidate*& fCandidate) {
  int32 n = mPrefSet->mWildcardMatchCnt;
  CPictureArray* record = nullptr;
  if (mEntryName.GetLength() < n || !NextPictureArray(record)) return errEndOfList;
  const uchar16* recordName = record ? record->Text(CPictureArray::kLookupName) : nullptr;
  if (!recordName || static_cast<int32>(std::char_traits<uchar16>::length(recordName)) < n) return errNoErr;
  const uchar16* name = mEntryName.Get();
  if (ZFK_WStrCompareN(name, recordName, n, 0) != 0) return errNoErr;
  if (ZFK_WildcardMatchW(mPrefSet->mWildcardEdit.Get() ? mPrefSet->mWildcardEdit.Get() : L"", name + n) < 0)
    return errNoErr;
  fRecord = record;
  return AddFoundFile(record, fCandidate);
}

ZFKErr CPicScanner::AddFoundFile(CPictureArray* fRecord, CPictureCandidate*& fCandidate) {
  if (mEntryPath.GetLength() == 0) mFolderScan->GetPath(&mEntryPath.mString);
  if (fRecord->HasCandidate(mEntryPath.Get())) {
    fCandidate = nullptr;
    return errNoErr;
  }
  if (ZFK_IsLogOn() && !mPrefSet->mWildcardSearchChk) {
    LogText("Found HD Pic: ", mEntryPath.GetUTF8());
    LogText("For: ", CWString(fRecord->Text(CPictureArray::kPicPath)).GetUTF8());
  }
  // Its size and date come from the walk, which has read them with the name; its picture
  // information is read when it is listed.
  fCandidate = fRecord->AddCandidate(mEntryPath.Get(), nullptr);
  if (!fCandidate) return errPointerNULL;
  if (!CPictureArray::SetFileFacts(fCandidate, *mFolderScan)) {  // a candidate without its date is chosen wrongly
    fRecord->RemoveCandidate(fCandidate);
    fCandidate = nullptr;
    return errMemory;
  }
  if (fRecord->CandidateCount() == 1) ++mRecordsWithCandidates;
  if (!mPrefSet->mSearchAll && !mPrefSet->mUseLastModified && mRecordsWithCandidates >= mActiveRecords)
    mFolderState = kSearchEnd;
  return errNoErr;
}

// ---- candidate choice ----

int16 CPicScanner::SelectNextCandidate(CPictureArray*& fRecord) {
  if (!mPrefSet || !NextActiveRecord(fRecord)) return 0;
  fRecord->SelectCandidate(*mPrefSet);
  return 1;
}

// ---- swap ----

ZFKErr CPicScanner::StartSwap() {
  mRelinked = 0;
  mRelinkFailed = 0;
  for (int32 i = 0, count = CountRecords(); i < count; ++i)
    if (CPictureArray* record = RecordAt(i)) record->mRelinkFailed = 0;
  ZFKErr err = StartIterator();
  LogText("Start Picture Swap", nullptr);
  return err;
}

// Frames whose link is intact stay as they are when linked pictures are ignored, as they got no
// record; a frame that cannot be shown is passed over rather than ending the swap.
int16 CPicScanner::NextSwapBox(CPictureArray*& fRecord, CPictureCandidate*& fCandidate, int16 fShow) {
  fRecord = nullptr;
  fCandidate = nullptr;
  if (!mpBoxScanner || !mPrefSet) return 0;
  while (mpBoxScanner->Next()) {
    int32 frame = mpBoxScanner->GetItem(), status = kPicNone;
    CWString path, name;
    if (MetBefore(frame) || ReadFrame(frame, path, status)) continue;
    CPixtrovarMain::MakeBoxLookupName(*mPrefSet, path, name);
    CPictureArray* record = FindRecord(name);
    if (!record || !record->mCurUsedPic) continue;
    if (mPrefSet->mIgnoreLinkedPictures && FileExists(path, status)) continue;
    if (fShow) {
      IOS_LayoutHelpers* layout = (IOS_LayoutHelpers*)ZFK_NewObject(kHostObjLayoutHelpers, 0);
      int16 shown = layout ? layout->SelectItem(frame) : -1;
      if (layout) layout->Release();
      if (shown != 0) {
        ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "SelectItem", shown);
        ++mRelinkFailed;
        continue;
      }
    }
    fRecord = record;
    fCandidate = record->mCurUsedPic;
    return 1;
  }
  return 0;
}

ZFKErr CPicScanner::SwapPicture(CPictureArray* fRecord, CPictureCandidate* fCandidate) {
  if (!mpBoxScanner || !fRecord || !fCandidate || !mPrefSet) return errPointerNULL;
  CWString path(fCandidate->Text(CPictureCandidate::kPath));
  if (path.GetLength() == 0) {
    ++mRelinkFailed;
    return -1;
  }
  int32 frame = mpBoxScanner->GetItem();
  IOS_Application* host = ZFK_GetHostApplication();
  bool bySet = host && host->GetHostKind() == kHostKindLayoutApp && mPrefSet->mIDEmbeddedRow != CPrefSettings::kEmbedKeep;
  // Only for the log: a record's narrow view of its path would stay with it.
  if (ZFK_IsLogOn()) {
    LogText("Replace:", CWString(fRecord->Text(CPictureArray::kPicPath)).GetUTF8());
    LogText("With:", path.GetUTF8());
  }
  // The set decides the embedding, or the frame keeps its own, which the relink reads itself.
  int16 embed = mPrefSet->mIDEmbeddedRow == CPrefSettings::kEmbedAll ? 1 : 0;
  ZFKErr err = bySet ? OS_PlacePictureInBox(frame, path.Get(), fRecord->mMasterFlag, embed)
                     : OS_RelinkPictureBox(frame, path.Get(), fRecord->mMasterFlag);
  ZFK_LogInt32(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "OS_PlacePictureInBox", err);
  if (err) ++mRelinkFailed;
  else ++mRelinked;
  return err;
}
