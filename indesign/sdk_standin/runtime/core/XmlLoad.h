#pragma once
// Loading the program's XML. Mini-XML drops U+FEFF wherever it stands, taking it for a
// byte-order mark; hidden-text anchors are that character, so they go in as character
// references, which it keeps. A mark that opens the text is a byte-order mark and goes.
#include <mxml.h>

#include <string>

namespace rt {

mxml_node_t* LoadXMLString(mxml_node_t* fParent, const std::string& fText);
// A whole text as a tree, or null with the parser's first complaint in its own words ("... on
// line N.") in fError, which stays empty when the parser said nothing. A text the parser
// complained about is refused even where it made a tree.
mxml_node_t* LoadXMLString(const std::string& fText, std::string& fError);
// The same with the parser's events: a node the event does not retain (mxmlRetain) is let go
// after it, so the tree holds only what was retained.
mxml_node_t* ReadXMLEvents(const std::string& fText, mxml_sax_cb_t fEvent, void* fData, std::string& fError);

}  // namespace rt
