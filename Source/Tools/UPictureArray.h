#pragma once
// CPictureArray: the record of one distinct picture of the scanned documents: the first frame
// that showed it, its information and preview, and the candidate files the disk search found,
// with the one chosen to replace it. Records are entries of the scanner's record map, which
// owns and deletes them; a record owns its candidates, in the order they were found; the chosen
// candidate is one of them. A dialog holds a record per picture, ten thousand and more: its
// texts are kept in two exactly sized blocks (the keys below) and it comes from the slot pool.
#include <memory>
#include <vector>

#include "UB_NamedList.h"
#include "UB_SlotPool.h"
#include "UPictureCandidate.h"
#include "UString.h"
#include "UWString.h"

class CB_LLArray;
class CPrefSettings;
class IWIN_FileSystemItem;
class IUNI_NodeTree;

struct CPictureRecordKeys {
  // kLookupName: the name the record map knows it by, whole.
  enum Wide { kPicPath, kLookupName, kHeight, kWidth };
  enum Narrow { kPreviewPath, kFormat, kModel, kLayerName };  // kPreviewPath: made by PreviewFile
};

class CPictureArray : public CB_NamedListBase,
                      public CPictureRecordKeys,
                      public CB_KeyedTexts<CPictureRecordKeys::Wide, CPictureRecordKeys::Narrow>,
                      public CB_SlotPooled<CPictureArray> {
public:
  // Results of CheckAspectRatio beside 0.
  enum { kAspectUnknown = 29042, kAspectDiffers = 29005 };
  // LoadPictureInformation's answer when the host gave no information of the frame.
  enum { kInfoRequestFailed = 29042 };

  CPictureArray(int32 fBoxId, int32 fDocuId, int16 fMasterFlag, const int16& fCreatePreview,
                const int16& fCreateInformation);
  // A dialog makes and frees a record per picture, ten thousand and more: from the slot pool
  // (the base), their memory leaves the process with them.
  ~CPictureArray() override;

  // The picture-information exchange with the host: fills the request (the file when fPath is
  // given, else the frame) for the information when it is wanted and the preview when fPreview,
  // and asks. 1 when asked successfully or when nothing is wanted.
  [[nodiscard]] ZFKOk RequestPictureInfo(IUNI_NodeTree* fTree, const uchar16* fPath, int16 fPreview);
  [[nodiscard]] ZFKErr LoadPictureInformation();  // of the record's own frame
  [[nodiscard]] ZFKErr LoadHDPictureInformation(CPictureCandidate* fCandidate);
  // The preview file of the record's picture (fCandidate null) or of a candidate's file, made
  // when it is first wanted and kept (the picture list asks for the rows in sight first, the
  // others when idle: each preview costs the host a decode and the image engine a conversion).
  // Empty when previews are off or the picture has none.
  const char* PreviewFile(CPictureCandidate* fCandidate);
  // 1 while PreviewFile would still ask the host.
  int16 PreviewDue(CPictureCandidate* fCandidate) const;

  // Null when the file is a candidate already or memory runs out.
  CPictureCandidate* AddCandidate(const uchar16* fPath, const uchar16* fDate);
  int16 HasCandidate(const uchar16* fPath);
  int32 CandidateCount();
  void RemoveCandidate(CPictureCandidate* fCandidate);
  void ClearCandidates();  // also clears the choice
  CPictureCandidate* FirstCandidate();
  CPictureCandidate* NextCandidate(CPictureCandidate* fCandidate);
  CPictureCandidate* AddDroppedPicture(const uchar16* fPath);

  void SelectCandidate(CPrefSettings& fSettings);
  [[nodiscard]] ZFKErr CheckAspectRatio(CPictureCandidate* fCandidate);
  // The candidate's size and date as fFile answers them (the disk walk's item: from the walk);
  // 0 when memory runs out.
  [[nodiscard]] static ZFKOk SetFileFacts(CPictureCandidate* fCandidate, IWIN_FileSystemItem& fFile);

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
  int32 mDPI;
  int32 mPageNum;
  std::vector<std::unique_ptr<CPictureCandidate>> mCandidates;
  CPictureCandidate* mCurUsedPic;  // one of mCandidates; null when no file is chosen
  void* mRow;               // the record's row in the picture list; null when it has none
  int16 mFileExist;
  // Why the host could not give the record's information (0 when it did): the record keeps
  // its row, its information cells stay empty, and it is searched for and relinked all the same.
  ZFKErr mInfoError;
  int16 mPreviewAsked;      // PreviewFile asked the host for the record's preview
  int32 mFrames = 1;        // the frames of the picture that its relink changes, the first one included
  int16 mRelinkFailed = 0;  // a relink of one of its frames failed in the last assignment

private:
  [[nodiscard]] ZFKErr CreatePreview(IUNI_NodeTree* fTree, CB_LLArray* fAnswer, CString& fPath);
  bool Qualifies(CPictureCandidate* fCandidate, const CString* fModel, int32 fDPIOperator, int32 fDPI);
  void SelectByModel(CPrefSettings& fSettings);
  void SelectByDPI(CPrefSettings& fSettings);
  CPictureCandidate* Choose(bool fNewest, const CString* fModel, int32 fDPIOperator, int32 fDPI);
  CPictureCandidate* ChooseAmong(bool fReadable, bool fNewest, const CString* fModel, int32 fDPIOperator, int32 fDPI);
  void ReadStatus();
};

// The application object's temporary folder followed by "\TmpFiles" (previews live there).
void GetTmpFilesFolder(CString& fPath);
