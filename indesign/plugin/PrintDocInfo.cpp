// The document information block of the PostScript insertion, apart so it can be tested alone.
#include "PrintHooks.h"

namespace {

constexpr size_t kMaxDocInfoValue = 1023;

// Cut first, so an escape is never cut in half; then every "\", "(" and ")" behind a backslash,
// so no value can end its PostScript string early or write PostScript of its own.
std::string PostScriptString(const std::string& fValue) {
  std::string cut = fValue.substr(0, kMaxDocInfoValue), out;
  for (char c : cut) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string DocInfoBlock(const std::string& fPath, const std::string& fCreationDate, const std::string& fUserName) {
  return "/pdfmark where {pop} {userdict /pdfmark /cleartomark load put} ifelse\r"
         "/languagelevel where {pop languagelevel} {1} ifelse\r"
         "2 lt { userdict (<<) cvn ([) cvn load put\r"
         "       userdict (>>) cvn (]) cvn load put\r"
         "     } if\r"
         "[ /RVT_Original_Doc (" + PostScriptString(fPath) + ")\r"
         "  /RVT_Creation_Date (" + PostScriptString(fCreationDate) + ")\r"
         "  /RVT_Username_Long (" + PostScriptString(fUserName) + ")\r"
         "/DOCINFO pdfmark\r";
}
