/*
 * Moves the tool's switches, wildcard text and search folders between members and a stored tree of
 * keyed arrays, with one table driving defaults, reading, writing and logging of the switches. Set
 * 0 lies directly in the tool node; named sets are arrays below it, addressed by position from 1.
 * Load must run first, since it attaches the tree; selecting a set then overwrites the members,
 * and SaveToSet writes them back. The folder list has one cursor, shared by callers, WriteFolders
 * and LogSet, so a walk starts with RewindPaths.
 */
#include "UPrefSettings.h"

#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UZFKLog.h"
#include "UZFKObject.h"

// One stored switch: its member (16- or 32-bit), its key in set 0 and in a named set, the value
// of a fresh set, and its name and group in the structured log.
struct CPrefSettings::Key {
  // Exactly one of the two member pointers is set in a row; the loops test m16 and otherwise use
  // m32.
  int16 CPrefSettings::*m16;
  int32 CPrefSettings::*m32;
  int32 mKeySetZero;
  int32 mKeyNamed;
  int32 mDefault;
  // Null only in the closing row of the table, where the loops stop.
  const char* mLogName;
  // LogSet compares this by address, so a row must name one of the shared group constants, not an
  // equal literal.
  const char* mGroup;
};

namespace {
const char* const kSearchCfg = "Search Cfg";
const char* const kDocCfg = "Doc Cfg";
const char* const kAutoCfg = "Automatisation Cfg";
const char* const kMiscCfg = "Misc Cfg";
// The wildcard text is no number and so has no row in kKeys; its keys fill the gaps the table
// leaves at 25 and 34, which no new row may take.
const int32 kMaskSetZero = 25, kMaskNamed = 34;
const char* const kLogWhere = "CPrefSettings";
}  // namespace

#define PREF16(member) &CPrefSettings::member, nullptr
#define PREF32(member) nullptr, &CPrefSettings::member
// The two key columns overlap: 18 is mDPI in set 0 but mAllOpenDocu in a named set, so each access
// must pick the column by the kind of set. Renumbering a row would lose the values stored under
// its old key.
const CPrefSettings::Key CPrefSettings::kKeys[] = {
    {PREF16(mUseLastModified), 1, 14, 1, "_kUseLastModified", kSearchCfg},
    {PREF16(mIgnoreSuffix), 2, 15, 1, "_kIgnoreSuffix", kSearchCfg},
    {PREF16(mCaseSensitive), 3, 16, 1, "_kCaseSensitive", kSearchCfg},
    {PREF16(mSearchAll), 4, 17, 1, "_kSearchAll", kSearchCfg},
    {PREF16(mAllOpenDocu), 5, 18, 0, "_kAllOpenDocu", kDocCfg},
    {PREF16(mUseEmbeddedPicts), 6, 19, 0, "_kUseEmbeddedPicts", kDocCfg},
    {PREF16(mUseMasterPages), 7, 20, 0, "_kUseMasterPages", kDocCfg},
    {PREF16(mOnlyVisibleLayer), 9, 21, 1, "_kOnlyVisibleLayer", kDocCfg},
    {PREF16(mUseProtectedLayer), 10, 22, 0, "_kUseProtectedLayer", kDocCfg},
    {PREF16(mShowPicturePreview), 14, 23, 1, "_kShowPicturePreview", kMiscCfg},
    {PREF16(mAutoAssign), 15, 24, 0, "_kAutoAssign", kAutoCfg},
    {PREF32(mAutoAssignRowData), 16, 25, 0, "_kAutoAssignRow", kAutoCfg},
    {PREF32(mDPICompareOperatorRowData), 17, 26, 0, "_kDPICompareOperatorRow", kAutoCfg},
    {PREF32(mDPI), 18, 27, 0, "_kDPI", kAutoCfg},
    {PREF32(mModelRowData), 19, 28, 0, "_kModelRow", kAutoCfg},
    {PREF16(mAskAssign), 20, 29, 0, "_kAskAssign", kAutoCfg},
    {PREF16(mAutoSearchAndAssign), 21, 30, 0, "_kAutoSearchAndAssign", kAutoCfg},
    {PREF16(mAutoClose), 22, 31, 0, "_kAutoClose", kAutoCfg},
    {PREF32(mIDEmbeddedRow), 23, 32, 0, "_kIDEmbeddedRow", kMiscCfg},
    {PREF32(mFirstDotIsSuffixBegin), 24, 33, 0, "_kFirstDotIsSuffixBegin", kSearchCfg},
    {PREF32(mWildcardMatchCnt), 26, 35, 0, "_kWildcardMatchCnt", kSearchCfg},
    {PREF32(mWildcardSearchChk), 27, 36, 0, "_kWildcardCheck", kSearchCfg},
    {PREF16(mShowPictureInformation), 28, 37, 1, "_kShowPictureInformation", kMiscCfg},
    {PREF16(mIgnoreLinkedPictures), 29, 38, 0, "_kIgnoreLinkedPictures", kDocCfg},
    {nullptr, nullptr, 0, 0, 0, nullptr, nullptr}};
