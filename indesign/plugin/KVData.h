#pragma once
// Per-object data: the record list behind IKVData, its non-persistent form (the set-data
// command's) and its persistent form (saved with the host object that carries it).
//
// Stream form (the stream handles byte order): int16 marker 1, int16 count, then per record an
// int32 key, an int32 length and that many bytes. A stream written in the other byte order is
// known by its marker. Reading is bounded: at most kMaxDataRecords records, and no record longer
// than the bytes the stream really holds; a damaged stream reads as an empty list.
#include <vector>

#include "PluginInterfaces.h"

constexpr int32 kMaxDataRecords = 32767;  // the count is stored in 16 bits

struct KVDataRecord {
  int32 mKey;
  std::vector<uint8> mBytes;
  bool mStoredKeyWasZero;  // while being read
};

class KVDataCommon : public CPMUnknown<IKVData> {
public:
  explicit KVDataCommon(IBoss* fBoss) : CPMUnknown<IKVData>(fBoss) {}
  void CopyFrom(IKVData* fOther) override;
  int32 HasKey(int32 fKey) override;
  void SetData(int32 fKey, const uint8* fBytes, int32 fLength) override;
  void GetData(int32 fKey, uint8* fBuffer, int32 fBufferLength) override;
  int32 GetLength(int32 fKey) override;
  void RemoveKey(int32 fKey) override;
  void MarkDirty() override;
  uint16* GetFlagsPtr() override { return &mFlags; }
  int32 GetCount() override { return static_cast<int32>(mRecords.size()); }
  int32 ReadWrite(IPMStream*) override { return 0; }

  // The stream form; reading answers false on a damaged stream and leaves the list empty. A
  // record stored with key 0 is read under kDefaultDataKey and marks the owner changed.
  bool ReadRecords(IPMStream* fStream);
  void WriteRecords(IPMStream* fStream) const;

private:
  const KVDataRecord* Find(int32 fKey) const;
  std::vector<KVDataRecord> mRecords;
  uint16 mFlags = 0;
};

// The set-data command's data: the records to apply, and the flags word.
class KVData final : public KVDataCommon {
public:
  explicit KVData(IBoss* fBoss) : KVDataCommon(fBoss) {}
};

// Saved with its owner: changes mark the owner changed, the host streams it through ReadWrite.
class KVDataPersist final : public KVDataCommon {
public:
  explicit KVDataPersist(IBoss* fBoss) : KVDataCommon(fBoss) {}
  void SetData(int32 fKey, const uint8* fBytes, int32 fLength) override;
  int32 ReadWrite(IPMStream* fStream) override;
  // The host's persistence hook.
  void ReadWrite(IPMStream* fStream, ImplementationID) { ReadWrite(fStream); }
};
