#include "sdk/doc/LhdDocument.h"

#include <windows.h>

#include <mxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "doc/DocumentText.h"
#include "core/FileReplace.h"
#include "UXmlTextCheck.h"
#include "core/XmlLoad.h"
#include "sdk/doc/Document.h"

namespace {

enum ValueKind { kText, kUInt, kNumber, kSize, kBool, kFour, kPair, kOffset, kScale, kHex, kStored, kSwatchKind, kWidths };

struct AttrRule {
  const char* mName;
  ValueKind mKind;
  bool mRequired;
};

// Which element may stand where, with which attributes, and whether it holds text.
struct ElementRule {
  const char* mName;
  const char* mParents;  // space-separated
  bool mHoldsText;
  std::vector<AttrRule> mAttrs;
};

const std::vector<ElementRule>& Rules() {
  static const std::vector<ElementRule> rules = {
      {"layout-document", "", false, {{"format", kUInt, true}, {"name", kText, false}, {"next-uid", kUInt, true}}},
      {"setup", "layout-document", false,
       {{"page-width", kSize, true}, {"page-height", kSize, true}, {"facing", kBool, false}, {"margins", kFour, false},
        {"page-arrangement", kUInt, false}}},
      {"layers", "layout-document", false, {}},
      {"layer", "layers", false, {{"uid", kUInt, true}, {"name", kText, true}, {"visible", kBool, false}, {"locked", kBool, false}}},
      {"styles", "layout-document", false, {}},
      {"para-style", "styles", false, {{"uid", kUInt, true}, {"name", kText, true}, {"size", kNumber, false}}},
      {"masters", "layout-document", false, {}},
      {"spreads", "layout-document", false, {}},
      {"spread", "masters spreads", false, {{"uid", kUInt, true}, {"name", kText, false}, {"prefix", kText, false}}},
      {"page", "spread", false, {{"uid", kUInt, true}, {"master", kUInt, false}}},
      {"sections", "layout-document", false, {}},
      {"section", "sections", false,
       {{"page", kUInt, true}, {"start", kUInt, true}, {"prefix", kText, false}, {"marker", kText, false}, {"option", kUInt, false}}},
      {"group", "spread group", false, {{"uid", kUInt, true}, {"layer", kUInt, false}, {"overrides", kUInt, false}}},
      {"frame", "spread group owned", false,
       {{"uid", kUInt, true}, {"layer", kUInt, true}, {"bounds", kFour, true}, {"overrides", kUInt, false}}},
      {"image", "frame", false,
       {{"uid", kUInt, true}, {"format", kText, true}, {"px", kPair, false}, {"dpi", kNumber, false}, {"colour", kText, false},
        {"offset", kOffset, false}, {"scale", kScale, false}, {"stale-proxy", kBool, false}}},
      {"link", "image", false,
       {{"uid", kUInt, true}, {"path", kText, true}, {"stored", kStored, true}, {"size", kUInt, false}, {"mtime", kText, false}}},
      {"proxy", "image", true, {}},
      {"text", "frame", false, {{"uid", kUInt, true}, {"story", kUInt, true}, {"columns", kUInt, false}, {"flags", kUInt, false}}},
      {"data", "layout-document spread page frame group object table cell owned", true, {{"impl", kHex, true}}},
      {"object", "layout-document", false, {{"class", kHex, true}, {"uid", kUInt, true}}},
      {"stories", "layout-document", false, {}},
      {"story", "stories", false, {{"uid", kUInt, true}, {"frames", kText, false}, {"lock", kBool, false}}},
      {"p", "story", true, {{"style", kUInt, false}}},
      {"owned", "story", false, {{"at", kUInt, true}, {"class", kHex, true}, {"uid", kUInt, true}, {"hierarchy", kBool, false}}},
      {"thread", "story", true, {{"dict", kUInt, true}, {"key", kUInt, true}}},
      {"table", "story", false, {{"uid", kUInt, true}, {"at", kUInt, true}, {"widths", kWidths, true}, {"header", kUInt, false}}},
      {"row", "table", false, {{"height", kNumber, false}, {"kind", kUInt, false}}},
      {"cell", "row", true,
       {{"uid", kUInt, true}, {"rows", kUInt, false}, {"cols", kUInt, false}, {"fill", kUInt, false}, {"tint", kNumber, false},
        {"style", kUInt, false}}},
      {"workspace", "layout-document", false, {{"uid", kUInt, true}}},
      {"cell-style", "workspace", false, {{"uid", kUInt, true}, {"name", kText, true}}},
      {"swatch", "workspace", false, {{"uid", kUInt, true}, {"name", kText, true}, {"kind", kSwatchKind, true}, {"reserved", kBool, false}}},
  };
  return rules;
}

const ElementRule* FindRule(const char* fName) {
  for (const ElementRule& r : Rules())
    if (strcmp(r.mName, fName) == 0) return &r;
  return nullptr;
}

bool Contains(const char* fList, const char* fWord) {
  std::string list = std::string(" ") + fList + " ";
  return list.find(std::string(" ") + fWord + " ") != std::string::npos;
}

// fCount numbers split by blanks: whole ones without a sign, or finite reals (nan, inf and a
// real past the type's range, 1e999, are no place on a page).
bool Numbers(const char* fText, size_t fCount, bool fWhole) {
  const char* p = fText;
  for (size_t i = 0; i < fCount; ++i) {
    char* end = nullptr;
    if (fWhole) {
      if (*p == '-' || *p == '+') return false;
      strtoull(p, &end, 10);
    } else if (!std::isfinite(strtod(p, &end))) {
      return false;
    }
    if (end == p) return false;
    p = end;
    if (i + 1 < fCount) {
      if (*p != ' ') return false;
      while (*p == ' ') ++p;
    }
  }
  return *p == 0;
}

// A table's column widths: finite reals of at least 0 split by blanks (a column of nan or
// less than nothing has no place, and the columns after it would lose theirs).
bool Widths(const char* fText) {
  if (!*fText) return true;  // a table without columns
  size_t count = 1;
  for (const char* p = fText; *p; ++p)
    if (*p == ' ' && p[1] != ' ') ++count;
  if (!Numbers(fText, count, false)) return false;
  char* end = const_cast<char*>(fText);
  for (size_t i = 0; i < count; ++i)
    if (strtod(end, &end) < 0) return false;
  return true;
}

// Two reals both above 0.
bool PositivePair(const char* fText) {
  char* end = nullptr;
  return strtod(fText, &end) > 0 && strtod(end, nullptr) > 0;
}

bool ValueFits(ValueKind fKind, const char* v) {
  switch (fKind) {
    case kText: return true;
    case kUInt: return Numbers(v, 1, true) && strlen(v) <= 10 && strtoull(v, nullptr, 10) <= 0xFFFFFFFFull;
    case kNumber: return Numbers(v, 1, false);
    case kSize: return Numbers(v, 1, false) && strtod(v, nullptr) > 0;
    case kBool: return strcmp(v, "0") == 0 || strcmp(v, "1") == 0;
    case kFour: return Numbers(v, 4, false);
    case kPair: return Numbers(v, 2, true);
    case kOffset: return Numbers(v, 2, false);
    case kScale: return Numbers(v, 2, false) && PositivePair(v);
    case kHex: {
      if (strncmp(v, "0x", 2) != 0 || !v[2]) return false;
      char* end = nullptr;
      strtoul(v + 2, &end, 16);
      return *end == 0 && strlen(v) <= 10;
    }
    case kStored: return strcmp(v, "linked") == 0 || strcmp(v, "embedded") == 0;
    case kSwatchKind: return Contains("colour tint gradient mixed-ink", v);
    case kWidths: return Widths(v);
  }
  return false;
}

// The line of each element start tag, in document order (comments, declarations and end tags skipped).
std::vector<int> ElementLines(const std::string& fText) {
  std::vector<int> lines;
  int line = 1;
  for (size_t i = 0; i < fText.size(); ++i) {
    char c = fText[i];
    if (c == '\n') ++line;
    if (c != '<' || i + 1 >= fText.size()) continue;
    if (fText.compare(i, 4, "<!--") == 0) {
      size_t end = fText.find("-->", i);
      for (size_t j = i; j < (end == std::string::npos ? fText.size() : end); ++j)
        if (fText[j] == '\n') ++line;
      i = end == std::string::npos ? fText.size() : end;
      continue;
    }
    char next = fText[i + 1];
    if (next != '/' && next != '?' && next != '!') lines.push_back(line);
  }
  return lines;
}

// The parser keeps a comment as an element named "!--...": the document's content skips it, the
// saved file keeps it.
bool IsComment(mxml_node_t* fNode) {
  return mxmlGetType(fNode) == MXML_ELEMENT && strncmp(mxmlGetElement(fNode), "!--", 3) == 0;
}

// The parser says "... on line N."; the document's errors start with the line.
std::string LineFirst(const std::string& fComplaint) {
  size_t at = fComplaint.rfind(" on line ");
  if (at == std::string::npos) return "line 1: " + fComplaint;  // the parser names no line (memory, say)
  std::string line = fComplaint.substr(at + 9);
  if (!line.empty() && line.back() == '.') line.pop_back();
  return "line " + line + ": " + fComplaint.substr(0, at);
}

bool IsBlank(const char* fText) {
  for (const char* p = fText; p && *p; ++p)
    if (!strchr(" \t\r\n", *p)) return false;
  return true;
}

// The lines of the elements are counted only for the error of a document that fails.
class Checker {
public:
  explicit Checker(const std::string& fText) : mText(fText) {}
  bool Check(mxml_node_t* fRoot, std::string& fError) {
    if (!fRoot || strcmp(mxmlGetElement(fRoot), "layout-document") != 0) {
      fError = "line 1: not a layout document";
      return false;
    }
    if (!Element(fRoot, "", 0, fError)) return false;
    const char* format = mxmlElementGetAttr(fRoot, "format");
    if (strcmp(format, "1") != 0) return Fail(fRoot, std::string("format ") + format + " is not known", fError);
    unsigned long long next = strtoull(mxmlElementGetAttr(fRoot, "next-uid"), nullptr, 10);
    if (!mUIDs.empty() && *mUIDs.rbegin() >= next) return Fail(fRoot, "next-uid is not above every uid", fError);
    return true;
  }

private:
  bool Fail(mxml_node_t* fNode, const std::string& fWhat, std::string& fError) {
    std::vector<int> lines = ElementLines(mText);
    int line = 0;
    for (size_t i = 0; i < mOrder.size(); ++i)
      if (mOrder[i] == fNode) line = i < lines.size() ? lines[i] : 0;
    fError = "line " + std::to_string(line) + ": " + fWhat;
    return false;
  }