#undef PREF16
#undef PREF32

CPrefSettings::CPrefSettings()
    : mCurSet(0), mPrefArray(nullptr), mNamePosition(0), mModified(0), mPathItem(nullptr), mPathsRewound(1) {
  SetDefaults();
}

// Leaves the folders alone; ResetToDefaults clears them as well. Neither touches the stored tree.
void CPrefSettings::SetDefaults() {
  for (const Key* key = kKeys; key->mLogName; ++key) {
    if (key->m16) this->*(key->m16) = (int16)key->mDefault;
    else this->*(key->m32) = key->mDefault;
  }
  mWildcardEdit.Assign(L"");
}

void CPrefSettings::ResetToDefaults() {
  SetDefaults();
  ClearPaths();
}

void CPrefSettings::Load(CB_LLArray* fToolSettings) {
  // Without tool settings the node stays null: set 0 then reads as the defaults, and saving fails.
  mPrefArray = fToolSettings ? fToolSettings->GetOrAddCB_LLArray(kToolNode) : nullptr;
  mSetZeroName.Assign(CString(CPixtrovarMain::kStrings, kMsgSetZeroName).Get());
  mCurSet = mPrefArray ? mPrefArray->GetValue<int32>(kCurSetKey, 0) : 0;
  // The result can be dropped, because ReadSet has already put the set really chosen into mCurSet
  // and the tree.
  SelectSetOrManual(mCurSet);  // a stale index: the set is gone
}

// Finds a named set by its position among the entries of the right ID and type, so other items do
// not shift the count. Deleting set 1 of three makes the former set 2 answer to 1.
CB_LLArray* CPrefSettings::NamedSet(int32 fSet) {
  CB_LLArray* all = mPrefArray && fSet > 0 ? mPrefArray->GetCB_LLArray(kAllSets) : nullptr;
  if (!all) return nullptr;
  int32 n = 0;
  for (CB_LLItem* it = all->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    if (item->GetID() == kNamedSet && item->GetType() == kLLType_Array && ++n == fSet)
      return static_cast<CB_LLArray*>(item->GetValue()->GetData());
  }
  return nullptr;
}

ZFKErr CPrefSettings::SelectSet(int32 fSet) {
  CB_LLArray* from = fSet == 0 ? mPrefArray : NamedSet(fSet);
  if (!from) {
    ZFK_CheckNullPtr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "SelectSet: no such set", from);
    // A missing named set leaves the members as they were; a missing set 0 goes on and is read as
    // defaults.
    if (fSet != 0) return errFailed;
  }
  ReadSet(from, fSet);
  return errNoErr;
}

// Answers the set really selected: fSet when it exists, otherwise 0.
int32 CPrefSettings::SelectSetOrManual(int32 fSet) {
  if (fSet != 0 && SelectSet(fSet) == errNoErr) return fSet;
  ReadSet(mPrefArray, 0);
  return 0;
}

void CPrefSettings::ReadSet(CB_LLArray* from, int32 fSet) {
  // SetNameOf needs an array; SelectSet has already turned away a named set without one. Set 0 has
  // no stored name.
  mSetName = fSet > 0 ? SetNameOf(from) : CWString();
  ReadValues(from, fSet == 0);
  ReadFolders(from);
  mCurSet = fSet;
  mModified = 0;
  if (mPrefArray) mPrefArray->SetInt32(kCurSetKey, fSet);
}

// A missing set 0 (no node at all) reads as the defaults.
void CPrefSettings::ReadValues(CB_LLArray* fFrom, bool fSetZero) {
  for (const Key* key = kKeys; key->mLogName; ++key) {
    // A key absent from a named set reads as 0, not as the table's default: mUseLastModified
    // missing gives 1 in set 0 but 0 in a named set.
    int32 fallback = fSetZero ? key->mDefault : 0;
    int32 value = fFrom ? fFrom->GetValue<int32>(fSetZero ? key->mKeySetZero : key->mKeyNamed, fallback) : fallback;
    if (key->m16) this->*(key->m16) = (int16)value;
    else this->*(key->m32) = value;
  }
  CWString* mask = fFrom ? fFrom->GetAsCWString(fSetZero ? kMaskSetZero : kMaskNamed) : nullptr;
  if (mask) mWildcardEdit.Assign(*mask);
}

