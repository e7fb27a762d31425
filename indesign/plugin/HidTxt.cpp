#include "HidTxt.h"

namespace {

template <class T>
T* Own(IPMUnknown* fObject, PMIID fIID) {
  return static_cast<T*>(fObject->QueryInterface(fIID));
}

void Notify(const UIDRef& fObject, ClassID fCommand, void* fChanger) {
  if (!fObject.mDataBase) return;
  UIDList items(fObject.mDataBase);
  items.mUIDs.push_back(fObject.mUID);
  ChangeUtils::Broadcast(items, fCommand, pixiid::kHidTxtModel, fChanger);
}

UIDRef ItemOf(ICommand* fCommand) {
  const UIDList& items = fCommand->GetItemList();
  return items.mUIDs.size() == 1 ? UIDRef{items.mDataBase, items.mUIDs[0]} : UIDRef();
}

}  // namespace

ITextModel* HidTxtModel::QueryTextModel() {
  UID story = Story();
  return story == kInvalidUID ? nullptr : QueryOn<ITextModel>({GetDataBase(), story}, hosttextiid::kTextModel);
}

int16 HidTxtModel::GetAnchorRange(int32& fStart, int32& fLength) {
  InterfacePtr<ITextStoryThreadDict> dict(Own<ITextStoryThreadDict>(this, hosttextiid::kTextStoryThreadDict));
  int32 end = 0;
  bool16 valid = 0;
  if (dict) dict->GetAnchorTextRange(fStart, end, &valid);
  if (!valid) return 0;
  fLength = end - fStart;
  return 1;
}

int16 HidTxtModel::GetThreadRange(int32& fStart, int32& fSpan) {
  UID story = Story();
  int32_t start = 0, span = 0;
  if (story == kInvalidUID || !StoryObjectUtils::GetThreadRange(GetDataBase(), story, fBoss->GetUID(), kHidTxtThreadKey, &start, &span))
    return 0;
  fStart = start;
  fSpan = span;
  return 1;
}

int32 HidTxtModel::AttachToStory(UID fStory, int32& fPosition) {
  IDataBase* db = GetDataBase();
  UID self = fBoss->GetUID();
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>({db, fStory}, hosttextiid::kTextModel));
  if (!model) return 1;
  if (ErrorCode e = StoryObjectUtils::Register(db, fStory, fPosition, self)) return e;
  if (ErrorCode e = StoryObjectUtils::SetInHierarchy(db, self, true)) return e;
  InterfacePtr<ITextStoryThreadDict> dict(Own<ITextStoryThreadDict>(this, hosttextiid::kTextStoryThreadDict));
  int32 start = 0, end = 0;
  if (dict) dict->GetTextRange(start, end);
  if (ErrorCode e = StoryObjectUtils::InsertThread(db, fStory, start, self, kHidTxtThreadKey, PMString())) return e;
  SetInStory(1);
  return 0;
}

int32 HidTxtModel::DetachFromStory() {
  IDataBase* db = GetDataBase();
  UID story = Story(), self = fBoss->GetUID();
  if (story == kInvalidUID) return 1;
  int32 start = 0, span = 0;
  if (GetThreadRange(start, span)) {
    if (ErrorCode e = StoryObjectUtils::DeleteThread(db, story, self, kHidTxtThreadKey)) return e;
  }
  if (ErrorCode e = StoryObjectUtils::SetInHierarchy(db, self, false)) return e;
  SetInStory(0);
  // The anchor character stays; no object is registered at it any more.
  return StoryObjectUtils::Unregister(db, self);
}

void HidTxtModel::SetInStory(int16 fFlag) {
  if (fFlag == mInStory) return;
  PreDirty(ImplementationID(0xA711C));
  mInStory = fFlag;
}

void HidTxtModel::ReadWrite(IPMStream* fStream, ImplementationID) {
  bool16 flag = mInStory;
  fStream->XferBool(flag);
  mInStory = flag ? 1 : 0;
}

void HidTxtStoryThreadDict::GetAnchorTextRange(int32& fStart, int32& fEnd, bool16* fValid) {
  int32 index = StoryObjectUtils::IndexOf(GetDataBase(), fBoss->GetUID());
  fStart = index < 0 ? 0 : index;
  fEnd = index < 0 ? 0 : index + 1;
  if (fValid) *fValid = index < 0 ? 0 : 1;
}

