#pragma once
// CPrefSettings: the tool's current setting values and its settings sets. The values of one set
// are copied into the members by SelectSet and back into the preference tree by SaveToSet. Set 0
// ("Manual selection") lives directly in the tool's node (id 100) of the module preference tree;
// named sets are the id-10 entries of the node's sub-array 200, counted from 1. The node belongs
// to the application object's preference tree; the folder list is owned here.
#include "UB_LLArray.h"
#include "UString.h"
#include "UWString.h"

class CPrefSettings {
public:
  // Keys of a search-folder entry (sub-array id 12 of a set).
  enum { kFolderEntry = 12, kPathNarrow = 13, _kPathWString = 50, _kPathValid = 51 };
  // The tool's node in preference child -2, its named-set array and a named set. A set's name
  // is kept whole under 52 and in the system code page under 11, which older readers take (a
  // set without 52 is named by 11).
  enum { kToolNode = 100, kAllSets = 200, kNamedSet = 10, kSetName = 11, kSetNameWString = 52, kCurSetKey = 8 };
  // Values of mAutoAssignRowData, mDPICompareOperatorRowData, mModelRowData, mIDEmbeddedRow.
  enum { kAssignByModel = 0, kAssignByDPI = 1 };
  enum { kDPIEqual = 0, kDPIAtLeast = 1, kDPIAtMost = 2, kDPIAsDocument = 3 };
  enum { kModelRGB = 0, kModelCMYK = 1, kModelGray = 2, kModelAsDocument = 4 };
  enum { kEmbedKeep = 0, kEmbedAll = 1, kEmbedNone = 2 };

  CPrefSettings();
  CPrefSettings(const CPrefSettings&) = delete;
  CPrefSettings& operator=(const CPrefSettings&) = delete;

  // Finds (or makes) the tool's node below fToolSettings (preference child -2) and selects the
  // stored current set; a stale index falls back to set 0.
  void Load(CB_LLArray* fToolSettings);
  // 0 when set fSet was read into the members; errFailed (nothing changed) for a missing set.
  [[nodiscard]] ZFKErr SelectSet(int32 fSet);
  // Selects set fSet, or set 0 (which always exists) when fSet is gone; answers the set selected.
  int32 SelectSetOrManual(int32 fSet);
  // 0 when the members were written into set fSet; errFailed for a missing set.
  [[nodiscard]] ZFKErr SaveToSet(int32 fSet);
  int32 AddSet(const uchar16* fName);  // the new set's index, -1 when it could not be made
  void DeleteSet(int32 fSet);       // named sets only; later sets move down by one
  int32 CountSets();                // set 0 and the named sets
  void BeginSetNames();
  int16 NextSetName(CWString& fName);  // 1 with the next name (set 0 first), 0 after the last
  void SetDefaults();
  void ResetToDefaults();  // defaults and no folders (a new set)
  void LogSet(int32 fSet);  // -1: the current set; set 0 is not logged

  // The search-folder list.
  void RewindPaths();
  int16 NextPath(CWString& fPath, int32& fValid);  // 1 while entries remain
  CB_LLArray* CurrentPathEntry();  // the entry NextPath answered last, null when none
  void ClearPaths();
  void AddPath(const uchar16* fPath, int32 fValid);
  int32 CountPaths();

  int16 IsModified() const { return mModified; }
  void SetModified(int16 fOn) { mModified = fOn; }

  CB_LLArray mSearchFolders;
  int16 mIgnoreSuffix;
  int32 mFirstDotIsSuffixBegin;
  int16 mCaseSensitive;
  CWString mWildcardEdit;
  int32 mWildcardMatchCnt;
  int32 mWildcardSearchChk;
  int16 mUseMasterPages;
  int16 mAllOpenDocu;
  int16 mOnlyVisibleLayer;
  int16 mUseProtectedLayer;
  int16 mUseEmbeddedPicts;
  int16 mIgnoreLinkedPictures;
  int16 mUseLastModified;
  int16 mSearchAll;
  int16 mAutoAssign;
  int32 mAutoAssignRowData;
  int32 mDPICompareOperatorRowData;
  int32 mDPI;
  int32 mModelRowData;
  int16 mAutoSearchAndAssign;
  int16 mAutoClose;
  int16 mShowPicturePreview;
  int16 mAskAssign;
  int16 mShowPictureInformation;
  int32 mIDEmbeddedRow;
  int32 mCurSet;
  CWString mSetName;

private:
  struct Key;
  static const Key kKeys[];
  CB_LLArray* NamedSet(int32 fSet);
  void ReadSet(CB_LLArray* fFrom, int32 fSet);  // fFrom may be null for set 0: the defaults
  void ReadValues(CB_LLArray* fFrom, bool fSetZero);
  void WriteValues(CB_LLArray* fTo, bool fSetZero);
  void ReadFolders(CB_LLArray* fFrom);
  void WriteFolders(CB_LLArray* fTo);
  static void AddFolderEntry(CB_LLArray* fTo, const uchar16* fPath, int32 fValid);
  static CWString SetNameOf(CB_LLArray* fSet);
  static void WriteSetName(CB_LLArray* fTo, CWString& fName);

  CB_LLArray* mPrefArray;  // the tool's node; owned by the preference tree
  int32 mNamePosition;
  CString mSetZeroName;
  int16 mModified;
  CB_LLItem* mPathItem;  // the folder list's item answered last; null before the first
  int16 mPathsRewound;
};