void CPrefSettings::WriteValues(CB_LLArray* fTo, bool fSetZero) {
  for (const Key* key = kKeys; key->mLogName; ++key) {
    int32 value = key->m16 ? this->*(key->m16) : this->*(key->m32);
    fTo->SetInt32(fSetZero ? key->mKeySetZero : key->mKeyNamed, value);
  }
  fTo->SetCWString(fSetZero ? kMaskSetZero : kMaskNamed, mWildcardEdit);
}

void CPrefSettings::ReadFolders(CB_LLArray* fFrom) {
  ClearPaths();
  if (!fFrom) return;
  // Folder entries lie in the same array as the set's switches, so both ID and type are tested
  // before the cast.
  for (CB_LLItem* it = fFrom->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    if (item->GetID() != kFolderEntry || item->GetType() != kLLType_Array) continue;
    CB_LLArray* entry = static_cast<CB_LLArray*>(item->GetValue()->GetData());
    // Older readers stored only the narrow path (system code page).
    CWString path;
    if (CWString* wide = entry->GetAsCWString(_kPathWString)) path.Assign(*wide);
    else path = CWString(entry->GetCStringText(kPathNarrow));
    AddPath(path.Get(), entry->GetValue<int32>(_kPathValid, 0));
  }
}

// Every folder entry is written whole (keys 13, 50, 51), also when it was read from key 13 only.
void CPrefSettings::WriteFolders(CB_LLArray* fTo) {
  // The old entries go first; otherwise each save would append the whole list again.
  fTo->DeleteItems(kFolderEntry);
  RewindPaths();
  CWString path;
  int32 valid = 0;
  while (NextPath(path, valid)) AddFolderEntry(fTo, path.Get(), valid);
  // The walk used the shared cursor, so it is left at the start and not at the end, where NextPath
  // would answer 0.
  RewindPaths();
}

ZFKErr CPrefSettings::SaveToSet(int32 fSet) {
  CB_LLArray* to = fSet == 0 ? mPrefArray : NamedSet(fSet);
  if (ZFK_CheckNullPtr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "SaveToSet: no such set", to))
    return errFailed;
  // Set 0 carries the index of the selected set instead of a name.
  if (fSet == 0) to->SetInt32(kCurSetKey, mCurSet);
  else WriteSetName(to, mSetName);
  WriteValues(to, fSet == 0);
  WriteFolders(to);
  mModified = 0;
  return errNoErr;
}

CWString CPrefSettings::SetNameOf(CB_LLArray* fSet) {
  if (CWString* wide = fSet->GetAsCWString(kSetNameWString)) return *wide;
  return CWString(fSet->GetCStringText(kSetName));
}

// Both forms are written together because SetNameOf prefers the wide one: a stale wide name would
// hide a new narrow one.
void CPrefSettings::WriteSetName(CB_LLArray* fTo, CWString& fName) {
  fTo->SetCStringText(kSetName, fName.GetAnsi());
  fTo->SetCWString(kSetNameWString, fName);
}

// Stores the current switches under a new name and answers the new set's index, or -1 on failure.
// With two named sets before, CountSets gives 4 afterwards and the answer is 3, which relies on
// the new entry being the last. The folders are not written here, and the set is not selected.
int32 CPrefSettings::AddSet(const uchar16* fName) {
  CB_LLArray* all = mPrefArray ? mPrefArray->GetOrAddCB_LLArray(kAllSets) : nullptr;
  CB_LLArray* set = all ? all->AddCB_LLArray(kNamedSet, 0) : nullptr;
  if (!set) return -1;
  CWString name(fName ? fName : L"");
  WriteSetName(set, name);
  WriteValues(set, false);
  return CountSets() - 1;
}

void CPrefSettings::DeleteSet(int32 fSet) {
  CB_LLArray* set = fSet > 0 ? NamedSet(fSet) : nullptr;
  // NamedSet found the set, so the node and its list of sets both exist here. The sets behind it
  // move down by one, so indexes held elsewhere must be looked up again.
  if (set) mPrefArray->GetCB_LLArray(kAllSets)->DeleteCB_LLArray(set);
}

