/*
 * Keeps hidden text as an object anchored at one character of a story, its words in a text thread
 * of their own. The facade and the door pass requests to HidTxtCommands, which processes commands
 * that change the story and the object; the model ties the object to its story. When ordinary
 * editing deletes, cuts, copies or pastes an anchor, the memento takes the thread out and puts it
 * back. Throughout, a thread's span counts its final return, and the in-story flag is set only
 * once the thread is in place.
 */
#include "HidTxt.h"

#include "BridgeCommands.h"
#include "CInHiddenLink.h"
#include "HiddenTextAccess.h"

#include <cmath>

namespace {

// The cast is unchecked, so T must be the interface that fIID names. Callers put the result in an
// InterfacePtr, which releases it.
template <class T>
T* Own(const IPMUnknown* fObject, PMIID fIID) {
  return static_cast<T*>(fObject->QueryInterface(fIID));
}

// A command that stopped before it had an object has no database in its reference and so sends
// nothing.
void Notify(const UIDRef& fObject, ClassID fCommand, void* fChanger) {
  if (!fObject.mDataBase) return;
  UIDList items(fObject.mDataBase);
  items.mUIDs.push_back(fObject.mUID);
  ChangeUtils::Broadcast(items, fCommand, pixiid::kHidTxtModel, fChanger);
}

// The commands here work on exactly one item; none or several give an empty reference.
UIDRef ItemOf(ICommand* fCommand) {
  const UIDList& items = fCommand->GetItemList();
  return items.mUIDs.size() == 1 ? UIDRef{items.mDataBase, items.mUIDs[0]} : UIDRef();
}

}  // namespace

ITextModel* HidTxtModel::QueryTextModel() {
  UID story = Story();
  return story == kInvalidUID ? nullptr : QueryOn<ITextModel>({GetDataBase(), story}, hosttextiid::kTextModel);
}

// The dictionary answers with start and end, the caller gets start and length: 12 and 13 become 12
// and 1. When the answer is 0, fLength is untouched but fStart may have been written.
int16 HidTxtModel::GetAnchorRange(int32& fStart, int32& fLength) {
  InterfacePtr<ITextStoryThreadDict> dict(Own<ITextStoryThreadDict>(this, hosttextiid::kTextStoryThreadDict));
  int32 end = 0;
  bool16 valid = 0;
  if (dict) dict->GetAnchorTextRange(fStart, end, &valid);
  if (!valid) return 0;
  fLength = end - fStart;
  return 1;
}

// The thread is found by the object's UID together with kHidTxtThreadKey. Both outputs stay as
// they were when there is none.
int16 HidTxtModel::GetThreadRange(int32& fStart, int32& fSpan) {
  UID story = Story();
  int32_t start = 0, span = 0;
  if (story == kInvalidUID || !StoryObjectUtils::GetThreadRange(GetDataBase(), story, fBoss->GetUID(), kHidTxtThreadKey, &start, &span))
    return 0;
  fStart = start;
  fSpan = span;
  return 1;
}

// The anchor character must already stand at fPosition. The object is registered there, joins the
// hierarchy and then gets a thread with empty text, whose span is 1 for its return alone. A
// failing step returns its code at once, so the flag is set only when all have succeeded.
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

// The thread goes before the hierarchy and the registration, the other way round from
// AttachToStory. An object without a thread skips that step and is still detached; one without a
// story answers 1.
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
  // An unchanged value must not mark the object as changed; a new one is announced with PreDirty
  // before the member is written.
  if (fFlag == mInStory) return;
  PreDirty(piximpl::kHidTxtModel);
  mInStory = fFlag;
}

void HidTxtModel::ReadWrite(IPMStream* fStream, ImplementationID) {
  // One call serves both directions: the local carries the member out when writing and the
  // stream's value in when reading, brought back to 0 or 1.
  bool16 flag = mInStory;
  fStream->XferBool(flag);
  mInStory = flag ? 1 : 0;
}

