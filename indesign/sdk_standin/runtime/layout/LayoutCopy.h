#pragma once
// Copies of page items: inside a document with new UIDs, and across documents through a scrap.
#include <vector>

#include <mxml.h>

#include "text/TextStory.h"
#include "sdk/layout/Layout.h"

namespace rt {

class LayoutDoc;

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
std::vector<UID> PasteScrap(LayoutDoc* fTo, mxml_node_t* fScrap, mxml_node_t* fSpread, const PMRect& fPage,
                            const HeldObjects* fHeld = nullptr);
// Frames and groups lying in a spread (group members too), not anchored in text.
bool IsSpreadItem(mxml_node_t* fNode);

}  // namespace rt
