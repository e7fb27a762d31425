/*
 * Runs the program's MDI window: the menu bar built from the plug-ins' entries, one child window
 * per shown document, and the drawing, clicking, saving and screenshots of those documents. Menu
 * entries become command numbers, which index the list of actions that WM_COMMAND, the shortcuts
 * and the popup updates share. Each child window carries a pointer to its OpenDocument in its user
 * data, and the list of open documents owns those objects. Activating a child makes its document
 * the runtime's front document, and painting and clicking use the same frame rectangles, so a
 * click meets what is drawn.
 */
#include "Frame.h"

#include <algorithm>
#include <functional>

#include "Shortcuts.h"
#include "TableView.h"
#include "UOS_Scoped.h"
#include "sdk/graphics/Links.h"
#include "sdk/draw/Graphics.h"
#include "sdk/draw/ItemDrawing.h"
#include "sdk/layout/LayoutView.h"
#include "sdk/select/Selection.h"

// The window procedures are static and reach the frame's state through this one object.
Frame gFrame;

namespace {

const wchar_t kFrameClass[] = L"LayoutHostFrame";
const wchar_t kDocClass[] = L"LayoutHostDocument";
// A menu item's command number is this plus its index in mCommands, so 40003 is mCommands[3]. MDI
// child windows are numbered from kFirstChild, and the two ranges must not meet.
const int kFirstCommand = 40000;
const int kFirstChild = 50000;

// Keys and lookups use labels without ampersands, so "&File" and "File" are the same menu.
std::wstring Strip(const std::wstring& fLabel) {
  std::wstring out;
  for (wchar_t c : fLabel)
    if (c != L'&') out.push_back(c);
  return out;
}

// "Main:Plugin_Menu:Tools" -> the labels of its levels.
std::vector<std::wstring> Levels(std::wstring fPath) {
  if (fPath.rfind(L"Main:", 0) == 0) fPath = fPath.substr(5);
  std::vector<std::wstring> levels;
  size_t start = 0;
  // The loop also runs when start equals the length, so an empty path gives one empty level. The
  // result therefore has at least one entry, which BuildMenus needs when it takes size() - 1.
  while (start <= fPath.size()) {
    size_t at = fPath.find(L':', start);
    std::wstring level = fPath.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start);
    levels.push_back(level == L"Plugin_Menu" ? L"&Plug-ins" : level);
    if (at == std::wstring::npos) break;
    start = at + 1;
  }
  return levels;
}

// The key of a menu is its path down to that level: {"&Plug-ins", "Tools"} with a count of 2 gives
// "Plug-ins:Tools". A count of 0 gives the empty key, the parent of the top menus.
std::wstring Join(const std::vector<std::wstring>& fLevels, size_t fCount) {
  std::wstring out;
  for (size_t i = 0; i < fCount; ++i) out += (i ? L":" : L"") + Strip(fLevels[i]);
  return out;
}

// A line of one popup while the menus are being gathered. The action is used for items only, and
// the child key for submenus only.
struct MenuLine {
  double mPosition;
  int mKind;  // 0 item, 1 separator, 2 submenu
  std::wstring mLabel;
  ActionID mAction;
  std::wstring mChild;  // key of the submenu
};

}  // namespace

bool Frame::Create(bool fUnattended) {
  mUnattended = fUnattended;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kFrameClass;
  RegisterClassExW(&wc);
  // The same structure is registered twice; only the procedure, background and name differ, so
  // both classes share cursor and instance.
  wc.lpfnWndProc = DocProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1);
  wc.lpszClassName = kDocClass;
  RegisterClassExW(&wc);
  mFrame = CreateWindowExW(0, kFrameClass, L"LayoutHost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1024, 768, nullptr,
                           nullptr, wc.hInstance, nullptr);
  if (!mFrame) return false;
  CLIENTCREATESTRUCT ccs = {nullptr, kFirstChild};
  // The client starts with no size; DefFrameProcW fits it to the frame on WM_SIZE, which is why
  // FrameProc must pass that message on.
  mClient = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                            0, 0, 0, 0, mFrame, nullptr, wc.hInstance, &ccs);
  return mClient != nullptr;
}