void HidTxtModelCreateCmd::Do() {
  UIDRef story = ItemOf(this);
  // The story is read first, then the list is emptied, so that a failure leaves no item.
  // CreateHiddenTextModel takes an empty list for failure, which also covers the return for
  // position -1, where no error code is set.
  SetItemList(UIDList(story.mDataBase));
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(story, hosttextiid::kTextModel));
  if (!model || mPosition == -1) return;
  // The character comes first because AttachToStory registers the object at this position.
  if (ErrorCode e = TextUtils::InsertText(story.mDataBase, story.mUID, mPosition, PMString(std::wstring(1, kAnchorCharacter)))) {
    ErrorUtils::PMSetGlobalErrorCode(e);
    return;
  }
  UID object = StoryObjectUtils::CreateObject(story.mDataBase, pixclass::kHidTxt);
  InterfacePtr<IHidTxtModel> created(QueryOn<IHidTxtModel>({story.mDataBase, object}, pixiid::kHidTxtModel));
  if (!created) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  // Kept before the object is attached, because DoNotify reads it after Do.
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
  // With a span of 6 the hidden text is 5 characters and those 5 are replaced. With a span of 1
  // there is only the return, so the text is inserted at the start, and an empty text needs no
  // edit. An object without a thread is left alone with no error set.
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
  // An object that can no longer be found is not an error; there is nothing left to delete.
  if (object) {
    if (ErrorCode e = StoryObjectUtils::DeleteObject(mObject.mDataBase, mObject.mUID)) ErrorUtils::PMSetGlobalErrorCode(e);
  }
}

void HidTxtModelDeleteCmd::DoNotify() { Notify(mObject, pixclass::kHidTxtDeleteCmd, this); }

namespace {

// Processes a command whose implementation the caller fills first.
template <class C, class Fill>
ErrorCode Process(ClassID fClass, const UIDList& fItems, Fill fFill, UIDList* fResult = nullptr) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(fClass));
  if (!command) return kFailure;
  command->SetItemList(fItems);
  // The cast is unchecked: C must be the class that implements fClass, or the fill writes into the
  // wrong object.
  fFill(static_cast<C*>(command.get()));
  ErrorCode e = CmdUtils::ProcessCommand(command);
  // The list is handed back after a failure too, so callers test both the error code and whether
  // the list is empty.
  if (fResult) *fResult = command->GetItemList();
  return e;
}

UIDList One(const UIDRef& fRef) {
  UIDList list(fRef.mDataBase);
  list.mUIDs.push_back(fRef.mUID);
  return list;
}

// The downcast holds only while implementations of IHidTxtModel derive from
// CPMUnknown<IHidTxtModel>; one built on another base would break it.
UIDRef RefOf(IHidTxtModel* fObject) {
  auto* boss = static_cast<CPMUnknown<IHidTxtModel>*>(fObject)->GetBoss();
  return {boss->GetDataBase(), boss->GetUID()};
}

constexpr int32_t kLinkCheckPriority = 1;

// Every restore asks for a link check of its story, so that a pasted half of a link does not stay.
void ScheduleLinkCheck(const UIDRef& fStory) {
  // The check is scheduled rather than processed here, since the restore that asks for it is still
  // under way.
  InterfacePtr<ICommand> check(CmdUtils::CreateCommand(pixclass::kVerifyHiddenLinksCmd));
  if (!check) return;
  check->SetItemList(One(fStory));
  (void)CmdUtils::ScheduleCommand(check, kLinkCheckPriority);  // a command made is always taken
}

// A deletion over an anchor that cut a link (the text pre-process counted the edit) asks for
// one repair of the story, run after the deletion; at the end of the story's text the repair
// leaves a space first.
void AskForLinkRepair(IDataBase* fDoc, UID fStory, int32 fStart, int32 fCount, K2Vector<ICommand*>& fCommands) {
  // The counter shares out the repairs: with one edit counted and two anchors in the deletion, the
  // first call takes the count to 0 and the second adds nothing.
  if (gLinkVerificationSuspended || gPendingLinkChecks <= 0) return;
  ICommand* check = CmdUtils::CreateCommand(pixclass::kVerifyHiddenLinksCmd);
  if (!check) return;
  // Counted down only once the command exists, so a failed creation leaves the request open.
  --gPendingLinkChecks;
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>({fDoc, fStory}, hosttextiid::kTextModel));
  // PrimaryLength includes the story's final return. In a story of 20, deleting 4 characters from
  // 15 reaches 19, the return itself, so the deletion took the end of the text.
  if (model && fStart + fCount == model->PrimaryLength() - 1) gRepairAtStoryEnd = 1;
  check->SetItemList(One({fDoc, fStory}));
  // The command is held as a plain pointer, not in an InterfacePtr, because it goes on to whoever
  // runs the list.
  fCommands.push_back(check);
}

