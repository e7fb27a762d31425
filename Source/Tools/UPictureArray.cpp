#include "UPictureArray.h"

#include <cmath>
#include <cstring>
#include <cwctype>
#include <new>
#include <string>

#include "IOS_Application.h"
#include "IOS_PictureInformation.h"
#include "IUNI_Handle.h"
#include "IUNI_NodeTree.h"
#include "IUNI_PicConvert.h"
#include "IWIN_FileSystemItem.h"
#include "UB_LLArray.h"
#include "UExistsWait.h"
#include "UZFKMadeObject.h"
#include "UOS_HostCalls.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMain.h"
#include "UPrefSettings.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"

namespace {

using K = CPictureCandidate;
const int32 kNoDPIRule = -1;

void WideOfAnswer(IUNI_NodeTree* fTree, CB_LLArray* fAnswer, int32 fID, CWString& fOut) {
  fOut.Assign(L"");
  fTree->GetWString(fAnswer, fID, &fOut.mString);
  CPictureArray::CleanDimension(fOut);
}

// The picture's dimensions, model and format as the host answered them, into a record's or a
// candidate's texts: 0 when memory runs out.
template <class Texts>
ZFKOk SetAnswerTexts(Texts& fTexts, IUNI_NodeTree* fTree, CB_LLArray* fAnswer) {
  CWString height, width;
  WideOfAnswer(fTree, fAnswer, kPicInfoFirstDim, height);
  WideOfAnswer(fTree, fAnswer, kPicInfoSecondDim, width);
  CString model, format;
  CPictureArray::ModelText(fTree->GetLong(fAnswer, kPicInfoModel, 0), model);
  CPictureArray::FormatText(fTree->GetLong(fAnswer, kPicInfoFormat, 0), format);
  return fTexts.Set(Texts::kHeight, height.Get()) && fTexts.Set(Texts::kWidth, width.Get()) &&
         fTexts.Set(Texts::kModel, model.Get()) && fTexts.Set(Texts::kFormat, format.Get());
}

// The host answers for a frame of its front document: a record's own document is put in front
// for the question, and the one in front before is put back, so a preview made while the dialog
// waits neither reads another document's frame of the same UID nor leaves the windows moved.
class DocumentInFront {
public:
  explicit DocumentInFront(int32 fDocument) : mDocs(kHostObjDocument) {
    if (fDocument == -1 || !mDocs) return;
    mBefore = mDocs->GetFrontDocument();
    if (mBefore == fDocument) mBefore = -1;
    else mFailed = mDocs->SetCurrentDoc(fDocument) != 0;
  }
  ~DocumentInFront() {
    if (mBefore != -1) (void)mDocs->SetCurrentDoc(mBefore);
  }
  DocumentInFront(const DocumentInFront&) = delete;
  DocumentInFront& operator=(const DocumentInFront&) = delete;
  bool Failed() const { return mFailed; }

private:
  Made<IOS_Document> mDocs;
  int32 mBefore = -1;
  bool mFailed = false;
};

}  // namespace

void GetTmpFilesFolder(CString& fPath) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  fPath.Assign(main ? main->GetTempFolder().Get() : "");
  fPath.Append("\\TmpFiles");
}

CPictureArray::CPictureArray(int32 fBoxId, int32 fDocuId, int16 fMasterFlag, const int16& fCreatePreview,
                             const int16& fCreateInformation)
    : mBoxId(fBoxId), mDocuId(fDocuId), mMasterFlag(fMasterFlag), mpCreatePreview(fCreatePreview),
      mpCreateInformation(fCreateInformation), mStatus(0), mDPI(0), mPageNum(0), mCurUsedPic(nullptr), mRow(nullptr),
      mFileExist(0), mInfoError(errNoErr), mPreviewAsked(0) {
  ReadStatus();
}

CPictureArray::~CPictureArray() {}

void CPictureArray::ReadStatus() {
  int32 status = mStatus;
  if (OS_GetPictureBoxStatus(mBoxId, &status) == errNoErr) mStatus = status;
}

// ---- texts ----