void Frame::RebuildMenusIfNeeded() {
  if (!mMenusDirty || !mFrame) return;
  // Cleared before the build, so that a change marked while BuildMenus runs leads to another build
  // at the next call.
  mMenusDirty = false;
  BuildMenus();
}

// Sorts the plug-ins' entries into one list per menu, makes the popups from those lists
// recursively, then exchanges the menu bar and rebuilds the shortcuts. A rebuild may give an
// action another command number, so a number must not be kept across one.
void Frame::BuildMenus() {
  std::map<std::wstring, std::vector<MenuLine>> menus;  // key: joined stripped path
  std::map<std::wstring, std::wstring> labels;          // key -> label of its own level
  std::vector<std::wstring> tops;
  // Makes sure the first count levels of a path exist. A new top menu is added to the bar's list;
  // a deeper one becomes a submenu line in its parent at position 1e9, which puts it last until an
  // entry declares its position. The label seen first is kept.
  auto ensure = [&](const std::vector<std::wstring>& levels, size_t count) {
    for (size_t n = 1; n <= count; ++n) {
      std::wstring key = Join(levels, n);
      if (labels.count(key)) continue;
      labels[key] = levels[n - 1];
      if (n == 1) tops.push_back(key);
      else menus[Join(levels, n - 1)].push_back({1e9, 2, levels[n - 1], 0, key});
    }
  };
  for (const MenuEntry& e : HostRuntime::MenuEntries()) {
    std::wstring path = e.mPath.Text();
    int kind = 0;
    // The end of the path tells the kind: "Main:Plugin_Menu:Tools:-" is a separator in
    // Plug-ins:Tools, "Main:Plugin_Menu:Tools:" declares that submenu, and without either ending
    // the path names the menu that takes the action's item.
    if (path.size() > 2 && path.compare(path.size() - 2, 2, L":-") == 0) {
      kind = 1;
      path.resize(path.size() - 2);
    } else if (!path.empty() && path.back() == L':') {
      kind = 2;
      path.pop_back();
    }
    std::vector<std::wstring> levels = Levels(path);
    if (kind == 2) {
      ensure(levels, levels.size());
      // The declared position of the submenu wins over the place it was first seen.
      for (MenuLine& line : menus[Join(levels, levels.size() - 1)])
        if (line.mChild == Join(levels, levels.size())) line.mPosition = e.mPosition;
      continue;
    }
    ensure(levels, levels.size());
    menus[Join(levels, levels.size())].push_back(
        {e.mPosition, kind, kind ? L"" : HostRuntime::ActionName(e.mAction).Text(), e.mAction, L""});
  }
  // File comes first and Window last; the stable sort leaves the menus between them in the order
  // they were first seen.
  std::stable_sort(tops.begin(), tops.end(), [](const std::wstring& a, const std::wstring& b) {
    auto rank = [](const std::wstring& t) { return t == L"File" ? 0 : (t == L"Window" ? 2 : 1); };
    return rank(a) < rank(b);
  });
  // Both are emptied before the popups are built, because each item's number comes from the list's
  // size at that moment.
  mCommands.clear();
  mCommandOfPath.clear();
  std::function<HMENU(const std::wstring&)> build = [&](const std::wstring& key) {
    HMENU menu = CreatePopupMenu();
    std::vector<MenuLine> lines = menus[key];
    std::stable_sort(lines.begin(), lines.end(), [](const MenuLine& a, const MenuLine& b) { return a.mPosition < b.mPosition; });
    for (const MenuLine& line : lines) {
      if (line.mKind == 1) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else if (line.mKind == 2) {
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(build(line.mChild)), line.mLabel.c_str());
      } else {
        int id = kFirstCommand + static_cast<int>(mCommands.size());
        mCommands.push_back(line.mAction);
        // Two items with the same label in one menu share a path; the later one's number is found.
        mCommandOfPath[key + L":" + Strip(line.mLabel)] = id;
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), (line.mLabel + ShortcutText(line.mAction)).c_str());
      }
    }
    return menu;
  };
  HMENU bar = CreateMenu();
  for (const std::wstring& top : tops) AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(build(top)), labels[top].c_str());
  HMENU old = GetMenu(mFrame);
  // SetMenu does not free the bar it replaces, so the old one is destroyed afterwards, and its
  // submenus go with it.
  SetMenu(mFrame, bar);
  if (old) DestroyMenu(old);
  DrawMenuBar(mFrame);
  if (mAccelerators) DestroyAcceleratorTable(mAccelerators);
  // The shortcuts refer to the numbers just given out, so the table can only be made once
  // mCommands is full.
  mAccelerators = BuildAccelerators(mCommands, kFirstCommand);
}

