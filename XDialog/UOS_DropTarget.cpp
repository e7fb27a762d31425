#include "UOS_DropTarget.h"
#include <shellapi.h>
#include <vector>
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni.h"
#include "UOS_Dlog_W2K.h"
#include "UString.h"
#include "UWString.h"

COS_DropTarget::COS_DropTarget()
    : mRefCount(1), mKeyState(0), mX(0), mY(0), mOwner(nullptr), mHwnd(nullptr), mClipFormat(CF_HDROP),
      mLocked(0) {
  mLocked = SUCCEEDED(CoLockObjectExternal(this, TRUE, FALSE)) ? 1 : 0;
}

COS_DropTarget::~COS_DropTarget() {
  Revoke();
  if (mLocked) CoLockObjectExternal(this, FALSE, TRUE);
}

void COS_DropTarget::Revoke() {
  if (mHwnd) RevokeDragDrop(mHwnd);
  mHwnd = nullptr;
}

int32 COS_DropTarget::Register(HWND fWindow, COS_DlogItem_Uni* fOwner) {
  if (!fWindow) return E_FAIL;
  Revoke();
  mOwner = fOwner;
  mClipFormat = CF_HDROP;
  if (FAILED(RegisterDragDrop(fWindow, this))) return 0;
  mHwnd = fWindow;
  return 1;
}

HRESULT STDMETHODCALLTYPE COS_DropTarget::QueryInterface(REFIID fIID, void** fOut) {
  if (!fOut) return E_POINTER;
  if (IsEqualIID(fIID, IID_IUnknown) || IsEqualIID(fIID, IID_IDropTarget)) {
    *fOut = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *fOut = nullptr;
  return E_FAIL;
}

ULONG STDMETHODCALLTYPE COS_DropTarget::AddRef() { return static_cast<ULONG>(++mRefCount); }
ULONG STDMETHODCALLTYPE COS_DropTarget::Release() { return static_cast<ULONG>(--mRefCount); }  // never deletes

void COS_DropTarget::Reserved() {}
int16 COS_DropTarget::OverEffect() { return mOwner ? 1 : 0; }
void COS_DropTarget::OnLeave() {}
int16 COS_DropTarget::EnterEffect() { return mOwner ? 1 : 0; }

HRESULT STDMETHODCALLTYPE COS_DropTarget::DragEnter(IDataObject* fData, DWORD fKeyState, POINTL fPoint, DWORD* fEffect) {
  if (!fData) return E_FAIL;
  mKeyState = static_cast<int32>(fKeyState);
  mX = fPoint.x;
  mY = fPoint.y;
  if (fEffect) *fEffect = EnterEffect() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE COS_DropTarget::DragOver(DWORD fKeyState, POINTL fPoint, DWORD* fEffect) {
  mKeyState = static_cast<int32>(fKeyState);
  mX = fPoint.x;
  mY = fPoint.y;
  if (mOwner) {
    POINT p = {fPoint.x, fPoint.y};
    ScreenToClient(mOwner->GetWindow(), &p);
    mOwner->DragOver(p.x, p.y);
  }
  if (fEffect) *fEffect = OverEffect() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE COS_DropTarget::DragLeave() {
  OnLeave();
  if (mOwner) mOwner->DragLeave();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE COS_DropTarget::Drop(IDataObject* fData, DWORD fKeyState, POINTL fPoint, DWORD* fEffect) {
  if (!mOwner) return S_OK;
  if (!fData) return E_FAIL;
  if (fEffect) *fEffect = DROPEFFECT_COPY;
  FORMATETC format = {static_cast<CLIPFORMAT>(mClipFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  ZeroMemory(&medium, sizeof medium);
  HRESULT hr = fData->GetData(&format, &medium);
  if (FAILED(hr)) return hr;
  mKeyState = static_cast<int32>(fKeyState);
  mX = fPoint.x;
  mY = fPoint.y;
  // The hooks may close the dialog and so delete this object: nothing of it is used after.
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    HGLOBAL block = medium.hGlobal;
    if (GlobalLock(block)) {
      TakeNames(static_cast<HDROP>(block));   // the drop handle is the block itself
      GlobalUnlock(block);
    }
  }
  ReleaseStgMedium(&medium);
  return S_OK;
}

void COS_DropTarget::TakeNames(HDROP fDrop) {
  if (!mOwner) return;
  mOwner->BeforeDrop();
  UINT count = DragQueryFileW(fDrop, 0xFFFFFFFF, nullptr, 0);
  std::vector<wchar_t> joined;
  for (UINT i = 0; i < count; ++i) {
    // Each name is read whole, however long: its length is asked for first.
    UINT length = DragQueryFileW(fDrop, i, nullptr, 0);
    std::vector<wchar_t> name(length + 1, L'\0');
    DragQueryFileW(fDrop, i, name.data(), length + 1);
    if (i > 0) joined.push_back(L'\r');
    joined.insert(joined.end(), name.begin(), name.begin() + length);
  }
  joined.push_back(L'\0');
  COS_Dlog* dlog = mOwner->GetDlog();
  if (!dlog || !dlog->GetWindowObject()) return;
  int32 id = mOwner->GetItemID();
  CWString names(joined.data());
  CString ansi(names.GetAnsi());
  COS_DlogCall call(dlog);   // a hook that closes the dialog deletes it only after both hooks ran
  dlog->DlogDragFileW(id, names);
  dlog->DlogDragFile(id, ansi);
}
