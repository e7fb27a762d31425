#include "CInStyles.h"

#include <algorithm>

#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "sdk/text/Text.h"

// Paragraphs without a style give runs with an empty name; a style the document no longer has
// ends the walk, keeping the runs found so far. A frame without story leaves nothing to read.
int32 CInStyles::CollectStyleRuns(int32 fUID) {
  mRuns.clear();
  mNext = 0;
  UIDRef frame = FrontItemRef(fUID);
  InterfacePtr<ITextModel> model(QueryItemTextModel(frame));
  if (!model) return 0;
  for (int32 p = 0, total = model->TotalLength(); p < total;) {
    int32 length = 0, threadStart = 0, threadLength = 0;
    UID style = model->GetParaStyle(p, &length);
    PMString name = TextUtils::ParaStyleName(frame.mDataBase, style);
    // A run of no length would hold the walk where it is.
    if (length <= 0 || (style != kInvalidUID && name.IsEmpty()) || !model->GetThreadRange(p, &threadStart, &threadLength)) break;
    mRuns.push_back({name, p, p + std::min(length, threadStart + threadLength - p)});
    p += length;
  }
  return 0;
}

int16 CInStyles::GetNextStyleRun(int32* fStart, int32* fEnd, IUNI_WStringInterface* fName) {
  if (!fStart || !fEnd || mNext >= mRuns.size()) return 0;
  const StyleRun& run = mRuns[mNext++];
  *fStart = run.mStart;
  *fEnd = run.mEnd;
  if (fName) AssignToWString(fName, run.mName.Text());
  return 1;
}
