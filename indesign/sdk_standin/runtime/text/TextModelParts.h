#pragma once
// What the files of the text model share: the edit that every change of a story's characters
// runs, the stories' element that a step changing stories keeps, and the copies of held plug-in
// objects that pastes and story copies place.
#include <string>
#include <utility>
#include <vector>

#include <mxml.h>

#include "sdk/text/OwnedItems.h"

namespace rt {

class LayoutDoc;

// How an edit's plug-in objects hand their data over: deleted, or cut and kept for a paste.
enum class Removal { kDelete, kCut };
// Replaces [fStart, fStart + fCount) by fInsert as one undo step of fName; the inserted
// characters take fStyles when given (one per character), else the paragraph style where they go.
ErrorCode EditStory(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, const std::wstring& fInsert, const char* fName,
                    const std::vector<UID>* fStyles = nullptr, Removal fRemoval = Removal::kDelete);
// The stories' element has no boss of its own, so a step that adds or removes stories keeps
// the document's element; answers the stories' element (made when missing).
mxml_node_t* ChangeStories(LayoutDoc* fDoc);

// A held object's copy in the paste's target, kInvalidUID when it has none (its source
// document is closed or its memento mapped it to nothing).
UID CopyOf(const PasteContext& fContext, const HeldMemento& fHeld);
// Each memento copies its object into the context's story and maps it there.
void TransferHeld(PasteContext& fContext, const K2Vector<HeldMemento>& fHeld);
// Each copy is registered at its character, then its memento restores its data.
ErrorCode RegisterCopies(IDataBase* fDoc, UID fStory, const PasteContext& fContext,
                         const std::vector<std::pair<int32_t, const HeldMemento*>>& fPlaced);

}  // namespace rt
