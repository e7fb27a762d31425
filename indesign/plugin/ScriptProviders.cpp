#include "ScriptProviders.h"

#include <memory>
#include <string>

#include "BridgeHelpers.h"
#include "KVData.h"
#include "PluginIDs.h"
#include "SetDataCmd.h"
#include "sdk/StreamUtil.h"

namespace {

constexpr int32 kErrorStringResource = 650;
constexpr size_t kFirstBufferSize = 4096;

ErrorCode AsPluginError(ErrorCode fResult) { return fResult == kFailure ? kPluginFailureError : fResult; }

// The records the text stands for, parsed into a list of no object; false (nothing changed
// anywhere) for non-hexadecimal text, a damaged stream or bytes beyond the stream form. An odd
// last digit is ignored.
bool ParseRecords(const PMString& fText, KVData& fInto) {
  std::string text = fText.GetUTF8();
  const int32 count = fText.CharCount() / 2;
  if (count == 0 || static_cast<int32>(text.size()) < 2 * count || !IsHexDigits(text.c_str(), 2 * count)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  HexToBytes(text.c_str(), bytes.data(), count);
  std::unique_ptr<IPMStream> stream(StreamUtil::CreatePointerReadStream(bytes.data(), count));
  return fInto.ReadRecords(stream.get()) && stream->Position() == count;
}

// Puts the records on the object through the set-data command: one undo step.
ErrorCode ApplyRecords(IDataBase* fDoc, UID fUID, KVData& fRecords) {
  InterfacePtr<ICommand> command(NewSetDataCommand(fDoc, fUID, &fRecords, 1));
  return command ? CmdUtils::ProcessCommand(command) : kFailure;
}

PMString RecordsAsHex(IKVData* fData) {
  MemoryXferBytes sink(kFirstBufferSize);
  std::unique_ptr<IPMStream> stream(StreamUtil::CreateMemoryWriteStream(&sink));
  fData->ReadWrite(stream.get());
  const std::vector<uint8_t>& bytes = sink.Bytes();
  std::string hex(bytes.size() * 2, '0');
  BytesToHex(bytes.data(), static_cast<int32>(bytes.size()), &hex[0]);
  return PMString(hex.c_str(), PMString::kDontTranslateDuringCall);
}

ErrorCode AccessData(IScriptEventData* fData, IScript* fObject) {
  UIDList objects = fObject ? fObject->GetObjects() : UIDList();
  // The table of a table selection is the object of the application (tables are not here yet).
  if (objects.mUIDs.empty() || objects.mUIDs[0] == kInvalidUID || !objects.mDataBase) return kFailure;
  ErrorCode result = kFailure;
  for (UID uid : objects.mUIDs) {
    InterfacePtr<IKVData> data(static_cast<IKVData*>(objects.mDataBase->Instantiate(uid, pixiid::kKVData)));
    if (!data) return kScriptObjectWithoutData;
    if (fData->IsSetting()) {
      PMString value;
      if (fData->ExtractValue(kDataProperty, value) != kSuccess) {
        result = ScriptUtils::ValueError(fData, kDataProperty);
        if (result != kSuccess) return result;
      }
      KVData parsed(nullptr);
      result = ParseRecords(value, parsed) ? ApplyRecords(objects.mDataBase, uid, parsed) : kFailure;
    } else if (fData->IsGetting()) {
      fData->AppendReturnValue(fObject, kDataProperty, RecordsAsHex(data));
      result = kSuccess;
    }
  }
  return result;
}

}  // namespace

ErrorCode BPIScriptProvider::AccessProperty(ScriptID fProperty, IScriptEventData* fData, IScript* fObject) {
  if (fProperty != kDataProperty) return AsPluginError(CScriptProvider::AccessProperty(fProperty, fData, fObject));
  return AsPluginError(AccessData(fData, fObject));
}

ErrorCode BPIPrefsScriptProvider::AccessProperty(ScriptID fProperty, IScriptEventData* fData, IScript* fObject) {
  if (fProperty == kDataProperty) return kPluginFailureError;
  return AsPluginError(PrefsScriptProvider::AccessProperty(fProperty, fData, fObject));
}

BPIErrorStringService::BPIErrorStringService(IBoss* fBoss) : CErrorStringService(fBoss, kPluginID, kErrorStringResource) {}
