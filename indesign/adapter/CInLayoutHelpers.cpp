#include "CInLayoutHelpers.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "CInFixedValue.h"
#include "CInPictureBox.h"
#include "CInSpecial.h"
#include "CInSpreadAndPages.h"
#include "IOS_PictureInformation.h"
#include "IUNI_Handle.h"
#include "IUNI_Images.h"
#include "IUNI_NodeTree.h"
#include "IUNI_PicConvert.h"
#include "IUNI_WString.h"
#include "ModuleObjects.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "sdk/Session.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/LayoutView.h"
#include "sdk/layout/Pages.h"
#include "sdk/layout/Sections.h"
#include "sdk/library/Library.h"

namespace {

int16 gShowMarkers = 0;  // the marker switch, one for the process

// The pages of the spreads of a list, counted in order.
int32 CountPages(PMIID fList) {
  UIDRef doc = FrontDocumentRef();
  InterfacePtr<IUIDListData> spreads(QueryOn<IUIDListData>(doc, fList));
  int32 count = 0;
  for (int32 i = 0, n = spreads ? spreads->Count() : 0; i < n; ++i) {
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({doc.mDataBase, spreads->At(i)}, hostlayoutiid::kSpread));
    if (spread) count += spread->PageCount();
  }
  return count;
}

// 1-based number of the page among the pages of the list's spreads; 0 when not among them.
// The document's own page list numbers the pages of its spreads.
int32 NumberOfPage(PMIID fList, UID fPage) {
  UIDRef doc = FrontDocumentRef();
  if (fList == hostdociid::kSpreadList) {
    InterfacePtr<IUIDListData> pages(QueryOn<IUIDListData>(doc, hostdociid::kPageList));
    for (int32 i = 0, n = pages ? pages->Count() : 0; i < n; ++i)
      if (pages->At(i) == fPage) return i + 1;
    return 0;
  }
  InterfacePtr<IUIDListData> spreads(QueryOn<IUIDListData>(doc, fList));
  // The counts are taken once: a count may walk the whole list.
  for (int32 i = 0, n = spreads ? spreads->Count() : 0, number = 0; i < n; ++i) {
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({doc.mDataBase, spreads->At(i)}, hostlayoutiid::kSpread));
    for (int32 p = 0, pages = spread ? spread->PageCount() : 0; p < pages; ++p) {
      ++number;
      if (spread->PageAt(p) == fPage) return number;
    }
  }
  return 0;
}

// A path as the image engine reads a narrow path: the system code page text when that carries
// every letter, else UTF-8 (the engine takes a name the code page cannot hold in UTF-8), so a
// Cyrillic or CJK folder reaches it unchanged.
std::string EnginePathText(const wchar_t* fPath) {
  for (UINT page : {static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_UTF8)}) {
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(page, 0, fPath, -1, nullptr, 0, nullptr, page == CP_UTF8 ? nullptr : &lossy);
    if (n <= 0 || lossy) continue;
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(page, 0, fPath, -1, &text[0], n, nullptr, nullptr);
    text.resize(static_cast<size_t>(n - 1));
    return text;
  }
  return std::string();
}

}  // namespace

int32 CInLayoutHelpers::GetPageCount() { return CountPages(hostdociid::kSpreadList); }

int32 CInLayoutHelpers::GetMasterPageCount() { return CountPages(hostdociid::kMasterSpreadList); }

int32 CInLayoutHelpers::GetPageOfItem(int32 fUID) {
  UID page = PageOfItem(FrontItemRef(fUID));
  if (page == kInvalidUID) return -1;
  // Numbered in the document's pages in either iteration mode: an item of a master page lies on none.
  int32 number = NumberOfPage(hostdociid::kSpreadList, page);
  return number > 0 ? number : -1;
}

int32 CInLayoutHelpers::GetCurrentPage() { return CurrentPageNumber(); }

int16 CInLayoutHelpers::OverrideMasterItemsOnPage(int32 fPage) {
  UIDRef page = FrontPageRef(fPage);
  if (fPage < 1 || !page.IsValid()) return -1;
  CInSpreadAndPages pages;
  if (pages.AttachDocument(-1) != 0) return -1;
  return pages.OverrideMasterItemsWithData(page);
}

