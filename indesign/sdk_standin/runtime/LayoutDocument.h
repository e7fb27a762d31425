#pragma once
// Inside the runtime: an open document. Its database holds one boss per element of the file
// that the object model names (document, layers, spreads, pages, frames, groups, contents,
// links); the implementations read and change the elements of the file's tree, so the tree is
// always the saved form. Undo steps keep, per changed element (a frame, or a spread whose items
// move, come or go), its inner elements as they were, by UID, so a step still finds them after
// a later step was taken back; taking a step back puts them back and rebuilds their bosses.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <mxml.h>

#include "DataBase.h"
#include "sdk/PMString.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/layout/Layout.h"

namespace rt {

struct UndoStep {
  PMString mName;
  std::vector<std::pair<UID, std::string>> mElements;  // element, its inner XML before
};

class LayoutDoc {
public:
  LayoutDoc();
  ~LayoutDoc();
  bool Load(const std::wstring& fPath, std::string& fError);
  bool LoadText(const std::string& fText, std::string& fError);

  DataBase* mDataBase = nullptr;
  LhdDocument mFile;
  std::wstring mPath;
  int32_t mHandle;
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
  int32_t mSequenceDepth = 0;

private:
  void Build(mxml_node_t* fNode);
  std::map<UID, mxml_node_t*> mNodes;
  std::map<mxml_node_t*, UID> mUIDs;
  UndoStep mRunning;
};

// The running command sequence, or one of its own for a change made outside any.
class ChangeStep {
public:
  ChangeStep(IDataBase* fDoc, const char* fName);
  ~ChangeStep();
  ChangeStep(const ChangeStep&) = delete;
  ChangeStep& operator=(const ChangeStep&) = delete;
};

LayoutDoc* DocOf(const IDataBase* fDataBase);
mxml_node_t* NodeOf(const IDataBase* fDataBase, UID fUID);
// Attributes of elements.
std::string AttrText(mxml_node_t* fNode, const char* fName);
double AttrNumber(mxml_node_t* fNode, const char* fName, int fIndex = 0);
UID AttrUID(mxml_node_t* fNode, const char* fName);
mxml_node_t* Child(mxml_node_t* fNode, const char* fName);  // the first inner element of that name
bool Is(mxml_node_t* fNode, const char* fName);  // an element of that name
std::vector<mxml_node_t*> Elements(mxml_node_t* fParent, const char* fName);  // its inner elements of that name
mxml_node_t* SpreadOf(mxml_node_t* fNode);  // the spread an element lies in (itself for a spread)
PMRect BoundsOf(mxml_node_t* fNode, mxml_node_t* fRoot);  // in spread coordinates
// Moves a page item (every frame inside a group) by the distances, in spread coordinates.
void Shift(mxml_node_t* fItem, mxml_node_t* fRoot, double fDX, double fDY);
std::string Base64Encode(const std::string& fBytes);
std::string Base64Decode(const std::string& fText);
std::string InnerXML(mxml_node_t* fNode);
void ClearInner(mxml_node_t* fNode);
void RegisterLayoutClasses();
// A file's size and its time of change as the file format writes it; false when it is missing.
bool FileStamp(const std::wstring& fPath, uint64_t& fSize, std::string& fWhen);

}  // namespace rt
