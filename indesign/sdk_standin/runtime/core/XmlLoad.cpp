#include "core/XmlLoad.h"

namespace rt {

namespace {

// The parser's error callback carries no context: the load that runs on this thread names
// where its complaints go.
thread_local std::string* gComplaint = nullptr;

void CatchXmlError(const char* fMessage) {
  if (gComplaint && gComplaint->empty()) *gComplaint = fMessage ? fMessage : "bad XML";
}

}  // namespace

mxml_node_t* LoadXMLString(mxml_node_t* fParent, const std::string& fText) {
  static const std::string kMark = "\xEF\xBB\xBF";
  size_t from = fText.compare(0, kMark.size(), kMark) == 0 ? kMark.size() : 0;
  // A text without marks inside (a document's usual case) is parsed where it stands, uncopied.
  if (fText.find(kMark, from) == std::string::npos) return mxmlLoadString(fParent, fText.c_str() + from, MXML_OPAQUE_CALLBACK);
  std::string text;
  for (size_t at; (at = fText.find(kMark, from)) != std::string::npos; from = at + kMark.size())
    text.append(fText, from, at - from).append("&#xFEFF;");
  text.append(fText, from, std::string::npos);
  return mxmlLoadString(fParent, text.c_str(), MXML_OPAQUE_CALLBACK);
}

mxml_node_t* LoadXMLString(const std::string& fText, std::string& fError) {
  fError.clear();
  gComplaint = &fError;
  mxmlSetErrorCallback(CatchXmlError);
  mxml_node_t* tree = LoadXMLString(nullptr, fText);
  mxmlSetErrorCallback(nullptr);
  gComplaint = nullptr;
  if (tree && !fError.empty()) {
    mxmlDelete(tree);
    tree = nullptr;
  }
  return tree;
}

}  // namespace rt