// The command deleting the object: the program runs it after the anchor's text is gone.
ICommand* NewDeleteCommand(const UIDRef& fObject) {
  ICommand* command = CmdUtils::CreateCommand(pixclass::kHidTxtDeleteCmd);
  if (command) command->SetItemList(One(fObject));
  return command;
}

}  // namespace

ICommand* HidTxtOwnedItem::QueryDeleteCommand() { return NewDeleteCommand({GetDataBase(), fBoss->GetUID()}); }

// The memento gets only a reference to the object here; the text is read later, when a cut or a
// copy calls SaveThread.
ITextModelMemento* HidTxtOwnedItem::QueryMemento() {
  auto* memento = static_cast<HidTxtMemento*>(CreateObject(pixclass::kHidTxtMemento, hosttextiid::kTextModelMemento));
  if (memento) memento->SetObjectRef({GetDataBase(), fBoss->GetUID()});
  return memento;
}

void HidTxtOwnedItem::AddAdornments(WaxRun& fRun) { fRun.AddAdornment(pixclass::kHidTxtAnchorAdornment, FixedPriority(kAnchorAdornmentPriority)); }

void HidTxtMemento::SetObjectRef(const UIDRef& fObject) {
  // The reference lives in a separate interface on the memento's own boss, so GetObjectRef answers
  // with an empty one if that interface is absent.
  InterfacePtr<IUIDData> ref(Own<IUIDData>(this, pixiid::kHidTxtMementoObject));
  if (ref) ref->Set(fObject.mDataBase, fObject.mUID);
}

UIDRef HidTxtMemento::GetObjectRef() const {
  InterfacePtr<IUIDData> ref(Own<IUIDData>(this, pixiid::kHidTxtMementoObject));
  return ref ? UIDRef{ref->GetItemDataBase(), ref->GetItemUID()} : UIDRef();
}

ICommand* HidTxtMemento::MakeDeleteCommand() const { return NewDeleteCommand(GetObjectRef()); }

// The object's whole thread, its final return included, into new saved text.
bool HidTxtMemento::SaveThread(IHidTxtModel* fObject) {
  int32 start = -1, span = 0;
  InterfacePtr<ITextModel> model(fObject->QueryTextModel());
  if (!model || !fObject->GetThreadRange(start, span) || start == -1 || span <= 0) return false;
  UIDRef object = GetObjectRef();
  TextDataHolder text;
  // CopyRange answers nonzero on failure. mSaved is replaced only after everything has succeeded,
  // so a failed save leaves the earlier text in place.
  if (TextUtils::CopyRange(object.mDataBase, StoryObjectUtils::StoryOf(object.mDataBase, object.mUID), start, span, &text)) return false;
  mSaved = std::make_shared<PasteData>(object.mDataBase, text.mText, text.mStyles);
  return true;
}

// Shared by delete, with fKeep 0, and cut, with fKeep 1. The text must be saved before the thread
// is deleted, and a failed save stops here with the thread still in the story. The object itself
// survives this step; the delete command made by the caller removes it.
int32 HidTxtMemento::DetachText(int16 fKeep) {
  UIDRef ref = GetObjectRef();
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(ref, pixiid::kHidTxtModel));
  InterfacePtr<ITextModel> model(object ? object->QueryTextModel() : nullptr);
  if (!model) return 1;
  object->SetInStory(0);
  int32 start = -1, span = 0;
  if (object->GetThreadRange(start, span)) {
    if (fKeep && !SaveThread(object)) return 1;
    UID story = StoryObjectUtils::StoryOf(ref.mDataBase, ref.mUID);
    if (ErrorCode e = StoryObjectUtils::DeleteThread(ref.mDataBase, story, ref.mUID, kHidTxtThreadKey)) return e;
  }
  return StoryObjectUtils::SetInHierarchy(ref.mDataBase, ref.mUID, false);
}

