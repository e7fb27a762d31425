#pragma once
// Page items as the runtime finds them in the file's tree: which elements are items, the spread
// an element lies in, and where an element lies.
#include <mxml.h>

#include "sdk/layout/Layout.h"

namespace rt {

bool IsItem(mxml_node_t* fNode);  // a frame, group or content element
mxml_node_t* SpreadOf(mxml_node_t* fNode);  // the spread an element lies in (itself for a spread)
PMRect BoundsOf(mxml_node_t* fNode, mxml_node_t* fRoot);  // in spread coordinates

}  // namespace rt
