// The drag's COM objects, tested directly: OLE drag and drop itself cannot be driven under
// the headless display (DoDragDrop waits for real button state), so the data object, the
// enumerator, the drop source and the data a tree-list drag builds are checked here.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <cstring>
#include "TreeListTestSupport.h"
#include "UOS_DragSource.h"

namespace {

// Index -1 asks for the whole content and the null device for no particular target, so two results
// differ only in their clipboard format.
FORMATETC Format(CLIPFORMAT fFormat) { return {fFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// A nonzero fFiles builds a file-drop block and zero a plain text block, and the format offered
// follows the same choice. The caller gets one reference and must release it; the memory block is
// not freed here once the object has been created over it.
IDataObject* DataOver(const char* fText, int fFiles) {
  FORMATETC format = Format(fFiles ? CF_HDROP : CF_TEXT);
  STGMEDIUM medium = {};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = OS_MakeDragBlock(fText, fFiles);
  IDataObject* data = nullptr;
  EXPECT_EQ(S_OK, COS_DataObject::Create(&format, &medium, 1, &data));
  return data;
}

}  // namespace

TEST(DragSource, DataObjectHandsOutCopiesOfItsOneFormat) {
  IDataObject* data = DataOver("C:\\pics\\a.tif", 1);
  ASSERT_NE(nullptr, data);
  FORMATETC text = Format(CF_TEXT), files = Format(CF_HDROP);
  STGMEDIUM medium = {};
  // The object was made for CF_HDROP alone, so a request for text fails in both the fetch and the
  // query.
  EXPECT_EQ(DV_E_FORMATETC, data->GetData(&text, &medium));
  EXPECT_EQ(DV_E_FORMATETC, data->QueryGetData(&text));
  EXPECT_EQ(S_OK, data->QueryGetData(&files));
  FORMATETC otherAspect = files;
  otherAspect.dwAspect = DVASPECT_ICON;
  EXPECT_EQ(DV_E_FORMATETC, data->QueryGetData(&otherAspect));
  otherAspect = files;
  otherAspect.lindex = 3;   // the index is not compared
  EXPECT_EQ(S_OK, data->QueryGetData(&otherAspect));

  STGMEDIUM first = {}, second = {};
  ASSERT_EQ(S_OK, data->GetData(&files, &first));
  ASSERT_EQ(S_OK, data->GetData(&files, &second));
  // Two fetches must give two separate blocks, because each receiver frees its own. The null
  // pUnkForRelease is what makes ReleaseStgMedium free the block itself.
  EXPECT_NE(first.hGlobal, second.hGlobal);
  EXPECT_EQ(nullptr, first.pUnkForRelease);
  wchar_t name[MAX_PATH] = {0};
  // Index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(1u, DragQueryFileW(static_cast<HDROP>(first.hGlobal), 0xFFFFFFFF, nullptr, 0));
  DragQueryFileW(static_cast<HDROP>(first.hGlobal), 0, name, MAX_PATH);
  EXPECT_STREQ(L"C:\\pics\\a.tif", name);
  const DROPFILES* header = static_cast<const DROPFILES*>(GlobalLock(first.hGlobal));
  // The names start right behind the DROPFILES header: 4 bytes of offset, 8 of point and two
  // 4-byte flags make 20. With fWide false they are stored as ANSI, and DragQueryFileW converts
  // them.
  EXPECT_EQ(20u, header->pFiles);
  EXPECT_FALSE(header->fWide);
  GlobalUnlock(first.hGlobal);
  ReleaseStgMedium(&first);
  ReleaseStgMedium(&second);

  FORMATETC out = files;
  // A non-null start value shows that the call clears ptd even though it returns E_NOTIMPL.
  out.ptd = reinterpret_cast<DVTARGETDEVICE*>(1);
  EXPECT_EQ(E_NOTIMPL, data->GetCanonicalFormatEtc(&files, &out));
  EXPECT_EQ(nullptr, out.ptd);
  EXPECT_EQ(E_NOTIMPL, data->SetData(&files, &medium, FALSE));
  EXPECT_EQ(DV_E_FORMATETC, data->GetDataHere(&files, &medium));
  EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->DAdvise(&files, 0, nullptr, nullptr));
  IUnknown* unknown = nullptr;
  EXPECT_EQ(S_OK, data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
  unknown->Release();
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, data->QueryInterface(IID_IDropSource, &none));
  EXPECT_EQ(nullptr, none);
  // The reference gained through QueryInterface was already given back, so this release must be
  // the last one. A higher count would mean that one of the calls above kept a reference.
  EXPECT_EQ(0u, data->Release());
  EXPECT_EQ(E_INVALIDARG, COS_DataObject::Create(&files, &medium, 1, nullptr));
}

TEST(DragSource, EnumeratorDeliversWhatIsLeft) {
  IDataObject* data = DataOver("some text", 0);
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(E_NOTIMPL, data->EnumFormatEtc(DATADIR_SET, &formats));
  ASSERT_EQ(S_OK, data->EnumFormatEtc(DATADIR_GET, &formats));
  FORMATETC got[3] = {};
  ULONG fetched = 9;
  // Three are asked for and one exists: S_FALSE reports the shortfall, and fetched drops from its
  // start value 9 to 1.
  EXPECT_EQ(S_FALSE, formats->Next(3, got, &fetched));
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(CF_TEXT, got[0].cfFormat);
  EXPECT_EQ(S_FALSE, formats->Next(1, got, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(E_INVALIDARG, formats->Next(0, got, &fetched));
  formats->Reset();
  IEnumFORMATETC* clone = nullptr;
  ASSERT_EQ(S_OK, formats->Clone(&clone));
  // The count pointer may be null when exactly one element is requested. Moving the clone to its
  // end must not move the original, whose Skip below still finds its one format.
  EXPECT_EQ(S_OK, clone->Next(1, got, nullptr));
  EXPECT_EQ(S_FALSE, clone->Skip(1));
  EXPECT_EQ(S_OK, formats->Skip(1));
  clone->Release();
  formats->Release();
  data->Release();
  EXPECT_EQ(E_INVALIDARG, COS_EnumFormatEtc::Create(0, got, &formats));

  // Target devices are copied, never shared.
  DVTARGETDEVICE* device = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(sizeof(DVTARGETDEVICE)));
  ZeroMemory(device, sizeof *device);
  device->tdSize = sizeof(DVTARGETDEVICE);
  FORMATETC withDevice = Format(CF_TEXT);
  withDevice.ptd = device;
  ASSERT_EQ(S_OK, COS_EnumFormatEtc::Create(1, &withDevice, &formats));
  // The source device is freed before the enumerator is read, so the ptd delivered below can only
  // come from a copy. Each ptd handed out belongs to the receiver, who frees it with
  // CoTaskMemFree.
  CoTaskMemFree(device);
  ASSERT_EQ(S_OK, formats->Next(1, got, nullptr));
  ASSERT_NE(nullptr, got[0].ptd);
  EXPECT_EQ(sizeof(DVTARGETDEVICE), got[0].ptd->tdSize);
  CoTaskMemFree(got[0].ptd);
  formats->Release();
}

TEST(DragSource, DropSourceEndsOnEscapeOrRelease) {
  IDropSource* source = nullptr;
  ASSERT_EQ(S_OK, COS_DropSource::Create(&source));
  // Escape wins even while the left button is still down. Without it, a released button drops and
  // a held one lets the drag go on.
  EXPECT_EQ(DRAGDROP_S_CANCEL, source->QueryContinueDrag(TRUE, MK_LBUTTON));
  EXPECT_EQ(DRAGDROP_S_DROP, source->QueryContinueDrag(FALSE, 0));
  EXPECT_EQ(S_OK, source->QueryContinueDrag(FALSE, MK_LBUTTON));
  EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
  EXPECT_EQ(0u, source->Release());
  EXPECT_EQ(E_INVALIDARG, COS_DropSource::Create(nullptr));
}

TEST(DragSource, TreeListOffersFilesForFileRowsAndTextOtherwise) {
  TestDescription d(300, 200);
  AddTreeList(d, 1, {10, 10, 290, 190}, {{"Name", 100, kCellTree, 0}});
  TreeDlog* dlog = OpenTreeDialog(d);
  ASSERT_NE(nullptr, dlog);
  COS_DlogItem_W2K_TreeList* list = dlog->List();
  struct Case {
    int32 files;
    const char* text;
    // The mFiles flag decides the format: 1 offers the path as CF_HDROP and refuses CF_TEXT, 0
    // does the reverse.
    CLIPFORMAT offered;
    CLIPFORMAT refused;
  } cases[] = {{1, "C:\\pics\\b.psd", CF_HDROP, CF_TEXT}, {0, "just words", CF_TEXT, CF_HDROP}};
  for (const Case& c : cases) {
    COS_TreeListDragText text;
    text.mFiles = c.files;
    text.mText.Assign(c.text);
    IDataObject* data = nullptr;
    ASSERT_EQ(S_OK, list->MakeDragData(text, &data));
    FORMATETC offered = Format(c.offered), refused = Format(c.refused);
    EXPECT_EQ(S_OK, data->QueryGetData(&offered)) << c.text;
    EXPECT_EQ(DV_E_FORMATETC, data->QueryGetData(&refused)) << c.text;
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, data->GetData(&offered, &medium));
    // Only the text block begins with the characters themselves; a file block begins with its
    // DROPFILES header.
    if (!c.files) {
      EXPECT_STREQ(c.text, static_cast<const char*>(GlobalLock(medium.hGlobal)));
    }
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    data->Release();
  }
  dlog->Close();
}