void CPictureArray::ModelText(int32 fCode, CString& fText) {
  static const char* const kTexts[] = {"RGB", "CMYK", "Gray", "Other"};
  if (fCode >= 1 && fCode <= 4) fText.Assign(kTexts[fCode - 1]);
  else fText.Format("%ld", (long)fCode);
}

void CPictureArray::FormatText(int32 fCode, CString& fText) {
  static const char* const kTexts[] = {"DIB", "EPS", "GIF", "JPG", "PCX", "PDF", "PNG", "SC", "PSD", "TIFF", "Other"};
  if (fCode >= 1 && fCode <= 11) fText.Assign(kTexts[fCode - 1]);
  else fText.Format("%ld", (long)fCode);
}

// Up to 1024 bytes the size is shown in bytes: "1024 KB" for a 1024-byte file would be wrong.
void CPictureArray::FileSizeText(int64 fBytes, CString& fText) {
  bool inKB = fBytes > 1024;
  std::string digits = std::to_string(inKB ? (fBytes >> 10) : (fBytes < 0 ? 0 : fBytes));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(' ');
    grouped.push_back(digits[i]);
  }
  grouped += inKB ? " KB" : " B";
  fText.Assign(grouped.c_str());
}

void CPictureArray::CleanDimension(CWString& fText) {
  std::wstring text = fText.Get() ? fText.Get() : L"";
  for (wchar_t& c : text)
    if (c == L',') c = L'.';
  for (size_t at = text.size(); at-- > 0;) {
    if (text.size() - at >= 3 && text[at] == L' ' && std::towlower(text[at + 1]) == L'm' &&
        std::towlower(text[at + 2]) == L'm') {
      text.resize(at);
      break;
    }
  }
  fText.Assign(text.c_str(), (int32)text.size());
}

ZFKOk CPictureArray::SetFileFacts(CPictureCandidate* fCandidate, IWIN_FileSystemItem& fFile) {
  int64 size = 0;
  if (fFile.GetSize(&size) != errNoErr) size = 0;
  CString text;
  FileSizeText(size, text);
  if (!fCandidate->Set(K::kSize, text.Get())) return 0;
  CWString date;  // digits and separators, as the file system's time is shown
  return ZFK_GetItemDateW(fFile, date) != errNoErr || fCandidate->Set(K::kDate, date.Get());
}

// ---- the picture-information exchange ----

ZFKOk CPictureArray::RequestPictureInfo(IUNI_NodeTree* fTree, const uchar16* fPath, int16 fPreview) {
  if (!fPreview && !mpCreatePreview && !mpCreateInformation) return 1;
  CB_LLArray* request = fTree ? fTree->GetOrAddArray(nullptr, kPicInfoRequest) : nullptr;
  if (!request) return 0;
  for (int32 id = kPicInfoDPI; id <= kPicInfoSecondDim; ++id) fTree->SetLong(request, id, mpCreateInformation ? 1 : 0);
  fTree->SetLong(request, kPicInfoPreview, fPreview ? 1 : 0);
  if (fPath) fTree->SetWString(request, kPicInfoFile, fPath);
  else fTree->SetLong(request, kPicInfoFrame, mBoxId);
  Made<IOS_LayoutHelpers> layout(kHostObjLayoutHelpers);
  if (!layout) return 0;
  int16 err = layout->GetPictureInformation(fTree);
  // The host's own code is logged: it says what failed, where a fixed code would not.
  if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "GetPictureInformation", err);
  return err == 0 ? 1 : 0;
}

ZFKErr CPictureArray::CreatePreview(IUNI_NodeTree* fTree, CB_LLArray* fAnswer, CString& fPath) {
  Made<IUNI_Handle> bytes(kObjHandle);
  Made<IUNI_PicConvert> convert(kObjPicConvert);
  if (!bytes || !convert) return errPointerNULL;
  CString folder;
  GetTmpFilesFolder(folder);
  if (ZFK_MakeTempFileName(folder.Get(), fPath, "PicPreview") != errNoErr) return errNoTempFile;
  // A picture without a preview is no error: the path stays empty.
  if (fTree->GetBinary(fAnswer, kPicInfoPreview, bytes.get()) != 1 ||
      convert->ConvertDataToFile(bytes.get(), fTree->GetLong(fAnswer, kPicInfoPreviewKind, 0), &fPath, kPicDataPreview))
    fPath.Clear();
  return errNoErr;
}

