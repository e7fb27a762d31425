#pragma once
// Scripting: script providers (IScriptProvider 0x7704) get and set properties of script objects;
// the program sends a property to every provider that applies to the object, and the first one
// that handles it answers. Error strings: providers of IErrorStringService (0x14B) give the text
// the program shows for an error code.
#include "Commands.h"
#include "LayoutRT.h"
#include "PMString.h"

typedef uint32_t ScriptID;

// The program's script answers (0 is success).
constexpr ErrorCode kScriptNotHandled = 30601;  // no provider handles the property
constexpr ErrorCode kScriptNoValue = 30602;     // a set without a value

// A script object: a stored object of a document (its UID), the application or its preferences.
class IScript {
public:
  enum Kind { kStoredObject, kApplicationObject, kPreferencesObject };
  virtual ~IScript() {}
  virtual Kind GetKind() const = 0;
  // The stored objects it stands for; one kInvalidUID for the application and the preferences.
  virtual UIDList GetObjects() const = 0;
};

// What a script asks: get or set one property, the value to set, the values got.
class IScriptEventData {
public:
  virtual ~IScriptEventData() {}
  virtual bool IsSetting() const = 0;
  virtual bool IsGetting() const = 0;
  // The value a set carries for the property; not 0 when it carries none.
  [[nodiscard]] virtual ErrorCode ExtractValue(ScriptID fProperty, PMString& fValue) const = 0;
  virtual void AppendReturnValue(const IScript* fObject, ScriptID fProperty, const PMString& fValue) = 0;
};

class IScriptProvider : public IPMUnknown {
public:
  [[nodiscard]] virtual ErrorCode AccessProperty(ScriptID fProperty, IScriptEventData* fData, IScript* fObject) = 0;
  [[nodiscard]] virtual ErrorCode HandleEvent(ScriptID fEvent, IScriptEventData* fData, IScript* fObject) = 0;
  virtual bool AppliesTo(const IScript* fObject) const = 0;
};

// The bases plug-ins derive from: they handle nothing. A preferences provider applies to the
// preferences only, the others to everything else.
class LAYOUTRT_API CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
  explicit CScriptProvider(IBoss* fBoss);
  [[nodiscard]] ErrorCode AccessProperty(ScriptID fProperty, IScriptEventData* fData, IScript* fObject) override;
  [[nodiscard]] ErrorCode HandleEvent(ScriptID fEvent, IScriptEventData* fData, IScript* fObject) override;
  bool AppliesTo(const IScript* fObject) const override;
};

class LAYOUTRT_API PrefsScriptProvider : public CScriptProvider {
public:
  explicit PrefsScriptProvider(IBoss* fBoss);
  bool AppliesTo(const IScript* fObject) const override;
};

class LAYOUTRT_API ScriptUtils {
public:
  // What a provider answers when a set carries no readable value for the property.
  [[nodiscard]] static ErrorCode ValueError(const IScriptEventData* fData, ScriptID fProperty);
  // Sends the property to the providers; fValue is the value got, or the one to set.
  [[nodiscard]] static ErrorCode GetProperty(IScript* fObject, ScriptID fProperty, PMString& fValue);
  [[nodiscard]] static ErrorCode SetProperty(IScript* fObject, ScriptID fProperty, const PMString& fValue);
  // A script object for a stored object of a document, the application or the preferences.
  static IScript* CreateScriptObject(IScript::Kind fKind, IDataBase* fDoc, UID fUID);
};

class IErrorStringService : public IPMUnknown {
public:
  // The text of the error code; false when the service does not know it.
  virtual bool GetErrorString(ErrorCode fCode, PMString& fText) = 0;
};

// An error-string service over a plug-in's error-string resource (type 107): the keys of its
// codes, translated through the plug-in's string tables.
class LAYOUTRT_API CErrorStringService : public CPMUnknown<IErrorStringService> {
public:
  CErrorStringService(IBoss* fBoss, uint32_t fPluginID, int32_t fResourceID);
  bool GetErrorString(ErrorCode fCode, PMString& fText) override;

private:
  uint32_t mPluginID;
  int32_t mResourceID;
};

class LAYOUTRT_API ErrorStringUtils {
public:
  // The text the error-string services give the code; empty when none knows it.
  static PMString TextOf(ErrorCode fCode);
};
