#pragma once
// Script access to per-object data: the property "KVda" of a page item (or any stored object
// carrying IKVData) is the hexadecimal text of its record list's stream form. Setting it goes
// through the set-data command, so it is one undoable step. The preferences object refuses
// the property. The error-string service gives the texts of the plug-in's error codes.
#include "sdk/Scripting.h"

constexpr ScriptID kDataProperty = 0x4B566461;  // "KVda"
constexpr ErrorCode kScriptObjectWithoutData = 30614;

class BPIScriptProvider final : public CScriptProvider {
public:
  explicit BPIScriptProvider(IBoss* fBoss) : CScriptProvider(fBoss) {}
  ErrorCode AccessProperty(ScriptID fProperty, IScriptEventData* fData, IScript* fObject) override;
  ErrorCode HandleEvent(ScriptID fEvent, IScriptEventData* fData, IScript* fObject) override {
    return CScriptProvider::HandleEvent(fEvent, fData, fObject);
  }
};

class BPIPrefsScriptProvider final : public PrefsScriptProvider {
public:
  explicit BPIPrefsScriptProvider(IBoss* fBoss) : PrefsScriptProvider(fBoss) {}
  ErrorCode AccessProperty(ScriptID fProperty, IScriptEventData* fData, IScript* fObject) override;
};

class BPIErrorStringService final : public CErrorStringService {
public:
  explicit BPIErrorStringService(IBoss* fBoss);
};
