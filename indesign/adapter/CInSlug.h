#pragma once
// CInSlug (host object kind 3): one keyed record of the plug-in data (IKVData) of a page item,
// a page, the front document or a cell of the collected table selection (kind 7). The key is
// kept with its bytes reversed from the caller's. Writes and deletes go through the set-data
// command, so each is one undo step; a kind-7 write also renews the table's data stream.
#include "BridgeDocument.h"
#include "IOS_Application.h"
#include "PluginInterfaces.h"
#include "sdk/Commands.h"

// A new set-data command for the one item, carrying a copy of the records and the flags word,
// with a reference for the caller; null when it cannot be made.
ICommand* NewSetDataCommand(IDataBase* fDoc, UID fItem, IKVData* fRecords, uint16 fFlags);

class CInSlug : public IOS_Slug {
public:
  void Release() override { delete this; }
  int16 OpenSlug(int32 fID, int16 fOwnerKind, int32 fKey, int16 fFlags) override;
  int16 HasSlugData() override;
  void WriteSlugData(const void* fBytes, int32 fLength) override;
  void ReadSlugData(void* fBuffer, int32 fLength) override;
  int32 GetSlugDataLength() override;
  void DeleteSlugData() override;
  void* CreateSetDataCommand() override;
  // ReadSlugData with its answer: the bytes copied, 0 when unbound or no record has the key.
  int32 CopySlugData(void* fBuffer, int32 fLength);

private:
  // The held data, or null when unbound (also once its document is no longer open).
  IKVData* Data();
  void Unbind();
  // The set-data command with the owner's records, changed by fChange, processed.
  template <class F>
  [[nodiscard]] ErrorCode Process(F fChange);
  template <class F>
  void Change(F fChange);  // Process, and for kind 7 the table's stream renewed

  int32 mKey = 0;
  UID mTarget = kInvalidUID;
  int16 mKind = -1;
  int32 mTable = 0;  // the table of the cell, when a cell's data is bound
  bool mInCell = false;  // bound to a cell's data: kind 7, or any kind under the cell context
  int16 mFlags = 0;
  InterfacePtr<IKVData> mData;
  IDataBase* mDoc = nullptr;
};
