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

namespace rt {

// A node the step replaced, taken out of the tree whole: undoing the step puts it back in its
// place, so the step holds the old node itself rather than a copy of its text.
struct KeptNode {
  UID mParent = kInvalidUID;  // the element it was a child of
  int32_t mIndex = 0;         // its place among that element's children
  std::unique_ptr<mxml_node_t, void (*)(mxml_node_t*)> mNode{nullptr, mxmlDelete};
};

struct UndoStep {
  PMString mName;
  std::vector<KeptNode> mKept;  // taken out before the elements that hold them were kept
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
  // Before a node is replaced in the running step: taken out for the step to keep. Outside a
  // step, or inside an element the step keeps already (its text holds the node), it is deleted.
  void TakeOut(mxml_node_t* fNode);
  void BeginStep(const PMString& fName);
  void EndStep(bool fKeep);
  bool UndoLast();
  bool RedoLast();
  void KeepCommand(ICommand* fCommand);  // the running step holds it (a reference added)
  std::vector<UndoStep> mRedo;
  int32_t mSequenceDepth = 0;
  // Moves on whenever the document's lists (spreads, masters, layers, pages) may change: an
  // element outside every frame and group is changed or put back. What is read of the lists
  // outside a step stays true until it moves; a relink changes only a frame's inside.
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
  void ListsMayChange(mxml_node_t* fElement);
  void PutBackKept(UndoStep& fStep);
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

}  // namespace rt
