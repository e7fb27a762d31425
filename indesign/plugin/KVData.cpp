/*
 * Keeps a list of byte records under integer keys and converts it to and from a stream. The
 * persistent form's ReadWrite picks ReadRecords or WriteRecords by the stream's direction, and its
 * SetData marks the owner before handing the change to the common code.
 */
#include "KVData.h"

#include <algorithm>
#include <cstring>

#include "PluginIDs.h"
#include "sdk/IPMStream.h"

namespace {

// A record's bytes are read in steps, so a damaged length never allocates more than the
// stream really holds plus one step.
constexpr int32 kReadStep = 64 * 1024;

// A length of 150000 is read as 65536, 65536 and 18928 bytes, with the stream checked before each
// step. A length of 0 reads nothing and answers the stream's present state.
bool ReadBytes(IPMStream* fStream, int32 fLength, std::vector<uint8>& fOut) {
  fOut.clear();
  while (static_cast<int32>(fOut.size()) < fLength && fStream->Good()) {
    int32 step = std::min(kReadStep, fLength - static_cast<int32>(fOut.size()));
    size_t at = fOut.size();
    fOut.resize(at + step);
    fStream->XferByte(fOut.data() + at, step);
  }
  return fStream->Good();
}

}  // namespace

// The pointer leads into the vector, so it holds only until the list next changes.
const KVDataRecord* KVDataCommon::Find(int32 fKey) const {
  for (const KVDataRecord& r : mRecords)
    if (r.mKey == fKey) return &r;
  return nullptr;
}

void KVDataCommon::CopyFrom(IKVData* fOther) {
  // Every IKVData is this plug-in's own.
  const KVDataCommon* other = static_cast<KVDataCommon*>(fOther);
  if (!other || other == this) return;
  mRecords = other->mRecords;
}

int32 KVDataCommon::HasKey(int32 fKey) { return Find(fKey) ? 1 : 0; }

void KVDataCommon::SetData(int32 fKey, const uint8* fBytes, int32 fLength) {
  // A null pointer with length 0 is accepted and stores an empty record. HasKey then answers 1,
  // although GetLength gives 0 just as for a missing key.
  if (fLength < 0 || (!fBytes && fLength > 0)) return;
  // Removing first keeps a replaced key from appearing twice and frees its place, so a full list
  // still accepts a new value for a key it holds. A new key on a full list is dropped without
  // notice.
  RemoveKey(fKey);
  if (static_cast<int32>(mRecords.size()) >= kMaxDataRecords) return;
  mRecords.push_back({fKey, std::vector<uint8>(fBytes, fBytes + fLength), false});
}

void KVDataCommon::GetData(int32 fKey, uint8* fBuffer, int32 fBufferLength) {
  const KVDataRecord* r = Find(fKey);
  if (!r || !fBuffer || fBufferLength <= 0) return;
  // A 10-byte record read into a 4-byte buffer gives its first 4 bytes and no sign of the cut;
  // GetLength tells the size needed. Bytes beyond the record are left untouched.
  size_t n = std::min(r->mBytes.size(), static_cast<size_t>(fBufferLength));
  if (n) memcpy(fBuffer, r->mBytes.data(), n);
}

int32 KVDataCommon::GetLength(int32 fKey) {
  const KVDataRecord* r = Find(fKey);
  return r ? static_cast<int32>(r->mBytes.size()) : 0;
}

void KVDataCommon::RemoveKey(int32 fKey) {
  mRecords.erase(std::remove_if(mRecords.begin(), mRecords.end(), [&](const KVDataRecord& r) { return r.mKey == fKey; }),
                 mRecords.end());
}

// A list made outside any host object (a parse into a temporary) has no owner to mark.
void KVDataCommon::MarkDirty() {
  if (fBoss) PreDirty(kInvalidImpl, 1);
}

bool KVDataCommon::ReadRecords(IPMStream* fStream) {
  const bool swapped = fStream->GetSwapping();
  int16 marker = 0;
  fStream->XferInt16(marker);
  // A marker of 1 written in the other byte order reads as 256. The swapping is then flipped and
  // the same two bytes are read again; anything but 1 after that fails.
  if (marker != 1 && fStream->Good()) {
    fStream->SetSwapping(!swapped);
    fStream->Seek(-2);
    fStream->XferInt16(marker);
  }
  mRecords.clear();
  bool good = marker == 1 && fStream->Good();
  bool keyWasZero = false;
  if (good) {
    int16 count = 0;
    fStream->XferInt16(count);
    good = fStream->Good() && count >= 0;
    for (int32 i = 0; good && i < count; ++i) {
      KVDataRecord r{0, {}, false};
      int32 length = 0;
      fStream->XferInt32(r.mKey);
      fStream->XferInt32(length);
      good = fStream->Good() && length >= 0 && ReadBytes(fStream, length, r.mBytes);
      if (!good) break;
      r.mStoredKeyWasZero = r.mKey == 0;
      if (r.mStoredKeyWasZero) r.mKey = kDefaultDataKey;
      keyWasZero = keyWasZero || r.mStoredKeyWasZero;
      r.mStoredKeyWasZero = false;
      mRecords.push_back(std::move(r));
    }
  }
  // Restored on success and failure alike, so the flip does not reach whatever is read from this
  // stream next.
  fStream->SetSwapping(swapped);
  if (!good) {
    mRecords.clear();
    return false;
  }
  if (keyWasZero) MarkDirty();  // the corrected key is saved
  return true;
}

void KVDataCommon::WriteRecords(IPMStream* fStream) const {
  int16 marker = 1, count = static_cast<int16>(mRecords.size());
  fStream->XferInt16(marker);
  fStream->XferInt16(count);
  for (const KVDataRecord& r : mRecords) {
    int32 key = r.mKey, length = static_cast<int32>(r.mBytes.size());
    fStream->XferInt32(key);
    fStream->XferInt32(length);
    fStream->XferByte(const_cast<uint8*>(r.mBytes.data()), length);
  }
}

void KVDataPersist::SetData(int32 fKey, const uint8* fBytes, int32 fLength) {
  // The base makes the same check, but it is needed here too, or a rejected call would still mark
  // the owner changed. MarkDirty must come before the data changes.
  if (fLength < 0 || (!fBytes && fLength > 0)) return;
  MarkDirty();
  KVDataCommon::SetData(fKey, fBytes, fLength);
}

int32 KVDataPersist::ReadWrite(IPMStream* fStream) {
  if (!fStream) return 0;
  if (fStream->IsWriting()) {
    WriteRecords(fStream);
    return 1;
  }
  return ReadRecords(fStream) ? 1 : 0;
}