bool Frame::TranslateShortcut(MSG* fMsg) {
  // Pending menu changes are taken in first, or a key could send a command number from the old
  // list.
  RebuildMenusIfNeeded();
  return mAccelerators && TranslateAcceleratorW(mFrame, mAccelerators, fMsg);
}

// The path has the form "Plug-ins:Tools:Label", without "Main:", ampersands or shortcut text. 0
// means no such item, which cannot be mistaken for a command, as those start at 40000.
int Frame::CommandOfPath(const std::wstring& fPath) {
  RebuildMenusIfNeeded();
  auto it = mCommandOfPath.find(fPath);
  return it == mCommandOfPath.end() ? 0 : it->second;
}

HMENU Frame::TopMenu(const std::wstring& fLabel) {
  RebuildMenusIfNeeded();
  HMENU bar = GetMenu(mFrame);
  for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    if (Strip(text) == fLabel) return GetSubMenu(bar, i);
  }
  return nullptr;
}

// Names and states of the popup's items, asked of the actions' components as it opens.
void Frame::UpdatePopup(HMENU fMenu) {
  ActionStateList list;
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(fMenu); ++i) {
    UINT id = GetMenuItemID(fMenu, i);
    // Separators have no number in the range, and a submenu answers -1, which is the largest UINT,
    // so both are passed over. ids and list grow together: entry i of the list belongs to ids[i].
    if (id < kFirstCommand || id >= kFirstCommand + mCommands.size()) continue;
    ids.push_back(id);
    list.Add(mCommands[id - kFirstCommand]);
  }
  HostRuntime::UpdateActionStates(list);
  bool modal = HostRuntime::ModalStateHeld();
  for (int32_t i = 0; i < list.Length(); ++i) {
    const ActionStateEntry& e = list.GetNth(i);
    // The new name goes in before the states, since ModifyMenuW also resets the item's enabled and
    // checked flags. The shortcut text has to be appended again.
    if (e.mNameSet)
      ModifyMenuW(fMenu, ids[static_cast<size_t>(i)], MF_BYCOMMAND | MF_STRING, ids[static_cast<size_t>(i)],
                  (e.mName.Text() + ShortcutText(e.mAction)).c_str());
    // Bit 1 of the state enables the item and bit 2 ticks it, so 3 is both. While a modal state is
    // held, the plug-ins' items are greyed whatever their state.
    EnableMenuItem(fMenu, ids[static_cast<size_t>(i)], MF_BYCOMMAND | ((e.mState & 1) && !modal ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(fMenu, ids[static_cast<size_t>(i)], MF_BYCOMMAND | ((e.mState & 2) ? MF_CHECKED : MF_UNCHECKED));
  }
}

// The answer is the number of a button, counted from 1. An unattended run shows nothing and uses
// mNextAnswer once, then falls back to 1; an answer outside the buttons, such as 3 for two of
// them, also counts as 1.
int16_t Frame::Alert(const PMString& fText, const std::vector<PMString>& fButtons, bool fWarning) {
  mLastAlert = fText.GetUTF8();
  if (mUnattended) {
    int16_t answer = mNextAnswer;
    mNextAnswer = 1;
    return answer >= 1 && answer <= static_cast<int16_t>(fButtons.size()) ? answer : 1;
  }
  UINT type = (fButtons.size() > 1 ? MB_OKCANCEL : MB_OK) | (fWarning ? MB_ICONWARNING : MB_ICONINFORMATION);
  int r = MessageBoxW(mFrame, fText.GrabUTF16Buffer(), L"LayoutHost", type);
  // The message box offers OK and Cancel at most, so an attended answer is 1 or 2 however many
  // buttons were passed.
  return r == IDCANCEL ? 2 : 1;
}

void Frame::Quit() {
  // Posted, not sent, so the caller's work ends before the message loop sees the close.
  if (mFrame) PostMessageW(mFrame, WM_CLOSE, 0, 0);
}

bool Frame::OpenDocumentFile(const std::wstring& fPath, std::string& fError) {
  wchar_t full[MAX_PATH];
  GetFullPathNameW(fPath.c_str(), MAX_PATH, full, nullptr);
  IDataBase* doc = DocumentUtils::Open(full, fError);
  if (!doc) {
    CAlert::WarningAlert(PMString(("Cannot open " + PMString(std::wstring(full)).GetUTF8() + ": " + fError).c_str()));
    return false;
  }
  return DocumentUtils::OpenLayoutWindow(doc);
}

// Documents opened here and those a plug-in opened with a window alike.
HWND Frame::ViewOf(IDataBase* fDoc) {
  for (const auto& d : mDocuments)
    if (d->mDataBase == fDoc) return d->mWindow;
  return nullptr;
}

void Frame::ShowDocument(IDataBase* fDoc) {
  std::wstring path = DocumentUtils::PathOf(fDoc);
  std::unique_ptr<OpenDocument> open(new OpenDocument{mNextHandle++, path, fDoc, nullptr});
  std::wstring title = PMString(open->File().Name().c_str()).Text();
  if (title.empty()) title = path;
  HostRuntime::JournalLine("open " + PMString(path).GetUTF8() + " handle " + std::to_string(open->mHandle));
  mDocuments.push_back(std::move(open));
  MDICREATESTRUCTW mcs = {kDocClass, title.c_str(), GetModuleHandleW(nullptr), CW_USEDEFAULT, CW_USEDEFAULT, 640, 560, 0, 0};
  mDocuments.back()->mWindow = reinterpret_cast<HWND>(SendMessageW(mClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  // The window learns its document only after it has been created. Messages that arrive during
  // creation find null user data, which DocProc must allow for, and the repaint asked for next
  // draws the document. The pointer stays good when mDocuments grows, as the list holds owning
  // pointers and the objects do not move.
  SetWindowLongPtrW(mDocuments.back()->mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mDocuments.back().get()));
  InvalidateRect(mDocuments.back()->mWindow, nullptr, TRUE);
}

void Frame::DocumentClosing(IDataBase* fDoc) {
  auto it = std::find_if(mDocuments.begin(), mDocuments.end(), [&](const std::unique_ptr<OpenDocument>& p) { return p->mDataBase == fDoc; });
  if (it == mDocuments.end()) return;
  // The window goes before the entry, because its user data points to the OpenDocument that erase
  // deletes.
  SendMessageW(mClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>((*it)->mWindow), 0);
  mDocuments.erase(it);
}

OpenDocument* Frame::Front() {
  HWND active = reinterpret_cast<HWND>(SendMessageW(mClient, WM_MDIGETACTIVE, 0, 0));
  for (auto& d : mDocuments)
    if (d->mWindow == active) return d.get();
  // When no listed window is the active one, the document opened last stands in; null means that
  // none is open.
  return mDocuments.empty() ? nullptr : mDocuments.back().get();
}

// By the document's exact file name (with or without its extension) or its full path, never by
// a part of it: Katalog is not Katalog-2. A name that matches in letter case wins over ones that
// match only as the file system compares names (sommer beside Sommer).
bool Frame::Activate(const std::wstring& fName, std::string& fError) {
  auto named = [&](bool fIgnoreCase) {
    std::vector<OpenDocument*> found;
    for (auto& d : mDocuments) {
      // With no separator find_last_of gives npos, and npos + 1 is 0, so the whole path is the
      // leaf. A leaf without a dot is likewise its own stem.
      std::wstring path = d->mPath, leaf = path.substr(path.find_last_of(L"\\/") + 1);
      std::wstring stem = leaf.substr(0, leaf.find_last_of(L'.'));
      for (const std::wstring& n : {path, leaf, stem})
        if (CompareStringOrdinal(n.c_str(), -1, fName.c_str(), -1, fIgnoreCase) == CSTR_EQUAL) {
          found.push_back(d.get());
          // One match is enough: a document whose leaf and stem are equal must not count twice and
          // look ambiguous.
          break;
        }
    }
    return found;
  };
  std::vector<OpenDocument*> found = named(FALSE);
  if (found.empty()) found = named(TRUE);
  if (found.empty()) return (fError = "no such document", false);
  if (found.size() > 1) return (fError = "more than one open document is named so: give its path", false);
  // The activation reaches DocProc, which makes this document the runtime's front one.
  SendMessageW(mClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(found[0]->mWindow), 0);
  return true;
}

bool Frame::SaveFront(const std::wstring& fPathOrEmpty, std::string& fError) {
  OpenDocument* d = Front();
  if (!d) return (fError = "no document is open", false);
  return Save(*d, fPathOrEmpty.empty() ? d->mPath : fPathOrEmpty, fError);
}

// Journals "save PATH" when the file was written, "unchanged PATH" when it had nothing to change,
// "not-saved PATH: why" when it could not be written, which is alerted as a failed open is.
bool Frame::Save(OpenDocument& fDoc, const std::wstring& fPath, std::string& fError) {
  bool written = false;
  if (!DocumentUtils::Save(fDoc.mDataBase, fPath, fError, &written)) {
    std::string path = PMString(fPath).GetUTF8();
    HostRuntime::JournalLine("not-saved " + path + ": " + fError);
    CAlert::WarningAlert(PMString(("Cannot save " + path + ": " + fError).c_str()));
    return false;
  }
  // The path changes only after a successful save, so a failed save under a new name leaves the
  // document with its old file.
  fDoc.mPath = fPath;
  HostRuntime::JournalLine((written ? "save " : "unchanged ") + PMString(fPath).GetUTF8());
  return true;
}

// Every open document into its own file, by handle in opening order: one that cannot be written
// keeps none of the others from being saved.
bool Frame::SaveAll(std::string& fError) {
  size_t failed = 0;
  for (auto& d : mDocuments) {
    std::string why;
    // The single reason is dropped here, as Save has already journaled and alerted it; the caller
    // gets only a count such as "1 of 3 documents not saved".
    failed += !Save(*d, d->mPath, why);
  }
  if (failed) fError = std::to_string(failed) + " of " + std::to_string(mDocuments.size()) + " documents not saved";
  return failed == 0;
}

bool Frame::CloseFront() {
  OpenDocument* d = Front();
  if (!d) return false;
  // The handle is journaled before closing, since DocumentClosing deletes the object d points to.
  HostRuntime::JournalLine("close handle " + std::to_string(d->mHandle));
  DocumentUtils::Close(d->mDataBase);  // its window goes with it (DocumentClosing)
  return true;
}

void Frame::CloseAll() {
  // The loop ends because each close takes its entry out of mDocuments through DocumentClosing; a
  // document that stayed in the list would be closed again without end.
  while (CloseFront()) {
  }
}

namespace {
using layoutview::kMargin;
const double kWindowScale = layoutview::kScale;  // window pixels per point
const int kMinZoomPercent = 5, kMaxZoomPercent = 400;
const LONG kMaxShotSide = 16384;  // pixels; beyond, a bitmap of the view may not be had

// Where each spread starts in the view.
std::vector<LONG> SpreadLefts(const LhdDocument& fDoc, double fScale) { return LayoutViewUtils::SpreadLefts(fDoc, fScale); }

// What the view takes: every spread side by side, a margin around.
SIZE ViewExtent(const LhdDocument& fDoc, double fScale) {
  std::vector<LONG> left = SpreadLefts(fDoc, fScale);
  // The page width is cut to whole pixels before it is multiplied, as in PaintDocument. With pages
  // 300 pixels wide, a last spread of two pages starting at 700 ends at 1300.
  LONG right = left.empty() ? kMargin : left.back() + static_cast<LONG>(fDoc.PageWidth() * fScale) * fDoc.PageCounts().back();
  return {right + kMargin, 2 * kMargin + static_cast<LONG>(fDoc.PageHeight() * fScale)};
}

// A selected frame: an outline just outside it and a handle on each corner, in window pixels.
void DrawSelection(IGraphicsPort& fPort, const RECT& fFrame) {
  fPort.GSave();
  fPort.SetRGBColor(0, 0.47, 0.84);
  fPort.SetLineWidth(2);
  fPort.NewPath();
  // A frame from 100 to 200 gets its outline at 97.5 and 201.5, and handles 8 pixels wide around
  // its corners, from 96 to 104. Marks drawn further out than kMarkReach would be lost in partial
  // repaints.
  fPort.Rectangle({fFrame.left - 2.5, fFrame.top - 2.5, fFrame.right + 1.5, fFrame.bottom + 1.5});
  fPort.Stroke();
  for (LONG x : {fFrame.left, fFrame.right})
    for (LONG y : {fFrame.top, fFrame.bottom}) fPort.Rectangle({x - 4.0, y - 4.0, x + 4.0, y + 4.0});
  fPort.Fill();
  fPort.GRestore();
}

// A frame's marks (its outline, a selection's handles) reach this far past its edge, in pixels.
const LONG kMarkReach = 8;

// Whether the frame's drawing touches the part of the view being drawn: a window repaints only
// what it shows, and a document of thousands of frames shows a few of them.
bool InSight(const RECT& fFrame, const RECT& fDrawn) {
  RECT reach = fFrame, common;
  // A frame ending at 100 reaches to 108, so it is still drawn when only the part from 104 on is
  // repainted.
  InflateRect(&reach, kMarkReach, kMarkReach);
  return IntersectRect(&common, &reach, &fDrawn) != FALSE;
}
}  // namespace

// The rectangles come in the order of AllFrames: PaintDocument pairs them with the frames by
// index, and ClickAt relies on it for which frame is on top. Coordinates are cut to whole pixels,
// so 73 points at a scale of 0.5 lie 36 pixels from the spread's left edge.
std::vector<std::pair<UID, RECT>> Frame::FrameRects(const LhdDocument& fDoc, double fScale) {
  std::vector<LONG> left = SpreadLefts(fDoc, fScale);
  std::vector<std::pair<UID, RECT>> out;
  for (const LhdDocument::Frame& f : fDoc.AllFrames()) {
    LONG x0 = left[static_cast<size_t>(f.mSpread)];
    out.push_back({f.mUID, {x0 + static_cast<LONG>(f.mLeft * fScale), kMargin + static_cast<LONG>(f.mTop * fScale),
                            x0 + static_cast<LONG>(f.mRight * fScale), kMargin + static_cast<LONG>(f.mBottom * fScale)}});
  }
  return out;
}

// The spreads side by side, each page a white sheet with its frames drawn as the runtime draws
// page items; a selected frame gets handles; then the tables and stories in their frames.
void Frame::PaintDocument(const OpenDocument& fDoc, HDC fDC, double fScale) {
  const LhdDocument& doc = fDoc.File();
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(fDC);
  // Whole pixels per page let the sheets of a spread meet without gaps.
  double w = static_cast<LONG>(doc.PageWidth() * fScale), h = static_cast<LONG>(doc.PageHeight() * fScale);
  std::vector<LONG> left = SpreadLefts(doc, fScale);
  std::vector<int> pages = doc.PageCounts();
  for (size_t s = 0; s < pages.size(); ++s)
    for (int p = 0; p < pages[s]; ++p) {
      PMRect page = {left[s] + p * w, static_cast<double>(kMargin), left[s] + (p + 1) * w, kMargin + h};
      port->SetRGBColor(1, 1, 1);
      port->NewPath();
      port->Rectangle(page);
      port->Fill();
      port->SetRGBColor(0, 0, 0);
      port->Rectangle(page);
      port->Stroke();
    }
  K2Vector<UID> selected = SelectionUtils::SelectedItems(fDoc.mDataBase).mUIDs;
  std::vector<std::pair<UID, RECT>> rects = FrameRects(doc, fScale);
  std::vector<LhdDocument::Frame> frames = doc.AllFrames();
  std::vector<std::pair<UID, PMPoint>> origins;  // of each frame's spread, in points of the view
  RECT drawn;
  // For a window this is the area to be repainted, and for a screenshot the bitmap's area.
  GetClipBox(fDC, &drawn);
  for (size_t i = 0; i < frames.size(); ++i) {
    LONG spreadLeft = left[static_cast<size_t>(frames[i].mSpread)];
    if (InSight(rects[i].second, drawn)) {
      // The item is drawn in points from its spread's corner. The restore must come before
      // DrawSelection, which works in window pixels.
      port->GSave();
      port->Translate(spreadLeft, kMargin);
      port->Scale(fScale, fScale);
      ItemDrawingUtils::DrawPageItem(fDoc.mDataBase, frames[i].mUID, *port);
      port->GRestore();
      if (std::find(selected.begin(), selected.end(), frames[i].mUID) != selected.end()) DrawSelection(*port, rects[i].second);
    }
    DrawTablesOfFrame(fDC, fDoc.mDataBase, frames[i].mUID, {spreadLeft, kMargin, fScale});
    // Pixels are divided by the scale because DrawStories runs on a scaled port: 300 pixels at 0.5
    // become 600 points, which land on 300 again.
    origins.push_back({frames[i].mUID, {spreadLeft / fScale, kMargin / fScale}});
  }
  port->GSave();
  port->Scale(fScale, fScale);
  ItemDrawingUtils::DrawStories(fDoc.mDataBase, origins, *port);
  port->GRestore();
}

// A zoom of 0 takes the window's own area and scale; any other value must lie between 5 and 400
// and takes the whole view.
bool Frame::ScreenshotFront(const std::wstring& fPath, int fZoomPercent, std::string& fError) {
  OpenDocument* d = Front();
  if (!d) return (fError = "no document is open", false);
  if (fZoomPercent != 0 && (fZoomPercent < kMinZoomPercent || fZoomPercent > kMaxZoomPercent))
    return (fError = "the zoom is not between " + std::to_string(kMinZoomPercent) + " and " + std::to_string(kMaxZoomPercent) + " percent", false);
  double scale = fZoomPercent > 0 ? fZoomPercent / 100.0 : kWindowScale;
  RECT client;
  GetClientRect(d->mWindow, &client);
  SIZE extent = ViewExtent(d->File(), scale);
  // The window's area, or at another zoom the whole view, however large the window.
  int w = fZoomPercent > 0 ? extent.cx : client.right, h = fZoomPercent > 0 ? extent.cy : client.bottom;
  if (w <= 0 || h <= 0) return (fError = "the layout window has no area", false);
  // Pages 2000 points wide are 8000 pixels each at 400 percent, so a spread of three is refused
  // before a bitmap is asked for.
  if (w > kMaxShotSide || h > kMaxShotSide) return (fError = "the view is too large for a screenshot at that zoom", false);
  OffscreenPicture shot(w, h, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!shot.IsValid()) return (fError = "no bitmap for the view", false);
  PaintDocument(*d, shot.DC(), scale);
  if (!shot.WritePNG(fPath)) return (fError = "the PNG cannot be written", false);
  HostRuntime::JournalLine("screenshot " + PMString(fPath).GetUTF8());
  return true;
}

void Frame::ClickAt(HWND fWindow, POINT fAt) {
  OpenDocument* d = reinterpret_cast<OpenDocument*>(GetWindowLongPtrW(fWindow, GWLP_USERDATA));
  if (!d) return;
  std::vector<std::pair<UID, RECT>> rects = FrameRects(d->File(), kWindowScale);
  // Frames drawn later lie on top, so the search runs backwards and the topmost one under the
  // pointer is selected. A click beside all frames clears the selection.
  for (auto it = rects.rbegin(); it != rects.rend(); ++it)
    if (PtInRect(&it->second, fAt)) {
      UIDList items(d->mDataBase);
      items.mUIDs.push_back(it->first);
      SelectionUtils::SelectItems(items, kSelectReplace);
      return;
    }
  SelectionUtils::DeselectAll(d->mDataBase);
}

// The runtime's front document may have changed with the selection (a frame shown on the
// module's behalf): its window comes forward before it redraws.
void Frame::SelectionChanged() {
  for (auto& d : mDocuments)
    if (d->mDataBase == DocumentUtils::Front()) {
      if (d.get() != Front()) SendMessageW(mClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(d->mWindow), 0);
      // The whole window is redrawn, because the handles of the former selection have to go as
      // well.
      InvalidateRect(d->mWindow, nullptr, TRUE);
    }
}

LRESULT CALLBACK Frame::DocProc(HWND fWindow, UINT fMsg, WPARAM fW, LPARAM fL) {
  // Both windows of a change get this message; fL is the one coming to the front, so the one going
  // back does nothing here. The front document is set before ActiveSelectionChanged is called
  // further down.
  if (fMsg == WM_MDIACTIVATE && reinterpret_cast<HWND>(fL) == fWindow) {
    // The frontmost layout window's document is the front document.
    if (auto* d = reinterpret_cast<OpenDocument*>(GetWindowLongPtrW(fWindow, GWLP_USERDATA))) DocumentUtils::SetFront(d->mDataBase);
  }
  if (fMsg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint is called even when no document is attached yet: without it the area would stay
    // invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(fWindow, &ps);
    if (auto* d = reinterpret_cast<OpenDocument*>(GetWindowLongPtrW(fWindow, GWLP_USERDATA))) gFrame.PaintDocument(*d, dc, kWindowScale);
    EndPaint(fWindow, &ps);
    return 0;
  }
  if (fMsg == WM_LBUTTONDOWN) {
    ClickAt(fWindow, {static_cast<short>(LOWORD(fL)), static_cast<short>(HIWORD(fL))});
    return 0;
  }
  // Another document in front brings its own selection.
  if (fMsg == WM_MDIACTIVATE && reinterpret_cast<HWND>(fL) == fWindow) HostRuntime::ActiveSelectionChanged();
  return DefMDIChildProcW(fWindow, fMsg, fW, fL);
}

LRESULT CALLBACK Frame::FrameProc(HWND fWindow, UINT fMsg, WPARAM fW, LPARAM fL) {
  switch (fMsg) {
    case WM_INITMENU:
      // The bar is brought up to date before any popup opens, so that UpdatePopup meets current
      // numbers.
      gFrame.RebuildMenusIfNeeded();
      break;
    case WM_INITMENUPOPUP:
      gFrame.UpdatePopup(reinterpret_cast<HMENU>(fW));
      return 0;
    case WM_COMMAND: {
      UINT id = LOWORD(fW);
      // Other numbers, such as those of the MDI child windows, are left to DefFrameProcW.
      if (id >= kFirstCommand && id < kFirstCommand + gFrame.mCommands.size()) {
        HostRuntime::DoAction(gFrame.mCommands[id - kFirstCommand]);
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      // The program shuts down in its order first; the window goes last.
      PostQuitMessage(0);
      // Returning here keeps the default handling from destroying the window; wWinMain does that
      // after the plug-ins are unloaded.
      return 0;
    case WM_DESTROY:
      // With mFrame null, later calls to Quit and RebuildMenusIfNeeded do nothing. The menu bar
      // goes with the window, but the accelerator table does not and is freed here.
      gFrame.mFrame = nullptr;
      if (gFrame.mAccelerators) DestroyAcceleratorTable(gFrame.mAccelerators);
      gFrame.mAccelerators = nullptr;
      return 0;
  }
  return DefFrameProcW(fWindow, gFrame.mClient, fMsg, fW, fL);
}
