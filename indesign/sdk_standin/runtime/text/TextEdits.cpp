// Edits of a story's text as undo steps, and the text-command hooks that may refuse them.
#include <algorithm>

#include "core/ObjectModel.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "text/TextModelParts.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/Services.h"
#include "sdk/Session.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/Text.h"

namespace rt {

namespace {

// A thread's last character (its return) stays, and so does a table's anchor: no edit may
// remove one.
bool RemovesAReturn(mxml_node_t* fStory, const StoryText& fText, int32_t fStart, int32_t fCount) {
  auto inside = [&](int32_t fIndex) { return fIndex >= fStart && fIndex < fStart + fCount; };
  if (inside(fText.mPrimary - 1)) return true;
  for (mxml_node_t* table : Elements(fStory, "table"))
    if (inside(static_cast<int32_t>(AttrNumber(table, "at")))) return true;
  for (const StoryThread& th : fText.mThreads)
    if (inside(th.mStart + th.mLength - 1)) return true;
  return false;
}

// An edit inside the story's text that changes something, of a story not locked, and no
// return of a thread or anchor of a table removed.
bool CanEdit(mxml_node_t* fStory, const StoryText& fText, int32_t fStart, int32_t fCount, const std::wstring& fInsert) {
  int32_t total = static_cast<int32_t>(fText.mText.size());
  if (fStart < 0 || fCount < 0 || fStart + fCount > total || (fCount == 0 && fInsert.empty())) return false;
  return fStart < total && !RemovesAReturn(fStory, fText, fStart, fCount) && AttrText(fStory, "lock") != "1";
}

// Replaces the characters in the text; in the primary thread the inserted ones take fStyles
// when given (one per character), else the paragraph style where they go.
void Splice(StoryText& fText, int32_t fStart, int32_t fCount, const std::wstring& fInsert, const std::vector<UID>* fStyles) {
  size_t at = static_cast<size_t>(fStart);
  bool primary = fStart < fText.mPrimary;
  fText.mText.erase(at, static_cast<size_t>(fCount));
  if (primary) fText.mStyle.erase(fText.mStyle.begin() + fStart, fText.mStyle.begin() + fStart + fCount);
  fText.mText.insert(at, fInsert);
  if (primary && fStyles && fStyles->size() == fInsert.size())
    fText.mStyle.insert(fText.mStyle.begin() + fStart, fStyles->begin(), fStyles->end());
  else if (primary)
    fText.mStyle.insert(fText.mStyle.begin() + fStart, fInsert.size(), fText.mStyle[at < fText.mStyle.size() ? at : fText.mStyle.size() - 1]);
}

// Each plug-in object registered in [fStart, fStart + fCount) whose owned item gives a memento
// hands its data over before its character goes (for a cut, keeping it for the paste); the
// commands the mementos give run after the text is gone. fStart moves back by the threads the
// mementos took out before it. Answers the first memento's failure.
ErrorCode HandOverObjects(IDataBase* fDoc, mxml_node_t* fStory, int32_t& fStart, int32_t fCount, Removal fRemoval,
                          K2Vector<ICommand*>& fAfter, std::vector<UID>& fHanded) {
  std::vector<StoryMemento> mementos = MementosIn(fDoc, fStory, fStart, fCount);
  if (mementos.empty()) return kSuccess;
  StoryText before = ReadStory(fStory);
  UID story = DocOf(fDoc)->UIDOf(fStory);
  int32_t shift = 0;
  for (StoryMemento& m : mementos) {
    for (const StoryThread& th : before.mThreads)
      if (th.mDict == std::to_string(m.mObject) && th.mStart < fStart) shift += th.mLength;
    int32_t e = fRemoval == Removal::kCut ? m.mMemento->CutObjectText(fDoc, story, fStart, fCount, 0, fAfter)
                                          : m.mMemento->DeleteObjectText(fDoc, story, fStart, fCount, 0, fAfter);
    if (e != kSuccess) return e;
    fHanded.push_back(m.mObject);
  }
  fStart -= shift;
  return kSuccess;
}

// Each command runs (each clears the global error first): the first failure is left as the
// global error, so the step that runs them is taken back.
void RunAndRelease(K2Vector<ICommand*>& fCommands) {
  ErrorCode failed = kSuccess;
  for (ICommand* command : fCommands) {
    ErrorCode e = CmdUtils::ProcessCommand(command);
    if (failed == kSuccess) failed = e;
    command->Release();
  }
  fCommands.clear();
  if (failed != kSuccess) ErrorUtils::PMSetGlobalErrorCode(failed);
}

// Every edit is put to the bound text-command hooks first; one that refuses it stops it.
bool HooksAllow(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount) {
  InterfacePtr<ITextModel> model;  // made for the first hook only: most edits meet none
  return !TextHookRefuses([&](ITextCommandPreProcess* fHook) {
    if (!model) model.reset(static_cast<ITextModel*>(fDoc->Instantiate(fStory, hosttextiid::kTextModel)));
    fHook->PreProcessRange(model, fStart, fStart + fCount);
  });
}

}  // namespace

ErrorCode EditStory(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, const std::wstring& fInsert, const char* fName,
                    const std::vector<UID>* fStyles, Removal fRemoval) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story")) return kFailure;
  StoryText t = ReadStory(story);
  if (!CanEdit(story, t, fStart, fCount, fInsert) || !HooksAllow(fDoc, fStory, fStart, fCount)) return kFailure;
  ChangeStep step(fDoc, fName);
  K2Vector<ICommand*> after;
  std::vector<UID> handed;
  if (ErrorCode e = HandOverObjects(fDoc, story, fStart, fCount, fRemoval, after, handed)) {
    for (ICommand* command : after) command->Release();
    ErrorUtils::PMSetGlobalErrorCode(e);
    return e;
  }
  // The objects handed over leave the story; their commands delete them.
  for (UID object : handed) (void)StoryObjectUtils::Unregister(fDoc, object);
  if (!handed.empty()) t = ReadStory(story);
  d->WillChange(story);
  Splice(t, fStart, fCount, fInsert, fStyles);
  Rebase(*d, story, &t, {fStart, fCount, static_cast<int32_t>(fInsert.size())});
  WriteStory(story, t);
  RunAndRelease(after);
  return step.End();
}

