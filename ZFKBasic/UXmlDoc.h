#pragma once
// A small read-only XML document over Mini-XML (element searches, attributes, element texts as
// CStrings), and the build's source-revision record read with it.
#include "UZFKObject.h"
#include "UXmlTextCheck.h"
#include "UZFKTypes.h"

#include <mxml.h>

class CString;

// Settings every Mini-XML caller of the framework uses: no line wrapping when writing, and
// parse errors answered through results instead of printed.
void ZFK_XmlPrepare();

class CXmlDoc : public virtual CZFKObject {
public:
  CXmlDoc() : mDoc(nullptr) {}
  ~CXmlDoc() override;
  CXmlDoc(const CXmlDoc&) = delete;
  CXmlDoc& operator=(const CXmlDoc&) = delete;

  // 0; 29003 when a document is loaded already, 29007 for an empty text, 29002 unparsable
  // (also for a text Mini-XML cannot read safely).
  int16 Load(CString& text);

  // The first element below start (the document when null), in document order, with the name
  // and, when attribute is given, that attribute (with that value when value is given).
  mxml_node_t* FindElement(const char* name, const char* attribute, const char* value,
                           mxml_node_t* start);
  // 0 and the value (empty when missing); 29003 without document or for a non-element.
  int16 GetAttribute(CString& out, const char* name, mxml_node_t* element);
  // 0 and the element's first text (its first word: text is split at white space).
  int16 GetText(CString& out, mxml_node_t* node);

private:
  mxml_node_t* mDoc;  // a container holding every top-level node of the text
};

// The source-revision record: item 15 of a version-text resource, a CString
// "<ZFK_SUBVERSION_INFO>" info XML "</ZFK_SUBVERSION_INFO>".
class ZFK_SvnInfo : public virtual CZFKObject {
public:
  explicit ZFK_SvnInfo(int32 versionResourceId);  // item 15 of that "XVER" resource
  explicit ZFK_SvnInfo(CString& record);          // the record text itself
  ~ZFK_SvnInfo() override;
  ZFK_SvnInfo(const ZFK_SvnInfo&) = delete;
  ZFK_SvnInfo& operator=(const ZFK_SvnInfo&) = delete;

  int16 GetAuthor(CString& out);    // text of the first "author"
  int16 GetUrl(CString& out);       // text of the first "url"
  int16 GetDate(CString& out);      // "date - time" of the first "date"
  int16 GetPath(CString& out);      // attribute "path" of the first "entry"
  int16 GetRevision(CString& out);  // attribute "revision" of the first "entry"

private:
  void LoadRecord(CString& record);
  int16 GetElementText(const char* name, CString& out);
  int16 GetEntryAttribute(const char* name, CString& out);

  CXmlDoc* mDoc;
};
