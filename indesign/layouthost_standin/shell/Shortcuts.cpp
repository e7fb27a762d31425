/*
 * Matches the program's shortcut list to the window's menu commands, to the text shown in menus
 * and to typed shortcut names. kModifiers ties the three together: one row holds a modifier's
 * program bit, its accelerator flag and its written name, so a new modifier needs one row. Letters
 * become virtual keys through KeyOf, which keeps only the low byte of VkKeyScanW and so drops the
 * shift state.
 */
#include "Shortcuts.h"

namespace {

struct Modifier {
  int32_t mBit;  // the program's modifier bit
  BYTE mFlag;    // the accelerator's
  const char* mName;
};
const Modifier kModifiers[] = {{0x1, FCONTROL, "Ctrl"}, {0x10, FSHIFT, "Shift"}, {0x100, FALT, "Alt"}};

// The key's character code as a virtual key ('r' and 'R' are the key R).
WORD KeyOf(int32_t fKey) { return static_cast<WORD>(LOBYTE(VkKeyScanW(static_cast<WCHAR>(fKey)))); }

}  // namespace

HACCEL BuildAccelerators(const std::vector<ActionID>& fCommands, int fFirstCommand) {
  std::vector<ACCEL> table;
  for (const ShortcutEntry& s : HostRuntime::Shortcuts())
    for (size_t i = 0; i < fCommands.size(); ++i)
      if (fCommands[i] == s.mAction) {
        // With fFirstCommand 100, the action at index 2 gets command 102, so the window must
        // number its menu items the same way.
        ACCEL a = {FVIRTKEY, KeyOf(s.mKey), static_cast<WORD>(fFirstCommand + static_cast<int>(i))};
        for (const Modifier& m : kModifiers)
          if (s.mModifiers & m.mBit) a.fVirt |= m.mFlag;
        table.push_back(a);
      }
  return table.empty() ? nullptr : CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

std::wstring ShortcutText(ActionID fAction) {
  for (const ShortcutEntry& s : HostRuntime::Shortcuts()) {
    if (s.mAction != fAction) continue;
    std::wstring text = L"\t";
    for (const Modifier& m : kModifiers)
      if (s.mModifiers & m.mBit) text += PMString(m.mName).Text() + L"+";
    wchar_t key[2] = {static_cast<wchar_t>(towupper(static_cast<wint_t>(s.mKey))), 0};
    return text + key;
  }
  return std::wstring();
}

bool ParseShortcut(const std::string& fText, WORD& fKey, BYTE& fFlags) {
  fFlags = 0;
  std::string rest = fText;
  for (bool found = true; found;) {
    found = false;
    for (const Modifier& m : kModifiers) {
      std::string prefix = std::string(m.mName) + "+";
      if (rest.compare(0, prefix.size(), prefix) == 0) {
        fFlags |= m.mFlag;
        rest = rest.substr(prefix.size());
        found = true;
      }
    }
  }
  // Modifiers may come in any order, and "Ctrl++" leaves "+", a valid key.
  if (rest.size() != 1) return false;
  fKey = KeyOf(static_cast<unsigned char>(rest[0]));
  return true;
}