  bool Element(mxml_node_t* fNode, const char* fParent, int fDepth, std::string& fError) {
    mOrder.push_back(fNode);
    if (fDepth > LhdDocument::kMaxNesting)
      return Fail(fNode, "elements nested deeper than " + std::to_string(LhdDocument::kMaxNesting), fError);
    const char* name = mxmlGetElement(fNode);
    const ElementRule* rule = FindRule(name);
    if (!rule) return Fail(fNode, std::string("unknown element <") + name + ">", fError);
    if (!(*fParent ? Contains(rule->mParents, fParent) : !*rule->mParents))
      return Fail(fNode, std::string("<") + name + "> cannot stand in <" + fParent + ">", fError);
    for (int i = 0; i < mxmlElementGetAttrCount(fNode); ++i) {
      const char* attr = nullptr;
      const char* value = mxmlElementGetAttrByIndex(fNode, i, &attr);
      const AttrRule* a = nullptr;
      for (const AttrRule& r : rule->mAttrs)
        if (strcmp(r.mName, attr) == 0) a = &r;
      if (!a) return Fail(fNode, std::string("unknown attribute ") + attr + " of <" + name + ">", fError);
      if (!ValueFits(a->mKind, value)) return Fail(fNode, std::string("bad value of ") + attr + " of <" + name + ">: \"" + value + "\"", fError);
    }
    for (const AttrRule& r : rule->mAttrs)
      if (r.mRequired && !mxmlElementGetAttr(fNode, r.mName))
        return Fail(fNode, std::string("<") + name + "> lacks " + r.mName, fError);
    if (strcmp(name, "owned") != 0 && mxmlElementGetAttr(fNode, "uid")) {
      unsigned long uid = strtoul(mxmlElementGetAttr(fNode, "uid"), nullptr, 10);
      if (uid == 0 || !mUIDs.insert(uid).second) return Fail(fNode, "uid " + std::to_string(uid) + " is not unique", fError);
    }
    for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c)) {
      if (IsComment(c)) continue;
      if (mxmlGetType(c) == MXML_ELEMENT) {
        if (!Element(c, name, fDepth + 1, fError)) return false;
      } else if (mxmlGetType(c) == MXML_OPAQUE && !rule->mHoldsText && !IsBlank(mxmlGetOpaque(c))) {
        return Fail(fNode, std::string("<") + name + "> holds no text", fError);
      }
    }
    return true;
  }

  const std::string& mText;
  std::vector<mxml_node_t*> mOrder;
  std::set<unsigned long> mUIDs;
};

