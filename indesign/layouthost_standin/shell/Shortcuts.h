#pragma once
// The actions' keyboard shortcuts as the window offers them: an accelerator table for the menu
// commands, and the text a menu item shows beside its name ("\tCtrl+Shift+R").
#include <windows.h>

#include <string>
#include <vector>

#include "sdk/HostRuntime.h"

// A table for the commands (fFirstCommand + index of the action), or null without shortcuts;
// the caller destroys it.
HACCEL BuildAccelerators(const std::vector<ActionID>& fCommands, int fFirstCommand);
std::wstring ShortcutText(ActionID fAction);  // empty without a shortcut
// "Ctrl+Shift+R" as the virtual key and the window's key-state flags (FCONTROL ...); false
// when the text names no key.
bool ParseShortcut(const std::string& fText, WORD& fKey, BYTE& fFlags);
