#pragma once
// The program's XML elements as the runtime reads them: attributes as text, numbers and UIDs,
// inner elements by name, and the inner XML as text.
#include <string>
#include <vector>

#include <mxml.h>

#include "sdk/IDs.h"

namespace rt {

std::string AttrText(mxml_node_t* fNode, const char* fName);
double AttrNumber(mxml_node_t* fNode, const char* fName, int fIndex = 0);
UID AttrUID(mxml_node_t* fNode, const char* fName);
mxml_node_t* Child(mxml_node_t* fNode, const char* fName);  // the first inner element of that name
bool Is(mxml_node_t* fNode, const char* fName);  // an element of that name
std::vector<mxml_node_t*> Elements(mxml_node_t* fParent, const char* fName);  // its inner elements of that name
std::string InnerXML(mxml_node_t* fNode);
void ClearInner(mxml_node_t* fNode);

}  // namespace rt