// What a text must be before the parser sees it.
bool MayBeXmlText(const std::string& fText, std::string& fError) {
  if (fText.find('\0') != std::string::npos) {
    fError = "line 1: not a text file";
    return false;
  }
  if (!ZFK_XmlTextIsSafe(fText.c_str())) {
    fError = "line 1: not UTF-8 text (a UTF-16 byte-order mark)";
    return false;
  }
  return true;
}

// The root element of the parser's tree: the declaration and comments before it are no content.
mxml_node_t* RootOf(mxml_node_t* fTree) {
  mxml_node_t* root = mxmlGetFirstChild(fTree);
  while (root && (mxmlGetType(root) != MXML_ELEMENT || IsComment(root) || strncmp(mxmlGetElement(root), "?xml", 4) == 0))
    root = mxmlGetNextSibling(root);
  return root;
}

// The parser's tree of the text (null after fComplaint) held against the rules.
bool CheckParsed(const std::string& fText, mxml_node_t* fTree, const std::string& fComplaint, std::string& fError) {
  if (!fTree) {
    fError = fComplaint.empty() ? "line 1: not XML" : LineFirst(fComplaint);
    return false;
  }
  Checker checker(fText);
  return checker.Check(RootOf(fTree), fError);
}

// The parser's events while it reads a text to be checked only: every node is kept but the
// texts the rules let stand (previews, paragraphs, data), so the tree has the shape the full
// one has and what the checker sees, without what makes a document large.
void KeepAllButAllowedText(mxml_node_t* fNode, mxml_sax_event_t fEvent, void*) {
  if (fEvent == MXML_SAX_DATA) {
    mxml_node_t* holder = mxmlGetParent(fNode);
    const ElementRule* rule = holder && mxmlGetType(holder) == MXML_ELEMENT ? FindRule(mxmlGetElement(holder)) : nullptr;
    if ((rule && rule->mHoldsText) || (mxmlGetType(fNode) == MXML_OPAQUE && IsBlank(mxmlGetOpaque(fNode)))) return;
  }
  mxmlRetain(fNode);
}