bool TextHookRefuses(const std::function<void(ITextCommandPreProcess*)>& fAsk) {
  ErrorCode before = ErrorUtils::PMGetGlobalErrorCode();
  bool refused = false;
  for (ClassID cls : Registry::Get().ClassesWith(hostiid::kTextCommandPreProcess)) {
    InterfacePtr<ITextCommandPreProcess> hook(static_cast<ITextCommandPreProcess*>(CreateObject(cls, hostiid::kTextCommandPreProcess)));
    if (!hook) continue;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    fAsk(hook);
    refused = ErrorUtils::PMGetGlobalErrorCode() != kSuccess;
    if (refused) break;
  }
  ErrorUtils::PMSetGlobalErrorCode(before);
  return refused;
}

}  // namespace rt

using namespace rt;

ErrorCode TextUtils::InsertText(IDataBase* fDoc, UID fStory, int32_t fAt, const PMString& fText) {
  return EditStory(fDoc, fStory, fAt, 0, fText.Text(), "Insert Text");
}

ErrorCode TextUtils::DeleteText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount) {
  return fCount > 0 ? EditStory(fDoc, fStory, fStart, fCount, std::wstring(), "Delete Text") : kFailure;
}

ErrorCode TextUtils::ReplaceText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, const PMString& fText) {
  return EditStory(fDoc, fStory, fStart, fCount, fText.Text(), "Replace Text");
}

ErrorCode TextUtils::ApplyParaStyle(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, UID fStyle) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story")) return kFailure;
  StoryText t = ReadStory(story);
  if (fStart < 0 || fCount < 1 || fStart + fCount > t.mPrimary) return kFailure;
  ChangeStep step(fDoc, "Paragraph Style");
  d->WillChange(story);
  // Whole paragraphs: from the start of the first to the return of the last.
  size_t first = t.mText.rfind(L'\r', static_cast<size_t>(fStart) - (fStart > 0 ? 1 : 0));
  first = fStart == 0 || first == std::wstring::npos ? 0 : first + 1;
  size_t last = t.mText.find(L'\r', static_cast<size_t>(fStart + fCount - 1));
  std::fill(t.mStyle.begin() + static_cast<std::ptrdiff_t>(first), t.mStyle.begin() + static_cast<std::ptrdiff_t>(last) + 1, fStyle);
  WriteStory(story, t);
  return kSuccess;
}
