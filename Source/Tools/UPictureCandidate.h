#pragma once
// CPictureCandidate: a file the disk search found for a picture record (or the user dropped on
// it): its path, its facts and information as the file system and the host answered them, and
// what the picture list keeps of it. Its record owns it; the record's choice and the list's rows
// point to it. A dialog holds one per found file, ten thousand and more: its texts are kept in
// two exactly sized blocks and the object comes from the slot pool.
#include "UB_PackedTexts.h"
#include "UB_SlotPool.h"
#include "UZFKTypes.h"

struct CPictureCandidateKeys {
  enum Wide { kPath, kDate, kHeight, kWidth };
  enum Narrow { kModel, kFormat, kSize, kPreview };  // kPreview: the preview file, once made
  // kRowID: the candidate's row in the picture list (0: none); kPreviewAsked: the host was asked
  // for its preview; kUnreadable: the host could not read the file; kInfoPending: listed by a
  // stopped search before its information was read.
  enum Number { kDPI, kRowID, kPreviewAsked, kUnreadable, kInfoPending, kNumbers };
};

class CPictureCandidate : public CPictureCandidateKeys,
                          public CB_KeyedTexts<CPictureCandidateKeys::Wide, CPictureCandidateKeys::Narrow>,
                          public CB_SlotPooled<CPictureCandidate> {
public:
  using CB_KeyedTexts::Set;
  int32 Get(Number fKey) const { return mNumbers[fKey]; }  // 0 for a number never set
  void Set(Number fKey, int32 fValue) { mNumbers[fKey] = fValue; }

private:
  int32 mNumbers[kNumbers] = {};
};