int32 CInLayoutHelpers::IsSectionStart(int32 fPage) {
  UIDRef page = FrontPageRef(fPage);
  InterfacePtr<ISectionList> sections(QueryOn<ISectionList>(FrontDocumentRef(), hostdociid::kSectionList));
  return page.IsValid() && sections ? sections->IsSectionStart(page.mUID) : -1;
}

int32 CInLayoutHelpers::GetPageLabel(int32 fPage, CString* fLabel) {
  UIDRef page = FrontPageRef(fPage);
  InterfacePtr<ISectionList> sections(QueryOn<ISectionList>(FrontDocumentRef(), hostdociid::kSectionList));
  if (!fLabel || !page.IsValid() || !sections) return -1;
  fLabel->Assign(sections->GetPageName(page.mUID).GetCString().c_str());
  return 0;
}

int16 CInLayoutHelpers::SetSection(int32 fPage, int32 fStart, int32 fOption, const char* fPrefix, const char* fMarker) {
  UIDRef page = FrontPageRef(fPage);
  InterfacePtr<ISectionList> sections(QueryOn<ISectionList>(FrontDocumentRef(), hostdociid::kSectionList));
  if (!page.IsValid() || !sections) return -1;
  bool existing = false;
  for (int32 i = 0; i < sections->Count() && !existing; ++i) existing = sections->At(i) == page.mUID;
  SectionData data;
  data.mStartPage = page.mUID;
  data.mStart = fStart;
  data.mPrefix = PMString(NonNullText(fPrefix));
  data.mMarker = PMString(NonNullText(fMarker));
  data.mOption = fOption;
  ErrorCode done = existing ? SectionUtils::ModifySection(page.mDataBase, page.mUID, data) : SectionUtils::NewSection(page.mDataBase, data);
  return done == kSuccess ? 0 : -1;
}

int16 CInLayoutHelpers::SetShowMarkers(int16 fFlag) {
  gShowMarkers = fFlag ? 1 : 0;
  return Redraw();
}

int16 CInLayoutHelpers::SetViewOption(int32 fValue) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IViewOption> option(app ? static_cast<IViewOption*>(app->QueryInterface(hostiid::kViewOption)) : nullptr);
  if (option) option->SetValue(fValue);
  return 0;
}

int16 CInLayoutHelpers::Redraw() {
  InvalidateFrontViews();
  return 0;
}

int16 CInLayoutHelpers::GetShowMarkers() { return gShowMarkers; }

int16 MarkersShown() { return gShowMarkers; }

int32 CInLayoutHelpers::GetOpenDocumentCount() { return static_cast<int32>(DocumentUtils::OpenDocuments().size()); }

int32 CInLayoutHelpers::GetLibraryCount() { return LibraryUtils::Count(); }

int16 CInLayoutHelpers::SetMasterPageMode(int32 fOn) {
  gMasterPageMode = fOn ? 1 : 0;
  return 0;
}

// The window's answer, not the iteration mode's: whether the page it shows lies on a master spread.
int16 CInLayoutHelpers::IsShowingMasterSpread() {
  FrontLayoutData window = QueryFrontLayoutData();
  return window.mDataBase && NumberOfPage(hostdociid::kMasterSpreadList, window.mPage) > 0 ? 1 : 0;
}

int16 CInLayoutHelpers::GetPictureInformation(IUNI_NodeTree* fTree) {
  if (!fTree) return errPointerNULL;
  CB_LLArray* request = fTree->GetOrAddArray(nullptr, kPicInfoRequest);
  if (!request) return errBadArgument;
  int32 uid = fTree->GetLong(request, kPicInfoFrame, 0);
  if (uid != 0) {
    CInPictureBox box;
    box.AttachBox(uid);
    return box.FillPictureRecord(fTree);
  }
  if (!fTree->HasItem(request, kPicInfoFile)) return errBadArgument;
  return FileInformation(fTree) == 0 ? 0 : TemporaryFrameInformation(fTree);
}

