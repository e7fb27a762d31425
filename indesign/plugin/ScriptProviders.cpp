#include "ScriptProviders.h"

#include <memory>
#include <string>

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "CInSlug.h"
#include "CInTable.h"
#include "InSuite.h"
#include "KVData.h"
#include "PixtrovarStrings.h"
#include "PluginIDs.h"
#include "sdk/StreamUtil.h"
#include "sdk/select/Selection.h"

namespace {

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

// The table of the active table selection, for a script object that is no stored object (the
// application); false when no table is selected.
bool SelectedTable(UIDList& fObjects) {
  InterfacePtr<IInSuite> suite(static_cast<IInSuite*>(SelectionUtils::QueryActiveSelection(pixiid::kInSuite)));
  if (!suite) return false;
  UIDList items;
  int16_t kind = 0;
  int32_t start = 0, end = 0;
  IPMUnknown* host = nullptr;
  suite->GetSelection(items, kind, start, end, host);
  InterfacePtr<ITableTarget> target(static_cast<ITableTarget*>(host));  // the suite's reference
  IDataBase* db = nullptr;
  UID table = kInvalidUID;
  if (!target || !target->GetTable(db, table) || !IsTableUID({db, table})) return false;
  fObjects = UIDList(db);
  fObjects.mUIDs.push_back(table);
  return true;
}

// The records put on a table, and its header cells given their items of the table's stream
// back, as one undo step.
ErrorCode ApplyTableRecords(IDataBase* fDoc, UID fTable, KVData& fRecords) {
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(fDoc, "Set table data");
  ErrorCode result = ApplyRecords(fDoc, fTable, fRecords);
  CInTable table;
  if (result == kSuccess && (table.AttachTable(static_cast<int32>(fTable)) != 0 || table.RestoreHeaderCellData() != 0))
    result = kFailure;
  sequence.SetCode(result);
  return result;
}

ErrorCode AccessData(IScriptEventData* fData, IScript* fObject) {
  UIDList objects = fObject ? fObject->GetObjects() : UIDList();
  if (objects.mUIDs.empty()) return kFailure;
  bool onTable = objects.mUIDs[0] == kInvalidUID || !objects.mDataBase;
  if (onTable && !SelectedTable(objects)) return kFailure;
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
      if (!ParseRecords(value, parsed)) result = kFailure;
      else result = onTable ? ApplyTableRecords(objects.mDataBase, uid, parsed) : ApplyRecords(objects.mDataBase, uid, parsed);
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

BPIErrorStringService::BPIErrorStringService(IBoss* fBoss) : CErrorStringService(fBoss, kPluginID, pixstr::kErrorStringTable) {}
