// Copies of page items made inside the document, without the program's clipboard.
#include <string>

#include "LayoutDocument.h"
#include "TextStory.h"
#include "XmlLoad.h"
#include "sdk/Commands.h"
#include "sdk/layout/Layout.h"

namespace rt {

namespace {

// Goes down the tree and gives each element that carries a uid a fresh one from NextUID; an
// element without the attribute gets none.
void Renumber(LayoutDoc* fDoc, mxml_node_t* fNode) {
  if (mxmlElementGetAttr(fNode, "uid")) mxmlElementSetAttr(fNode, "uid", std::to_string(fDoc->NextUID()).c_str());
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (mxmlGetType(c) == MXML_ELEMENT) Renumber(fDoc, c);
}

}  // namespace

mxml_node_t* CopyWithNewUIDs(LayoutDoc* fDoc, mxml_node_t* fItem, mxml_node_t* fParent) {
  mxml_node_t* copy = mxmlNewElement(fParent, mxmlGetElement(fItem));
  for (int a = 0; a < mxmlElementGetAttrCount(fItem); ++a) {
    const char* name = nullptr;
    const char* value = mxmlElementGetAttrByIndex(fItem, a, &name);
    mxmlElementSetAttr(copy, name, value);
  }
  // InnerXML leaves out the item's own attributes, hence the loop above. The renumbering has to
  // come before the caller's Adopt, which would otherwise ask for bosses under the original's
  // UIDs.
  LoadXMLString(copy, InnerXML(fItem));
  Renumber(fDoc, copy);
  GiveOwnStories(fDoc, copy);
  return copy;
}

}  // namespace rt

using namespace rt;

UID LayoutUtils::DuplicateItem(IDataBase* fDoc, UID fItem, double fDX, double fDY) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fItem) : nullptr;
  mxml_node_t* spread = SpreadOf(frame);
  // Only a frame lying directly in its spread is copied, not one inside a group.
  if (!Is(frame, "frame") || !spread || mxmlGetParent(frame) != spread) return kInvalidUID;
  ChangeStep step(fDoc, "Duplicate");
  // Saved before the copy goes in, so that undo puts the spread back without it.
  d->WillChange(spread);
  mxml_node_t* copy = CopyWithNewUIDs(d, frame, spread);
  Shift(copy, d->NodeOf(kDocumentRootUID), fDX, fDY);
  d->Adopt(copy);
  return d->UIDOf(copy);
}
