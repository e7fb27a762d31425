#pragma once
// What changes of page items share with the copies and the page structure: moving an item, and
// the layer new items go on.
#include <mxml.h>

namespace rt {

class LayoutDoc;

// Moves a page item (every frame inside a group) by the distances, in spread coordinates.
void Shift(mxml_node_t* fItem, mxml_node_t* fRoot, double fDX, double fDY);
mxml_node_t* FirstUnlockedLayer(LayoutDoc* fDoc);  // null when every layer is locked

}  // namespace rt
