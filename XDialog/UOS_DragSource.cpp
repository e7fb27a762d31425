#include "UOS_DragSource.h"
#include <shlobj.h>
#include <cstring>
#include <new>
#include <string>

namespace {

// A copy of a target device in new task memory (null stays null).
DVTARGETDEVICE* CopyDevice(const DVTARGETDEVICE* fDevice) {
  if (!fDevice) return nullptr;
  DVTARGETDEVICE* copy = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(fDevice->tdSize));
  if (copy) std::memcpy(copy, fDevice, fDevice->tdSize);
  return copy;
}

HGLOBAL CopyBlock(HGLOBAL fBlock) {
  SIZE_T size = GlobalSize(fBlock);
  HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
  if (!copy) return nullptr;
  const void* source = GlobalLock(fBlock);
  if (source) std::memcpy(copy, source, size);
  GlobalUnlock(fBlock);
  return copy;
}

}  // namespace

// Data object

HRESULT COS_DataObject::Create(const FORMATETC* fFormats, const STGMEDIUM* fMedia, UINT fCount, IDataObject** fOut) {
  if (!fOut) return E_INVALIDARG;
  *fOut = nullptr;
  COS_DataObject* object = new (std::nothrow) COS_DataObject;
  if (!object) return E_OUTOFMEMORY;
  object->mFormats = new (std::nothrow) FORMATETC[fCount ? fCount : 1];
  object->mMedia = new (std::nothrow) STGMEDIUM[fCount ? fCount : 1];
  if (!object->mFormats || !object->mMedia) {
    object->Release();
    return E_OUTOFMEMORY;
  }
  for (UINT i = 0; i < fCount; ++i) {
    object->mFormats[i] = fFormats[i];
    object->mMedia[i] = fMedia[i];
  }
  object->mCount = fCount;
  *fOut = object;
  return S_OK;
}

COS_DataObject::~COS_DataObject() {
  for (UINT i = 0; i < mCount; ++i)
    if (mMedia[i].tymed == TYMED_HGLOBAL && mMedia[i].hGlobal) GlobalFree(mMedia[i].hGlobal);
  delete[] mFormats;
  delete[] mMedia;
}

HRESULT COS_DataObject::QueryInterface(REFIID fIID, void** fOut) {
  if (!fOut) return E_POINTER;
  if (IsEqualIID(fIID, IID_IDataObject) || IsEqualIID(fIID, IID_IUnknown)) {
    AddRef();
    *fOut = static_cast<IDataObject*>(this);
    return S_OK;
  }
  *fOut = nullptr;
  return E_NOINTERFACE;
}

ULONG COS_DataObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }

ULONG COS_DataObject::Release() {
  LONG left = InterlockedDecrement(&mRefs);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

int COS_DataObject::Find(const FORMATETC* fFormat) {
  if (!fFormat) return -1;
  for (UINT i = 0; i < mCount; ++i)
    if ((mFormats[i].tymed & fFormat->tymed) && mFormats[i].cfFormat == fFormat->cfFormat &&
        mFormats[i].dwAspect == fFormat->dwAspect)
      return static_cast<int>(i);
  return -1;
}

HRESULT COS_DataObject::GetData(FORMATETC* fFormat, STGMEDIUM* fMedium) {
  int i = Find(fFormat);
  if (i < 0 || !fMedium) return DV_E_FORMATETC;
  fMedium->tymed = mMedia[i].tymed;
  fMedium->pUnkForRelease = nullptr;
  if (mMedia[i].tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  fMedium->hGlobal = CopyBlock(mMedia[i].hGlobal);
  return fMedium->hGlobal ? S_OK : E_OUTOFMEMORY;
}

HRESULT COS_DataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
HRESULT COS_DataObject::QueryGetData(FORMATETC* fFormat) { return Find(fFormat) >= 0 ? S_OK : DV_E_FORMATETC; }

HRESULT COS_DataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* fOut) {
  if (fOut) fOut->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT COS_DataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT COS_DataObject::EnumFormatEtc(DWORD fDirection, IEnumFORMATETC** fOut) {
  if (fDirection != DATADIR_GET) return E_NOTIMPL;
  return COS_EnumFormatEtc::Create(mCount, mFormats, fOut);
}

HRESULT COS_DataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT COS_DataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT COS_DataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// Format enumerator

HRESULT COS_EnumFormatEtc::Create(UINT fCount, const FORMATETC* fFormats, IEnumFORMATETC** fOut) {
  if (fCount == 0 || !fFormats || !fOut) return E_INVALIDARG;
  *fOut = nullptr;
  COS_EnumFormatEtc* e = new (std::nothrow) COS_EnumFormatEtc;
  if (!e) return E_OUTOFMEMORY;
  e->mFormats = new (std::nothrow) FORMATETC[fCount];
  if (!e->mFormats) {
    e->Release();
    return E_OUTOFMEMORY;
  }
  for (UINT i = 0; i < fCount; ++i) {
    e->mFormats[i] = fFormats[i];
    e->mFormats[i].ptd = CopyDevice(fFormats[i].ptd);
  }
  e->mCount = fCount;
  *fOut = e;
  return S_OK;
}

COS_EnumFormatEtc::~COS_EnumFormatEtc() {
  for (UINT i = 0; i < mCount; ++i) CoTaskMemFree(mFormats[i].ptd);
  delete[] mFormats;
}

HRESULT COS_EnumFormatEtc::QueryInterface(REFIID fIID, void** fOut) {
  if (!fOut) return E_POINTER;
  if (IsEqualIID(fIID, IID_IEnumFORMATETC) || IsEqualIID(fIID, IID_IUnknown)) {
    AddRef();
    *fOut = static_cast<IEnumFORMATETC*>(this);
    return S_OK;
  }
  *fOut = nullptr;
  return E_NOINTERFACE;
}

ULONG COS_EnumFormatEtc::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }

ULONG COS_EnumFormatEtc::Release() {
  LONG left = InterlockedDecrement(&mRefs);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT COS_EnumFormatEtc::Next(ULONG fCount, FORMATETC* fOut, ULONG* fFetched) {
  if (fCount == 0 || !fOut) return E_INVALIDARG;
  ULONG delivered = 0;
  while (delivered < fCount && mCursor < mCount) {
    fOut[delivered] = mFormats[mCursor];
    fOut[delivered].ptd = CopyDevice(mFormats[mCursor].ptd);
    ++delivered;
    ++mCursor;
  }
  if (fFetched) *fFetched = delivered;
  return delivered == fCount ? S_OK : S_FALSE;
}

HRESULT COS_EnumFormatEtc::Skip(ULONG fCount) {
  mCursor += fCount;
  return mCursor > mCount ? S_FALSE : S_OK;
}

HRESULT COS_EnumFormatEtc::Reset() {
  mCursor = 0;
  return S_OK;
}

HRESULT COS_EnumFormatEtc::Clone(IEnumFORMATETC** fOut) {
  HRESULT r = Create(mCount, mFormats, fOut);
  if (SUCCEEDED(r)) static_cast<COS_EnumFormatEtc*>(*fOut)->mCursor = mCursor;
  return r;
}

// Drop source

HRESULT COS_DropSource::Create(IDropSource** fOut) {
  if (!fOut) return E_INVALIDARG;
  *fOut = new (std::nothrow) COS_DropSource;
  return *fOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT COS_DropSource::QueryInterface(REFIID fIID, void** fOut) {
  if (!fOut) return E_POINTER;
  if (IsEqualIID(fIID, IID_IDropSource) || IsEqualIID(fIID, IID_IUnknown)) {
    AddRef();
    *fOut = static_cast<IDropSource*>(this);
    return S_OK;
  }
  *fOut = nullptr;
  return E_NOINTERFACE;
}

ULONG COS_DropSource::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }

ULONG COS_DropSource::Release() {
  LONG left = InterlockedDecrement(&mRefs);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT COS_DropSource::QueryContinueDrag(BOOL fEscape, DWORD fKeyState) {
  if (fEscape) return DRAGDROP_S_CANCEL;
  if (!(fKeyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT COS_DropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// The drag's data block

HGLOBAL OS_MakeDragBlock(const char* fText, int fFiles) {
  std::string text(fText ? fText : "");
  // A file list is the 20-byte header (the list right after it, 8-bit names) and the one
  // name closed by two zero bytes; a text its bytes and a zero byte.
  SIZE_T header = fFiles ? sizeof(DROPFILES) : 0;
  SIZE_T bytes = header + text.size() + (fFiles ? 2 : 1);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!p) return block;
  if (fFiles) reinterpret_cast<DROPFILES*>(p)->pFiles = sizeof(DROPFILES);
  std::memcpy(p + header, text.c_str(), text.size());
  GlobalUnlock(block);
  return block;
}