bool IsAbsolute(const std::wstring& p) { return (p.size() > 1 && p[1] == L':') || (p.size() > 1 && p[0] == L'\\' && p[1] == L'\\'); }

// The file a save writes beside the document before it renames it over the old one.
const wchar_t kSaving[] = L".saving";

// A link's path as the tree holds it: in the document form, so that a lone surrogate or U+FFFF
// of a folder's name is kept and written as XML can hold it.
std::wstring LinkPath(mxml_node_t* fLink) {
  const char* path = mxmlElementGetAttr(fLink, "path");
  return path ? rt::FromDocumentText(path) : std::wstring();
}
void SetLinkPath(mxml_node_t* fLink, const std::wstring& fPath) { mxmlElementSetAttr(fLink, "path", rt::ToDocumentText(fPath).c_str()); }

std::wstring FolderOf(const std::wstring& fPath) {
  size_t at = fPath.find_last_of(L"\\/");
  return at == std::wstring::npos ? std::wstring(L".") : fPath.substr(0, at);
}

// Every link of the tree, for resolving and relativising paths.
template <class F>
void ForEachLink(mxml_node_t* fTree, F fDo) {
  for (mxml_node_t* n = mxmlFindElement(fTree, fTree, "link", nullptr, nullptr, MXML_DESCEND); n;
       n = mxmlFindElement(n, fTree, "link", nullptr, nullptr, MXML_DESCEND))
    fDo(n);
}

