// Text dump of the item tree: one line per item, sub-arrays indented by 4 blanks per level.
#include "UB_LLArray.h"

#include "UFile.h"
#include "UZFKFormat.h"

namespace {
// One process-wide indentation, shared by the recursion of one dump.
int32 sDumpIndent = 0;

// Recurses through DumpItem, which calls back here for a nested array. The item's result is
// ignored, so an unsupported type does not stop the items after it.
int16 DumpArray(CB_LLArray* array, CFile* file) {
  for (CB_LLItem* i = array->GetFirst(); i; i = i->GetNext())
    CB_LLArray::DumpItem(static_cast<CB_LLArrayItem*>(i), file);
  return 1;
}
}  // namespace

int16 CB_LLArray::Dump(CFile* file) { return DumpArray(this, file); }

// The type code alone picks the cast of the untyped payload pointer, so it must match the value's
// real class. The item must hold a value, as the pointer is used unchecked.
int16 CB_LLArray::DumpItem(CB_LLArrayItem* item, CFile* file) {
  void* data = item->GetValue()->GetData();
  int32 type = item->GetType();
  CString line;
  ZFK_Format(line, "[%ld]", long(item->GetID()));
  CString value;
  switch (type) {
    case kLLType_int16: ZFK_Format(value, "(int16)%d", int(*static_cast<int16*>(data))); break;
    case kLLType_uint16: ZFK_Format(value, "(uint16)%u", unsigned(*static_cast<uint16*>(data))); break;
    case kLLType_int32: ZFK_Format(value, "(int32)%ld", long(*static_cast<int32*>(data))); break;
    case kLLType_uint32:
      ZFK_Format(value, "(uint32)%lu", (unsigned long)*static_cast<uint32*>(data));
      break;
    case kLLType_CString:
      // Item text is appended, not passed as a format, so a percent sign in it stays literal.
      value.Assign("(CString)");
      value.Append(static_cast<CString*>(data)->Get());
      break;
    case kLLType_CWString: {
      CWString copy(*static_cast<CWString*>(data));
      value.Assign("(CWString)");
      value.Append(copy.GetUTF8());
      break;
    }
    case kLLType_ResArray: {
      CB_LLResArray* res = static_cast<CB_LLResArray*>(data);
      ZFK_Format(value, "(CB_LLResArray) Type=%ld Name=", long(res->GetResType()));
      value.Append(res->GetName().Get());
      break;
    }
    case kLLType_Array: value.Assign("(CB_LLArray)"); break;
    case kLLType_StreamHandle: value.Assign("(CStreamHandle)"); break;
    case kLLType_xrect32: {
      xrect32* r = static_cast<xrect32*>(data);
      ZFK_Format(value, "(xrect32)Top: %ld,Left %ld,Bottom %ld,Right %ld", long(r->top),
                 long(r->left), long(r->bottom), long(r->right));
      break;
    }
    case kLLType_xrectfix: {
      xrectfix* r = static_cast<xrectfix*>(data);
      // Sides lose their fraction here: -2.7 prints as -2, and 1e10 as 2147483647.
      ZFK_Format(value, "(xrectfix)Top: %ld,Left %ld,Bottom %ld,Right %ld", long(xrectfix::Truncate(r->top)),
                 long(xrectfix::Truncate(r->left)), long(xrectfix::Truncate(r->bottom)), long(xrectfix::Truncate(r->right)));
      break;
    }
    default:
      // Returns before the shared code below, so this line carries no value text.
      ZFK_Format(line, "Dump datatype not supported <%ld>", long(type));
      return DumpLine(line, file);
  }
  line.Append(value.Get());
  DumpLine(line, file);
  if (type == kLLType_Array || type == kLLType_ResArray) {
    // The array's own line is already out, so only its items move right. With the indent at 4,
    // they print at 8, and "ArrayEnd" lines up with the opening line at 4 again.
    sDumpIndent += 4;
    DumpArray(static_cast<CB_LLArray*>(data), file);
    sDumpIndent = sDumpIndent >= 4 ? sDumpIndent - 4 : 0;
    CString end("ArrayEnd");
    DumpLine(end, file);
  }
  return 1;
}

int16 CB_LLArray::DumpLine(CString& text, CFile* file) {
  // Without a file the whole tree is still walked, but nothing is written.
  if (!file) return 1;
  CString line;
  for (int32 i = 0; i < sDumpIndent; ++i) line.Append(" ");
  const char* from = text.Get();
  // Escaping keeps an item on one line. For a, TAB, b the loop copies "a", adds a backslash and
  // "t", and moves from to "b", which the append after the loop writes.
  for (const char* c = from; *c; ++c) {
    const char* escape = *c == '\r' ? "\\r" : *c == '\n' ? "\\n" : *c == '\t' ? "\\t" : nullptr;
    if (!escape) continue;
    line.AppendBytes(from, static_cast<int32>(c - from));
    line.Append(escape);
    from = c + 1;
  }
  line.Append(from);
  // Added after the escaping, so this is the line's only real line break.
  line.Append("\r\n");
  file->WriteString(line);
  return 1;
}
