// XML form of the item tree: ids, int32 and CString items and sub-arrays as UTF-8 XML under a
// "KVRoot" element; every other type is left out.
#include "UB_LLArray.h"

#include "UXmlDoc.h"

#include <cstdlib>
#include <cstring>

namespace {
const int32 kFlagsSystemToUTF8 = 0x408;
const int32 kFlagsUTF8ToSystem = 0x2002;

mxml_node_t* NewItemElement(mxml_node_t* parent, int32 id, const char* type) {
  mxml_node_t* element = mxmlNewElement(parent, "Item");
  if (!element) return nullptr;
  char number[16];
  snprintf(number, sizeof number, "%ld", long(id));
  mxmlElementSetAttr(element, "ID", number);
  mxmlElementSetAttr(element, "Type", type);
  return element;
}

const char* AttrOrEmpty(mxml_node_t* element, const char* name) {
  const char* value = mxmlElementGetAttr(element, name);
  return value ? value : "";
}
}  // namespace

int16 CB_LLArray::ToXMLElement(CB_LLArray* array, mxml_node_t* parent) {
  for (CB_LLItem* i = array->GetFirst(); i; i = i->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    void* data = item->GetValue()->GetData();
    mxml_node_t* element = nullptr;
    switch (item->GetType()) {
      case kLLType_Array:
        element = NewItemElement(parent, item->GetID(), "Array");
        if (!element || ToXMLElement(static_cast<CB_LLArray*>(data), element)) return -1;
        continue;
      case kLLType_int32: {
        element = NewItemElement(parent, item->GetID(), "int32");
        char number[16];
        snprintf(number, sizeof number, "%ld", long(*static_cast<int32*>(data)));
        if (element) mxmlElementSetAttr(element, "Value", number);
        break;
      }
      case kLLType_CString: {
        element = NewItemElement(parent, item->GetID(), "CString");
        CString utf8(static_cast<CString*>(data)->Get());
        utf8.Convert(kFlagsSystemToUTF8);
        if (element) mxmlElementSetAttr(element, "Value", utf8.Get());
        break;
      }
      default:
        continue;
    }
    if (!element) return -1;
  }
  return 0;
}

int16 CB_LLArray::ToXMLString(CString& out) {
  mxml_node_t* root = mxmlNewElement(MXML_NO_PARENT, "KVRoot");
  if (!root) return -1;
  char* text = nullptr;
  if (ToXMLElement(this, root) == 0) {
    ZFK_XmlPrepare();
    text = mxmlSaveAllocString(root, MXML_NO_CALLBACK);
  }
  mxmlDelete(root);
  if (!text) return -1;
  out.Assign("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
  out.Append(text);
  free(text);
  return 0;
}

int16 CB_LLArray::FromXMLString(CString& text) {
  DeleteFirst(-1);
  if (text.IsNil()) return 0;
  ZFK_XmlPrepare();
  // Loading below a container keeps every top-level node, so "KVRoot" is found wherever it is.
  mxml_node_t* top = mxmlNewElement(MXML_NO_PARENT, "document");
  if (!top) return -1;
  int16 err = -1;
  if (mxmlLoadString(top, text.Get(), MXML_NO_CALLBACK)) {
    mxml_node_t* root = mxmlFindElement(top, top, "KVRoot", nullptr, nullptr, MXML_DESCEND);
    if (root) err = FromXMLElementAt(root, this, 1);
  }
  mxmlDelete(top);
  return err;
}

int16 CB_LLArray::FromXMLElement(mxml_node_t* node, CB_LLArray* target) {
  return FromXMLElementAt(node, target, 1);
}

int16 CB_LLArray::FromXMLElementAt(mxml_node_t* node, CB_LLArray* target, int depth) {
  if (depth > kMaxDepth) return -1;
  for (mxml_node_t* child = mxmlGetFirstChild(node); child; child = mxmlGetNextSibling(child)) {
    if (mxmlGetType(child) != MXML_ELEMENT) continue;
    if (int16 err = FromXMLItemAt(child, target, depth)) return err;
  }
  return 0;
}

int16 CB_LLArray::FromXMLItem(mxml_node_t* element, CB_LLArray* target) {
  return FromXMLItemAt(element, target, 1);
}

int16 CB_LLArray::FromXMLItemAt(mxml_node_t* element, CB_LLArray* target, int depth) {
  const char* type = AttrOrEmpty(element, "Type");
  int32 id = atol(AttrOrEmpty(element, "ID"));
  const char* value = AttrOrEmpty(element, "Value");
  if (strcmp(type, "Array") == 0) {
    CB_LLArray* sub = target->AddCB_LLArray(id, 0);
    return sub ? FromXMLElementAt(element, sub, depth + 1) : -1;
  }
  if (strcmp(type, "CString") == 0) {
    CString text;
    text.AssignConverted(value, static_cast<int32>(strlen(value)), kFlagsUTF8ToSystem);
    return target->AddCString(id, text.Get()) ? 0 : -1;
  }
  if (strcmp(type, "int32") == 0) return target->AddInt32(id, atol(value)) ? 0 : -1;
  return 0;
}