int32 HidTxtMemento::DeleteObjectText(IDataBase* fDoc, UID fStory, int32 fStart, int32 fCount, int32,
                                       K2Vector<ICommand*>& fCommands) {
  // The delete command is queued whatever DetachText answered, and ahead of the link repair, which
  // has to see the story without the object. The caller still gets DetachText's result.
  int32 result = DetachText(0);
  if (ICommand* command = MakeDeleteCommand()) fCommands.push_back(command);
  AskForLinkRepair(fDoc, fStory, fStart, fCount, fCommands);
  return result;
}

int32 HidTxtMemento::CutObjectText(IDataBase* fDoc, UID fStory, int32 fStart, int32 fCount, int32,
                                    K2Vector<ICommand*>& fCommands) {
  // As for a deletion, except that the thread's text stays in mSaved for a later paste.
  int32 result = DetachText(1);
  if (ICommand* command = MakeDeleteCommand()) fCommands.push_back(command);
  AskForLinkRepair(fDoc, fStory, fStart, fCount, fCommands);
  return result;
}

int32 HidTxtMemento::CopyObjectText(IDataBase*) {
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(GetObjectRef(), pixiid::kHidTxtModel));
  if (!object || !SaveThread(object)) return 1;
  // A copy leaves the object in its story, so a paste needs a new one. mCopied keeps the source
  // apart from the memento's reference, which moves to the new object at each paste.
  mHoldsCopy = 1;
  mCopied = GetObjectRef();
  return 0;
}

UID HidTxtMemento::CopyObject(const UIDRef& fSource, const UIDRef& fTargetStory) const {
  // The command takes its source from the item list and its target story from a data interface,
  // which this lambda fills before processing.
  UIDList made;
  auto target = [&](HidTxtModelCopyCmd* fCommand) {
    InterfacePtr<IUIDData> data(Own<IUIDData>(fCommand, pixiid::kHidTxtCopyTarget));
    if (data) data->Set(fTargetStory.mDataBase, fTargetStory.mUID);
  };
  // A failed copy is the paste's to handle (it drops the anchor), not a failure of the paste:
  // the global error stays as it was.
  ErrorCode before = ErrorUtils::PMGetGlobalErrorCode();
  if (Process<HidTxtModelCopyCmd>(pixclass::kHidTxtCopyCmd, One(fSource), target, &made) || made.mUIDs.empty()) {
    ErrorUtils::PMSetGlobalErrorCode(before);
    return kInvalidUID;
  }
  return made.mUIDs[0];
}

// First half of a paste. After a copy, each paste makes a fresh object from mCopied and maps the
// old UID to the new one, so the pasted anchor finds it. After a cut the reference already names
// the object, and only the saved text is transferred. Without saved text the answer is 1.
int32 HidTxtMemento::TransferToPasteTarget(PasteContext* fContext) {
  if (!fContext) return 1;
  if (mHoldsCopy) {
    UID copy = CopyObject(mCopied, {fContext->GetTargetDataBase(), fContext->GetTargetStory()});
    // A failed copy maps nothing, so the paste drops the anchor instead of keeping one that no
    // object stands at; the memento goes back to the object it copied.
    if (copy != kInvalidUID) fContext->MapUID(mCopied.mUID, copy);
    SetObjectRef(copy != kInvalidUID ? UIDRef{fContext->GetTargetDataBase(), copy} : mCopied);
  }
  return mSaved ? mSaved->TransferTo(fContext) : 1;
}

