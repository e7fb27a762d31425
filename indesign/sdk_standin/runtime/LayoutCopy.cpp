// Copies of page items made inside the document, without the program's clipboard.
#include <cstring>
#include <string>

#include "LayoutDocument.h"
#include "sdk/Commands.h"
#include "sdk/layout/Layout.h"

namespace rt {

namespace {

// A deep copy of the element whose every UID is a new one.
mxml_node_t* CloneWithNewUIDs(LayoutDoc* fDoc, mxml_node_t* fNode) {
  if (mxmlGetType(fNode) == MXML_OPAQUE) return mxmlNewOpaque(MXML_NO_PARENT, mxmlGetOpaque(fNode));
  if (mxmlGetType(fNode) != MXML_ELEMENT) return nullptr;
  mxml_node_t* copy = mxmlNewElement(MXML_NO_PARENT, mxmlGetElement(fNode));
  for (int i = 0; i < mxmlElementGetAttrCount(fNode); ++i) {
    const char* name = nullptr;
    const char* value = mxmlElementGetAttrByIndex(fNode, i, &name);
    mxmlElementSetAttr(copy, name, strcmp(name, "uid") == 0 ? std::to_string(fDoc->NextUID()).c_str() : value);
  }
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (mxml_node_t* inner = CloneWithNewUIDs(fDoc, c)) mxmlAdd(copy, MXML_ADD_AFTER, nullptr, inner);
  return copy;
}

}  // namespace

}  // namespace rt

using namespace rt;

UID LayoutUtils::DuplicateItem(IDataBase* fDoc, UID fItem, double fDX, double fDY) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fItem) : nullptr;
  mxml_node_t* spread = SpreadOf(frame);
  if (!Is(frame, "frame") || !spread || mxmlGetParent(frame) != spread) return kInvalidUID;
  ChangeStep step(fDoc, "Duplicate");
  d->WillChange(spread);
  mxml_node_t* copy = CloneWithNewUIDs(d, frame);
  mxmlAdd(spread, MXML_ADD_AFTER, nullptr, copy);
  Shift(copy, d->NodeOf(kDocumentRootUID), fDX, fDY);
  d->Adopt(copy);
  return d->UIDOf(copy);
}
