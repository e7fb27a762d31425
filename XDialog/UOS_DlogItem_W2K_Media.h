#pragma once
// Moving pictures in a dialog. The video item (type 17) hosts the system's media player
// control in a control-hosting window inside the item and owns the window, the player's
// interfaces (one reference each) and its event connection. The animation item (type 16) is
// a busy indicator that cycles through the eight 16 x 16 frames of bitmap 30005 while it is
// visible; it owns the strip bitmap and its timer.
#include <windows.h>
#include <oaidl.h>
#include "UOS_DlogItem_Uni.h"
#include "UString.h"

struct IWMPPlayer;
struct IWMPControls;
struct IWMPSettings;
struct IConnectionPoint;
class COS_VideoEvents;

// Video flags2 (and the flags of Open).
enum {
  kVideoClientEdge = 0x1, kVideoFullUI = 0x2, kVideoLoop = 0x4, kVideoAutoStart = 0x8, kVideoFirstFrame = 0x10
};
enum { kVideoLoopCount = 999, kVideoOptionsOfItem = -1 };

class COS_DlogItem_W2K_Video : public COS_DlogItem_Uni {
public:
  COS_DlogItem_W2K_Video(COS_Dlog* fDlog, int32 fItemID);
  ~COS_DlogItem_W2K_Video() override;

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                      LRESULT* fResult) override;

  // 0 when the player took the file; -1 for a path that forms no file-system item or without
  // player; else the low 16 bits of the player's error. Flags -1: the item's flags2 apply.
  virtual int16 Open(const char* fPath, int32 fFlags);                 // 34
  // 0, or the low 16 bits of the player's error (this player lacks some of them).
  virtual int16 Play();                                                // 35
  virtual int16 Pause();                                               // 36
  virtual int16 Stop();                                                // 37
  virtual int16 Resume() { return Pause(); }                           // 38
  virtual int16 Start() { return Play(); }                             // 39
  virtual int16 Halt() { return Stop(); }                              // 40

  int16 HasPlayer() const { return mPlayer ? 1 : 0; }
  // 1 when the player holds an opened file (it then tells a playing position).
  int16 HasMedia();
  const char* GetPath() { return mPath.Get(); }  // the file the player last took; empty before
  int16 IsStopAtStart() const { return mStopAtStart; }
  // The player's event receiver, as the player sees it (for a look at its answers).
  IDispatch* GetEventSink();

private:
  int16 CreatePlayer(int32 fWidth, int32 fHeight);
  void ApplyOptions(int32 fFlags, int16 fWithUIMode);

  HWND mHostWindow;
  IUnknown* mHost;
  IWMPPlayer* mPlayer;
  IWMPControls* mControls;
  IWMPSettings* mSettings;
  IConnectionPoint* mEvents;
  DWORD mCookie;
  COS_VideoEvents* mSink;
  int16 mStopAtStart;
  CString mPath;
};

class COS_DlogItem_W2K_Animation : public COS_DlogItem_Uni {
public:
  COS_DlogItem_W2K_Animation(COS_Dlog* fDlog, int32 fItemID);
  ~COS_DlogItem_W2K_Animation() override;

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void Show(int16 fShow) override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                      LRESULT* fResult) override;

  int32 GetFrameIndex() const { return mFrame; }
  int32 GetFrameCount() const { return mFrameCount; }
  int16 IsRunning() const { return mTimer ? 1 : 0; }
  // One step: the current frame is painted, then the next one becomes current.
  void Step();

private:
  void StartTimer();
  void StopTimer();
  void Paint(HWND fWindow);

  int32 mTimer;
  int32 mFrame;
  int32 mFrameCount;
  int32 mFrameWidth;
  int32 mFrameHeight;
  HBITMAP mStrip;
};