// Second half of a paste: puts the thread back for the object the memento now refers to, so
// TransferToPasteTarget must have moved the reference first when a copy is pasted.
int32 HidTxtMemento::RestoreObjectText() {
  UIDRef ref = GetObjectRef();
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(ref, pixiid::kHidTxtModel));
  InterfacePtr<ITextModel> model(object ? object->QueryTextModel() : nullptr);
  if (!model) return 1;
  UID story = StoryObjectUtils::StoryOf(ref.mDataBase, ref.mUID);
  // Asked for before the steps that can fail, so the story's links are checked even when the
  // restore breaks off.
  ScheduleLinkCheck({ref.mDataBase, story});
  if (ErrorCode e = StoryObjectUtils::SetInHierarchy(ref.mDataBase, ref.mUID, true)) return e;
  if (!mSaved) return 1;
  // The dictionary is asked of the hidden-text object, not of the memento, which is a separate
  // object.
  InterfacePtr<ITextStoryThreadDict> dict(Own<ITextStoryThreadDict>(object, hosttextiid::kTextStoryThreadDict));
  int32 start = 0, end = 0;
  if (dict) dict->GetTextRange(start, end);
  // The saved thread ends with its return; the new thread gets its own.
  std::wstring text = mSaved->GetText().Text();
  // Only one return is dropped, so hidden text that itself ended in a return keeps that one.
  if (!text.empty() && text.back() == L'\r') text.pop_back();
  if (ErrorCode e = StoryObjectUtils::InsertThread(ref.mDataBase, story, start, ref.mUID, kHidTxtThreadKey, PMString(text))) return e;
  // A copy's text stays for the next paste of the same copied text.
  if (!mHoldsCopy) mSaved.reset();
  object->SetInStory(1);
  return 0;
}

void HidTxtModelCopyCmd::Do() {
  UIDRef source = ItemOf(this);
  // Emptied first, so a failure shows as an empty list, which CopyObject tests for.
  SetItemList(UIDList(source.mDataBase));
  InterfacePtr<IUIDData> data(Own<IUIDData>(this, pixiid::kHidTxtCopyTarget));
  UIDRef story = data ? UIDRef{data->GetItemDataBase(), data->GetItemUID()} : UIDRef();
  // The source is copied as the copied text took it: after a cut it is gone from its story.
  InterfacePtr<ITextModel> target(QueryOn<ITextModel>(story, hosttextiid::kTextModel));
  if (!source.mDataBase || !target) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  UID copy = StoryObjectUtils::CopyObject(source.mDataBase, source.mUID, story.mDataBase);
  InterfacePtr<IHidTxtModel> made(QueryOn<IHidTxtModel>({story.mDataBase, copy}, pixiid::kHidTxtModel));
  if (!made) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  // Whatever flag the copy came with, it has no thread in the target story yet; RestoreObjectText
  // sets the flag when it has.
  made->SetInStory(0);
  // The result is in the target's database, which need not be the source's.
  SetItemList(One({story.mDataBase, copy}));
}

// Null when the command failed or made no object; otherwise the caller owns the returned
// interface. fIndex is only read.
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

// Changes no text: answers 0 when the object has a thread with at least its return, which
// CreateHiddenText requires before it writes the words.
int32 HidTxtCommands::ApplyRootStyles(IHidTxtModel* fObject, int32) {
  int32 start = -1, span = 0;
  InterfacePtr<ITextModel> model(fObject ? fObject->QueryTextModel() : nullptr);
  return model && fObject->GetThreadRange(start, span) && start != -1 && span > 0 ? 0 : 1;
}

// Only the anchor character is deleted here. The thread and the object follow through the
// memento's DeleteObjectText and the delete command it queues, so they are not removed directly.
int32 HidTxtCommands::DeleteAnchor(IHidTxtModel* fObject) {
  int32 start = -1, length = 0;
  if (!fObject || !fObject->GetAnchorRange(start, length) || start == -1 || length <= 0) return 1;
  UIDRef object = RefOf(fObject);
  return TextUtils::DeleteText(object.mDataBase, StoryObjectUtils::StoryOf(object.mDataBase, object.mUID), start, length);
}

// The object is looked up once, here. With none at the index mObject stays empty, and the calls
// that need an object answer 0 or failure.
HidTxtFacade::HidTxtFacade(const UIDRef& fStory, int32& fIndex) : mStory(fStory), mIndex(fIndex) {
  InterfacePtr<IHidTxtModel> object(HidTxtCommands().QueryHiddenTextModel(fStory, fIndex));
  if (object) mObject = RefOf(object);
}

// Looks at the lock alone; whether hidden text already stands at the index is a separate question,
// answered by HasHiddenText.
int16 HidTxtFacade::CanCreateHiddenText() { return IsStoryLocked() ? 0 : 1; }

int16 HidTxtFacade::HasHiddenText() { return mObject.IsValid() ? 1 : 0; }

int16 HidTxtFacade::IsHiddenTextEditable() { return HasHiddenText() && !IsStoryLocked() ? 1 : 0; }

