#include "Script.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "Frame.h"
#include "Shortcuts.h"
#include "sdk/Scripting.h"
#include "sdk/Session.h"
#include "sdk/layout/LayoutView.h"
#include "sdk/select/Selection.h"
#include "sdk/text/Text.h"

ScriptRunner gScript;

namespace {

// What text-copy and text-cut took, for text-paste.
TextDataHolder gClipboard;

// Words of a line; double quotes group, backslash-quote is a quote.
std::vector<std::string> Words(const std::string& fLine) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (size_t i = 0; i < fLine.size(); ++i) {
    char c = fLine[i];
    if (c == '\\' && quoted && i + 1 < fLine.size() && fLine[i + 1] == '"') {
      word.push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word.push_back(c);
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

// Script files are UTF-8 whatever the system code page is.
std::wstring Wide(const std::string& fUTF8) {
  if (fUTF8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, fUTF8.data(), static_cast<int>(fUTF8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, fUTF8.data(), static_cast<int>(fUTF8.size()), &out[0], n);
  return out;
}

HWND FrontDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM p) -> BOOL {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (IsWindowVisible(w) && lstrcmpW(cls, L"#32770") == 0) {
      *reinterpret_cast<HWND*>(p) = w;
      return FALSE;
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Selects the row (from 0) of a list or combo box of the front dialog as a click does: the
// dialog hears of the change.
bool SelectInItem(const std::string& fID, int fRow, std::string& fWhy) {
  HWND dialog = FrontDialog();
  int id = atoi(fID.c_str());
  HWND item = dialog ? GetDlgItem(dialog, id) : nullptr;
  if (!item) return (fWhy = "no dialog item " + fID, false);
  wchar_t cls[32] = {};
  GetClassNameW(item, cls, 32);
  bool combo = lstrcmpiW(cls, L"ComboBox") == 0, list = lstrcmpiW(cls, L"ListBox") == 0;
  if (!combo && !list) return (fWhy = "dialog item " + fID + " is no list", false);
  LRESULT done = SendMessageW(item, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(fRow), 0);
  if (done == (combo ? CB_ERR : LB_ERR) || fRow < 0) return (fWhy = "no row " + std::to_string(fRow), false);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
  return true;
}

// A user's resize of the panel of that title to a client size, as a drag does it: the sizing
// message may change the rectangle before the window takes it. Journals the size it got.
bool ResizePanel(const std::string& fTitle, int fWidth, int fHeight, std::string& fWhy) {
  HWND panel = FindWindowW(L"LayoutHostPanel", Wide(fTitle).c_str());
  if (!panel) return (fWhy = "no panel " + fTitle, false);
  RECT border = {0, 0, 0, 0}, r;
  AdjustWindowRectEx(&border, static_cast<DWORD>(GetWindowLongW(panel, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(panel, GWL_EXSTYLE)));
  GetWindowRect(panel, &r);
  r.right = r.left + fWidth + border.right - border.left;
  r.bottom = r.top + fHeight + border.bottom - border.top;
  SendMessageW(panel, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(panel, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(panel, &client);
  HostRuntime::JournalLine("panel-size \"" + fTitle + "\" " + std::to_string(client.right) + " " + std::to_string(client.bottom));
  return true;
}

// The key of a shortcut pressed with its modifiers, through the window's accelerators.
bool PressShortcut(const std::string& fText, std::string& fWhy) {
  WORD key = 0;
  BYTE flags = 0;
  if (!ParseShortcut(fText, key, flags)) return (fWhy = "not a shortcut: " + fText, false);
  BYTE saved[256], state[256];
  GetKeyboardState(saved);
  memcpy(state, saved, sizeof state);
  state[VK_CONTROL] = (flags & FCONTROL) ? 0x80 : 0;
  state[VK_SHIFT] = (flags & FSHIFT) ? 0x80 : 0;
  state[VK_MENU] = (flags & FALT) ? 0x80 : 0;
  SetKeyboardState(state);
  MSG msg = {gFrame.Window(), static_cast<UINT>((flags & FALT) ? WM_SYSKEYDOWN : WM_KEYDOWN), key, 1, 0, {0, 0}};
  bool ran = gFrame.TranslateShortcut(&msg);
  SetKeyboardState(saved);
  return ran || (fWhy = "no menu command has the shortcut " + fText, false);
}

// The front window's selection as a user makes it: page items by UID, or a range of a story.
bool SelectInWindow(const std::string& fCommand, const std::vector<std::string>& fArgs, std::string& fWhy) {
  OpenDocument* front = gFrame.Front();
  if (!front) return (fWhy = "no document is open", false);
  UIDList items(front->mDataBase);
  for (const std::string& uid : fArgs) items.mUIDs.push_back(static_cast<UID>(strtoul(uid.c_str(), nullptr, 10)));
  if (fCommand == "select-text") {
    if (fArgs.size() != 3) return (fWhy = "needs STORY START END", false);
    return SelectionUtils::SelectText(front->mDataBase, items.mUIDs[0], atoi(fArgs[1].c_str()), atoi(fArgs[2].c_str())) ||
           (fWhy = "no such text range", false);
  }
  if (items.mUIDs.empty()) {
    SelectionUtils::DeselectAll(front->mDataBase);
    return true;
  }
  return SelectionUtils::SelectItems(items, kSelectReplace) || (fWhy = "not page items of the document", false);
}

void JournalSelection() {
  OpenDocument* front = gFrame.Front();
  UID story = kInvalidUID;
  UIDList items = SelectionUtils::SelectedItems(front ? front->mDataBase : nullptr, &story);
  std::string line = "selection";
  if (story != kInvalidUID) line += " text " + std::to_string(story);
  line += " items";
  for (UID uid : items.mUIDs) line += " " + std::to_string(uid);
  UID shown = front ? SelectionUtils::ShownPage(front->mDataBase) : kInvalidUID;
  if (shown != kInvalidUID) line += " shown " + std::to_string(shown);
  HostRuntime::JournalLine(line);
}

// Asks every dialog of the program to close, as its close box does: a dialog's work loop may
// go on through the program's quit request, not through its own close.
void CloseDialogs() {
  EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM) -> BOOL {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (IsWindowVisible(w) && lstrcmpW(cls, L"#32770") == 0) PostMessageW(w, WM_CLOSE, 0, 0);
    return TRUE;
  }, 0);
}

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) { gScript.RunNext(); }

// A property as a script names it: four characters, the first the highest byte.
ScriptID PropertyOf(const std::string& fName) {
  ScriptID id = 0;
  for (size_t i = 0; i < 4; ++i) id = id << 8 | static_cast<uint8_t>(i < fName.size() ? fName[i] : ' ');
  return id;
}

// Gets or sets a property of a stored object of the front document (its UID), the
// "application" or the "preferences", through the script providers. The answer is journaled;
// a failure with an error text is alerted as well.
bool AccessProperty(const std::vector<std::string>& fArgs, bool fSet, std::string& fWhy) {
  OpenDocument* front = gFrame.Front();
  IScript::Kind kind = fArgs[0] == "application"   ? IScript::kApplicationObject
                       : fArgs[0] == "preferences" ? IScript::kPreferencesObject
                                                   : IScript::kStoredObject;
  if (kind == IScript::kStoredObject && !front) return fWhy = "no document is open", false;
  std::unique_ptr<IScript> object(ScriptUtils::CreateScriptObject(kind, front ? front->mDataBase : nullptr,
                                                                  static_cast<UID>(strtoul(fArgs[0].c_str(), nullptr, 10))));
  PMString value(fSet ? fArgs[2].c_str() : "");
  ErrorCode result = fSet ? ScriptUtils::SetProperty(object.get(), PropertyOf(fArgs[1]), value)
                          : ScriptUtils::GetProperty(object.get(), PropertyOf(fArgs[1]), value);
  HostRuntime::JournalLine(std::string(fSet ? "set-property" : "get-property") + " " + fArgs[0] + " \"" + fArgs[1] + "\" " +
                           std::to_string(result) + (fSet ? "" : " \"" + value.GetUTF8() + "\""));
  PMString text = result != kSuccess ? ErrorStringUtils::TextOf(result) : PMString();
  if (!text.IsEmpty()) CAlert::WarningAlert(text);
  if (front) InvalidateRect(front->mWindow, nullptr, TRUE);
  return true;
}

// Takes the front document's last step back, or takes the last one taken back again.
// Text edits of the front document's stories as a user makes them, each one undo step; the
// story's text afterwards is journaled. Cut and copy keep the range, styles with it, for paste.
bool EditText(const std::string& fCommand, const std::vector<std::string>& fArgs, std::string& fWhy) {
  OpenDocument* front = gFrame.Front();
  if (!front) return (fWhy = "no document is open", false);
  bool paste = fCommand == "text-paste";
  if (fArgs.size() != (paste ? 2u : 3u))
    return (fWhy = fCommand == "text-insert" ? "needs STORY AT \"text\"" : paste ? "needs STORY AT" : "needs STORY START END", false);
  IDataBase* db = front->mDataBase;
  UID story = static_cast<UID>(strtoul(fArgs[0].c_str(), nullptr, 10));
  int32_t at = atoi(fArgs[1].c_str()), count = paste || fCommand == "text-insert" ? 0 : atoi(fArgs[2].c_str()) - at;
  ErrorCode done = kFailure;
  if (fCommand == "text-insert") done = TextUtils::InsertText(db, story, at, PMString(Wide(fArgs[2])));
  if (paste) done = gClipboard.mText.IsEmpty() ? kFailure : TextUtils::InsertData(db, story, at, gClipboard);
  if (fCommand == "text-copy") done = TextUtils::CopyRange(db, story, at, count, &gClipboard);
  if (fCommand == "text-cut") done = TextUtils::CutRange(db, story, at, count, &gClipboard);
  if (fCommand == "text-delete") done = TextUtils::DeleteText(db, story, at, count);
  if (done != kSuccess) return (fWhy = "the story refused the edit", false);
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(story, hosttextiid::kTextModel)));
  HostRuntime::JournalLine("text " + fArgs[0] + " \"" + model->GetText(0, model->PrimaryLength() - 1).GetUTF8() + "\"");
  InvalidateRect(front->mWindow, nullptr, TRUE);
  return true;
}

// Edit > Copy and Paste of the layout window: the selected frames into the session's scrap
// through the selection's copy-and-paste suite, or the scrap into the front window, where the
// pasted items become the selection.
bool CopyOrPaste(bool fCopy, std::string& fWhy) {
  OpenDocument* front = gFrame.Front();
  if (!front) return fWhy = "no document is open", false;
  InterfacePtr<ICopyPasteSuite> suite(static_cast<ICopyPasteSuite*>(SelectionUtils::QueryActiveSelection(hostselectiid::kCopyPasteSuite)));
  InterfacePtr<IScrap> scrap(static_cast<IScrap*>(GetExecutionContextSession()->QueryInterface(hostiid::kScrap)));
  if (fCopy && !(suite && suite->CanCopy(scrap) && suite->Copy(scrap) == kSuccess)) return fWhy = "no frame is selected", false;
  if (!fCopy && !(suite && suite->CanPaste(scrap, front->mDataBase) && suite->Paste(scrap, front->mDataBase, 0) == kSuccess))
    return fWhy = "nothing to paste", false;
  InvalidateRect(front->mWindow, nullptr, TRUE);
  return true;
}

bool UndoOrRedo(bool fUndo, std::string& fWhy) {
  OpenDocument* front = gFrame.Front();
  if (!front) return fWhy = "no document is open", false;
  if (!(fUndo ? DocumentUtils::Undo(front->mDataBase) : DocumentUtils::Redo(front->mDataBase)))
    return fWhy = fUndo ? "nothing to undo" : "nothing to redo", false;
  InvalidateRect(front->mWindow, nullptr, TRUE);
  return true;
}

}  // namespace

bool ScriptRunner::Load(const std::wstring& fPath, std::string& fError) {
  FILE* f = _wfopen(fPath.c_str(), L"rb");
  if (!f) {
    fError = "the script cannot be read";
    return false;
  }
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  mFolder = fPath.substr(0, fPath.find_last_of(L"\\/") == std::wstring::npos ? 0 : fPath.find_last_of(L"\\/"));
  int line = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    ++line;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    std::vector<std::string> words = Words(row);
    if (words.empty() || words[0][0] == '#') continue;
    mSteps.push_back({line, words[0], std::vector<std::string>(words.begin() + 1, words.end())});
  }
  return true;
}

std::wstring ScriptRunner::Resolve(const std::string& fPath) const {
  std::wstring p = Wide(fPath);
  bool absolute = (p.size() > 1 && p[1] == L':') || (!p.empty() && p[0] == L'\\');
  return absolute || mFolder.empty() ? p : mFolder + L"\\" + p;
}

void ScriptRunner::Start() {
  mRunning = !mSteps.empty();
  if (mRunning) SetTimer(nullptr, 0, 10, ScriptTick);
}

void ScriptRunner::RunNext() {
  if (mFailed) {
    // After a failed step the program ends promptly: asked again until it has.
    CloseDialogs();
    gFrame.Quit();
    return;
  }
  if (!mRunning || mNext >= mSteps.size()) return;
  if (mWaiting) {
    // A waiting step is asked again until it holds: a file or window another program makes may
    // take as long as that program's work does, and the run ends with the program in any case.
    const Step& step = mSteps[mNext];
    std::string why;
    mWaiting = false;
    mRepeat = true;
    bool good = Run(step, why);
    mRepeat = false;
    if (mWaiting) return;
    ++mNext;
    if (!good) Fail(step, why);
    return;
  }
  // The index moves on before the step runs, so a step that opens a modal loop lets the next run
  // inside it, and never runs twice.
  const size_t index = mNext++;
  const Step step = mSteps[index];
  mRunIndex = index;
  std::string why;
  bool good = Run(step, why);
  if (mWaiting && mWaitIndex == index) {
    mNext = index;   // asked again on the next ticks
    return;
  }
  if (!good) Fail(step, why);
}

void ScriptRunner::Fail(const Step& fStep, const std::string& fWhy) {
  mFailed = true;
  mRunning = false;
  HostRuntime::JournalLine("script-error line " + std::to_string(fStep.mLine) + ": " + fStep.mCommand + ": " + fWhy);
  CloseDialogs();
  gFrame.Quit();
}

bool ScriptRunner::Run(const Step& s, std::string& fWhy) {
  const std::vector<std::string>& a = s.mArgs;
  auto need = [&](size_t n) {
    if (a.size() >= n) return true;
    fWhy = "needs " + std::to_string(n) + " argument(s)";
    return false;
  };
  const std::string& c = s.mCommand;
  if (c == "open") return need(1) && gFrame.OpenDocumentFile(Resolve(a[0]), fWhy);
  if (c == "try-open") {
    // A document that does not open is told with its reason and left out; the run goes on.
    if (need(1) && !gFrame.OpenDocumentFile(Resolve(a[0]), fWhy))
      HostRuntime::JournalLine("skipped " + PMString(Resolve(a[0])).GetUTF8() + ": " + fWhy);
    return a.size() >= 1;
  }
  if (c == "save") return gFrame.SaveFront(a.empty() ? std::wstring() : Resolve(a[0]), fWhy);
  if (c == "save-all") return gFrame.SaveAll(fWhy);
  if (c == "save-as") return need(1) && gFrame.SaveFront(Resolve(a[0]), fWhy);
  if (c == "close") return gFrame.CloseFront() || (fWhy = "no document is open", false);
  if (c == "activate") return need(1) && gFrame.Activate(Wide(a[0]), fWhy);
  if (c == "action") return need(1) && (HostRuntime::DoAction(atoi(a[0].c_str())) || (fWhy = "the action did not run", false));
  if (c == "menu" || c == "menu-state") {
    if (!need(1)) return false;
    int command = gFrame.CommandOfPath(Wide(a[0]));
    if (!command) return (fWhy = "no menu item " + a[0], false);
    if (c == "menu") {
      // The road a click takes: the item's command to the frame. Whoever waits for what the
      // command opens learns from the journal that it is over (or never opened anything).
      SendMessageW(gFrame.Window(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
      HostRuntime::JournalLine("menu-returned " + a[0]);
      return true;
    }
    HMENU bar = GetMenu(gFrame.Window());
    SendMessageW(gFrame.Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(bar), 0);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) SendMessageW(gFrame.Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, i)), 0);
    std::function<HMENU(HMENU)> owner = [&](HMENU m) -> HMENU {
      for (int i = 0; i < GetMenuItemCount(m); ++i) {
        if (GetMenuItemID(m, i) == static_cast<UINT>(command)) return m;
        if (HMENU sub = GetSubMenu(m, i)) {
          SendMessageW(gFrame.Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), 0);
          if (HMENU found = owner(sub)) return found;
        }
      }
      return nullptr;
    };
    HMENU menu = owner(bar);
    UINT state = menu ? GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) : 0;
    wchar_t text[128] = {};
    if (menu) GetMenuStringW(menu, static_cast<UINT>(command), text, 128, MF_BYCOMMAND);
    HostRuntime::JournalLine("menu-state " + a[0] + " enabled " + ((state & MF_GRAYED) ? "0" : "1") + " checked " +
                             ((state & MF_CHECKED) ? "1" : "0") + " \"" + PMString(std::wstring(text)).GetUTF8() + "\"");
    return true;
  }
  if (c == "show-menu") {
    if (!need(1)) return false;
    HMENU bar = GetMenu(gFrame.Window());
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i)
      if (GetSubMenu(bar, i) == gFrame.TopMenu(Wide(a[0]))) {
        // Opens the drop-down as the keyboard would; the menu loop then runs on its own.
        PostMessageW(gFrame.Window(), WM_SYSCOMMAND, SC_KEYMENU, 0);
        for (int k = 0; k < i; ++k) PostMessageW(gFrame.Window(), WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(gFrame.Window(), WM_KEYDOWN, VK_DOWN, 0);
        return true;
      }
    return (fWhy = "no menu " + a[0], false);
  }
  if (c == "close-menu") {
    EndMenu();
    return true;
  }
  if (c == "pump") {
    while (HostRuntime::RunIdle()) {
    }
    return true;
  }
  if (c == "wait") {
    if (!need(1)) return false;
    if (!mRepeat) mWaitEnd = GetTickCount() + static_cast<DWORD>(atoi(a[0].c_str()));
    mWaiting = static_cast<LONG>(GetTickCount() - mWaitEnd) < 0;
    mWaitIndex = mRunIndex;
    return true;
  }
  if (c == "wait-window" || c == "wait-file") {
    if (!need(1)) return false;
    bool there = c == "wait-window" ? FindWindowW(nullptr, Wide(a[0]).c_str()) != nullptr
                                    : GetFileAttributesW(Resolve(a[0]).c_str()) != INVALID_FILE_ATTRIBUTES;
    mWaiting = !there;
    mWaitIndex = mRunIndex;
    return true;
  }
  if (c == "select") return need(2) && SelectInItem(a[0], atoi(a[1].c_str()), fWhy);
  if (c == "click" || c == "set-text") {
    if (!need(c == "click" ? 1 : 2)) return false;
    HWND dialog = FrontDialog();
    HWND item = dialog ? GetDlgItem(dialog, atoi(a[0].c_str())) : nullptr;
    if (!item) return (fWhy = "no dialog item " + a[0], false);
    if (c == "set-text") SetWindowTextW(item, Wide(a[1]).c_str());
    else SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(atoi(a[0].c_str()), BN_CLICKED), reinterpret_cast<LPARAM>(item));
    return true;
  }
  if (c == "answer-alert") {
    if (!need(1)) return false;
    gFrame.mNextAnswer = static_cast<int16_t>(atoi(a[0].c_str()));
    return true;
  }
  if (c == "expect-alert") {
    if (!need(1)) return false;
    bool seen = gFrame.mLastAlert.find(a[0]) != std::string::npos;
    gFrame.mLastAlert.clear();
    return seen || (fWhy = "no alert \"" + a[0] + "\"", false);
  }
  if (c == "select-items" || c == "select-text") return SelectInWindow(c, a, fWhy);
  if (c == "show-selection") return JournalSelection(), true;
  if (c == "drop") {
    OpenDocument* front = gFrame.Front();
    if (!need(2) || !front) return (fWhy = front ? fWhy : "no document is open", false);
    POINT at = {atoi(a[0].c_str()), atoi(a[1].c_str())};
    return LayoutViewUtils::DropText(front->mDataBase, at, PMString(Wide(a.size() > 2 ? a[2] : ""))) == kSuccess ||
           (fWhy = "nothing took the drop", false);
  }
  if (c == "key") return need(1) && PressShortcut(a[0], fWhy);
  if (c == "resize-panel") return need(3) && ResizePanel(a[0], atoi(a[1].c_str()), atoi(a[2].c_str()), fWhy);
  if (c == "undo" || c == "redo") return UndoOrRedo(c == "undo", fWhy);
  if (c == "copy" || c == "paste") return CopyOrPaste(c == "copy", fWhy);
  if (c == "text-insert" || c == "text-delete" || c == "text-cut" || c == "text-copy" || c == "text-paste") return EditText(c, a, fWhy);
  if (c == "get-property") return need(2) && AccessProperty(a, false, fWhy);
  if (c == "set-property") return need(3) && AccessProperty(a, true, fWhy);
  if (c == "journal") return need(1) && (HostRuntime::JournalLine(a[0]), true);
  if (c == "screenshot") {
    int zoom = a.size() > 1 ? atoi(a[1].c_str()) : 0;
    return need(1) && gFrame.ScreenshotFront(Resolve(a[0]), a.size() > 1 && zoom == 0 ? -1 : zoom, fWhy);  // "0" or words: no zoom
  }
  if (c == "quit") {
    mRunning = false;
    gFrame.Quit();
    return true;
  }
  fWhy = "unknown command";
  return false;
}

void ScriptRunner::ForgetClipboard() { gClipboard = TextDataHolder(); }
