/*
 * Parses XML text with mxml after dropping a leading byte order mark and turning each later one
 * into a numeric character reference, so that it stays in the content.
 */
#include "XmlLoad.h"

namespace rt {

mxml_node_t* LoadXMLString(mxml_node_t* fParent, const std::string& fText) {
  static const std::string kMark = "\xEF\xBB\xBF";
  std::string text;
  size_t from = fText.compare(0, kMark.size(), kMark) == 0 ? kMark.size() : 0;
  for (size_t at; (at = fText.find(kMark, from)) != std::string::npos; from = at + kMark.size())
    text.append(fText, from, at - from).append("&#xFEFF;");
  text.append(fText, from, std::string::npos);
  return mxmlLoadString(fParent, text.c_str(), MXML_OPAQUE_CALLBACK);
}

}  // namespace rt
