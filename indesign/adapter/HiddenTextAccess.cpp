#include "HiddenTextAccess.h"

IHiddenText* QueryHiddenText() { return static_cast<IHiddenText*>(QuerySessionWorkspace(pixiid::kHiddenText)); }

bool ReadHiddenText(IHidTxtModel* fObject, PMString& fText) {
  fText.Clear();
  int32 start = -1, span = 0;
  InterfacePtr<ITextModel> model(fObject ? fObject->QueryTextModel() : nullptr);
  if (!model || !fObject->GetThreadRange(start, span) || start == -1 || span <= 0) return false;
  fText = model->GetText(start, span - 1);
  return true;
}

void ReadHiddenTexts(const UIDRef& fStory, int32 fStart, int32 fEnd, StoryObjectUtils::ThreadTexts& fOut) {
  StoryObjectUtils::ItemThreadTexts(fStory.mDataBase, fStory.mUID, pixclass::kHidTxt, fStart, fEnd, kHidTxtThreadKey, fOut);
}
