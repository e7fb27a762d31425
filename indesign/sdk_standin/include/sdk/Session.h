#pragma once
// The session and the application. The session gives the application, the active workspace
// and context, the session database, and the session interfaces by number (registration 260,
// user-interface locale 0x2D0D, serial number 0x160, idle-task manager 0x14F).
#include <windows.h>

#include "IDataBase.h"
#include "LayoutRT.h"
#include "PMString.h"

class IActionManager;
class IPanelManager;
class IActiveContext;
class IWorkspace;

class IApplication : public IPMUnknown {
public:
  virtual IActionManager* QueryActionManager() = 0;  // operation 14; a reference added
  virtual IPanelManager* QueryPanelManager() = 0;
};

class ISession : public IPMUnknown {
public:
  virtual IApplication* QueryApplication() = 0;
  virtual IWorkspace* QueryWorkspace() = 0;
  virtual IActiveContext* GetActiveContext() = 0;
  virtual IDataBase* GetSessionDataBase() = 0;
};

class IWorkspace : public IPMUnknown {};
class IActiveContext {};

// 0x112 on the application: the main window.
class IMainWindow : public IPMUnknown {
public:
  virtual HWND GetWindow() = 0;
};

// 0x2D0D on the session: the user-interface locale; the low byte of the language code counts.
enum : int32_t { kHostLanguageThird = 18, kHostLanguageGerman = 19 };
class IUILocalePrefs : public IPMUnknown {
public:
  virtual int32_t GetLanguageCode() = 0;
};

// 284 on the application: a value the program keeps for its layout views (0 at start). The
// stand-in's views draw the same whatever it is; a change is journaled.
class IViewOption : public IPMUnknown {
public:
  virtual void SetValue(int32_t fValue) = 0;
  virtual int32_t GetValue() = 0;
};

// 0x160 on the session: the program's serial-number text.
class ISerialNumber : public IPMUnknown {
public:
  virtual PMString GetSerialNumber() = 0;
};

// 260 on the session: takes the implementations of a plug-in.
class IRegistration : public IPMUnknown {
public:
  virtual void RegisterImplementation(const ImplRegistration& fReg) = 0;
};

LAYOUTRT_API ISession* GetExecutionContextSession();

// A boss of the class with that interface (a reference added), or null.
LAYOUTRT_API IPMUnknown* CreateObject(ClassID fClass, PMIID fIID);
// The database and UID of the boss an interface is part of; false for an interface of no live
// boss. A free boss has a null database and kInvalidUID.
LAYOUTRT_API bool GetBossOf(const IPMUnknown* fInterface, IDataBase** fDataBase, UID* fUID);

// Held while a modal dialog runs; the program refuses its menus meanwhile.
class LAYOUTRT_API AcquireModalDialogState {
public:
  AcquireModalDialogState();
  ~AcquireModalDialogState();
  AcquireModalDialogState(const AcquireModalDialogState&) = delete;
  AcquireModalDialogState& operator=(const AcquireModalDialogState&) = delete;
};

// Alerts: a message box, or in an unattended run a journal line answered by the script.
class LAYOUTRT_API CAlert {
public:
  static void WarningAlert(const PMString& fText);
  // Answers the index of the button chosen, from 1.
  static int16_t ModalAlert(const PMString& fText, const PMString& fButton1, const PMString& fButton2 = PMString(),
                            const PMString& fButton3 = PMString(), int16_t fDefault = 1, int16_t fCancel = 0);
};

// Strings of plug-in string tables, by key, in the session's language.
class LAYOUTRT_API StringUtils {
public:
  static PMString Translate(const PMString& fKey);
};
