#pragma once
// A database of bosses by UID. It lives above 4 GB, so any address squeezed into 32 bits on
// the way fails at once instead of working by luck.
#include <string>
#include <vector>

#include "sdk/IDataBase.h"

namespace rt {

// Told when a boss of the database is marked changed (a document keeps its undo snapshots so).
class DataBaseOwner {
public:
  virtual void BossDirtied(UID fUID) = 0;
};

class DataBase final : public IDataBase {
public:
  static DataBase* Create();
  static void Destroy(DataBase* fDataBase);

  ClassID GetClass(UID fUID) const override;
  IPMUnknown* Instantiate(UID fUID, PMIID fIID) override;
  UID NewUID(ClassID fClass) override;
  // A boss of the class at that UID (a document's saved UIDs); one already there is dropped.
  bool MakeAt(UID fUID, ClassID fClass);
  void DeleteUID(UID fUID) override;
  void BeginTransaction() override { ++mTransactions; }
  void EndTransaction() override { --mTransactions; }
  bool IsModified() const override { return mModified; }
  void SetModified(bool fOn) override { mModified = fOn; }
  void SetOwner(DataBaseOwner* fOwner) { mOwner = fOwner; }
  // What a boss's PreDirty does: the database is changed and its owner told.
  void PreDirty(UID fUID);

  // The persistent data of the boss at a UID: its implementations' streams, by implementation.
  std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> SaveBoss(UID fUID);
  // Reads saved streams back into the boss; false when one of them is too short, or, with
  // fWhole, when one of them holds more than its implementation read (a damaged stream).
  bool RestoreBoss(UID fUID, const std::vector<std::pair<ImplementationID, std::vector<uint8_t>>>& fParts,
                   bool fWhole = false);

private:
  DataBase() {}
  ~DataBase();
  IBoss* BossAt(UID fUID) const;
  std::vector<IBoss*> mBosses;  // index UID - 1
  int32_t mTransactions = 0;
  bool mModified = false;
  DataBaseOwner* mOwner = nullptr;
};

}  // namespace rt