// What the program itself knows of a file the image engine cannot read: the file placed into
// a frame made for the question, the frame's answer, and the frame deleted again. All of it
// is one change that is rolled back, so the user's document keeps no undo step of it.
int16 CInLayoutHelpers::TemporaryFrameInformation(IUNI_NodeTree* fTree) {
  CB_LLArray* request = fTree->GetOrAddArray(nullptr, kPicInfoRequest);
  if (!request) return errBadArgument;
  Made<IUNI_WStringInterface> path(ModuleNew<IUNI_WStringInterface>(kObjWString));
  if (!path || !fTree->GetWString(request, kPicInfoFile, static_cast<IUNI_WString*>(path.get()))) return -1;
  int16 err = CanPlaceFile(path.get());
  if (err) return err;
  CInFixedValue top, left, width, height;
  top.SetDouble(10);
  left.SetDouble(10);
  width.SetDouble(20);
  height.SetDouble(20);
  TrialSequence question(FrontDocumentRef().mDataBase, "Picture information");
  int32 frame = CreateFrame(2, &top, &left, &width, &height, 1);
  err = frame ? 0 : -1;
  if (frame) {
    CInPictureBox placer;
    placer.AttachBox(frame);
    err = placer.PlacePicture(path.get(), 0);
  }
  if (!err) {
    CInPictureBox reader;
    reader.AttachBox(frame);
    err = reader.FillPictureRecord(fTree);
  }
  // Inside a change of the caller's the roll-back is the caller's: the frame goes here.
  if (frame) DeleteItem(frame);
  question.End();
  return err;
}

int16 CInLayoutHelpers::FileInformation(IUNI_NodeTree* fTree) {
  CB_LLArray* request = fTree->GetOrAddArray(nullptr, kPicInfoRequest);
  CB_LLArray* answer = fTree->GetOrAddArray(nullptr, kPicInfoAnswer);
  if (!request || !answer) return errBadArgument;
  Made<IUNI_NodeTree> info(ModuleNew<IUNI_NodeTree>(kObjNodeTree));
  Made<CString> text(ModuleNew<CString>(kObjString));
  Made<IUNI_WStringInterface> path(ModuleNew<IUNI_WStringInterface>(kObjWString));
  Made<IUNI_Handle> preview(ModuleNew<IUNI_Handle>(kObjHandle));
  Made<IUNI_PicConvert> convert(ModuleNew<IUNI_PicConvert>(kObjPicConvert));
  if (!info || !text || !path || !preview || !convert) return -1;
  if (!fTree->GetWString(request, kPicInfoFile, static_cast<IUNI_WString*>(path.get()))) return -1;
  std::string narrow = EnginePathText(reinterpret_cast<const wchar_t*>(path->Get()));
  if (narrow.empty()) return -1;
  text->Assign(narrow.c_str());
  int16 err = convert->ReadPictureInfo(text.get());
  if (!err) {
    text->Clear();
    err = convert->GetPictureInfoText(text.get());
  }
  if (!err) err = info->FromXML(nullptr, text.get());
  if (err) return err;
  auto asked = [&](int32 fKey) { return fTree->GetLong(request, fKey, 0) == 1; };
  Made<CString> dpiText(ModuleNew<CString>(kObjString));
  if (!dpiText || !info->GetString(nullptr, kImgInfoResolution, dpiText.get())) {
    if (asked(kPicInfoDPI) || asked(kPicInfoFirstDim) || asked(kPicInfoSecondDim)) return -1;
  }
  double dpi = dpiText ? atof(dpiText->Get() ? dpiText->Get() : "0") : 0;
  if (asked(kPicInfoDPI)) fTree->SetLong(answer, kPicInfoDPI, static_cast<int32>(dpi + 0.5));
  if (asked(kPicInfoModel)) fTree->SetLong(answer, PicInfoAnswerOf(kPicInfoModel), info->GetLong(nullptr, kImgInfoFormat, 0));
  if (asked(kPicInfoFormat))
    fTree->SetLong(answer, PicInfoAnswerOf(kPicInfoFormat), info->GetLong(nullptr, kImgInfoColourModel, 0));
  for (int32 key : {kPicInfoFirstDim, kPicInfoSecondDim})
    if (asked(key))
      fTree->SetWString(answer, key, reinterpret_cast<const uchar16*>(
                                         FormatMillimetres(dpi, info->GetLong(nullptr, key == kPicInfoFirstDim ? kImgInfoWidth : kImgInfoHeight, 0))
                                             .GrabUTF16Buffer()));
  if (asked(kPicInfoPreview)) {
    text->Assign(narrow.c_str());
    if ((err = convert->ResizeFileToHandle(text.get(), preview.get(), kPicDataPreview)) != 0) return err;
    if (!fTree->SetBinary(answer, kPicInfoPreview, preview.get())) return -1;
    fTree->SetLong(answer, kPicInfoPreviewKind, kPicDataPreview);
  }
  return 0;
}