int16 CPictureArray::PreviewDue(CPictureCandidate* fCandidate) const {
  if (!mpCreatePreview) return 0;
  return fCandidate ? fCandidate->Get(K::kPreviewAsked) == 0 : mPreviewAsked == 0;
}

// Asked once per picture: a picture the host has no preview of is not asked again.
const char* CPictureArray::PreviewFile(CPictureCandidate* fCandidate) {
  if (!mpCreatePreview) return "";
  if (PreviewDue(fCandidate)) {
    if (fCandidate) fCandidate->Set(K::kPreviewAsked, 1);
    else mPreviewAsked = 1;
    CWString path(fCandidate ? fCandidate->Text(K::kPath) : L"");
    Made<IUNI_NodeTree> tree(kObjNodeTree);
    CB_LLArray* answer = nullptr;
    DocumentInFront front(fCandidate ? -1 : mDocuId);
    if (tree && !front.Failed() && RequestPictureInfo(tree.get(), fCandidate ? path.Get() : nullptr, 1))
      answer = tree->GetArray(nullptr, kPicInfoAnswer);
    CString file;
    // Without memory for its name the picture shows no preview, as one the host has none of.
    if (answer && CreatePreview(tree.get(), answer, file) == errNoErr &&
        !(fCandidate ? fCandidate->Set(K::kPreview, file.Get()) : Set(kPreviewPath, file.Get())))
      ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "No memory for the preview: ", file.Get());
  }
  const char* file = fCandidate ? fCandidate->Text(K::kPreview) : Text(kPreviewPath);
  return file ? file : "";
}

ZFKErr CPictureArray::LoadPictureInformation() {
  Made<IOS_Layer> layer(kHostObjLayer);
  Made<IUNI_NodeTree> tree(kObjNodeTree);
  if (!layer || !tree) return errPointerNULL;
  ZFKErr result = errNoErr;
  if (!RequestPictureInfo(tree.get(), nullptr, 0)) {
    result = kInfoRequestFailed;
  } else if (CB_LLArray* answer = tree->GetArray(nullptr, kPicInfoAnswer)) {
    if (mpCreateInformation) {
      mDPI = tree->GetLong(answer, kPicInfoDPI, 0);
      mPageNum = OS_GetPageOfBox(mBoxId);
      CString layerName;
      result = layer->GetLayerOfItem(mBoxId, &layerName);
      if (!SetAnswerTexts(*this, tree.get(), answer) || !Set(kLayerName, layerName.Get())) result = errMemory;
    }
  }
  ReadStatus();
  return result;
}

ZFKErr CPictureArray::LoadHDPictureInformation(CPictureCandidate* fCandidate) {
  if (!fCandidate) return errPointerNULL;
  CWString path(fCandidate->Text(K::kPath));
  if (!*fCandidate->Text(K::kSize)) {  // a file found by the walk has them already
    Made<IWIN_FileSystemItem> file(kObjFileSystemItem);
    if (file && file->SetPath(&path.mString, 0, 0) == errNoErr && !SetFileFacts(fCandidate, *file.get()))
      return errMemory;
  }
  Made<IUNI_NodeTree> tree(kObjNodeTree);
  if (!tree || !RequestPictureInfo(tree.get(), path.Get(), 0)) {
    fCandidate->Set(K::kUnreadable, 1);  // an empty or cut file: the choice passes it over
    return errFailed;
  }
  CB_LLArray* answer = tree->GetArray(nullptr, kPicInfoAnswer);
  if (!answer || !mpCreateInformation) return errNoErr;
  fCandidate->Set(K::kDPI, tree->GetLong(answer, kPicInfoDPI, 0));
  return SetAnswerTexts(*fCandidate, tree.get(), answer) ? errNoErr : errMemory;
}

