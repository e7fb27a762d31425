#pragma once
// Plug-in objects in stories. A plug-in's object lives in a document as an <object> of the
// document until it is registered as an owned item of a story: then it is the story's entry
// (index, class, UID), and deleting the character at its index deletes the object with it.
// Leaving the story makes the entry invalid: the character stays, the object is the document's
// again. A story's further threads may be keyed by such an object (its dictionary) and a key;
// the dictionaries a story lists in its thread hierarchy are ordered by their index. Every
// change is one undo step of its name, or a part of the running command sequence.
#include <string>
#include <utility>
#include <vector>

#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../PMString.h"
#include "OwnedItems.h"
#include "Text.h"
#include "Threads.h"

class LAYOUTRT_API StoryObjectUtils {
public:
  // A new object of a plug-in class in the document (the create-object command); kInvalidUID
  // when no loaded plug-in defines the class.
  static UID CreateObject(IDataBase* fDoc, ClassID fClass);
  // The delete-object command: the object goes, from the document or from its story's entries.
  [[nodiscard]] static ErrorCode DeleteObject(IDataBase* fDoc, UID fObject);
  // A copy of the object (its class and persistent data) as a new object of the target document.
  static UID CopyObject(IDataBase* fFrom, UID fObject, IDataBase* fTo);

  [[nodiscard]] static ErrorCode Register(IDataBase* fDoc, UID fStory, int32_t fIndex, UID fObject);
  [[nodiscard]] static ErrorCode Unregister(IDataBase* fDoc, UID fObject);  // the entry goes invalid
  static UID StoryOf(IDataBase* fDoc, UID fObject);          // kInvalidUID when not registered
  static int32_t IndexOf(IDataBase* fDoc, UID fObject);      // -1 when not registered
  // The registered objects of the class in [fStart, fEnd), by index.
  static std::vector<std::pair<int32_t, UID>> ItemsIn(IDataBase* fDoc, UID fStory, ClassID fClass, int32_t fStart, int32_t fEnd);
  static UID ItemAt(IDataBase* fDoc, UID fStory, ClassID fClass, int32_t fIndex);
  // Those of them that key a thread of fKey, each with its thread's text (its return left out),
  // by index; none without the story. One walk of the story, where asking each object for its
  // thread would walk it again. The texts share one buffer, so a read makes no string for each
  // object, and an answer passed in again keeps its room.
  struct ThreadText {
    int32_t mIndex;       // the object's
    size_t mAt, mLength;  // its text in mText
  };
  struct ThreadTexts {
    std::vector<ThreadText> mItems;
    std::wstring mText;
  };
  static void ItemThreadTexts(IDataBase* fDoc, UID fStory, ClassID fClass, int32_t fStart, int32_t fEnd, int32_t fKey,
                              ThreadTexts& fOut);

  // Threads keyed by a dictionary. A new thread (its text and a return) goes at an index where
  // a thread begins or at the story's end.
  [[nodiscard]] static ErrorCode InsertThread(IDataBase* fDoc, UID fStory, int32_t fAt, UID fDict, int32_t fKey, const PMString& fText);
  [[nodiscard]] static ErrorCode DeleteThread(IDataBase* fDoc, UID fStory, UID fDict, int32_t fKey);
  // Its start and span (its return included); false when the story has no such thread.
  static bool GetThreadRange(IDataBase* fDoc, UID fStory, UID fDict, int32_t fKey, int32_t* fStart, int32_t* fSpan);

  // The thread hierarchy: registered objects the story lists as thread dictionaries.
  [[nodiscard]] static ErrorCode SetInHierarchy(IDataBase* fDoc, UID fObject, bool fIn);
  static bool InHierarchy(IDataBase* fDoc, UID fObject);
  // The dictionary after the object's index in the hierarchy; kInvalidUID when none.
  static UID NextInHierarchy(IDataBase* fDoc, UID fStory, UID fObject);
};

// The base of plug-in owned items: where the object stands; no delete command, memento or
// adornment of its own.
class COwnedItem : public CPMUnknown<IOwnedItem> {
public:
  explicit COwnedItem(IBoss* fBoss) : CPMUnknown<IOwnedItem>(fBoss) {}
  int32_t GetTextIndex() override { return StoryObjectUtils::IndexOf(GetDataBase(), fBoss->GetUID()); }
  ITextModel* QueryTextModel() override {
    UID story = StoryObjectUtils::StoryOf(GetDataBase(), fBoss->GetUID());
    return story == kInvalidUID ? nullptr : static_cast<ITextModel*>(GetDataBase()->Instantiate(story, hosttextiid::kTextModel));
  }
  ICommand* QueryDeleteCommand() override { return nullptr; }
  ITextModelMemento* QueryMemento() override { return nullptr; }
  int32_t GetAnchorLength() override { return 1; }
  void AddAdornments(WaxRun&) override {}
};
