/*
 * Keeps the session workspace in an XML file between runs. Writing turns each saved stream of the
 * workspace boss into hex text, adds the panels and replaces the file in one go. Reading parses
 * everything into a list of parts first and restores the boss only when the whole file was good.
 * Both work on the session database and workspace UID in the shared HostState, so these must be
 * set up before either call.
 */
#include "core/Workspace.h"

#include <windows.h>

#include <mxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/FileReplace.h"
#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "UXmlTextCheck.h"
#include "core/Panels.h"

namespace rt {

namespace {

std::wstring FileOf(const std::wstring& fFolder) { return fFolder + L"\\Workspace.xml"; }

// The parts of the file, or false when it is not a workspace file.
bool ParseWorkspace(const std::string& fText, BossParts& fParts) {
  if (!ZFK_XmlTextIsSafe(fText.c_str())) return false;
  mxml_node_t* tree = mxmlLoadString(nullptr, fText.c_str(), MXML_OPAQUE_CALLBACK);
  mxml_node_t* root = tree ? mxmlFindElement(tree, tree, "workspace", nullptr, nullptr, MXML_DESCEND_FIRST) : nullptr;
  bool good = root != nullptr;
  for (mxml_node_t* n = root ? mxmlGetFirstChild(root) : nullptr; n && good; n = mxmlGetNextSibling(n)) {
    // Whitespace between elements is skipped, and ReadPanel gets the first try at each element.
    // What it declines must be a data element, or the whole file is refused.
    if (mxmlGetType(n) != MXML_ELEMENT || ReadPanel(n)) continue;
    good = ReadDataElement(n, fParts);
  }
  if (tree) mxmlDelete(tree);
  return good;
}

std::string HexBytes(const std::vector<uint8_t>& fBytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : fBytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Two digits make a byte, so an odd length is refused; an empty text gives no bytes and succeeds.
// For "1G" strtoul stops at the G, which *end shows.
bool ParseHex(const char* fText, std::vector<uint8_t>& fOut) {
  size_t n = fText ? strlen(fText) : 0;
  if (n % 2) return false;
  for (size_t i = 0; i < n; i += 2) {
    char pair[3] = {fText[i], fText[i + 1], 0};
    char* end = nullptr;
    unsigned long v = strtoul(pair, &end, 16);
    if (*end) return false;
    fOut.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

}  // namespace

void WriteDataText(mxml_node_t* fData, const std::vector<uint8_t>& fBytes) { mxmlNewOpaque(fData, HexBytes(fBytes).c_str()); }

void WriteDataElements(mxml_node_t* fParent, const BossParts& fParts) {
  for (const auto& part : fParts) {
    mxml_node_t* data = mxmlNewElement(fParent, "data");
    mxmlElementSetAttr(data, "impl", Hex(part.first.Get()).c_str());
    WriteDataText(data, part.second);
  }
}

bool ReadDataElement(mxml_node_t* fElement, BossParts& fParts) {
  const char* impl = mxmlElementGetAttr(fElement, "impl");
  std::vector<uint8_t> bytes;
  if (strcmp(mxmlGetElement(fElement), "data") != 0 || !impl || !ParseHex(mxmlGetOpaque(fElement) ? mxmlGetOpaque(fElement) : "", bytes))
    return false;
  // Base 16 accepts the 0x prefix that the attribute carries.
  fParts.push_back({ImplementationID(static_cast<uint32_t>(strtoul(impl, nullptr, 16))), bytes});
  return true;
}

void ReadWorkspace(const std::wstring& fHostFolder) {
  HostState& s = State();
  std::wstring path = FileOf(fHostFolder);
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || !s.mSessionDB) return;
  BossParts parts;
  // Parsing hands panels over as it goes, so old ones are dropped first, and again below when a
  // file fails partway.
  ForgetSavedPanels();
  if (ParseWorkspace(ReadWholeFile(path), parts) && s.mSessionDB->RestoreBoss(s.mWorkspaceUID, parts)) {
    Journal::Line("workspace-read");
    // The boss now matches the file, so restoring it does not count as a change.
    s.mSessionDB->SetModified(false);
    return;
  }
  ForgetSavedPanels();
  Journal::Line("workspace-unreadable");
  MoveFileExW(path.c_str(), (path + L".damaged").c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool WriteWorkspace(const std::wstring& fHostFolder) {
  HostState& s = State();
  if (!s.mSessionDB || s.mWorkspaceUID == kInvalidUID) return true;  // nothing to keep
  mxml_node_t* tree = mxmlNewXML("1.0");
  mxml_node_t* root = mxmlNewElement(tree, "workspace");
  mxmlElementSetAttr(root, "format", "1");
  WriteDataElements(root, s.mSessionDB->SaveBoss(s.mWorkspaceUID));
  SavePanels(root);
  mxmlSetWrapMargin(0);
  char* text = mxmlSaveAllocString(tree, MXML_NO_CALLBACK);
  // The saved text is a separate allocation, so the tree can go before the file is written.
  mxmlDelete(tree);
  bool good = text && ReplaceFileWith(FileOf(fHostFolder), L".new", text, strlen(text));
  free(text);
  Journal::Line(good ? "workspace-written" : "workspace-write-failed");
  return good;
}

}  // namespace rt
