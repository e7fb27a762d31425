#pragma once
// The framework core's one door up to the module above it. The core stands below the module
// host and the dialog engine and includes neither: what it asks of the application object, its
// resources and its dialogs is declared here, and the module host answers it
// (ApplStuff/UZFKMainAccess.cpp, linked into every module). Each answers as it would without an
// application object while there is none.
#include <windows.h>

#include "UZFKTypes.h"

class CB_LLArray;
class CFile;
class CString;
struct ZFK_AskTextRecord;

HINSTANCE ZFK_MainInstance();  // the module file's instance: its resources and its name
// The module's resource of that type and id as an item tree; 29003 when it is missing.
int16 ZFK_MainLoadTree(CB_LLArray& fTree, int32 fResID, const char* fType);
// The string-list entry in the current language, as the application object adjusts it.
ZFKErr ZFK_MainListString(CString& fTarget, int32 fListID, int32 fIndex);
// The modal ask-text dialog on the record, with its prompt and field label: 0 when it was
// cancelled or there is no application object.
int16 ZFK_MainAskText(ZFK_AskTextRecord* fRecord, const char* fPrompt, const char* fLabel);
int32 ZFK_MainAlert(int32 fKind, const char* fText);  // the alert's answer; 0 without one
const char* ZFK_MainModuleName();  // null without an application object
int16 ZFK_MainTraceLogOn();        // non-zero while the trace log is wanted
// The host's plug-in folder as a framework path (":", ":XTension:", ":Plug-Ins:"), null for
// another host or without an application object.
const char* ZFK_MainHostFolder();
// Dumps the module's preferences into the file, their database logins left out; nothing
// without preferences.
void ZFK_MainDumpPreferences(CFile* fTo);