// ---- candidates ----

CPictureCandidate* CPictureArray::FirstCandidate() { return mCandidates.empty() ? nullptr : mCandidates.front().get(); }

CPictureCandidate* CPictureArray::NextCandidate(CPictureCandidate* fCandidate) {
  for (size_t i = 0; i + 1 < mCandidates.size(); ++i)
    if (mCandidates[i].get() == fCandidate) return mCandidates[i + 1].get();
  return nullptr;
}

int16 CPictureArray::HasCandidate(const uchar16* fPath) {
  CWString path(fPath ? fPath : L"");
  for (const std::unique_ptr<CPictureCandidate>& c : mCandidates)
    if (path->Compare(c->Text(K::kPath)) == 0) return 1;
  return 0;
}

int32 CPictureArray::CandidateCount() { return static_cast<int32>(mCandidates.size()); }

CPictureCandidate* CPictureArray::AddCandidate(const uchar16* fPath, const uchar16* fDate) {
  if (HasCandidate(fPath)) {
    ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "File Allready in Array", "");
    return nullptr;
  }
  // Without its path or date a candidate could be relinked to or chosen wrongly: none is made.
  std::unique_ptr<CPictureCandidate> made(new (std::nothrow) CPictureCandidate());
  if (!made || !made->Set(K::kPath, fPath) || (fDate && !made->Set(K::kDate, fDate))) return nullptr;
  try {
    mCandidates.push_back(std::move(made));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return mCandidates.back().get();
}

void CPictureArray::RemoveCandidate(CPictureCandidate* fCandidate) {
  if (!fCandidate) return;
  CWString path(fCandidate->Text(K::kPath));
  ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "Removed File from Array: ", path.GetUTF8());
  if (mCurUsedPic == fCandidate) mCurUsedPic = nullptr;
  for (auto it = mCandidates.begin(); it != mCandidates.end(); ++it)
    if (it->get() == fCandidate) {
      mCandidates.erase(it);
      return;
    }
}

void CPictureArray::ClearCandidates() {
  mCurUsedPic = nullptr;
  std::vector<std::unique_ptr<CPictureCandidate>>().swap(mCandidates);  // the list's room goes too
}

CPictureCandidate* CPictureArray::AddDroppedPicture(const uchar16* fPath) {
  CWString path(fPath ? fPath : L"");
  if (path.GetLength() == 0 || ZFK_FolderExistsTimeout(path, kExistsTimeoutMs, nullptr) == 1 ||
      ZFK_FileExistsTimeout(path, kExistsTimeoutMs, nullptr) != 1)
    return nullptr;
  CPictureCandidate* c = AddCandidate(path.Get(), nullptr);
  if (!c) return nullptr;
  ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, "AddDroppedPicture: ", path.GetUTF8());
  if (LoadHDPictureInformation(c) != errNoErr) {
    RemoveCandidate(c);
    c = nullptr;
  }
  mCurUsedPic = c;
  return c;
}

// ---- the automatic choice ----

// Whether a candidate passes the model filter (when given) and the resolution rule (when given).
bool CPictureArray::Qualifies(CPictureCandidate* fCandidate, const CString* fModel, int32 fDPIOperator, int32 fDPI) {
  if (fModel && strcmp(fCandidate->Text(K::kModel), const_cast<CString*>(fModel)->Get()) != 0) return false;
  if (fDPIOperator == kNoDPIRule) return true;
  int32 dpi = fCandidate->Get(K::kDPI);
  if (dpi == 0) return false;
  switch (fDPIOperator) {
    case CPrefSettings::kDPIEqual: return dpi == fDPI;
    case CPrefSettings::kDPIAtLeast: return dpi >= fDPI;
    case CPrefSettings::kDPIAtMost: return dpi <= fDPI;
    default: return dpi == mDPI;  // as the document's picture
  }
}

