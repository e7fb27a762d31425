// Groups of page items: making one of items side by side, and putting a group's items back in
// its place. Each checks everything first and then runs as one step that snapshots the spread.
#include <algorithm>
#include <string>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutCopy.h"
#include "layout/LayoutItems.h"

using namespace rt;

namespace {

// The items as elements of one parent (a spread or a group), each a frame or group once, or
// nothing when any is not.
std::vector<mxml_node_t*> Siblings(LayoutDoc* fDoc, const K2Vector<UID>& fItems) {
  std::vector<mxml_node_t*> nodes;
  for (UID uid : fItems) {
    mxml_node_t* n = fDoc ? fDoc->NodeOf(uid) : nullptr;
    if (!IsSpreadItem(n) || std::find(nodes.begin(), nodes.end(), n) != nodes.end() || (!nodes.empty() && mxmlGetParent(n) != mxmlGetParent(nodes[0])))
      return {};
    nodes.push_back(n);
  }
  return nodes;
}

bool OneLayer(const std::vector<mxml_node_t*>& fNodes) {
  for (mxml_node_t* n : fNodes)
    if (AttrUID(n, "layer") != AttrUID(fNodes[0], "layer")) return false;
  return true;
}

}  // namespace

bool16 LayoutUtils::CanGroup(IDataBase* fDoc, const K2Vector<UID>& fItems) {
  std::vector<mxml_node_t*> nodes = Siblings(DocOf(fDoc), fItems);
  return nodes.size() >= 2 && OneLayer(nodes);
}

ErrorCode LayoutUtils::GroupItems(IDataBase* fDoc, const K2Vector<UID>& fItems, UID& fGroup) {
  LayoutDoc* d = DocOf(fDoc);
  if (!CanGroup(fDoc, fItems)) return kFailure;
  std::vector<mxml_node_t*> nodes = Siblings(d, fItems);
  // The group stands where the frontmost item stood and keeps the items' order back to front.
  mxml_node_t* parent = mxmlGetParent(nodes[0]);
  std::vector<mxml_node_t*> ordered;
  for (mxml_node_t* c = mxmlGetFirstChild(parent); c; c = mxmlGetNextSibling(c))
    if (std::find(nodes.begin(), nodes.end(), c) != nodes.end()) ordered.push_back(c);
  ChangeStep step(fDoc, "Group");
  d->WillChange(SpreadOf(parent));
  fGroup = d->NextUID();
  mxml_node_t* group = mxmlNewElement(MXML_NO_PARENT, "group");
  mxmlElementSetAttr(group, "uid", std::to_string(fGroup).c_str());
  if (const char* layer = mxmlElementGetAttr(nodes[0], "layer")) mxmlElementSetAttr(group, "layer", layer);
  mxmlAdd(parent, MXML_ADD_AFTER, ordered.back(), group);
  d->Adopt(group);  // before the items go in, whose bosses stay as they are
  for (mxml_node_t* n : ordered) mxmlAdd(group, MXML_ADD_AFTER, MXML_ADD_TO_PARENT, n);
  return kSuccess;
}

ErrorCode LayoutUtils::UngroupItem(IDataBase* fDoc, UID fGroup, K2Vector<UID>& fItems) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* group = d ? d->NodeOf(fGroup) : nullptr;
  if (!Is(group, "group") || !IsSpreadItem(group)) return kFailure;
  ChangeStep step(fDoc, "Ungroup");
  d->WillChange(SpreadOf(group));
  std::vector<mxml_node_t*> inner;
  for (mxml_node_t* c = mxmlGetFirstChild(group); c; c = mxmlGetNextSibling(c))
    if (Is(c, "frame") || Is(c, "group")) inner.push_back(c);
  for (mxml_node_t* c : inner) mxmlAdd(mxmlGetParent(group), MXML_ADD_BEFORE, group, c);
  // Last first, as the program hands a group's items out.
  for (auto c = inner.rbegin(); c != inner.rend(); ++c) fItems.push_back(d->UIDOf(*c));
  d->Forget(group);
  mxmlDelete(group);
  return kSuccess;
}