double Attr(mxml_node_t* fNode, const char* fName, int fIndex) {
  const char* v = fNode ? mxmlElementGetAttr(fNode, fName) : nullptr;
  double out = 0;
  for (int i = 0; v && i <= fIndex; ++i) {
    char* end = nullptr;
    out = strtod(v, &end);
    v = end;
  }
  return out;
}

// An attribute changed for writing only, with the value it gets back.
struct ChangedAttr {
  mxml_node_t* mNode;
  std::string mName, mValue;
};

}  // namespace

LhdDocument::LhdDocument() {}
LhdDocument::~LhdDocument() {
  if (mTree) mxmlDelete(mTree);
}

bool LhdDocument::Read(const std::wstring& fPath, std::string& fError) {
  bool good = false;
  std::string text = rt::ReadWholeFile(fPath, &good);
  if (!good) {
    fError = "the file cannot be read";
    return false;
  }
  if (!ReadText(text, FolderOf(fPath), fError)) return false;
  KeepSavedForm(fPath, text);
  // What a save stopped by a kill left beside the file goes once the file itself reads: it never
  // replaced the file, and the next save writes it anew.
  rt::RemoveLeftBeside(fPath, kSaving);
  return true;
}

void LhdDocument::KeepSavedForm(const std::wstring& fPath) { KeepSavedForm(fPath, rt::ReadWholeFile(fPath)); }

// The bytes first: the form is about as long, and its writing is sized by them. Bytes that are
// the form (a file this program wrote) are kept once, as the form.
void LhdDocument::KeepSavedForm(const std::wstring& fPath, const std::string& fBytes) {
  mSavedPath = fPath;
  mSavedBytes = fBytes;
  mSavedForm = ToText(FolderOf(fPath));
  if (mSavedBytes == mSavedForm) std::string().swap(mSavedBytes);
}

const std::string& LhdDocument::SavedBytes() const { return mSavedBytes.empty() ? mSavedForm : mSavedBytes; }

bool LhdDocument::SavesUnchanged(const std::wstring& fPath) const { return SavesUnchanged(fPath, ToText(FolderOf(fPath))); }

// Only while the file holds the bytes last read or written: a file changed since by anyone else
// is written again. The form is compared first, so a changed document reads no file.
bool LhdDocument::SavesUnchanged(const std::wstring& fPath, const std::string& fText) const {
  if (!IsOpen() || mSavedForm.empty() || _wcsicmp(fPath.c_str(), mSavedPath.c_str()) != 0 || fText != mSavedForm) return false;
  bool found = false;
  std::string bytes = rt::ReadWholeFile(fPath, &found);
  return found && bytes == SavedBytes();
}

bool LhdDocument::ReadText(const std::string& fText, const std::wstring& fFolder, std::string& fError) {
  if (mTree) mxmlDelete(mTree);
  mTree = nullptr;
  if (!MayBeXmlText(fText, fError)) return false;
  std::string complaint;
  mxml_node_t* tree = rt::LoadXMLString(fText, complaint);
  if (!CheckParsed(fText, tree, complaint, fError)) {
    if (tree) mxmlDelete(tree);
    return false;
  }
  mxml_node_t* root = RootOf(tree);
  ForEachLink(tree, [&](mxml_node_t* link) {
    std::wstring path = LinkPath(link);
    if (!IsAbsolute(path)) SetLinkPath(link, fFolder + L"\\" + path);
  });
  mDefaultPage = !mxmlFindElement(root, root, "setup", nullptr, nullptr, MXML_DESCEND_FIRST);
  if (mDefaultPage) AddDefaultSetup(root);
  mTree = tree;
  return true;
}