void HidTxtStoryThreadDict::GetTextRange(int32& fStart, int32& fEnd) {
  fStart = fEnd = 0;
  InterfacePtr<IHidTxtModel> model(Own<IHidTxtModel>(this, pixiid::kHidTxtModel));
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
  int32_t nextStart = 0;
  if (next != kInvalidUID && StoryObjectUtils::GetThreadRange(db, story, next, kHidTxtThreadKey, &nextStart, nullptr)) {
    fStart = fEnd = nextStart;
    return;
  }
  InterfacePtr<ITextModel> text(QueryOn<ITextModel>({db, story}, hosttextiid::kTextModel));
  fStart = fEnd = text ? text->TotalLength() : 0;
}

void HidTxtModelCreateCmd::Do() {
  UIDRef story = ItemOf(this);
  SetItemList(UIDList(story.mDataBase));
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(story, hosttextiid::kTextModel));
  if (!model || mPosition == -1) return;
  if (ErrorCode e = TextUtils::InsertText(story.mDataBase, story.mUID, mPosition, PMString(std::wstring(1, kAnchorCharacter)))) {
    ErrorUtils::PMSetGlobalErrorCode(e);
    return;
  }
  UID object = StoryObjectUtils::CreateObject(story.mDataBase, pixclass::kHidTxt);
  InterfacePtr<IHidTxtModel> created(QueryOn<IHidTxtModel>({story.mDataBase, object}, pixiid::kHidTxtModel));
  if (!created) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  mObject = {story.mDataBase, object};
  if (int32 e = created->AttachToStory(story.mUID, mPosition)) return ErrorUtils::PMSetGlobalErrorCode(e);
  UIDList items(story.mDataBase);
  items.mUIDs.push_back(object);
  SetItemList(items);
}

void HidTxtModelCreateCmd::DoNotify() { Notify(mObject, pixclass::kHidTxtCreateCmd, this); }

void HidTxtModelModifyTextCmd::Do() {
  mObject = ItemOf(this);
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  int32 start = -1, span = 0;
  if (!object || !object->GetThreadRange(start, span) || start == -1 || span <= 0) return;
  UID story = StoryObjectUtils::StoryOf(mObject.mDataBase, mObject.mUID);
  // The thread's final return stays: the hidden text is everything before it.
  ErrorCode e = span == 1 ? (mText.IsEmpty() ? kSuccess : TextUtils::InsertText(mObject.mDataBase, story, start, mText))
                          : TextUtils::ReplaceText(mObject.mDataBase, story, start, span - 1, mText);
  if (e) ErrorUtils::PMSetGlobalErrorCode(e);
}

void HidTxtModelModifyTextCmd::DoNotify() { Notify(mObject, pixclass::kHidTxtModifyTextCmd, this); }

void HidTxtModelDeleteCmd::Do() {
  mObject = ItemOf(this);
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  if (object) {
    if (ErrorCode e = StoryObjectUtils::DeleteObject(mObject.mDataBase, mObject.mUID)) ErrorUtils::PMSetGlobalErrorCode(e);
  }
}

void HidTxtModelDeleteCmd::DoNotify() { Notify(mObject, pixclass::kHidTxtDeleteCmd, this); }

bool ReadHiddenText(IHidTxtModel* fObject, PMString& fText) {
  fText.Clear();
  int32 start = -1, span = 0;
  InterfacePtr<ITextModel> model(fObject ? fObject->QueryTextModel() : nullptr);
  if (!model || !fObject->GetThreadRange(start, span) || start == -1 || span <= 0) return false;
  fText = model->GetText(start, span - 1);
  return true;
}

namespace {

// Processes a command whose implementation the caller fills first.
template <class C, class Fill>
ErrorCode Process(ClassID fClass, const UIDList& fItems, Fill fFill, UIDList* fResult = nullptr) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(fClass));
  if (!command) return kFailure;
  command->SetItemList(fItems);
  fFill(static_cast<C*>(command.get()));
  ErrorCode e = CmdUtils::ProcessCommand(command);
  if (fResult) *fResult = command->GetItemList();
  return e;
}

UIDList One(const UIDRef& fRef) {
  UIDList list(fRef.mDataBase);
  list.mUIDs.push_back(fRef.mUID);
  return list;
}

UIDRef RefOf(IHidTxtModel* fObject) {
  auto* boss = static_cast<CPMUnknown<IHidTxtModel>*>(fObject)->GetBoss();
  return {boss->GetDataBase(), boss->GetUID()};
}

}  // namespace

IHidTxtModel* HidTxtCommands::CreateHiddenTextModel(const UIDRef& fStory, int32& fIndex) {
  UIDList made;
  int32 at = fIndex;
  if (Process<HidTxtModelCreateCmd>(pixclass::kHidTxtCreateCmd, One(fStory), [&](HidTxtModelCreateCmd* c) { c->SetPosition(at); }, &made) ||
      made.mUIDs.empty())
    return nullptr;
  return QueryOn<IHidTxtModel>({made.mDataBase, made.mUIDs[0]}, pixiid::kHidTxtModel);
}

