#pragma once
// The application object's dialog manager: the one way dialogs are opened. It asks the
// application object for the controller of a resource id, falls back to the framework's
// standard dialogs, keeps the list of open dialogs (every controller links itself in at
// construction and out at destruction) and shows the standard message dialog as an alert.
#include <windows.h>
#include <cstdarg>
#include "UZFKTypes.h"
#include "UB_LLList.h"

class COS_Dlog;
class COS_Dlog_Paras;
class COS_DlogItem_Uni;

// Resource ids of the framework's standard dialogs.
enum {
  kZFKX_ErrorListDlogID = 30000,
  kZFKX_AskTextDlogID = 30001,
  kZFKX_SelectDlogID = 30004,
  kZFKX_StdMsgDlogID = 30006,
  kZFKX_PreferencesTabID = 30008,
  kZFKX_AdminWarnDlogID = 30011,
  kZFKX_StdStringsID = 30000   // string table XSTR 30000: button texts and default titles
};

class COS_DlogMgr : public CB_LLList {
public:
  COS_DlogMgr();
  virtual ~COS_DlogMgr();

  COS_Dlog* CreateDlog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams);
  COS_Dlog* OpenDlogV(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, va_list fArgs,
                      COS_DlogItem_Uni* fParentItem);
  // The parameters are pointers and end with a null pointer (at most 30 are taken).
  // Answers the open dialog's controller; null when it could not be opened; ZFK_DlogEnded()
  // when it opened and has ended already: a modal dialog always has when OpenDlog returns
  // (its controller is gone), a modeless one that closed itself while it was made.
  COS_Dlog* OpenDlog(int32 fOpenFlags, int32 fResID, ...);
  COS_Dlog* OpenChildDlog(COS_DlogItem_Uni* fParentItem, int32 fOpenFlags, int32 fResID, ...);

  COS_Dlog* FindDlogByWindow(HWND fWindow);        // newest; null window: newest without window
  COS_Dlog* FindFirstDlogByWindow(HWND fWindow);   // oldest
  COS_Dlog* FindDlogByResID(int32 fResID);         // oldest
  void StampDlog(COS_Dlog* fDlog);
  COS_Dlog* GetFrontDlog();

  int16 CloseDlog(COS_Dlog* fDlog, int32 fResult);
  int16 CloseAllDlogs(int32 fResult);

  int16 SendDlogParamsV(COS_Dlog* fDlog, int32 fCode, int32 fValue, va_list fArgs);
  int16 SendDlogParams(COS_Dlog* fDlog, int32 fCode, int32 fValue, ...);

  // Opens the message dialog modally; answers the button code it stored (0: closed without one).
  int32 Alert(int32 fKind, const char* fText, const char* fTitle);

  // Builds a parameter list from pointers up to the first null (at most 30).
  static COS_Dlog_Paras* MakeParams(va_list fArgs);

private:
  bool Contains(COS_Dlog* fDlog);  // whether the controller is in the list of open dialogs

  int32 mActivationCounter;
};

// What the dialog manager's open operations answer for a dialog that opened and has ended: a
// sign of success that is no object (compare it; never call through it or delete it).
COS_Dlog* ZFK_DlogEnded();

// The dialog manager of the current application object; null when there is none.
COS_DlogMgr* ZFK_GetDlogMgr();
