/*
 * Answers where a hidden-text object's thread and anchor lie, and reports an empty parcel list for
 * it. Nothing is stored here: each call queries the object's other interfaces afresh, so the
 * answers follow the model's current state. Thread positions pass from the model's GetThreadRange
 * through Range to GetTextStart, on which the end, the span and the parcel list data's text calls
 * are built. The dictionary's GetTextRange instead asks the model directly, because it must also
 * give a place for an object whose thread is not in the story.
 */
#include "HidTxtThread.h"

#include "HidTxt.h"

ITextStoryThread* HidTxtStoryThreadDict::QueryThread(int32) {
  return static_cast<ITextStoryThread*>(QueryInterface(hosttextiid::kTextStoryThread));
}

// An anchor at index 12 with length 1 gives 12 to 13, the end being exclusive. Without an anchor
// both are 0, which also reads as an empty range at the story's start, so only fValid tells the
// two apart.
void HidTxtStoryThreadDict::GetAnchorTextRange(int32& fStart, int32& fEnd, bool16* fValid) {
  InterfacePtr<IOwnedItem> item(this, hosttextiid::kOwnedItem);
  int32 index = item ? item->GetTextIndex() : -1;
  fStart = index < 0 ? 0 : index;
  fEnd = index < 0 ? 0 : index + (item ? item->GetAnchorLength() : 0);
  if (fValid) *fValid = index < 0 ? 0 : 1;
}

void HidTxtStoryThreadDict::GetTextRange(int32& fStart, int32& fEnd) {
  // Set before the early returns, so a missing model, a missing story or a failed GetThreadRange
  // all give 0 to 0.
  fStart = fEnd = 0;
  InterfacePtr<IHidTxtModel> model(this, pixiid::kHidTxtModel);
  IDataBase* db = GetDataBase();
  UID self = fBoss->GetUID(), story = StoryObjectUtils::StoryOf(db, self);
  if (!model || story == kInvalidUID) return;
  int32 start = 0, span = 0;
  if (model->GetInStory() == 1) {
    if (model->GetThreadRange(start, span)) fStart = start, fEnd = start + span;
    return;
  }
  // Before the thread of the dictionary that follows it, or at the end of the story.
  UID next = StoryObjectUtils::NextInHierarchy(db, story, self);
  InterfacePtr<ITextStoryThreadDict> nextDict(next == kInvalidUID ? nullptr : QueryOn<ITextStoryThreadDict>({db, next}, hosttextiid::kTextStoryThreadDict));
  InterfacePtr<ITextStoryThread> nextThread(nextDict ? nextDict->QueryThread(kHidTxtThreadKey) : nullptr);
  // -1 means the following dictionary has no thread to stand before; the story's end is then used.
  int32 nextStart = nextThread ? nextThread->GetTextStart(nullptr) : -1;
  if (nextStart != -1) {
    fStart = fEnd = nextStart;
    return;
  }
  InterfacePtr<ITextModel> text(QueryOn<ITextModel>({db, story}, hosttextiid::kTextModel));
  fStart = fEnd = text ? text->TotalLength() : 0;
}

IParcelList* HidTxtStoryThread::QueryParcelList() {
  return static_cast<IParcelList*>(QueryInterface(hosttextiid::kParcelList));
}

bool HidTxtStoryThread::Range(int32& fStart, int32& fSpan) {
  InterfacePtr<IHidTxtModel> model(this, pixiid::kHidTxtModel);
  return model && model->GetThreadRange(fStart, fSpan);
}

int32 HidTxtStoryThread::GetTextStart(int32* fSpan) {
  int32 start = -1, span = 0;
  // Range may fail after writing to its arguments, so both are reset: callers rely on -1 with span
  // 0 for no thread.
  if (!Range(start, span)) start = -1, span = 0;
  if (fSpan) *fSpan = span;
  return start;
}

// A thread at 40 with span 6 ends at 46, one past its last character.
int32 HidTxtStoryThread::GetTextEnd(int32* fStart) {
  int32 span = 0, start = GetTextStart(&span);
  if (fStart) *fStart = start;
  return start == -1 ? -1 : start + span;
}

int32 HidTxtStoryThread::GetTextSpan(int32* fStart) {
  int32 span = 0, start = GetTextStart(&span);
  if (fStart) *fStart = start;
  return span;
}

ITextModel* HidTxtStoryThread::QueryTextModel() {
  InterfacePtr<IHidTxtModel> model(this, pixiid::kHidTxtModel);
  return model ? model->QueryTextModel() : nullptr;
}

UID HidTxtParcelListData::GetTextModelUID() {
  InterfacePtr<IHidTxtModel> model(this, pixiid::kHidTxtModel);
  // The pointer takes over the reference the query returns and releases it on leaving; the text
  // model is only a test that the story can be reached.
  InterfacePtr<ITextModel> text(model ? model->QueryTextModel() : nullptr);
  return text ? StoryObjectUtils::StoryOf(GetDataBase(), fBoss->GetUID()) : kInvalidUID;
}

ITextStoryThread* HidTxtParcelListData::QueryTextStoryThread() {
  return static_cast<ITextStoryThread*>(QueryInterface(hosttextiid::kTextStoryThread));
}

int32 HidTxtParcelListData::GetTextStart() {
  InterfacePtr<ITextStoryThread> thread(QueryTextStoryThread());
  return thread ? thread->GetTextStart(nullptr) : -1;
}

int32 HidTxtParcelListData::GetTextSpan() {
  InterfacePtr<ITextStoryThread> thread(QueryTextStoryThread());
  return thread ? thread->GetTextSpan(nullptr) : 0;
}

IParcelList* HidTxtParcelListData::QueryList() const {
  return static_cast<IParcelList*>(QueryInterface(hosttextiid::kParcelList));
}

// The index comes from the caller's fEmptyIndex, never from the list, and is written even when the
// list is missing.
ParcelKey HidTxtParcelListData::Key(ParcelKey (IParcelList::*fGet)(), int32* fIndex, int32 fEmptyIndex) const {
  InterfacePtr<IParcelList> list(QueryList());
  if (fIndex) *fIndex = fEmptyIndex;
  return list ? (list.get()->*fGet)() : kInvalidParcelKey;
}

ParcelKey HidTxtParcelListData::GetNextParcelKey(ParcelKey fKey, int32* fIndex) {
  InterfacePtr<IParcelList> list(QueryList());
  if (fIndex) *fIndex = 0;
  return list ? list->GetNextParcelKey(fKey) : kInvalidParcelKey;
}

ParcelKey HidTxtParcelListData::GetPreviousParcelKey(ParcelKey fKey, int32* fIndex) {
  InterfacePtr<IParcelList> list(QueryList());
  if (fIndex) *fIndex = -1;
  return list ? list->GetPreviousParcelKey(fKey) : kInvalidParcelKey;
}

ParcelKey HidTxtParcelListData::GetParcelKey(int32 fIndex) {
  InterfacePtr<IParcelList> list(QueryList());
  return list ? list->GetParcelKey(fIndex) : kInvalidParcelKey;
}

void HidTxtParcelListData::GetChangeCounts(int64_t* fText, int64_t* fParcels) {
  if (fText) *fText = 0;
  if (fParcels) *fParcels = 0;
}

// -1 for both ends stands for no damage, since 0 would be a real text index.
void HidTxtParcelListData::GetDamagedRange(int32* fStart, int32* fEnd) {
  if (fStart) *fStart = -1;
  if (fEnd) *fEnd = -1;
}