// Counts set 0 too, so the answer is at least 1 and valid indexes run from 0 to one less.
int32 CPrefSettings::CountSets() {
  int32 n = 1;
  while (NamedSet(n)) ++n;
  return n;
}

void CPrefSettings::BeginSetNames() { mNamePosition = 0; }

// The position is also the set's index, 0 being the manual set with the name Load fetched. At the
// end fName stays unchanged, and further calls answer 0 until BeginSetNames.
int16 CPrefSettings::NextSetName(CWString& fName) {
  if (mNamePosition == 0) {
    fName = CWString(mSetZeroName);
  } else {
    CB_LLArray* set = NamedSet(mNamePosition);
    if (!set) return 0;
    fName = SetNameOf(set);
  }
  ++mNamePosition;
  return 1;
}

// Set 0 is not logged. The switches come from the stored set, so changes not yet saved do not
// appear.
void CPrefSettings::LogSet(int32 fSet) {
  if (fSet == -1) fSet = mCurSet;
  if (fSet == 0 || !ZFK_IsLogOn()) return;
  CB_LLArray* set = NamedSet(fSet);
  if (!set) return;
  CWString name = SetNameOf(set);
  ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, kLogWhere, "Set [%s] mCurSet [%ld]", name.GetUTF8(), (long)fSet);
  RewindPaths();
  CWString path;
  int32 valid = 0;
  while (NextPath(path, valid))
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, kLogWhere, "Folder [%s] valid [%ld]", path.GetUTF8(),
            (long)valid);
  RewindPaths();  // the disk search logs the set after it rewound the folders, and walks them next
  for (const char* group : {kSearchCfg, kDocCfg, kAutoCfg, kMiscCfg}) {
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, kLogWhere, "%s", group);
    for (const Key* key = kKeys; key->mLogName; ++key)
      if (key->mGroup == group)
        ZFK_LogInt32(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, key->mLogName, set->GetValue<int32>(key->mKeyNamed, 0));
  }
}

namespace {
// Casts without a check of ID or type, so it suits only the folder list, which AddFolderEntry
// fills with arrays.
CB_LLArray* EntryOf(CB_LLItem* fItem) {
  return fItem ? static_cast<CB_LLArray*>(static_cast<CB_LLArrayItem*>(fItem)->GetValue()->GetData()) : nullptr;
}
}  // namespace

void CPrefSettings::RewindPaths() {
  mPathItem = nullptr;
  // The flag is needed because a null mPathItem alone also means that the walk has ended.
  mPathsRewound = 1;
}

CB_LLArray* CPrefSettings::CurrentPathEntry() { return EntryOf(mPathItem); }

int16 CPrefSettings::NextPath(CWString& fPath, int32& fValid) {
  // With two folders, the calls after a rewind answer 1, 1 and 0, and then 0 until the next
  // rewind; at the end fPath and fValid are left unchanged.
  mPathItem = mPathsRewound ? mSearchFolders.GetFirst() : (mPathItem ? mPathItem->GetNext() : nullptr);
  mPathsRewound = 0;
  CB_LLArray* entry = EntryOf(mPathItem);
  if (!entry) return 0;
  fPath.Assign(entry->GetCWStringText(_kPathWString));
  fValid = entry->GetValue<int32>(_kPathValid, 0);
  return 1;
}

void CPrefSettings::ClearPaths() {
  mSearchFolders.DeleteItems(kFolderEntry);
  // The cursor may point to an entry just deleted, so it must be reset here.
  RewindPaths();
}

void CPrefSettings::AddFolderEntry(CB_LLArray* fTo, const uchar16* fPath, int32 fValid) {
  CB_LLArray* entry = fTo->AddCB_LLArray(kFolderEntry, 0);
  if (!entry) return;
  CWString path(fPath ? fPath : L"");
  entry->AddCString(kPathNarrow, path.GetAnsi());
  entry->AddCWStringItem(_kPathWString, path.Get());
  entry->AddInt32(_kPathValid, fValid);
}

void CPrefSettings::AddPath(const uchar16* fPath, int32 fValid) { AddFolderEntry(&mSearchFolders, fPath, fValid); }

// Walks with its own pointer, so counting does not disturb a NextPath walk in progress.
int32 CPrefSettings::CountPaths() {
  int32 n = 0;
  for (CB_LLItem* it = mSearchFolders.GetFirst(); it; it = it->GetNext()) ++n;
  return n;
}
