#pragma once
// CPicScanner: the main dialog's work on frames, folders and files, one small step per call so
// that the dialog's step machine can spread it over timer ticks: the frame scan collects one
// picture record per distinct picture name, the disk search hands out the files of the set's
// folders that match a record, the choice preselects a candidate per record, and the swap
// relinks every frame to its record's chosen candidate. The scanner owns its iterator, its walk
// and its record map (which owns the records); the settings belong to the application object.
#include <string>
#include <unordered_set>

#include "UB_NamedList.h"
#include "UString.h"
#include "UWString.h"

class COS_BoxIterator;
class CPictureArray;
class CPrefSettings;
class CPictureCandidate;
class IWIN_FileSystemItem;

class CPicScanner {
public:
  // Disk-search states.
  enum { kWalkFolder = 2, kNextFolder = 3, kWildcardCompare = 4, kSearchEnd = 5 };
  // New records are merged into the sorted map in batches of this size.
  enum { kStagingBatch = 300 };

  explicit CPicScanner(CPrefSettings* fSettings);
  ~CPicScanner();
  CPicScanner(const CPicScanner&) = delete;
  CPicScanner& operator=(const CPicScanner&) = delete;

  void SetPrefSet(CPrefSettings* fSettings);

  // Frame scan. NextBox answers 1 per frame (also for one it passes over), 0 at the end;
  // LoadNextBoxInfo answers 1 per record (its information failed: mInfoError), 0 after the last.
  [[nodiscard]] ZFKErr StartBoxScan();
  int16 NextBox(CPictureArray*& fRecord);
  [[nodiscard]] ZFKErr BeginCollectInfo();
  int16 LoadNextBoxInfo(CPictureArray*& fRecord);
  int32 CountPages();

  // Disk search: 1 while there is work left (fRecord and fCandidate set when a file was found), 0 at the end.
  [[nodiscard]] ZFKErr StartDiskSearch();
  int16 NextDiskMatch(CPictureArray*& fRecord, CPictureCandidate*& fCandidate);
  void GetCurrentFolder(CWString& fFolder);
  // Folders that could not be walked in the last search, set folders (logged and marked invalid)
  // and folders below them (logged), and whether the search ended before its folders were done
  // (a bad wildcard count).
  int32 CountFailedFolders() const { return mFailedFolders; }
  int16 IsSearchCut() const { return mSearchCut; }
  // The folders (each set folder and every folder below it that is no link) and files the last
  // search walked.
  int32 CountSearchedFolders() const { return mSearchedFolders; }
  int32 CountSearchedFiles() const { return mSearchedFiles; }

  // Candidate choice and plain iteration of the records.
  void RewindRecords();
  int16 SelectNextCandidate(CPictureArray*& fRecord);
  void SetupNextPictureArray() { RewindRecords(); }
  int16 NextPictureArray(CPictureArray*& fRecord);
  int32 CountRecords();
  void FreeRecords();  // every record and its candidates; the next frame scan makes them anew

  // Swap. NextSwapBox answers 1 with the next frame to relink, 0 at the end. SwapPicture relinks
  // the iterator's current frame; relinked and failed frames are counted from StartSwap on.
  [[nodiscard]] ZFKErr StartSwap();
  int16 NextSwapBox(CPictureArray*& fRecord, CPictureCandidate*& fCandidate, int16 fShow);
  [[nodiscard]] ZFKErr SwapPicture(CPictureArray* fRecord, CPictureCandidate* fCandidate);
  int32 CountRelinked() const { return mRelinked; }
  int32 CountRelinkFailed() const { return mRelinkFailed; }

  CPictureArray* FindRecord(CWString& fLookupName);
  CPictureArray* FindRecord(const char* fKey);  // by map key

private:
  [[nodiscard]] ZFKErr StartIterator();
  [[nodiscard]] ZFKErr ReadFrame(int32 fFrame, CWString& fPath, int32& fStatus);
  bool FileExists(CWString& fPath, int32 fStatus);
  bool MetBefore(int32 fFrame);
  [[nodiscard]] ZFKErr StageRecord(CPictureArray* fRecord);
  void MergeStaging();
  CB_NamedList* NewMap();
  void MapKey(CWString& fName, CString& fKey);
  CPictureArray* RecordAt(int32 fIndex);
  int16 NextActiveRecord(CPictureArray*& fRecord);
  int16 StartNextFolder();
  [[nodiscard]] ZFKErr NextFolderEntry(CPictureArray*& fRecord, CPictureCandidate*& fCandidate);
  void CountFolderEntry(int32 fAttributes);
  [[nodiscard]] ZFKErr MatchByName(CPictureArray*& fRecord, CPictureCandidate*& fCandidate);
  [[nodiscard]] ZFKErr MatchWildcard(CPictureArray*& fRecord, CPictureCandidate*& fCandidate);
  [[nodiscard]] ZFKErr AddFoundFile(CPictureArray* fRecord, CPictureCandidate*& fCandidate);

  COS_BoxIterator* mpBoxScanner;
  IWIN_FileSystemItem* mFolderScan;
  int32 mFolderState;
  CWString mCurrentFolder;
  int32 mLastCurrentDocument;
  CB_NamedList* mAllBoxes;
  CPrefSettings* mPrefSet;
  int32 mRecordsWithCandidates;
  int32 mActiveRecords;
  CB_NamedList* mStaging;
  int32 mStagingCount;
  int16 mCaseSensitive;
  int32 mRecordCursor;
  CWString mEntryName;  // the file the walk answered last
  CWString mEntryPath;
  std::string mEntryKey;  // its map key, reused from file to file
  int32 mFailedFolders;
  int16 mSearchCut;
  int32 mSearchedFolders = 0;
  int32 mSearchedFiles = 0;
  int32 mRelinked;
  int32 mRelinkFailed;
  std::unordered_set<uint64> mMetFrames;  // document and frame of each frame the iterator handed out
};
