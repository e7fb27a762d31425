/*
 * Loads XML text into an mxml tree and reads a source-revision record through it. A document takes
 * one successful load, owns the tree until it is destroyed, and hands out node pointers that are
 * valid only that long. The record reader strips the enclosing tags from a copy of its text, loads
 * the rest and keeps the document only if that worked. Its getters therefore need just a null test
 * before they look up an element or an attribute.
 */
#include "UXmlDoc.h"

#include "UB_LLArray.h"
#include "UString.h"
#include "UZFKMainLink.h"

#include <cstring>
#include <new>

namespace {
void SilentXmlError(const char*) {}

// The version-text item that holds the source-revision record.
const int32 kRevisionRecordKey = 15;
}  // namespace

// These settings belong to mxml and not to one document, so they affect its other users as well. A
// margin of 0 turns line wrapping off, and the callback keeps parse errors from being printed.
void ZFK_XmlPrepare() {
  mxmlSetWrapMargin(0);
  mxmlSetErrorCallback(SilentXmlError);
}

CXmlDoc::~CXmlDoc() {
  if (mDoc) mxmlDelete(mDoc);
}

int16 CXmlDoc::Load(CString& text) {
  // A second load is refused, because replacing the tree would leave earlier node pointers
  // dangling. After a failed load mDoc is still null and another try is possible.
  if (mDoc) return errFailed;
  if (text.IsNil()) return errBadArgument;
  if (!ZFK_XmlTextIsSafe(text.Get())) return errPointerNULL;
  ZFK_XmlPrepare();
  // The parsed nodes are hung below this made-up element, so a text with several top-level
  // elements can be loaded too.
  mxml_node_t* doc = mxmlNewElement(MXML_NO_PARENT, "document");
  if (!doc) return errPointerNULL;
  if (!mxmlLoadString(doc, text.Get(), MXML_NO_CALLBACK) || !mxmlGetFirstChild(doc)) {
    // Deleting the made-up element also frees the nodes already parsed below it.
    mxmlDelete(doc);
    return errPointerNULL;
  }
  mDoc = doc;
  return errNoErr;
}

mxml_node_t* CXmlDoc::FindElement(const char* name, const char* attribute, const char* value,
                                  mxml_node_t* start) {
  if (!mDoc) return nullptr;
  mxml_node_t* top = start ? start : mDoc;
  // The search runs below top, so start itself is never the answer. A null name, attribute or
  // value matches anything.
  return mxmlFindElement(top, top, name, attribute, value, MXML_DESCEND);
}

int16 CXmlDoc::GetAttribute(CString& out, const char* name, mxml_node_t* element) {
  if (!mDoc || !element || mxmlGetType(element) != MXML_ELEMENT) return errFailed;
  const char* value = mxmlElementGetAttr(element, name);
  // A missing attribute gives an empty text and no error, so callers cannot tell it from an empty
  // one.
  out.Assign(value ? value : "");
  return errNoErr;
}

int16 CXmlDoc::GetText(CString& out, mxml_node_t* node) {
  if (!mDoc || !node) return errFailed;
  // Takes a text node itself or an element whose first child is text. An element that is empty or
  // begins with another element fails and leaves out unchanged.
  mxml_node_t* text = mxmlGetType(node) == MXML_TEXT ? node : mxmlGetFirstChild(node);
  if (!text || mxmlGetType(text) != MXML_TEXT) return errFailed;
  int whitespace = 0;
  const char* value = mxmlGetText(text, &whitespace);
  out.Assign(value ? value : "");
  return errNoErr;
}

// ---- revision record -------------------------------------------------------------------------

ZFK_SvnInfo::ZFK_SvnInfo(int32 versionResourceId) : mDoc(nullptr) {
  if (versionResourceId <= 0) return;
  CB_LLArray version;
  // If any step fails mDoc stays null, and the getters answer errBadArgument.
  CString record;
  if (ZFK_MainLoadTree(version, versionResourceId, "XVER") == 0 &&
      version.GetCString(kRevisionRecordKey, record))
    LoadRecord(record);
}

ZFK_SvnInfo::ZFK_SvnInfo(CString& record) : mDoc(nullptr) { LoadRecord(record); }

ZFK_SvnInfo::~ZFK_SvnInfo() { delete mDoc; }

namespace {
// Removes the first occurrence of the tag, ignoring case.
void RemoveTag(CString& text, const char* tag) {
  CString lower(text.Get()), lowerTag(tag);
  lower.ToLower();
  lowerTag.ToLower();
  const char* at = strstr(lower.Get(), lowerTag.Get());
  if (!at) return;
  // The offset found in the lower-case copy is used on the original text, so ToLower must keep
  // every byte in its place.
  int32 from = static_cast<int32>(at - lower.Get());
  int32 length = lowerTag.GetLength();
  // The part behind the tag is copied before SetSize cuts it off.
  CString rest(text.Get() + from + length);
  if (text.SetSize(from) == 0) text.Append(rest.Get());   // cut as a whole, or not at all
}
}  // namespace

void ZFK_SvnInfo::LoadRecord(CString& record) {
  CString text(record.Get());
  RemoveTag(text, "</ZFK_SUBVERSION_INFO>");
  RemoveTag(text, "<ZFK_SUBVERSION_INFO>");
  mDoc = new (std::nothrow) CXmlDoc;
  if (!mDoc) return;
  if (mDoc->Load(text)) {
    delete mDoc;
    mDoc = nullptr;
  }
}

int16 ZFK_SvnInfo::GetElementText(const char* name, CString& out) {
  if (!mDoc) return errBadArgument;
  mxml_node_t* element = mDoc->FindElement(name, nullptr, nullptr, nullptr);
  // A missing element is no error and leaves out as the caller set it, whereas GetEntryAttribute
  // fails without an entry.
  if (!element) return errNoErr;
  return mDoc->GetText(out, element);
}

int16 ZFK_SvnInfo::GetEntryAttribute(const char* name, CString& out) {
  if (!mDoc) return errBadArgument;
  mxml_node_t* entry = mDoc->FindElement("entry", nullptr, nullptr, nullptr);
  if (!entry) return errFailed;
  return mDoc->GetAttribute(out, name, entry);
}

int16 ZFK_SvnInfo::GetAuthor(CString& out) { return GetElementText("author", out); }
int16 ZFK_SvnInfo::GetUrl(CString& out) { return GetElementText("url", out); }
int16 ZFK_SvnInfo::GetPath(CString& out) { return GetEntryAttribute("path", out); }
int16 ZFK_SvnInfo::GetRevision(CString& out) { return GetEntryAttribute("revision", out); }

int16 ZFK_SvnInfo::GetDate(CString& out) {
  CString stamp;
  // If the date element is missing this text stays, no "T" is found in it and the answer is
  // errFailed.
  stamp.Assign("");
  if (int16 err = GetElementText("date", stamp)) return err;
  const char* text = stamp.Get();
  const char* t = strchr(text, 'T');
  // Date and time must be parted by a "T" that is not the first byte, and a "." must follow it.
  // "YYYY-MM-DDThh:mm:ss.ffffffZ" becomes "YYYY-MM-DD - hh:mm:ss"; out is written only after both
  // tests.
  if (!t || t == text) return errFailed;
  const char* dot = strchr(t + 1, '.');
  if (!dot) return errFailed;
  CString date, time;
  date.SetFromBuffer(text, 0, static_cast<int32>(t - text));
  time.SetFromBuffer(t + 1, 0, static_cast<int32>(dot - t - 1));
  out.Assign(date.Get());
  out.Append(" - ");
  out.Append(time.Get());
  return errNoErr;
}
