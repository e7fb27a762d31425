/*
 * Holds a document's objects in a vector whose slot is the UID minus one, so UID 1 sits in slot 0
 * and a null slot is a UID without an object. Lookups go through BossAt, which turns a UID out of
 * range into null. The vector owns one reference to each object, dropped on deletion, replacement
 * or destruction. Saving and restoring run each persistent implementation over a memory stream of
 * its own.
 */
#include "core/DataBase.h"

#include <windows.h>

#include <new>

#include "core/ObjectModel.h"
#include "core/Stream.h"

namespace rt {

namespace {

// Reserves the object's memory at the next free 64 KB step above 4 GB.
void* AllocateHigh(size_t fSize) {
  static uintptr_t next = 0x100000000ULL;
  // Tries at most 4096 steps, 256 MB of addresses; after that the system picks the place. A
  // success moves the next start past the block in whole steps: 200 bytes take 0x10000.
  for (int tries = 0; tries < 4096; ++tries, next += 0x10000) {
    void* p = VirtualAlloc(reinterpret_cast<void*>(next), fSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (p) {
      next += (fSize + 0xFFFF) & ~static_cast<size_t>(0xFFFF);
      return p;
    }
  }
  return VirtualAlloc(nullptr, fSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

}  // namespace

DataBase* DataBase::Create() {
  void* memory = AllocateHigh(sizeof(DataBase));
  return memory ? new (memory) DataBase() : nullptr;
}

void DataBase::Destroy(DataBase* fDataBase) {
  if (!fDataBase) return;
  // The memory came from VirtualAlloc with placement new, so the destructor is called by hand
  // instead of through delete.
  fDataBase->~DataBase();
  // The address stays reserved: what outlives a document and names it (copied text's objects)
  // never names a later one.
  VirtualFree(fDataBase, sizeof(DataBase), MEM_DECOMMIT);
}

DataBase::~DataBase() {
  for (size_t i = mBosses.size(); i-- > 0;)
    if (mBosses[i]) mBosses[i]->Release();
}

IBoss* DataBase::BossAt(UID fUID) const {
  return fUID >= 1 && fUID <= mBosses.size() ? mBosses[fUID - 1] : nullptr;
}

ClassID DataBase::GetClass(UID fUID) const {
  IBoss* boss = BossAt(fUID);
  return boss ? boss->GetClass() : kInvalidClass;
}

IPMUnknown* DataBase::Instantiate(UID fUID, PMIID fIID) {
  IBoss* boss = BossAt(fUID);
  return boss ? boss->QueryInterface(fIID) : nullptr;
}

UID DataBase::NewUID(ClassID fClass) {
  // The number comes from the slots, deleted ones included: three slots give UID 4. A failed make
  // adds no slot, so the number stays free.
  UID uid = static_cast<UID>(mBosses.size() + 1);
  IBoss* boss = MakeBoss(fClass, this, uid);
  if (!boss) return kInvalidUID;
  mBosses.push_back(boss);
  mModified = true;
  return uid;
}

bool DataBase::MakeAt(UID fUID, ClassID fClass) {
  if (fUID == kInvalidUID) return false;
  // Made before the old one is released, so a class that cannot be made leaves the UID as it was.
  IBoss* boss = MakeBoss(fClass, this, fUID);
  if (!boss) return false;
  // UID 5 in a database of two slots leaves 3 and 4 null, and NewUID then goes on from 6.
  if (mBosses.size() < fUID) mBosses.resize(fUID, nullptr);
  if (mBosses[fUID - 1]) mBosses[fUID - 1]->Release();
  mBosses[fUID - 1] = boss;
  return true;
}

void DataBase::DeleteUID(UID fUID) {
  IBoss* boss = BossAt(fUID);
  if (!boss) return;
  mBosses[fUID - 1] = nullptr;  // UIDs are never reused
  boss->Release();
  mModified = true;
}

std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> DataBase::SaveBoss(UID fUID) {
  std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> parts;
  IBoss* boss = BossAt(fUID);
  if (!boss) return parts;
  for (const PersistentPart& part : PersistentParts(boss)) {
    MemoryStream stream;
    part.mReadWrite(part.mObject, &stream, part.mImpl);
    parts.push_back({part.mImpl, stream.Bytes()});
  }
  return parts;
}

void DataBase::PreDirty(UID fUID) {
  mModified = true;
  if (mOwner) mOwner->BossDirtied(fUID);
}

bool DataBase::RestoreBoss(UID fUID, const std::vector<std::pair<ImplementationID, std::vector<uint8_t>>>& fParts,
                           bool fWhole) {
  IBoss* boss = BossAt(fUID);
  if (!boss) return false;
  // A bad stream does not stop the rest from being read. Saved streams without a matching
  // implementation are passed over.
  bool good = true;
  for (const PersistentPart& part : PersistentParts(boss))
    for (const auto& saved : fParts)
      if (saved.first == part.mImpl) {
        MemoryStream stream(saved.second);
        part.mReadWrite(part.mObject, &stream, part.mImpl);
        good = good && stream.Good() && (!fWhole || stream.AtEnd());
      }
  return good;
}

}  // namespace rt
