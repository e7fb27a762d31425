// XML form of the item tree: ids, int32 and CString items and sub-arrays as UTF-8 XML under a
// "KVRoot" element; every other type is left out.
#include "UB_LLArray.h"

#include "UXmlDoc.h"
#include "UOS_Handle.h"
#include "UStringTools.h"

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

// The control characters XML 1.0 refuses, which the form writes as U+E000 plus their code
// (UTF-8 EE 80 80+code).
bool IsRefusedControl(unsigned char c) { return c < 0x20 && c != 0 && c != '\t' && c != '\n' && c != '\r'; }

// A working string without memory leaves the text alone; the callers see the failed allocation.
void EscapeControls(CString& utf8) {
  CString out;
  if (out.mConstructFailed) return;
  const char* from = utf8.Get();
  for (const char* c = from; *c; ++c) {
    if (!IsRefusedControl(static_cast<unsigned char>(*c))) continue;
    const char escape[] = {'\xEE', '\x80', static_cast<char>(0x80 + *c)};
    out.AppendBytes(from, static_cast<int32>(c - from));
    out.AppendBytes(escape, 3);
    from = c + 1;
  }
  if (from == utf8.Get()) return;
  out.Append(from);
  utf8.Assign(out.Get());
}

void UnescapeControls(CString& utf8) {
  CString out;
  if (out.mConstructFailed) return;
  const char* from = utf8.Get();
  for (const char* c = from; *c; ++c) {
    if (c[0] != '\xEE' || c[1] != '\x80' || !IsRefusedControl(static_cast<unsigned char>(c[2] - 0x80)))
      continue;
    char control = static_cast<char>(c[2] - 0x80);
    out.AppendBytes(from, static_cast<int32>(c - from));
    out.AppendBytes(&control, 1);
    from = c + 3;
    c += 2;
  }
  if (from == utf8.Get()) return;
  out.Append(from);
  utf8.Assign(out.Get());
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
        if (utf8.mConstructFailed || !utf8.Convert(kFlagsSystemToUTF8)) return -1;
        EscapeControls(utf8);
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

// A text conversion cut short by a failed allocation shows only in the count of failures, so
// both directions compare it before and after.
ZFKErr CB_LLArray::ToXMLString(CString& out) {
  mxml_node_t* root = mxmlNewElement(MXML_NO_PARENT, "KVRoot");
  if (!root) return -1;
  uint32 failures = COS_Handle::CountFailedAllocations();
  char* text = nullptr;
  if (ToXMLElement(this, root) == 0 && failures == COS_Handle::CountFailedAllocations()) {
    ZFK_XmlPrepare();
    text = mxmlSaveAllocString(root, MXML_NO_CALLBACK);
  }
  mxmlDelete(root);
  if (!text) return -1;
  CString xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
  xml.Append(text);
  free(text);
  if (failures != COS_Handle::CountFailedAllocations()) return -1;
  out.Assign(xml.Get());
  return failures == COS_Handle::CountFailedAllocations() ? 0 : -1;
}

// The items are read into a fresh array and take the place of this array's only when the whole
// text was read.
ZFKErr CB_LLArray::FromXMLString(CString& text) {
  if (text.IsNil()) {
    DeleteFirst(-1);
    return 0;
  }
  if (!ZFK_XmlTextIsSafe(text.Get())) return -1;
  ZFK_XmlPrepare();
  // Loading below a container keeps every top-level node, so "KVRoot" is found wherever it is.
  mxml_node_t* top = mxmlNewElement(MXML_NO_PARENT, "document");
  if (!top) return -1;
  uint32 failures = COS_Handle::CountFailedAllocations();
  CB_LLArray read;
  int16 err = -1;
  if (mxmlLoadString(top, text.Get(), MXML_NO_CALLBACK)) {
    mxml_node_t* root = mxmlFindElement(top, top, "KVRoot", nullptr, nullptr, MXML_DESCEND);
    if (root) err = FromXMLElementAt(root, &read, 1);
  }
  mxmlDelete(top);
  if (err || failures != COS_Handle::CountFailedAllocations()) return -1;
  DeleteFirst(-1);
  TakeItemsOf(read);
  return 0;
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
  const char* value = AttrOrEmpty(element, "Value");
  int32 id = 0;
  if (!ZFK_LeadingDecimal(AttrOrEmpty(element, "ID"), id)) return -1;
  if (strcmp(type, "Array") == 0) {
    CB_LLArray* sub = target->AddCB_LLArray(id, 0);
    return sub ? FromXMLElementAt(element, sub, depth + 1) : -1;
  }
  if (strcmp(type, "CString") == 0) {
    CString utf8(value), text;
    if (utf8.mConstructFailed) return -1;
    UnescapeControls(utf8);
    if (!text.AssignConverted(utf8.Get(), utf8.GetLength(), kFlagsUTF8ToSystem)) return -1;
    return target->AddCString(id, text.Get()) ? 0 : -1;
  }
  if (strcmp(type, "int32") == 0) {
    int32 number = 0;
    if (!ZFK_LeadingDecimal(value, number)) return -1;
    return target->AddInt32(id, number) ? 0 : -1;
  }
  return 0;
}
