#include "core/XmlLoad.h"

namespace rt {

namespace {

// The parser's error callback carries no context: the load that runs on this thread names
// where its complaints go.
thread_local std::string* gComplaint = nullptr;

void CatchXmlError(const char* fMessage) {
  if (gComplaint && gComplaint->empty()) *gComplaint = fMessage ? fMessage : "bad XML";
}

// With fEvent, the parser's events instead of a tree.
mxml_node_t* Load(mxml_node_t* fParent, const std::string& fText, mxml_sax_cb_t fEvent, void* fData) {
  static const std::string kMark = "\xEF\xBB\xBF";
  auto load = [&](const char* fFrom) {
    return fEvent ? mxmlSAXLoadString(fParent, fFrom, MXML_OPAQUE_CALLBACK, fEvent, fData) : mxmlLoadString(fParent, fFrom, MXML_OPAQUE_CALLBACK);
  };
  size_t from = fText.compare(0, kMark.size(), kMark) == 0 ? kMark.size() : 0;
  // A text without marks inside (a document's usual case) is parsed where it stands, uncopied.
  if (fText.find(kMark, from) == std::string::npos) return load(fText.c_str() + from);
  std::string text;
  for (size_t at; (at = fText.find(kMark, from)) != std::string::npos; from = at + kMark.size())
    text.append(fText, from, at - from).append("&#xFEFF;");
  text.append(fText, from, std::string::npos);
  return load(text.c_str());
}

// The load with the parser's first complaint caught in fError.
mxml_node_t* LoadHeard(const std::string& fText, mxml_sax_cb_t fEvent, void* fData, std::string& fError) {
  fError.clear();
  gComplaint = &fError;
  mxmlSetErrorCallback(CatchXmlError);
  mxml_node_t* tree = Load(nullptr, fText, fEvent, fData);
  mxmlSetErrorCallback(nullptr);
  gComplaint = nullptr;
  return tree;
}

// A text the parser complained about is refused even where it made a tree.
mxml_node_t* Refused(mxml_node_t* fTree, const std::string& fError) {
  if (fTree && !fError.empty()) {
    mxmlDelete(fTree);
    return nullptr;
  }
  return fTree;
}

}  // namespace

mxml_node_t* LoadXMLString(mxml_node_t* fParent, const std::string& fText) { return Load(fParent, fText, nullptr, nullptr); }

mxml_node_t* ReadXMLEvents(const std::string& fText, mxml_sax_cb_t fEvent, void* fData, std::string& fError) {
  return Refused(LoadHeard(fText, fEvent, fData, fError), fError);
}

mxml_node_t* LoadXMLString(const std::string& fText, std::string& fError) {
  return Refused(LoadHeard(fText, nullptr, nullptr, fError), fError);
}

}  // namespace rt
