#pragma once
// The set-data command: its own IKVData (a KVData on the same boss) carries the records to put
// on the first item of its item list; it is one undoable step of the item's document.
#include "KVData.h"
#include "sdk/Commands.h"

class QuorvellSetDataCmd final : public Command {
public:
  explicit QuorvellSetDataCmd(IBoss* fBoss) : Command(fBoss), mBefore(nullptr) {}

protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("Verbindung Rahmen"); }

private:
  KVData mBefore;  // the item's records when the command ran
  int32 mItemCount = 0;
};

// A new set-data command for the one item, carrying a copy of the records and the flags word,
// with a reference for the caller; null when it cannot be made.
ICommand* NewSetDataCommand(IDataBase* fDoc, UID fItem, IKVData* fRecords, uint16 fFlags);
