#pragma once
// Inside the runtime: an open document. Its database holds one boss per element of the file
// that the object model names (document, layers, spreads, pages, frames, groups, contents,
// links); the implementations read and change the elements of the file's tree, so the tree is
// always the saved form. Undo steps keep, per changed element (a frame, or a spread whose items
// move, come or go), its inner elements as they were, by UID, so a step still finds them after
// a later step was taken back; taking a step back puts them back and rebuilds their bosses.
// Plug-in data of an element's boss (its persistent implementations) is kept in the element's
// <data impl> children: read when the boss is made, written back at the end of each step and
// before saving for every boss marked changed since; a step keeps those parts as they were too,
// and taking a step back (or redoing it) reads them into the boss again.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <mxml.h>

#include "core/DataBase.h"
#include "core/Workspace.h"
#include "sdk/Commands.h"
#include "sdk/PMString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/layout/Layout.h"
#include "sdk/text/OwnedItems.h"

namespace rt {

struct UndoStep {
  PMString mName;
  std::vector<std::pair<UID, std::string>> mElements;  // element, its inner XML before
  std::vector<std::pair<UID, BossParts>> mData;         // boss, its plug-in data before
  // The same elements and bosses as the step left them, taken when it is undone (for redo).
  std::vector<std::pair<UID, std::string>> mElementsAfter;
  std::vector<std::pair<UID, BossParts>> mDataAfter;
  // The commands processed in the step, in order, for their undo and redo hooks.
  std::vector<std::shared_ptr<ICommand>> mCommands;
};

class LayoutDoc final : public DataBaseOwner {
public:
  LayoutDoc();
  ~LayoutDoc();
  bool Load(const std::wstring& fPath, std::string& fError);
  bool LoadText(const std::string& fText, std::string& fError);

  DataBase* mDataBase = nullptr;
  LhdDocument mFile;
  std::wstring mPath;
  int32_t mHandle;
  bool mHasWindow = false;
  std::vector<UndoStep> mUndo;