// As ReadText reads and checks the text, on a tree of its elements alone: the texts the rules
// let stand are let go as the parser reads them, and nothing of a document is made.
bool LhdDocument::CheckText(const std::string& fText, std::string& fError) {
  if (!MayBeXmlText(fText, fError)) return false;
  std::string complaint;
  mxml_node_t* tree = rt::ReadXMLEvents(fText, KeepAllButAllowedText, nullptr, complaint);
  bool good = CheckParsed(fText, tree, complaint, fError);
  if (tree) mxmlDelete(tree);
  return good;
}

// The page of a new document, so that no page of the document is 0 x 0.
void LhdDocument::AddDefaultSetup(_mxml_node_s* fRoot) {
  DocumentSetup page;
  mxml_node_t* setup = mxmlNewElement(MXML_NO_PARENT, "setup");
  mxmlElementSetAttr(setup, "page-width", std::to_string(page.mPageWidth).c_str());
  mxmlElementSetAttr(setup, "page-height", std::to_string(page.mPageHeight).c_str());
  mxmlAdd(fRoot, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, setup);
}

std::string LhdDocument::ToText(const std::wstring& fFolder) const {
  if (!mTree) return std::string();
  std::wstring prefix = fFolder + L"\\";
  std::vector<ChangedAttr> changed;
  ForEachLink(mTree, [&](mxml_node_t* link) {
    std::string path = mxmlElementGetAttr(link, "path");
    std::wstring wide = LinkPath(link);
    if (wide.size() > prefix.size() && _wcsnicmp(wide.c_str(), prefix.c_str(), prefix.size()) == 0) {
      changed.push_back({link, "path", path});
      SetLinkPath(link, wide.substr(prefix.size()));
    }
  });
  std::string out = rt::SaveXmlForm(mTree, SavedBytes().size());
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) mxmlElementSetAttr(it->mNode, it->mName.c_str(), it->mValue.c_str());
  return out;
}

bool LhdDocument::Write(const std::wstring& fPath, std::string& fError) const { return WriteText(fPath, ToText(FolderOf(fPath)), fError); }

bool LhdDocument::WriteText(const std::wstring& fPath, const std::string& fText, std::string& fError) const {
  return rt::ReplaceFileChecked(fPath, kSaving, fText, &LhdDocument::CheckText, fError);
}

// The text is made once: it is compared with the saved form, written, and kept as the new saved
// form, which is also the file's bytes (the file read back held exactly those).
bool LhdDocument::Save(const std::wstring& fPath, bool& fWritten, std::string& fError) {
  std::string text = ToText(FolderOf(fPath));
  fWritten = !SavesUnchanged(fPath, text);
  if (!fWritten) {
    rt::RemoveLeftBeside(fPath, kSaving);  // a write removes it anyway
    return true;
  }
  if (!WriteText(fPath, text, fError)) return false;
  mSavedPath = fPath;
  mSavedForm = std::move(text);
  std::string().swap(mSavedBytes);
  return true;
}

std::string LhdDocument::Name() const {
  mxml_node_t* root = mTree ? mxmlFindElement(mTree, mTree, "layout-document", nullptr, nullptr, MXML_DESCEND) : nullptr;
  const char* name = root ? mxmlElementGetAttr(root, "name") : nullptr;
  return name ? rt::WholeUtf8(rt::FromDocumentText(name)) : "";
}

