/*
 * Holds the plug-in's workspace lists in memory and saves or loads each through one ReadWrite. The
 * stream's direction decides whether an Xfer call stores or fills its variable, so the order of
 * those calls is the saved layout and must stay the same for both. Add and Set also mark the
 * workspace changed.
 */
#include "WorkspaceLists.h"

#include "CIndesignMain.h"
#include "PluginIDs.h"

namespace {

// Marks the list's workspace changed inside a transaction of its database.
void MarkChanged(IBoss* fBoss) {
  IDataBase* db = fBoss->GetDataBase();
  // A boss without a database is still marked, just without a transaction around it.
  if (db) db->BeginTransaction();
  fBoss->PreDirty(kInvalidImpl, 1);
  if (db) db->EndTransaction();
}

}  // namespace

void QuorvellActionSaveList::Add(int32 fComponentClass, int32 fAction) {
  mPairs.push_back({fComponentClass, fAction});
  MarkChanged(fBoss);
}

// A linear search in insertion order, so an earlier pair hides later ones with the same action.
int32 QuorvellActionSaveList::Find(int32 fAction) {
  for (const auto& pair : mPairs)
    if (pair.second == fAction) return pair.first;
  return 0;
}

void QuorvellActionSaveList::ReadWrite(IPMStream* fStream, ImplementationID) {
  int16 version = 2;
  fStream->XferInt16(version);
  // Version 1 data is not read past its version number, and the list stays as it was.
  if (fStream->IsReading() && version == 1) return;
  int32 count = static_cast<int32>(mPairs.size());
  fStream->XferInt32(count);
  if (fStream->IsReading()) {
    mPairs.clear();
    for (int32 i = 0; i < count && fStream->Good(); ++i) {
      int32 cls = 0, action = 0;
      fStream->XferInt32(cls);
      fStream->XferInt32(action);
      // A pair cut short by a failing stream is dropped, and the loop test then ends the reading
      // even if count promised more.
      if (fStream->Good()) mPairs.push_back({cls, action});
    }
    return;
  }
  for (auto& pair : mPairs) {
    fStream->XferInt32(pair.first);
    fStream->XferInt32(pair.second);
  }
}

void QuorvellPanelUIDList::Set(int32 fIndex, int32 fResID, int32 fFlags) {
  bool found = false;
  // An entry with this index is overwritten in place, so Set keeps one entry per index.
  for (Entry& e : mEntries)
    if (e.mIndex == fIndex) {
      e = {fIndex, fResID, fFlags};
      found = true;
    }
  if (!found) mEntries.push_back({fIndex, fResID, fFlags});
  MarkChanged(fBoss);
}

int16 QuorvellPanelUIDList::Get(int32 fIndex, int32* fResID, int32* fFlags) {
  for (const Entry& e : mEntries)
    if (e.mIndex == fIndex) {
      // Either output may be null, which FirstFreeIndex uses to ask only whether an index is
      // taken. Outputs stay untouched when 0 is returned.
      if (fResID) *fResID = e.mResID;
      if (fFlags) *fFlags = e.mFlags;
      return 1;
    }
  return 0;
}

int32 QuorvellPanelUIDList::FindIndex(int32 fResID) {
  for (const Entry& e : mEntries)
    if (e.mResID == fResID) return e.mIndex;
  return -1;
}

int32 QuorvellPanelUIDList::FirstFreeIndex() {
  // With indexes 0 and 2 taken, this gives 1; with all below kPanelCount taken, -1.
  for (int32 index = 0; index < kPanelCount; ++index)
    if (!Get(index, nullptr, nullptr)) return index;
  return -1;
}

void QuorvellPanelUIDList::ReadWrite(IPMStream* fStream, ImplementationID) {
  int16 version = 1;
  fStream->XferInt16(version);
  int32 count = static_cast<int32>(mEntries.size());
  fStream->XferInt32(count);
  if (fStream->IsReading()) {
    mEntries.clear();
    for (int32 i = 0; i < count && fStream->Good(); ++i) {
      Entry e{0, 0, 0};
      fStream->XferInt32(e.mIndex);
      fStream->XferInt32(e.mResID);
      fStream->XferInt32(e.mFlags);
      // As in the action list, only complete entries are kept.
      if (fStream->Good()) mEntries.push_back(e);
    }
    return;
  }
  for (Entry& e : mEntries) {
    fStream->XferInt32(e.mIndex);
    fStream->XferInt32(e.mResID);
    fStream->XferInt32(e.mFlags);
  }
}

// Indexes 0 and 1 give the same host object; 2 and above give null.
IOS_Application* QuorvellPluginCommunicate::GetMain(int32 fIndex) { return fIndex <= 1 ? CIndesignMain::Instance() : nullptr; }
