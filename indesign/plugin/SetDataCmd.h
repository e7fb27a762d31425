#pragma once
// The set-data command: its own IKVData (a KVData on the same boss) carries the records to put
// on the first item of its item list; it is one undoable step of the item's document. Made by
// NewSetDataCommand (CInSlug.h).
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
