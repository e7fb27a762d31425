/*
 * Runs a modal dialog from inside its own message loop: Run starts a 10 ms thread timer and then
 * blocks in the menu command, while Poll passes the timer's ticks to the driver registered in
 * gDriver. A tick first deals with an open message box, then checks the deadline, and otherwise
 * performs at most one step. MessageClock works apart from this, logging the thread's messages
 * through a hook. Both rely on a global pointer because the system callbacks carry no object, so
 * one of each can be active at a time.
 */
#include "DialogDriver.h"

#include "UITestKit.h"
#include "UOS_DlogMgr.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"

namespace {

DialogDriver* gDriver = nullptr;
MessageClock* gClock = nullptr;
enum { kMessageBox = 30006, kMessageText = 4, kMessageMiddleButton = 6, kMessageRightButton = 7 };

void PostClick(HWND fDialog, int32 fItemID) {
  // Posted, not sent: the click is handled by the message loop after the tick has returned, not
  // inside it.
  PostMessageW(fDialog, WM_COMMAND, MAKEWPARAM(fItemID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(fDialog, fItemID)));
}

}  // namespace

DialogDriver& DialogDriver::Then(const char* fWhat, std::function<bool()> fReady, std::function<void()> fAct) {
  mSteps.push_back({fWhat, std::move(fReady), std::move(fAct)});
  return *this;
}

CPixtrovarDlog* DialogDriver::Dlog() {
  COS_DlogMgr* mgr = ZFK_GetDlogMgr();
  return mgr ? static_cast<CPixtrovarDlog*>(mgr->FindDlogByResID(CPixtrovarMain::kPixtrovarDlog)) : nullptr;
}

HWND DialogDriver::Window() { return UIDialogWindow(CPixtrovarMain::kPixtrovarDlog); }

int32 DialogDriver::State() {
  CPixtrovarDlog* dlog = Dlog();
  return dlog ? dlog->Control().GetState() : 0;
}

bool DialogDriver::Enabled(int32 fItemID) { return IsWindowEnabled(GetDlgItem(Window(), fItemID)) != FALSE; }

void DialogDriver::Press(int32 fItemID) { PostClick(Window(), fItemID); }

void DialogDriver::Close() { PostMessageW(Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }

bool DialogDriver::AnswerBox() {
  HWND box = UIDialogWindow(kMessageBox);
  if (!box) {
    mAnswered = nullptr;
    return false;
  }
  // The box may stay open for some ticks after the click was posted. Remembering it keeps one box
  // from being clicked or recorded twice; the reset above lets a later box with a reused handle be
  // answered.
  if (box == mAnswered) return true;
  mAnswered = box;
  mMessages.push_back(UIText(box, kMessageText));
  // A plain message has no middle button: it is acknowledged either way.
  HWND no = GetDlgItem(box, kMessageMiddleButton);
  PostClick(box, mSayNo && no && IsWindowVisible(no) ? kMessageMiddleButton : kMessageRightButton);
  return true;
}

void DialogDriver::Tick() {
  // A step may pump messages itself, which would deliver the next timer tick in the middle of the
  // current one.
  if (mBusy) return;
  mBusy = true;
  // A box left open (its answer lost) counts against the time as any step does.
  bool boxOpen = AnswerBox();
  // The signed difference survives the wrap of GetTickCount: with a deadline of 0x10 and a time of
  // 0xFFFFFFF0 it is -32, so not yet due.
  if (static_cast<int32>(GetTickCount() - mDeadline) > 0 && Window()) {
    GiveUp();
  } else if (!boxOpen && mNext < mSteps.size() && mSteps[mNext].ready()) {
    // The step is used by reference while it acts, so an act must not call Then, which could move
    // the vector's elements.
    Step& step = mSteps[mNext++];
    if (step.act) step.act();
  }
  mBusy = false;
}

// The dialog is closed by its close box first; when that does not end it within the bound
// either, every dialog of the thread is ended.
void DialogDriver::GiveUp() {
  const DWORD kCloseBoundMs = 10000;
  // Gives the close box 10 seconds; if the dialog is still open after that, the next call takes
  // the branch below.
  mDeadline = GetTickCount() + kCloseBoundMs;
  if (mGaveUp) {
    mFailure += "; the close box did not end it";
    UIEndDialogs();
    return;
  }
  mGaveUp = true;
  mFailure = mNext < mSteps.size() ? "timed out waiting for: " + mSteps[mNext].what : "the dialog did not close";
  if (HWND box = UIDialogWindow(kMessageBox)) mFailure += " (a message box still showed: " + UIText(box, kMessageText) + ")";
  Close();
}

void CALLBACK DialogDriver::Poll(HWND, UINT, UINT_PTR, DWORD) {
  if (gDriver) gDriver->Tick();
}

bool DialogDriver::Run(CPixtrovarMain* fApp, unsigned fTimeoutMs) {
  gDriver = this;
  // One deadline for the whole run, not for each step.
  mDeadline = GetTickCount() + fTimeoutMs;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, Poll);
  // Returns once the dialog has closed.
  fApp->DoMenuCommand(fApp->GetShowToolItem(), 0);
  KillTimer(nullptr, timer);
  gDriver = nullptr;
  if (mFailure.empty() && mNext < mSteps.size()) mFailure = "the dialog closed before: " + mSteps[mNext].what;
  return mFailure.empty();
}

MessageClock::MessageClock() {
  QueryPerformanceFrequency(&mFrequency);
  QueryPerformanceCounter(&mStart);
  // Room for 65,536 entries up front, so that growing the vector does not disturb the measured
  // times.
  mEntries.reserve(1 << 16);
  gClock = this;
  mHook = SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, GetCurrentThreadId());
}

MessageClock::~MessageClock() {
  if (mHook) UnhookWindowsHookEx(mHook);
  gClock = nullptr;
}

double MessageClock::Now() const {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart - mStart.QuadPart) / static_cast<double>(mFrequency.QuadPart);
}

double MessageClock::ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  // FILETIME counts units of 100 ns, so 10,000 of them are a millisecond: 156,250 units give
  // 15.625 ms.
  auto ms = [](const FILETIME& f) { return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

LRESULT CALLBACK MessageClock::Hook(int fCode, WPARAM fWParam, LPARAM fLParam) {
  // Messages that are merely peeked at stay in the queue and would be logged again on removal. The
  // entry is made before the message is dispatched, so the time to the next entry includes its
  // handling.
  if (fCode == HC_ACTION && fWParam == PM_REMOVE && gClock) {
    const MSG* msg = reinterpret_cast<const MSG*>(fLParam);
    int32 probe = gClock->mProbe ? gClock->mProbe() : 0;
    gClock->mEntries.push_back({gClock->Now(), ThreadCpuMs(), msg->message, msg->wParam, msg->hwnd, probe});
  }
  return CallNextHookEx(nullptr, fCode, fWParam, fLParam);
}
