// Copies, cuts and pastes of text with its plug-in objects, which their mementos carry.
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "text/TextModelParts.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/Text.h"

namespace rt {

// Carries text, its paragraph styles and its plug-in objects between stories by way of a
// TextDataHolder. A copy fills the holder, a cut is a copy followed by a removing edit in the same
// step, and a paste goes through EditStory. For a paste with objects the order is fixed: the
// mementos map their objects in the PasteContext, the text goes in, and then the copies are
// registered at their characters and restored.
UID CopyOf(const PasteContext& fContext, const HeldMemento& fHeld) { return fContext.LookupUID(fHeld.mObject); }

// Must run before CopyOf is asked, since the mappings it looks up are made here.
void TransferHeld(PasteContext& fContext, const K2Vector<HeldMemento>& fHeld) {
  for (const HeldMemento& m : fHeld) m.mMemento->TransferToPasteTarget(&fContext);
}

// The positions are indices of the story after the text went in. The first failure ends the loop
// with earlier copies already registered, so the caller has to take the step back.
ErrorCode RegisterCopies(IDataBase* fDoc, UID fStory, const PasteContext& fContext,
                         const std::vector<std::pair<int32_t, const HeldMemento*>>& fPlaced) {
  for (const auto& p : fPlaced) {
    if (ErrorCode e = StoryObjectUtils::Register(fDoc, fStory, p.first, CopyOf(fContext, *p.second))) return e;
    p.second->mMemento->RestoreObjectText();
  }
  return kSuccess;
}

K2Vector<HeldMemento> HoldStoryObjects(IDataBase* fDoc, mxml_node_t* fStory, int32_t fStart, int32_t fCount) {
  K2Vector<HeldMemento> out;
  for (StoryMemento& m : MementosIn(fDoc, fStory, fStart, fCount))
    if (m.mMemento->CopyObjectText(fDoc) == kSuccess) out.push_back({m.mAt - fStart, m.mObject, fDoc, m.mMemento, KeepCopiedObject(fDoc, m.mObject)});
  return out;
}

namespace {

// A paste of copied plug-in objects: each memento copies its object into the target and maps
// it in the paste context; the text goes in without the characters of objects mapped to
// nothing; each copy is registered at its character and its memento restores its data.
ErrorCode PasteWithObjects(IDataBase* fDoc, UID fStory, int32_t fAt, const TextDataHolder& fData) {
  PasteContext context(fDoc, fStory);
  TransferHeld(context, fData.mMementos);
  std::wstring text = fData.mText.Text();
  std::vector<UID> styles(fData.mStyles.begin(), fData.mStyles.end());
  std::vector<std::pair<int32_t, const HeldMemento*>> placed;
  int32_t dropped = 0;
  for (const HeldMemento& m : fData.mMementos) {
    // Offsets refer to the text as copied, so they move back by the characters dropped so far;
    // this needs the mementos in ascending order. With objects at 2 and 5 and the first mapped to
    // nothing, character 2 goes and the second is placed at fAt + 4.
    int32_t at = m.mOffset - dropped;
    if (CopyOf(context, m) != kInvalidUID) {
      placed.push_back({fAt + at, &m});
      continue;
    }
    text.erase(static_cast<size_t>(at), 1);
    // Styles shrink along with the text, because Splice uses them only when there is exactly one
    // per character.
    if (styles.size() > static_cast<size_t>(at)) styles.erase(styles.begin() + at);
    ++dropped;
  }
  // When no character is left there is nothing to insert, and EditStory would answer an empty edit
  // with a failure.
  if (text.empty()) return kSuccess;
  if (ErrorCode e = EditStory(fDoc, fStory, fAt, 0, text, "Paste Text", &styles)) return e;
  return RegisterCopies(fDoc, fStory, context, placed);
}

}  // namespace

}  // namespace rt

using namespace rt;

ErrorCode TextUtils::CopyRange(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, TextDataHolder* fOut) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story") || !fOut) return kFailure;
  StoryText t = ReadStory(story);
  if (fStart < 0 || fCount < 0 || fStart + fCount > static_cast<int32_t>(t.mText.size())) return kFailure;
  fOut->mText = PMString(t.mText.substr(static_cast<size_t>(fStart), static_cast<size_t>(fCount)));
  fOut->mStyles.clear();
  // Characters behind the primary thread get kInvalidUID, which keeps one style per character.
  for (int32_t i = fStart; i < fStart + fCount; ++i)
    fOut->mStyles.push_back(i < t.mPrimary ? t.mStyle[static_cast<size_t>(i)] : kInvalidUID);
  fOut->mMementos = HoldStoryObjects(fDoc, story, fStart, fCount);
  return kSuccess;
}

ErrorCode TextUtils::CutRange(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, TextDataHolder* fOut) {
  if (fCount <= 0) return kFailure;
  ChangeStep step(fDoc, "Cut Text");
  // The cut fills a local holder, so fOut keeps its old content if the copy or the edit fails.
  TextDataHolder copied;
  ErrorCode e = CopyRange(fDoc, fStory, fStart, fCount, &copied);
  if (e == kSuccess) e = EditStory(fDoc, fStory, fStart, fCount, std::wstring(), "Cut Text", nullptr, Removal::kCut);
  if (e != kSuccess) {
    ErrorUtils::PMSetGlobalErrorCode(e);
    return e;
  }
  *fOut = copied;
  return kSuccess;
}

ErrorCode TextUtils::InsertData(IDataBase* fDoc, UID fStory, int32_t fAt, const TextDataHolder& fData) {
  if (fData.mMementos.empty()) return EditStory(fDoc, fStory, fAt, 0, fData.mText.Text(), "Paste Text", &fData.mStyles);
  // This outer step spans the edit and the registering of the copies, so a failure in either takes
  // back both.
  ChangeStep step(fDoc, "Paste Text");
  ErrorCode e = PasteWithObjects(fDoc, fStory, fAt, fData);
  // An error a plug-in's memento left takes the step back: the paste answers it.
  if (e == kSuccess) e = ErrorUtils::PMGetGlobalErrorCode();
  if (e != kSuccess) ErrorUtils::PMSetGlobalErrorCode(e);
  return e;
}
