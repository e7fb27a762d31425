#pragma once
// Inside the runtime: a story's text as its element holds it, and its composition with the
// fixed metrics.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <mxml.h>

#include "sdk/text/OwnedItems.h"

class ITextCommandPreProcess;

namespace rt {

class LayoutDoc;

// The text-command hooks that plug-ins bind (classes carrying 0x12D), made in turn, each asked
// by fAsk with the global error cleared, until one sets it: true when one did (it refuses the
// edit, or takes the drop). The global error is left as it was.
bool TextHookRefuses(const std::function<void(ITextCommandPreProcess*)>& fAsk);

struct StoryThread {
  std::string mDict, mKey;
  int32_t mStart, mLength;  // its return included
  mxml_node_t* mCell = nullptr;  // a table cell's element, whose text the thread is
};

struct StoryText {
  std::wstring mText;      // every thread, each ended by its return
  std::vector<UID> mStyle;  // the paragraph style of each character of the primary thread
  int32_t mPrimary = 0;    // the primary thread's length, its final return included
  std::vector<StoryThread> mThreads;
};

StoryText ReadStory(mxml_node_t* fStory);
// The plug-in objects of a story's text, as a copy of the text takes them for a later paste
// (their mementos saved, their data kept): of [fStart, fStart + fCount), offsets from fStart.
K2Vector<HeldMemento> HoldStoryObjects(IDataBase* fDoc, mxml_node_t* fStory, int32_t fStart, int32_t fCount);
// The plug-in objects of stories as a copy of them took them, by story UID.
using HeldObjects = std::map<UID, K2Vector<HeldMemento>>;
// The objects of the stories a copied item names.
void HoldObjects(LayoutDoc* fFrom, mxml_node_t* fItem, HeldObjects& fOut);
// Each text content inside a copied item gets a copy of its story (its inline frames copied with
// new UIDs): copies
// never share a story with what they were copied from, nor the plug-in objects of its text
// (each copy gets objects of its own, with new UIDs). Part of the running step. fStories holds
// the stories the item names (null: the document's own, whose objects are taken now); fHeld
// their objects as they were taken (null or missing: the objects are dropped).
void GiveOwnStories(LayoutDoc* fDoc, mxml_node_t* fItem, mxml_node_t* fStories = nullptr, const HeldObjects* fHeld = nullptr);
void SetElementText(mxml_node_t* fElement, const std::wstring& fText);  // its character data only
// Writes the text back into the story's element (its owned items stay as they are).
void WriteStory(mxml_node_t* fStory, const StoryText& fText);
// What an edit did to a story's indices: [mAt, mAt + mRemoved) became mAdded characters. An
// insertion at a thread's start joins that thread, unless mNewThread (the characters are a
// thread of their own, put before it).
struct TextShift {
  int32_t mAt, mRemoved, mAdded;
  bool mNewThread = false;
};
// Every position of the story after the edit, each kind by the same rule: the thread ranges and
// the primary thread's length of fText (null: the threads are the story's cells, which need
// none), the owned items and the table anchors. Owned items in the removed range go; positions
// after it move. Part of the running step; every edit of a story's text calls it.
void Rebase(LayoutDoc& fDoc, mxml_node_t* fStory, StoryText* fText, const TextShift& fShift);
// The plug-in objects registered in [fStart, fStart + fCount) of the story whose owned items
// give a memento, by index.
struct StoryMemento {
  int32_t mAt;
  UID mObject;
  InterfacePtr<ITextModelMemento> mMemento;
};
std::vector<StoryMemento> MementosIn(IDataBase* fDoc, mxml_node_t* fStory, int32_t fStart, int32_t fCount);
// A plug-in object as copied text took it, for the object copies of its pastes.
struct ObjectCopy {
  ClassID mClass;
  std::vector<std::pair<std::string, std::string>> mData;  // implementation, its data's text
};
// The object as it stands now, kept for the pastes of copied text as long as the answer is held.
std::shared_ptr<const ObjectCopy> KeepCopiedObject(IDataBase* fDoc, UID fObject);
// As copied text took it, else as it stands; false when it is neither.
bool CopiedObject(IDataBase* fDoc, UID fObject, ObjectCopy* fOut);
// The story's text contents in thread order.
std::vector<mxml_node_t*> StoryContents(LayoutDoc* fDoc, UID fStory);

struct ComposedLine {
  int32_t mStart, mEnd;  // [start, end) of the primary thread, or of a thread its composer laid
  UID mFrame;
  int32_t mColumn;
  double mTop, mLeft;    // spread coordinates of the line's top-left corner
};

struct Composition {
  std::vector<ComposedLine> mLines;  // the lines the frames hold, in story order
  int32_t mOverset = -1;             // the first index no frame holds; -1 when all fits
};

Composition Compose(LayoutDoc* fDoc, UID fStory);
// The frame that shows the table row whose cell holds the index; kInvalidUID outside cells.
UID FrameOfCellIndex(LayoutDoc* fDoc, mxml_node_t* fStory, int32_t fIndex);

// The end of the line opening at fStart in the paragraph whose return stands at fReturn, in a
// column of fCapacity characters.
int32_t LineEnd(const std::wstring& fText, int32_t fStart, int32_t fReturn, int32_t fCapacity);
// The text of an element (its character data, inner elements left out).
std::string ElementText(mxml_node_t* fNode);
// Text of the tree (the document form of DocumentText.h) as the program's wide text.
std::wstring FromUTF8(const std::string& fText);
void AppendFromUTF8(std::wstring& fOut, const char* fText, size_t fLength);

}  // namespace rt