// A story without a lock interface is not locked.
int16 HidTxtFacade::IsStoryLocked() {
  InterfacePtr<IStoryLock> lock(QueryOn<IStoryLock>(mStory, hosttextiid::kStoryLock));
  return lock && lock->IsLocked(1) ? 1 : 0;
}

int32 HidTxtFacade::GetHiddenText(PMString& fText) {
  // Cleared first, so a caller that overlooks the failure code does not go on with old text.
  fText.Clear();
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  return object && ReadHiddenText(object, fText) ? 0 : 1;
}

// Object, check and text form one sequence under one name. The first failing step skips the rest,
// and its code goes both to the global error and to the sequence. mObject is set only after full
// success, so the facade never refers to a half-made object.
int32 HidTxtFacade::CreateHiddenText(const PMString& fText) {
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, pixstr::kHidTxtCreateHiddenText);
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
  // Tested before the sequence begins, so a missing object opens no sequence and leaves the global
  // error alone.
  if (!object) return 1;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, pixstr::kHidTxtModifyHiddenText);
  int32 result = HidTxtCommands().ModifyHiddenText(object, fText);
  ErrorUtils::PMSetGlobalErrorCode(result);
  sequence.SetCode(result);
  return result;
}

int32 HidTxtFacade::DeleteHiddenText() {
  InterfacePtr<IHidTxtModel> object(QueryOn<IHidTxtModel>(mObject, pixiid::kHidTxtModel));
  if (!object) return 1;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, pixstr::kHidTxtDeleteHiddenText);
  int32 result = HidTxtCommands().DeleteAnchor(object);
  ErrorUtils::PMSetGlobalErrorCode(result);
  sequence.SetCode(result);
  // Forgotten only after success; HasHiddenText then answers 0, while a failed deletion leaves the
  // facade usable.
  if (result == 0) mObject = UIDRef();
  return result;
}

IHidTxtModel* HidTxtDoor::QueryHiddenTextModel(const UIDRef& fStory, int32 fIndex) {
  return HidTxtCommands().QueryHiddenTextModel(fStory, fIndex);
}

int32 HidTxtDoor::ModifyObjectText(IHidTxtModel* fObject, const PMString& fText) {
  return HidTxtCommands().ModifyHiddenText(fObject, fText);
}

int32 HidTxtDoor::DeleteAnchor(IHidTxtModel* fObject) { return HidTxtCommands().DeleteAnchor(fObject); }

// The door keeps no object between calls: a facade made for the one call looks it up anew, so an
// edit in between cannot leave a stale reference.
int16 HidTxtDoor::HasHiddenText(const UIDRef& fStory, int32 fIndex) { return HidTxtFacade(fStory, fIndex).HasHiddenText(); }

int16 HidTxtDoor::CanCreateHiddenText(const UIDRef& fStory, int32 fIndex) {
  return HidTxtFacade(fStory, fIndex).CanCreateHiddenText();
}

int16 HidTxtDoor::CanDeleteHiddenText(const UIDRef& fStory, int32 fIndex) {
  return HidTxtFacade(fStory, fIndex).CanDeleteHiddenText();
}

int32 HidTxtDoor::CreateHiddenText(const UIDRef& fStory, int32 fIndex, const PMString& fText) {
  return HidTxtFacade(fStory, fIndex).CreateHiddenText(fText);
}

int32 HidTxtDoor::DeleteHiddenText(const UIDRef& fStory, int32 fIndex) { return HidTxtFacade(fStory, fIndex).DeleteHiddenText(); }

// Turns a number into 16.16 fixed point, rounded to the nearest step: 1.5 becomes 98304. Values
// out of range are clamped first, because converting an oversized double to int32_t is undefined;
// 40000 becomes 32767.99998, which rounds to 2147483647, the largest value that fits.
int32_t FixedPriority(double fValue) {
  constexpr double kLowest = -32768.0, kHighest = 32767.99998, kTolerance = 1e-8;
  double v = fValue < kLowest - kTolerance ? kLowest : fValue > kHighest + kTolerance ? kHighest : fValue;
  return static_cast<int32_t>(std::floor(v * 65536.0 + 0.5));
}
