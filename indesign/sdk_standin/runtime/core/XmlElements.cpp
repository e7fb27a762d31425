// Reading the program's XML elements: attributes, inner elements, inner XML.
#include "core/XmlElements.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace rt {

std::string AttrText(mxml_node_t* fNode, const char* fName) {
  const char* v = fNode ? mxmlElementGetAttr(fNode, fName) : nullptr;
  return v ? v : "";
}

double AttrNumber(mxml_node_t* fNode, const char* fName, int fIndex) {
  const char* v = fNode ? mxmlElementGetAttr(fNode, fName) : nullptr;
  double out = 0;
  for (int i = 0; v && i <= fIndex; ++i) {
    char* end = nullptr;
    out = strtod(v, &end);
    if (end == v) return 0;
    v = end;
  }
  return out;
}

UID AttrUID(mxml_node_t* fNode, const char* fName) {
  const char* v = fNode ? mxmlElementGetAttr(fNode, fName) : nullptr;
  if (!v) return kInvalidUID;
  // Plain digits, as the program writes them, are read here, several times faster than the C
  // library's locale-aware conversion; anything else (spaces, a sign, too many digits) is left
  // to that conversion, so every value reads as before.
  UID out = kInvalidUID;
  auto read = std::from_chars(v, v + strlen(v), out);
  return read.ec == std::errc() && read.ptr != v ? out : static_cast<UID>(strtoul(v, nullptr, 10));
}

mxml_node_t* Child(mxml_node_t* fNode, const char* fName) {
  return fNode ? mxmlFindElement(fNode, fNode, fName, nullptr, nullptr, MXML_DESCEND_FIRST) : nullptr;
}

std::string InnerXML(mxml_node_t* fNode) {
  std::string out;
  mxmlSetWrapMargin(0);
  // The text between inner elements is the file's layout whitespace, kept as it stands so a
  // step taken back saves exactly as before; saving an element alone ends it with a line break.
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c)) {
    if (mxmlGetType(c) == MXML_OPAQUE && mxmlGetOpaque(c)) out += mxmlGetOpaque(c);
    if (mxmlGetType(c) != MXML_ELEMENT) continue;
    char* text = mxmlSaveAllocString(c, MXML_NO_CALLBACK);
    std::string element = text ? text : "";
    free(text);
    if (!element.empty() && element.back() == '\n') element.pop_back();
    out += element;
  }
  return out;
}

void ClearInner(mxml_node_t* fNode) {
  while (mxml_node_t* c = mxmlGetFirstChild(fNode)) mxmlDelete(c);
}

bool Is(mxml_node_t* fNode, const char* fName) { return fNode && mxmlGetType(fNode) == MXML_ELEMENT && strcmp(mxmlGetElement(fNode), fName) == 0; }

std::vector<mxml_node_t*> Elements(mxml_node_t* fParent, const char* fName) {
  std::vector<mxml_node_t*> out;
  for (mxml_node_t* c = fParent ? mxmlGetFirstChild(fParent) : nullptr; c; c = mxmlGetNextSibling(c))
    if (Is(c, fName)) out.push_back(c);
  return out;
}

}  // namespace rt
