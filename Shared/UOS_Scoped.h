#pragma once
// Scope objects for what the system hands out and wants back: a COM reference, a GDI object,
// a device context got from a window or made in memory, an object selected into a DC, a kernel
// handle. Each owns one thing, gives it back when the scope ends and is never copied; declare
// them in the order of use (bitmap, DC, selection), so the selection is undone first. Objects
// made by the framework's factory have their own scope type, Made<T> (UZFKMadeObject.h).
#include <windows.h>

// One COM reference: filled through operator& by the call that makes it.
template <class T>
class CCom {
public:
  CCom() = default;
  explicit CCom(T* fTaken) : mP(fTaken) {}
  ~CCom() {
    if (mP) mP->Release();
  }
  CCom(const CCom&) = delete;
  CCom& operator=(const CCom&) = delete;
  T** operator&() { return &mP; }
  T* operator->() const { return mP; }
  T* Get() const { return mP; }
  explicit operator bool() const { return mP != nullptr; }

private:
  T* mP = nullptr;
};

// A pen, brush, bitmap or font that DeleteObject frees; Detach hands it on.
template <class H>
class CGdiObject {
public:
  explicit CGdiObject(H fObject) : mObject(fObject) {}
  ~CGdiObject() {
    if (mObject) DeleteObject(mObject);
  }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  H Get() const { return mObject; }
  H Detach() {
    H object = mObject;
    mObject = nullptr;
    return object;
  }

private:
  H mObject;
};

// The DC of a window (null: the screen), from GetDC to ReleaseDC.
class CWindowDC {
public:
  explicit CWindowDC(HWND fWindow) : mWindow(fWindow), mDC(GetDC(fWindow)) {}
  ~CWindowDC() {
    if (mDC) ReleaseDC(mWindow, mDC);
  }
  CWindowDC(const CWindowDC&) = delete;
  CWindowDC& operator=(const CWindowDC&) = delete;
  HDC Get() const { return mDC; }

private:
  HWND mWindow;
  HDC mDC;
};

// A memory DC compatible with another, from CreateCompatibleDC to DeleteDC.
class CMemoryDC {
public:
  explicit CMemoryDC(HDC fCompatible) : mDC(CreateCompatibleDC(fCompatible)) {}
  ~CMemoryDC() {
    if (mDC) DeleteDC(mDC);
  }
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;
  HDC Get() const { return mDC; }

private:
  HDC mDC;
};

// An object selected into a DC; the one it replaced goes back at the end of the scope.
class CSelectObject {
public:
  CSelectObject(HDC fDC, HGDIOBJ fObject) : mDC(fDC), mOld(SelectObject(fDC, fObject)) {}
  ~CSelectObject() {
    if (mOld) SelectObject(mDC, mOld);
  }
  CSelectObject(const CSelectObject&) = delete;
  CSelectObject& operator=(const CSelectObject&) = delete;

private:
  HDC mDC;
  HGDIOBJ mOld;
};

// A kernel handle that CloseHandle closes; null and INVALID_HANDLE_VALUE hold nothing.
class CKernelHandle {
public:
  explicit CKernelHandle(HANDLE fHandle) : mHandle(fHandle) {}
  ~CKernelHandle() {
    if (IsValid()) CloseHandle(mHandle);
  }
  CKernelHandle(const CKernelHandle&) = delete;
  CKernelHandle& operator=(const CKernelHandle&) = delete;
  HANDLE Get() const { return mHandle; }
  bool IsValid() const { return mHandle && mHandle != INVALID_HANDLE_VALUE; }

private:
  HANDLE mHandle;
};
