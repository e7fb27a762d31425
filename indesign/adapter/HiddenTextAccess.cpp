/*
 * Holds the process-wide IHiddenText pointer and reads hidden texts directly from the program's
 * text model, without using that pointer.
 */
#include "HiddenTextAccess.h"

namespace {
IHiddenText* gHiddenTextDoor = nullptr;
}

void SetHiddenTextDoor(IHiddenText* fDoor) { gHiddenTextDoor = fDoor; }
IHiddenText* HiddenTextDoor() { return gHiddenTextDoor; }

bool ReadHiddenText(IHidTxtModel* fObject, PMString& fText) {
  fText.Clear();
  int32 start = -1, span = 0;
  InterfacePtr<ITextModel> model(fObject ? fObject->QueryTextModel() : nullptr);
  if (!model || !fObject->GetThreadRange(start, span) || start == -1 || span <= 0) return false;
  // The span includes the final return: a span of 6 gives five characters, and a span of 1 gives
  // an empty text but still true.
  fText = model->GetText(start, span - 1);
  return true;
}

void ReadHiddenTexts(const UIDRef& fStory, int32 fStart, int32 fEnd, StoryObjectUtils::ThreadTexts& fOut) {
  StoryObjectUtils::ItemThreadTexts(fStory.mDataBase, fStory.mUID, pixclass::kHidTxt, fStart, fEnd, kHidTxtThreadKey, fOut);
}
