/*
 * Reads bindings.xml from the program's folder and adds its classes and interface pairs to the
 * Registry. The work has two stages: ReadEntry first turns each child element into a Binding, with
 * Number checking the attributes, and the Registry is touched only once the whole file has proved
 * sound. Entries are then applied in file order. A missing file is passed over without a journal
 * line.
 */
#include "core/Bindings.h"

#include <mxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Journal.h"
#include "core/ObjectModel.h"

namespace rt {
namespace {

// mDefine tells a "class" entry, which is defined before its pairs are added, from an "add-in",
// whose pairs go to mClass without defining it.
struct Binding {
  bool mDefine;
  ClassID mClass, mParent;
  std::vector<std::pair<PMIID, ImplementationID>> mPairs;
};

// A number attribute in decimal or 0x hexadecimal; false when missing or not a number.
bool Number(mxml_node_t* fNode, const char* fName, uint32_t& fOut) {
  const char* text = mxmlElementGetAttr(fNode, fName);
  if (!text || !*text) return false;
  char* end = nullptr;
  unsigned long value = strtoul(text, &end, 0);
  // Text after the number fails it, so "12x" is refused rather than read as 12.
  if (*end) return false;
  fOut = static_cast<uint32_t>(value);
  return true;
}

bool ReadEntry(mxml_node_t* fNode, Binding& fOut) {
  const char* name = mxmlGetElement(fNode);
  uint32_t cls = 0, parent = 0;
  fOut.mDefine = std::string(name) == "class";
  if (!fOut.mDefine && std::string(name) != "add-in") return false;
  if (!Number(fNode, fOut.mDefine ? "id" : "class", cls)) return false;
  // The parent may be absent and is then 0, but one that is present must be a number.
  if (fOut.mDefine && mxmlElementGetAttr(fNode, "parent") && !Number(fNode, "parent", parent)) return false;
  fOut.mClass = ClassID(cls);
  fOut.mParent = ClassID(parent);
  // The first search goes down into the entry; the later ones step along its siblings without
  // descending.
  for (mxml_node_t* b = mxmlFindElement(fNode, fNode, "bind", nullptr, nullptr, MXML_DESCEND_FIRST); b;
       b = mxmlFindElement(b, fNode, "bind", nullptr, nullptr, MXML_NO_DESCEND)) {
    uint32_t iid = 0, impl = 0;
    if (!Number(b, "iid", iid) || !Number(b, "impl", impl)) return false;
    fOut.mPairs.push_back({PMIID(iid), ImplementationID(impl)});
  }
  return true;
}

}  // namespace

void ReadBindings(const std::wstring& fHostFolder) {
  FILE* f = _wfopen((fHostFolder + L"\\bindings.xml").c_str(), L"rb");
  if (!f) return;
  mxml_node_t* tree = mxmlLoadFile(nullptr, f, MXML_OPAQUE_CALLBACK);
  fclose(f);
  // Without an XML declaration the loaded node is the root element itself.
  const char* top = tree ? mxmlGetElement(tree) : nullptr;
  mxml_node_t* root = top && std::string(top) == "bindings" ? tree
                      : tree ? mxmlFindElement(tree, tree, "bindings", nullptr, nullptr, MXML_DESCEND_FIRST)
                             : nullptr;
  std::vector<Binding> entries;
  bool sound = root != nullptr;
  for (mxml_node_t* n = root ? mxmlGetFirstChild(root) : nullptr; sound && n; n = mxmlGetNextSibling(n)) {
    // Text and comments between the entries are skipped; an element of another name makes the file
    // damaged.
    if (mxmlGetType(n) != MXML_ELEMENT) continue;
    entries.emplace_back();
    sound = ReadEntry(n, entries.back());
  }
  // The tree can go before the entries are used, since they hold numbers and no pointers into it.
  if (tree) mxmlDelete(tree);
  // All or nothing: a half-read overlay would bind a class without the rest of its pairs.
  if (!sound) {
    Journal::Line("error bindings.xml is damaged");
    return;
  }
  for (const Binding& b : entries) {
    if (b.mDefine) Registry::Get().DefineClass(b.mClass, b.mParent);
    for (const auto& pair : b.mPairs) Registry::Get().AddPair(b.mClass, pair.first, pair.second);
  }
  Journal::Line("bindings " + std::to_string(entries.size()));
}

}  // namespace rt
