// Script providers, script objects and events, and error-string services.
#include "sdk/Scripting.h"

#include <memory>

#include "core/HostState.h"
#include "core/ObjectModel.h"
#include "core/PluginResources.h"
#include "sdk/Services.h"
#include "sdk/Session.h"

namespace rt {
namespace {

// The target of a script call. The list holds exactly one UID, even for an object that is not
// stored, where it is kInvalidUID with a null database.
class ScriptObject final : public IScript {
public:
  ScriptObject(Kind fKind, IDataBase* fDoc, UID fUID) : mKind(fKind), mList(fDoc) { mList.mUIDs.push_back(fUID); }
  Kind GetKind() const override { return mKind; }
  UIDList GetObjects() const override { return mList; }

private:
  Kind mKind;
  UIDList mList;
};

// Carries one property access to the providers and brings the answer back: a set hands out mValue
// through ExtractValue, a get collects text in mReturned, which GetProperty reads once Access
// returns.
class EventData final : public IScriptEventData {
public:
  EventData(bool fSetting, ScriptID fProperty, const PMString& fValue)
      : mSetting(fSetting), mProperty(fProperty), mValue(fValue) {}
  bool IsSetting() const override { return mSetting; }
  bool IsGetting() const override { return !mSetting; }
  // A get, or a property other than the one being set, gives kScriptNoValue and leaves fValue as
  // it was.
  ErrorCode ExtractValue(ScriptID fProperty, PMString& fValue) const override {
    if (!mSetting || fProperty != mProperty) return kScriptNoValue;
    fValue = mValue;
    return kSuccess;
  }
  // Text for another property is dropped; repeated calls for the right one join up, so "a" then
  // "b" reads back as "ab".
  void AppendReturnValue(const IScript*, ScriptID fProperty, const PMString& fValue) override {
    if (fProperty == mProperty) mReturned.Append(fValue);
  }
  PMString mReturned;

private:
  bool mSetting;
  ScriptID mProperty;
  PMString mValue;
};

// Every class of a script provider, asked in turn; the first that handles the property answers.
ErrorCode Access(IScript* fObject, ScriptID fProperty, EventData& fData) {
  if (!fObject) return kFailure;
  for (ClassID cls : Registry::Get().ClassesWith(hostiid::kScriptProvider)) {
    InterfacePtr<IScriptProvider> provider(static_cast<IScriptProvider*>(CreateObject(cls, hostiid::kScriptProvider)));
    if (!provider || !provider->AppliesTo(fObject)) continue;
    ErrorCode result = provider->AccessProperty(fProperty, &fData, fObject);
    // Only kScriptNotHandled passes the call on: a provider's error ends the search just as a
    // success does.
    if (result != kScriptNotHandled) return result;
  }
  return kScriptNotHandled;
}

}  // namespace
}  // namespace rt

using namespace rt;

CScriptProvider::CScriptProvider(IBoss* fBoss) : CPMUnknown<IScriptProvider>(fBoss) {}
// Declines by default, so Access goes on to the next class unless a subclass overrides this.
ErrorCode CScriptProvider::AccessProperty(ScriptID, IScriptEventData*, IScript*) { return kScriptNotHandled; }
ErrorCode CScriptProvider::HandleEvent(ScriptID, IScriptEventData*, IScript*) { return kScriptNotHandled; }
// The counterpart of PrefsScriptProvider::AppliesTo: exactly one of the two accepts a given
// object, and neither accepts null.
bool CScriptProvider::AppliesTo(const IScript* fObject) const {
  return fObject && fObject->GetKind() != IScript::kPreferencesObject;
}

PrefsScriptProvider::PrefsScriptProvider(IBoss* fBoss) : CScriptProvider(fBoss) {}
bool PrefsScriptProvider::AppliesTo(const IScript* fObject) const {
  return fObject && fObject->GetKind() == IScript::kPreferencesObject;
}

ErrorCode ScriptUtils::ValueError(const IScriptEventData* fData, ScriptID fProperty) {
  PMString value;
  return fData ? fData->ExtractValue(fProperty, value) : kScriptNoValue;
}

ErrorCode ScriptUtils::GetProperty(IScript* fObject, ScriptID fProperty, PMString& fValue) {
  EventData data(false, fProperty, PMString());
  ErrorCode result = Access(fObject, fProperty, data);
  // Copied whatever the result, so a failed get replaces the caller's text too.
  fValue = data.mReturned;
  return result;
}

ErrorCode ScriptUtils::SetProperty(IScript* fObject, ScriptID fProperty, const PMString& fValue) {
  EventData data(true, fProperty, fValue);
  return Access(fObject, fProperty, data);
}

// The database and UID count only for kStoredObject. Nothing here keeps the new object, so it is
// the caller's to look after.
IScript* ScriptUtils::CreateScriptObject(IScript::Kind fKind, IDataBase* fDoc, UID fUID) {
  return new ScriptObject(fKind, fKind == IScript::kStoredObject ? fDoc : nullptr,
                          fKind == IScript::kStoredObject ? fUID : kInvalidUID);
}

CErrorStringService::CErrorStringService(IBoss* fBoss, uint32_t fPluginID, int32_t fResourceID)
    : CPMUnknown<IErrorStringService>(fBoss), mPluginID(fPluginID), mResourceID(fResourceID) {}

// Reads the plug-in's key table afresh on each call and translates the key found for the code. On
// false, fText is untouched and TextOf asks the next service.
bool CErrorStringService::GetErrorString(ErrorCode fCode, PMString& fText) {
  HMODULE module = PluginModule(mPluginID);
  std::map<ErrorCode, std::string> keys;
  // The module is tested first because FindResourceW takes a null module to mean the program's own
  // executable.
  if (!module || !ReadErrorKeys(module, mResourceID, keys)) return false;
  auto it = keys.find(fCode);
  if (it == keys.end()) return false;
  fText = StringUtils::Translate(PMString(it->second.c_str()));
  return true;
}

// The first service that knows the code wins; the text is empty when none does.
PMString ErrorStringUtils::TextOf(ErrorCode fCode) {
  for (IPMUnknown* provider : ServiceProviders(hostservice::kErrorString)) {
    InterfacePtr<IErrorStringService> service(provider, hostiid::kErrorStringService);
    PMString text;
    if (service && service->GetErrorString(fCode, text)) return text;
  }
  return PMString();
}