IHidTxtModel* HidTxtCommands::QueryHiddenTextModel(const UIDRef& fStory, int32& fIndex) {
  UID object = fStory.mDataBase ? StoryObjectUtils::ItemAt(fStory.mDataBase, fStory.mUID, pixclass::kHidTxt, fIndex) : kInvalidUID;
  return object == kInvalidUID ? nullptr : QueryOn<IHidTxtModel>({fStory.mDataBase, object}, pixiid::kHidTxtModel);
}

int32 HidTxtCommands::ModifyHiddenText(IHidTxtModel* fObject, const PMString& fText) {
  if (!fObject) return kFailure;
  return Process<HidTxtModelModifyTextCmd>(pixclass::kHidTxtModifyTextCmd, One(RefOf(fObject)),
                                           [&](HidTxtModelModifyTextCmd* c) { c->SetText(fText); });
}

int32 HidTxtCommands::ApplyRootStyles(IHidTxtModel* fObject, int32) {
  int32 start = -1, span = 0;
  InterfacePtr<ITextModel> model(fObject ? fObject->QueryTextModel() : nullptr);
  return model && fObject->GetThreadRange(start, span) && start != -1 && span > 0 ? 0 : 1;
}

// The program deletes an anchor's object with its character but asks no memento to take the
// object's text out first: that is done here, as the memento would when the object goes.
int32 HidTxtCommands::DeleteAnchor(IHidTxtModel* fObject) {
  int32 start = -1, length = 0;
  if (!fObject || !fObject->GetAnchorRange(start, length) || start == -1 || length <= 0) return 1;
  UIDRef object = RefOf(fObject);
  UID story = StoryObjectUtils::StoryOf(object.mDataBase, object.mUID);
  int32 threadStart = 0, span = 0;
  fObject->SetInStory(0);
  if (fObject->GetThreadRange(threadStart, span)) {
    if (ErrorCode e = StoryObjectUtils::DeleteThread(object.mDataBase, story, object.mUID, kHidTxtThreadKey)) return e;
  }
  if (ErrorCode e = StoryObjectUtils::SetInHierarchy(object.mDataBase, object.mUID, false)) return e;
  return TextUtils::DeleteText(object.mDataBase, story, start, length);
}

HidTxtFacade::HidTxtFacade(const UIDRef& fStory, int32& fIndex) : mStory(fStory), mIndex(fIndex) {
  InterfacePtr<IHidTxtModel> object(HidTxtCommands().QueryHiddenTextModel(fStory, fIndex));
  if (object) mObject = RefOf(object);
}

int16 HidTxtFacade::CanCreateHiddenText() { return IsStoryLocked() ? 0 : 1; }

int16 HidTxtFacade::HasHiddenText() { return mObject.IsValid() ? 1 : 0; }

int16 HidTxtFacade::IsHiddenTextEditable() { return HasHiddenText() && !IsStoryLocked() ? 1 : 0; }

// The program's stories carry no lock (interface 11344), and a story without one is not locked.
int16 HidTxtFacade::IsStoryLocked() { return 0; }

int32 HidTxtFacade::GetHiddenText(PMString& fText) {
  fText.Clear();
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  return object && ReadHiddenText(object, fText) ? 0 : 1;
}

int32 HidTxtFacade::CreateHiddenText(const PMString& fText) {
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, "0xA7100kHidTxtCreateHiddenTextStringKey");
  HidTxtCommands commands;
  InterfacePtr<IHidTxtModel> object(commands.CreateHiddenTextModel(mStory, mIndex));
  int32 result = !object ? 1 : commands.ApplyRootStyles(object, 0);
  if (result == 0) result = commands.ModifyHiddenText(object, fText);
  if (result == 0) mObject = RefOf(object);
  ErrorUtils::PMSetGlobalErrorCode(result);
  sequence.SetCode(result);
  return result;
}

int32 HidTxtFacade::ModifyHiddenText(const PMString& fText) {
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  if (!object) return 1;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, "0xA7100kHidTxtModifyHiddenTextStringKey");
  int32 result = HidTxtCommands().ModifyHiddenText(object, fText);
  ErrorUtils::PMSetGlobalErrorCode(result);
  sequence.SetCode(result);
  return result;
}

int32 HidTxtFacade::DeleteHiddenText() {
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  if (!object) return 1;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, "0xA7100kHidTxtDeleteHiddenTextStringKey");
  int32 result = HidTxtCommands().DeleteAnchor(object);
  ErrorUtils::PMSetGlobalErrorCode(result);
  sequence.SetCode(result);
  if (result == 0) mObject = UIDRef();
  return result;
}