  mxml_node_t* NodeOf(UID fUID) const;
  UID UIDOf(mxml_node_t* fNode) const;
  // A new element's UID (the file's next-uid moves on); its boss is made by Adopt.
  UID NextUID();
  void Adopt(mxml_node_t* fNode);  // makes the bosses of the element and its inner elements
  void Forget(mxml_node_t* fNode);  // drops the bosses of the element and its inner elements
  // Before an element's inner elements change: remembered for the running step (once per step).
  void WillChange(mxml_node_t* fElement);
  void BeginStep(const PMString& fName);
  void EndStep(bool fKeep);
  bool UndoLast();
  bool RedoLast();
  void KeepCommand(ICommand* fCommand);  // the running step holds it (a reference added)
  std::vector<UndoStep> mRedo;
  int32_t mSequenceDepth = 0;
  // Moves on whenever the tree may change: a step begun or ended, an undo, a redo. What is read
  // from the tree outside a step stays true until it moves.
  uint64_t Generation() const { return mGeneration; }
  // A boss was marked changed: its element's data is kept for the running step and written back later.
  void BossDirtied(UID fUID) override;
  // Writes the data of every boss marked changed into its element.
  void Flush();

private:
  bool LoadTree(std::string& fError);
  void Build(mxml_node_t* fNode);
  void PutBack(const std::vector<std::pair<UID, std::string>>& fElements, const std::vector<std::pair<UID, BossParts>>& fData);
  void SetData(mxml_node_t* fElement, const BossParts& fParts, bool fExact);
  void ReadData(UID fUID, mxml_node_t* fElement);
  void Capture(const UndoStep& fStep, std::vector<std::pair<UID, std::string>>& fElements,
               std::vector<std::pair<UID, BossParts>>& fData);
  uint64_t mGeneration = 0;
  std::set<UID> mDirty;        // bosses whose data is not yet written back
  std::set<UID> mRunningData;  // bosses whose data the running step keeps
  std::set<UID> mRunningElements;  // elements the running step keeps, so a step of many stays linear
  std::string mBuildError;
  std::map<UID, mxml_node_t*> mNodes;
  std::map<mxml_node_t*, UID> mUIDs;
  UndoStep mRunning;
  struct StepStart {
    UID mNextUID = kInvalidUID;
    bool mModified = false;
  } mStepStart;  // the document's counter and changed mark when the running step began
};

// The running command sequence, or one of its own for a change made outside any. The step is
// kept when the global error code is kSuccess at its end, else rolled back (by its outermost
// sequence). The destructor ends a step that End did not.
class ChangeStep {
public:
  ChangeStep(IDataBase* fDoc, const char* fName);
  ~ChangeStep();
  ChangeStep(const ChangeStep&) = delete;
  ChangeStep& operator=(const ChangeStep&) = delete;
  // Ends the step; the global error code it ended with, which an edit answers, so that a step
  // taken back is never reported as done.
  [[nodiscard]] ErrorCode End();

private:
  ErrorCode mBefore;  // the running sequence's error when the step began
  bool mNested;
  bool mOpen = true;
  ErrorCode mCode = kSuccess;
};

LayoutDoc* DocOf(const IDataBase* fDataBase);
// The command goes with the running command sequence's undo step; nothing outside a sequence.
void KeepInRunningSequence(ICommand* fCommand);
// How many commands the open documents' undo and redo steps keep (one reference each).
int32_t KeptCommandCount();
mxml_node_t* NodeOf(const IDataBase* fDataBase, UID fUID);

// The base of the document bosses' implementations: the element its boss stands for, and the document.
template <class I>
class NodeImpl : public CPMUnknown<I> {
public:
  explicit NodeImpl(IBoss* fBoss) : CPMUnknown<I>(fBoss) {}
  mxml_node_t* Node() const { return rt::NodeOf(this->fBoss->GetDataBase(), this->fBoss->GetUID()); }
  LayoutDoc* Doc() const { return DocOf(this->fBoss->GetDataBase()); }
  UID UIDOf(mxml_node_t* fNode) const { return Doc() ? Doc()->UIDOf(fNode) : kInvalidUID; }
  mxml_node_t* Root() const { return rt::NodeOf(this->fBoss->GetDataBase(), kDocumentRootUID); }
};
// Attributes of elements.
std::string AttrText(mxml_node_t* fNode, const char* fName);
double AttrNumber(mxml_node_t* fNode, const char* fName, int fIndex = 0);
UID AttrUID(mxml_node_t* fNode, const char* fName);
mxml_node_t* Child(mxml_node_t* fNode, const char* fName);  // the first inner element of that name
bool Is(mxml_node_t* fNode, const char* fName);  // an element of that name
// The element's <data> children as parts (only what the file rules let carry data has any).
BossParts DataOf(mxml_node_t* fElement);
std::vector<mxml_node_t*> Elements(mxml_node_t* fParent, const char* fName);  // its inner elements of that name
mxml_node_t* SpreadOf(mxml_node_t* fNode);  // the spread an element lies in (itself for a spread)
PMRect BoundsOf(mxml_node_t* fNode, mxml_node_t* fRoot);  // in spread coordinates
// A frame's picture (<image>): its bounds from the frame's place, its offset and scale; its scale.
PMRect ContentBounds(mxml_node_t* fImage, mxml_node_t* fRoot);
PMPoint ContentScale(mxml_node_t* fImage);
[[nodiscard]] ErrorCode ResizeContent(IDataBase* fDoc, UID fContent, double fWidth, double fHeight);  // top-left kept
// Moves a page item (every frame inside a group) by the distances, in spread coordinates.
void Shift(mxml_node_t* fItem, mxml_node_t* fRoot, double fDX, double fDY);
std::string Base64Encode(const std::string& fBytes);
std::string Base64Decode(const std::string& fText);
std::string InnerXML(mxml_node_t* fNode);
// A copy of the element (attributes and inner elements) as the parent's last child, every UID
// in it a new one; its bosses are not made yet.
mxml_node_t* CopyWithNewUIDs(LayoutDoc* fDoc, mxml_node_t* fItem, mxml_node_t* fParent);
// A scrap: copies of frames and groups of the document (an element of no tree) with their
// stories and the document's layers and paragraph styles, kept against the top-left corner of
// the first item's page, so it can be pasted into any document.
mxml_node_t* MakeScrap(LayoutDoc* fFrom, const std::vector<mxml_node_t*>& fItems);
// The scrap's items as new items of the spread, placed against the page's top-left corner
// (spread coordinates) as they were against their own; part of the running step. fHeld: the
// plug-in objects of the scrap's stories as its copy took them (null: they are dropped).
using HeldObjects = std::map<UID, K2Vector<HeldMemento>>;
std::vector<UID> PasteScrap(LayoutDoc* fTo, mxml_node_t* fScrap, mxml_node_t* fSpread, const PMRect& fPage,
                            const HeldObjects* fHeld = nullptr);
// Frames and groups lying in a spread (group members too), not anchored in text.
bool IsSpreadItem(mxml_node_t* fNode);
void ClearInner(mxml_node_t* fNode);
void RegisterLayoutClasses();
void RegisterTextClasses();
void RegisterTaggedTextClasses();
void RegisterTableClasses();
bool IsItem(mxml_node_t* fNode);  // a frame, group or content element
mxml_node_t* FirstUnlockedLayer(LayoutDoc* fDoc);  // null when every layer is locked
// A file's size and its time of change as the file format writes it; false when it is missing.
bool FileStamp(const std::wstring& fPath, uint64_t& fSize, std::string& fWhen);

}  // namespace rt