// The first qualifying candidate, or the newest: a later one wins over best when best has no
// path, best's file is gone, or it is not older. Files of equal time: the later in the list.
// A file whose picture could not be read (empty, cut) would only fail its relink, so it is
// taken only when no readable one qualifies. Times are read only once two candidates compete:
// most pictures have one, and each read is a call into the file system.
CPictureCandidate* CPictureArray::Choose(bool fNewest, const CString* fModel, int32 fDPIOperator, int32 fDPI) {
  for (bool readable : {true, false})
    if (CPictureCandidate* c = ChooseAmong(readable, fNewest, fModel, fDPIOperator, fDPI)) return c;
  return nullptr;
}

CPictureCandidate* CPictureArray::ChooseAmong(bool fReadable, bool fNewest, const CString* fModel,
                                              int32 fDPIOperator, int32 fDPI) {
  CPictureCandidate* best = nullptr;
  int64 bestTime = 0;
  bool bestUsable = false, bestTimed = false;
  for (const std::unique_ptr<CPictureCandidate>& candidate : mCandidates) {
    CPictureCandidate* c = candidate.get();
    if ((c->Get(K::kUnreadable) == 0) != fReadable) continue;
    if (!Qualifies(c, fModel, fDPIOperator, fDPI)) continue;
    CWString path(c->Text(K::kPath));
    if (path.GetLength() == 0) continue;
    if (!fNewest) return c;
    if (!best) {
      best = c;
      continue;
    }
    if (!bestTimed) {
      CWString bestPath(best->Text(K::kPath));
      bestUsable = ZFK_GetFileTimeW(bestPath, &bestTime) == errNoErr;
      bestTimed = true;
    }
    int64 time = 0;
    bool usable = ZFK_GetFileTimeW(path, &time) == errNoErr;
    if (!bestUsable || (usable && time >= bestTime)) {
      best = c;
      bestTime = time;
      bestUsable = usable;
    }
  }
  return best;
}

void CPictureArray::SelectByModel(CPrefSettings& fSettings) {
  static const char* const kWanted[] = {"RGB", "CMYK", "Gray"};
  CString wanted;
  int32 row = fSettings.mModelRowData;
  wanted.Assign(row >= 0 && row <= 2 ? kWanted[row] : Text(kModel));
  if (wanted.GetLength() == 0) return;
  mCurUsedPic = Choose(fSettings.mUseLastModified != 0, &wanted, kNoDPIRule, 0);
}

void CPictureArray::SelectByDPI(CPrefSettings& fSettings) {
  mCurUsedPic = Choose(fSettings.mUseLastModified != 0, nullptr, fSettings.mDPICompareOperatorRowData, fSettings.mDPI);
}

void CPictureArray::SelectCandidate(CPrefSettings& fSettings) {
  if (!fSettings.mAutoAssign || !fSettings.mShowPictureInformation)
    mCurUsedPic = Choose(fSettings.mUseLastModified != 0, nullptr, kNoDPIRule, 0);
  else if (fSettings.mAutoAssignRowData == CPrefSettings::kAssignByModel)
    SelectByModel(fSettings);
  else if (fSettings.mAutoAssignRowData == CPrefSettings::kAssignByDPI)
    SelectByDPI(fSettings);
  if (fSettings.mShowPictureInformation && mCurUsedPic && CheckAspectRatio(mCurUsedPic) == kAspectDiffers)
    mCurUsedPic = nullptr;
}

ZFKErr CPictureArray::CheckAspectRatio(CPictureCandidate* fCandidate) {
  if (!fCandidate) return errPointerNULL;
  CWString height(fCandidate->Text(K::kHeight)), width(fCandidate->Text(K::kWidth));
  CWString ownHeight(Text(kHeight)), ownWidth(Text(kWidth));
  double recordH = ownHeight->ToDouble(), recordW = ownWidth->ToDouble();
  double candH = height->ToDouble(), candW = width->ToDouble();
  ZFKErr result = errNoErr;
  if (recordH == 0 || recordW == 0 || candH == 0 || candW == 0) result = kAspectUnknown;
  else if (std::fabs(recordH / recordW - candH / candW) > 0.01) result = kAspectDiffers;
  ZFK_LogInt32(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CheckAspectRatio", result);
  return result;
}
