#pragma once
// CPictureArray: the record of one distinct picture of the scanned documents: the first frame
// that showed it, its information and preview, and the candidate files the disk search found,
// with the one chosen to replace it. Records are entries of the scanner's record map, which
// owns and deletes them; a record owns its candidate list. A candidate is a sub-array (id 1000)
// of that list; the chosen candidate points into it.
#include <new>

#include "UB_LLArray.h"
#include "UB_NamedList.h"
#include "UString.h"
#include "UWString.h"

class CPrefSettings;
class IWIN_FileSystemItem;
class IUNI_NodeTree;

class CPictureArray : public CB_NamedListBase {
public:
  // Keys of a candidate entry.
  enum {
    kCandidate = 1000, kCandPath = 1001, kCandDate = 1002, kCandHeight = 1100, kCandWidth = 1101,
    kCandDPI = 1102, kCandModel = 1103, kCandFormat = 1104, kCandSize = 1105, kCandPreview = 1106,
    kCandRowID = 1107, kCandPreviewAsked = 1108, kCandUnreadable = 1109
  };
  // Results of CheckAspectRatio beside 0.
  enum { kAspectUnknown = 29042, kAspectDiffers = 29005 };
  // LoadPictureInformation's answer when the host gave no information of the frame.
  enum { kInfoRequestFailed = 29042 };

  CPictureArray(int32 fBoxId, int32 fDocuId, int16 fMasterFlag, const int16& fCreatePreview,
                const int16& fCreateInformation);
  ~CPictureArray() override;
  // A dialog makes and frees a record per picture, ten thousand and more: from the slot pool,
  // their memory leaves the process with them.
  static void* operator new(size_t fBytes);
  static void* operator new(size_t fBytes, const std::nothrow_t&) noexcept;
  static void operator delete(void* fRecord, size_t fBytes);
  static void operator delete(void* fRecord, const std::nothrow_t&) noexcept;

  // The picture-information exchange with the host: fills the request (the file when fPath is
  // given, else the frame) for the information when it is wanted and the preview when fPreview,
  // and asks. 1 when asked successfully or when nothing is wanted.
  [[nodiscard]] ZFKOk RequestPictureInfo(IUNI_NodeTree* fTree, const uchar16* fPath, int16 fPreview);
  [[nodiscard]] ZFKErr LoadPictureInformation();  // of the record's own frame
  [[nodiscard]] ZFKErr LoadHDPictureInformation(CB_LLArray* fCandidate);
  // The preview file of the record's picture (fCandidate null) or of a candidate's file, made
  // when it is first wanted and kept: a list of thousands of pictures shows a few of them, and
  // each preview costs the host a decode and the image engine a conversion. Empty when previews
  // are off or the picture has none.
  const char* PreviewFile(CB_LLArray* fCandidate);

  CB_LLArray* AddCandidate(const uchar16* fPath, const uchar16* fDate);  // null: already there
  int16 HasCandidate(const uchar16* fPath);
  int32 CandidateCount();
  void RemoveCandidate(CB_LLArray* fCandidate);
  void ClearCandidates();  // also clears the choice
  CB_LLArray* FirstCandidate();
  CB_LLArray* NextCandidate(CB_LLArray* fCandidate);
  CB_LLArray* AddDroppedPicture(const uchar16* fPath);

  void SelectCandidate(CPrefSettings& fSettings);
  [[nodiscard]] ZFKErr CheckAspectRatio(CB_LLArray* fCandidate);
  // The candidate's size and date as fFile answers them (the disk walk's item: from the walk).
  static void SetFileFacts(CB_LLArray* fCandidate, IWIN_FileSystemItem& fFile);

  // Texts of the host's codes and of a file size; the cleaning of a dimension text.
  static void ModelText(int32 fCode, CString& fText);
  static void FormatText(int32 fCode, CString& fText);
  static void FileSizeText(int64 fBytes, CString& fText);
  static void CleanDimension(CWString& fText);

  int32 mBoxId;
  int32 mDocuId;
  int16 mMasterFlag;
  const int16& mpCreatePreview;
  const int16& mpCreateInformation;
  int32 mStatus;
  CWString mHeight;
  CWString mWidth;
  int32 mDPI;
  int32 mPageNum;
  CString mPreviewPath;     // made by PreviewFile
  CString mFormat;
  CString mModel;
  CString mLayerName;
  CB_LLArray mCandidates;
  CB_LLArray* mCurUsedPic;  // points into mCandidates; null when no file is chosen
  CWString mPicPath;
  void* mRow;               // the record's row in the picture list; null when it has none
  int16 mFileExist;
  CWString mLookupName;     // the name the record map knows it by, whole
  // Why the host could not give the record's information (0 when it did): the record keeps
  // its row, its information cells stay empty, and it is searched for and relinked all the same.
  ZFKErr mInfoError;
  int16 mPreviewAsked;      // PreviewFile asked the host for the record's preview
  int32 mFrames = 1;        // the frames of the picture that its relink changes, the first one included

private:
  [[nodiscard]] ZFKErr CreatePreview(IUNI_NodeTree* fTree, CB_LLArray* fAnswer, CString& fPath);
  bool Qualifies(CB_LLArray* fCandidate, const CString* fModel, int32 fDPIOperator, int32 fDPI);
  void SelectByModel(CPrefSettings& fSettings);
  void SelectByDPI(CPrefSettings& fSettings);
  CB_LLArray* Choose(bool fNewest, const CString* fModel, int32 fDPIOperator, int32 fDPI);
  CB_LLArray* ChooseAmong(bool fReadable, bool fNewest, const CString* fModel, int32 fDPIOperator, int32 fDPI);
  void ReadStatus();
};

// The application object's temporary folder followed by "\TmpFiles" (previews live there).
void GetTmpFilesFolder(CString& fPath);