namespace {
std::vector<mxml_node_t*> Frames(mxml_node_t* fTree, std::vector<int>* fSpreads) {
  std::vector<mxml_node_t*> frames;
  mxml_node_t* spreads = fTree ? mxmlFindElement(fTree, fTree, "spreads", nullptr, nullptr, MXML_DESCEND) : nullptr;
  int index = 0;
  for (mxml_node_t* s = spreads ? mxmlFindElement(spreads, spreads, "spread", nullptr, nullptr, MXML_DESCEND_FIRST) : nullptr; s;
       s = mxmlFindElement(s, spreads, "spread", nullptr, nullptr, MXML_NO_DESCEND), ++index)
    for (mxml_node_t* f = mxmlFindElement(s, s, "frame", nullptr, nullptr, MXML_DESCEND); f;
         f = mxmlFindElement(f, s, "frame", nullptr, nullptr, MXML_DESCEND)) {
      frames.push_back(f);
      if (fSpreads) fSpreads->push_back(index);
    }
  return frames;
}
}  // namespace

int LhdDocument::FrameCount() const { return static_cast<int>(Frames(mTree, nullptr).size()); }

namespace {
LhdDocument::Frame FrameOf(mxml_node_t* f, int fSpread) {
  mxml_node_t* link = mxmlFindElement(f, f, "link", nullptr, nullptr, MXML_DESCEND);
  return {static_cast<unsigned>(Attr(f, "uid", 0)), Attr(f, "bounds", 0), Attr(f, "bounds", 1), Attr(f, "bounds", 2),
          Attr(f, "bounds", 3), link ? LinkPath(link) : std::wstring(), fSpread};
}
}  // namespace

LhdDocument::Frame LhdDocument::FrameAt(int fIndex) const {
  std::vector<int> spreads;
  std::vector<mxml_node_t*> frames = Frames(mTree, &spreads);
  return FrameOf(frames.at(static_cast<size_t>(fIndex)), spreads[static_cast<size_t>(fIndex)]);
}

std::vector<LhdDocument::Frame> LhdDocument::AllFrames() const {
  std::vector<int> spreads;
  std::vector<mxml_node_t*> frames = Frames(mTree, &spreads);
  std::vector<Frame> out;
  out.reserve(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) out.push_back(FrameOf(frames[i], spreads[i]));
  return out;
}

namespace {
std::vector<mxml_node_t*> Spreads(mxml_node_t* fTree) {
  std::vector<mxml_node_t*> found;
  mxml_node_t* spreads = fTree ? mxmlFindElement(fTree, fTree, "spreads", nullptr, nullptr, MXML_DESCEND) : nullptr;
  for (mxml_node_t* s = spreads ? mxmlFindElement(spreads, spreads, "spread", nullptr, nullptr, MXML_DESCEND_FIRST) : nullptr; s;
       s = mxmlFindElement(s, spreads, "spread", nullptr, nullptr, MXML_NO_DESCEND))
    found.push_back(s);
  return found;
}
}  // namespace

int LhdDocument::SpreadCount() const { return static_cast<int>(Spreads(mTree).size()); }

namespace {
int PagesOf(mxml_node_t* fSpread) {
  int count = 0;
  for (mxml_node_t* p = mxmlFindElement(fSpread, fSpread, "page", nullptr, nullptr, MXML_DESCEND_FIRST); p;
       p = mxmlFindElement(p, fSpread, "page", nullptr, nullptr, MXML_NO_DESCEND))
    ++count;
  return count;
}
}  // namespace

std::vector<int> LhdDocument::PageCounts() const {
  std::vector<int> counts;
  for (mxml_node_t* s : Spreads(mTree)) counts.push_back(PagesOf(s));
  return counts;
}

int LhdDocument::PageCount(int fSpread) const {
  std::vector<mxml_node_t*> spreads = Spreads(mTree);
  return fSpread < 0 || fSpread >= static_cast<int>(spreads.size()) ? 0 : PagesOf(spreads[static_cast<size_t>(fSpread)]);
}

double LhdDocument::PageWidth() const {
  return Attr(mTree ? mxmlFindElement(mTree, mTree, "setup", nullptr, nullptr, MXML_DESCEND) : nullptr, "page-width", 0);
}
double LhdDocument::PageHeight() const {
  return Attr(mTree ? mxmlFindElement(mTree, mTree, "setup", nullptr, nullptr, MXML_DESCEND) : nullptr, "page-height", 0);
}
