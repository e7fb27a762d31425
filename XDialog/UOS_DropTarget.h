#pragma once
// The OLE drop target embedded in every dialog item and dialog window. Registered for an item
// it accepts file lists and hands the names to the controller's drop hooks; registered for a
// dialog window (no owner item) it refuses every drop. It lives inside its owner object:
// releasing never deletes it.
#include <windows.h>
#include <ole2.h>
#include "UZFKTypes.h"

class COS_DlogItem_Uni;

class COS_DropTarget : public IDropTarget {
public:
  COS_DropTarget();
  virtual ~COS_DropTarget();

  // IDropTarget
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID fIID, void** fOut) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* fData, DWORD fKeyState, POINTL fPoint,
                                      DWORD* fEffect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD fKeyState, POINTL fPoint, DWORD* fEffect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* fData, DWORD fKeyState, POINTL fPoint,
                                 DWORD* fEffect) override;

  virtual void Reserved();
  virtual int16 OverEffect();   // 1 when there is an owner item
  virtual void OnLeave();
  virtual int16 EnterEffect();  // 1 when there is an owner item

  // E_FAIL without window; otherwise 1 when the window was registered, else 0.
  int32 Register(HWND fWindow, COS_DlogItem_Uni* fOwner);
  void Revoke();
  // Hands the names of a dropped file list (HDROP) to the owner's dialog, whole.
  void TakeNames(HDROP fDrop);
  HWND GetRegisteredWindow() const { return mHwnd; }

private:
  int32 mRefCount;
  int32 mKeyState;
  int32 mX, mY;
  COS_DlogItem_Uni* mOwner;
  HWND mHwnd;
  int16 mClipFormat;
  int16 mLocked;
};
