#pragma once
// The three small COM objects of a drag that leaves the program: a read-only data object over
// a fixed list of formats held in global memory blocks, the format enumerator it hands out,
// and a drop source that ends the drag on Escape or on release of the left button. Each
// deletes itself when its reference count reaches 0; they know nothing of the tree list.
#include <windows.h>
#include <ole2.h>

class COS_DataObject final : public IDataObject {
public:
  // Copies the descriptions; the data object owns the media's memory blocks from now on and
  // frees them when it goes (receivers get copies from GetData).
  static HRESULT Create(const FORMATETC* fFormats, const STGMEDIUM* fMedia, UINT fCount, IDataObject** fOut);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID fIID, void** fOut) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fFormat, STGMEDIUM* fMedium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* fFormat, STGMEDIUM* fMedium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fFormat) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* fIn, FORMATETC* fOut) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* fFormat, STGMEDIUM* fMedium, BOOL fRelease) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD fDirection, IEnumFORMATETC** fOut) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

private:
  COS_DataObject() = default;
  ~COS_DataObject();
  int Find(const FORMATETC* fFormat);

  LONG mRefs = 1;
  UINT mCount = 0;
  FORMATETC* mFormats = nullptr;
  STGMEDIUM* mMedia = nullptr;
};

class COS_EnumFormatEtc final : public IEnumFORMATETC {
public:
  static HRESULT Create(UINT fCount, const FORMATETC* fFormats, IEnumFORMATETC** fOut);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID fIID, void** fOut) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Next(ULONG fCount, FORMATETC* fOut, ULONG* fFetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG fCount) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** fOut) override;

private:
  COS_EnumFormatEtc() = default;
  ~COS_EnumFormatEtc();

  LONG mRefs = 1;
  ULONG mCursor = 0;
  UINT mCount = 0;
  FORMATETC* mFormats = nullptr;   // target devices in task memory of their own
};

class COS_DropSource final : public IDropSource {
public:
  static HRESULT Create(IDropSource** fOut);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID fIID, void** fOut) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscape, DWORD fKeyState) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD fEffect) override;

private:
  COS_DropSource() = default;
  LONG mRefs = 1;
};

// A movable, zero-filled block holding a drag's data: a file list (CF_HDROP, one path) or a
// text (CF_TEXT); null when memory runs out.
HGLOBAL OS_MakeDragBlock(const char* fText, int fFiles);
