// Files dropped on items: whole names, both hooks, refusals.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <string>
#include "DlogTestSupport.h"

namespace {

// A drag source's data: a file list (or nothing) offered as CF_HDROP in global memory.
class FileListData : public IDataObject {
public:
  explicit FileListData(std::vector<std::wstring> fNames, bool fOffer = true) : mNames(std::move(fNames)), mOffer(fOffer) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The count is constant because the tests keep these objects on the stack, so a Release must
  // never delete one.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fFormat, STGMEDIUM* fMedium) override {
    if (!mOffer || fFormat->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    // Starts at 1 for the extra null that ends a CF_HDROP list; each name then adds its length and
    // its own null. For the single name C:\a.tif that is 1 + 8 + 1 = 10 units.
    size_t units = 1;
    for (const std::wstring& n : mNames) units += n.size() + 1;
    // Zero-filling matters: the copy loop writes only each name's own terminator, so the closing
    // null of the list comes from here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t));
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(block));
    // A byte offset from the start of the block, matching files + 1 below, where the names are
    // written.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    wchar_t* p = reinterpret_cast<wchar_t*>(files + 1);
    for (const std::wstring& n : mNames) {
      wcscpy(p, n.c_str());
      p += n.size() + 1;
    }
    GlobalUnlock(block);
    fMedium->tymed = TYMED_HGLOBAL;
    fMedium->hGlobal = block;
    // With no release object the receiver owns the block and has to free it, as ReleaseStgMedium
    // does.
    fMedium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
  std::vector<std::wstring> mNames;
  bool mOffer;
};

}  // namespace

TEST(DropTarget, DroppedNamesArriveWholeInBothForms) {
  TestDescription d(300, 100);
  d.Item(1, kItemEdit, 10, 10, 30, 290, kItemDropTarget);
  d.Item(2, kItemEdit, 40, 10, 60, 290);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  COS_DropTarget& target = dlog->FindItem(1)->GetDropTarget();
  EXPECT_EQ(UIItem(UIDialogWindow(9000), 1), target.GetRegisteredWindow());
  EXPECT_EQ(nullptr, dlog->FindItem(2)->GetDropTarget().GetRegisteredWindow());

  // 3 + 300 + 9 = 312 characters, against a MAX_PATH of 260, so a fixed path buffer would cut or
  // refuse it.
  std::wstring longName = L"C:\\" + std::wstring(300, L'd') + L"\\bild.tif";   // beyond MAX_PATH
  std::wstring foreign = L"C:\\\x0416\x0443\x0440\x043D\x0430\x043B.jpg";     // not in the code page
  FileListData data({L"C:\\a.tif", longName, foreign});
  POINTL at = {5, 5};
  // Starts as a move so that the copy expected below can only have been written by DragEnter.
  DWORD effect = DROPEFFECT_MOVE;
  EXPECT_EQ(S_OK, target.DragEnter(&data, 0, at, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
  EXPECT_EQ(S_OK, target.Drop(&data, 0, at, &effect));
  EXPECT_EQ(1, dlog->dropItem);
  // Names are joined by a carriage return, with none after the last.
  EXPECT_EQ(L"C:\\a.tif\r" + longName + L"\r" + foreign, dlog->dropWide);
  // The narrow form has one question mark for each of the six Cyrillic letters, while the wide
  // form keeps them.
  EXPECT_EQ(std::string("C:\\a.tif\r") + "C:\\" + std::string(300, 'd') + "\\bild.tif\r" + "C:\\??????.jpg",
            dlog->dropAnsi);

  // Cleared so that a zero after the failed drop proves the hook did not run again.
  dlog->dropItem = 0;
  FileListData text({}, false);   // no file list: the source's error, no hook
  EXPECT_EQ(DV_E_FORMATETC, target.Drop(&text, 0, at, &effect));
  EXPECT_EQ(0, dlog->dropItem);
  dlog->Close();
}

TEST(DropTarget, TheBareDialogRefusesDrops) {
  COS_DropTarget bare;   // as registered for a dialog window: no owner item
  FileListData data({L"C:\\a.tif"});
  POINTL at = {0, 0};
  // Starts as a copy, so the expected none shows that DragEnter overwrote it.
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(S_OK, bare.DragEnter(&data, 0, at, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  EXPECT_EQ(S_OK, bare.DragOver(0, at, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  // An ownerless target still answers S_OK; the refusal shows only in the effect.
  EXPECT_EQ(S_OK, bare.Drop(&data, 0, at, &effect));
  EXPECT_EQ(static_cast<int32>(E_FAIL), bare.Register(nullptr, nullptr));
}
