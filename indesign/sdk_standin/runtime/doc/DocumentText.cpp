#include "doc/DocumentText.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rt {

namespace {

const wchar_t kMark = 0xFDD0;
const char kMarkUtf8[] = "\xEF\xB7\x90";
const size_t kMarkBytes = 3, kDigits = 4;

bool IsSurrogate(unsigned fCode) { return fCode >= 0xD800 && fCode <= 0xDFFF; }

// The characters the form escapes, the mark among them (a surrogate only when alone).
bool Escapes(unsigned fCode) {
  return (fCode < 0x20 && fCode != '\t' && fCode != '\n' && fCode != '\r') || fCode == 0xFFFE || fCode == 0xFFFF || fCode == kMark ||
         IsSurrogate(fCode);
}

void AppendEscape(std::string& fOut, unsigned fCode) {
  static const char kHex[] = "0123456789ABCDEF";
  fOut.append(kMarkUtf8, kMarkBytes);
  for (int shift = 12; shift >= 0; shift -= 4) fOut.push_back(kHex[(fCode >> shift) & 0xF]);
}

void AppendUtf8(std::string& fOut, const wchar_t* fText, size_t fCount) {
  if (!fCount) return;
  int n = WideCharToMultiByte(CP_UTF8, 0, fText, static_cast<int>(fCount), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  size_t at = fOut.size();
  fOut.resize(at + static_cast<size_t>(n));
  WideCharToMultiByte(CP_UTF8, 0, fText, static_cast<int>(fCount), &fOut[at], n, nullptr, nullptr);
}

void AppendWide(std::wstring& fOut, const char* fText, size_t fLength) {
  // Most of a story is ASCII, which widens as it stands, without the two conversion calls; in
  // place, as appending the range would build a temporary string first.
  if (std::all_of(fText, fText + fLength, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    size_t at = fOut.size();
    fOut.resize(at + fLength);
    std::copy(fText, fText + fLength, fOut.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
  int n = MultiByteToWideChar(CP_UTF8, 0, fText, static_cast<int>(fLength), nullptr, 0);
  if (n <= 0) return;
  size_t at = fOut.size();
  fOut.resize(at + static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, fText, static_cast<int>(fLength), &fOut[at], n);
}

// The character escaped at fDigits, or -1 when they are not the digits of one the form escapes.
long EscapedAt(const char* fDigits, const char* fEnd) {
  if (fEnd - fDigits < static_cast<std::ptrdiff_t>(kDigits)) return -1;
  char digits[kDigits + 1] = {};
  for (size_t i = 0; i < kDigits; ++i) {
    char c = fDigits[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return -1;
    digits[i] = c;
  }
  long code = strtol(digits, nullptr, 16);
  return Escapes(static_cast<unsigned>(code)) ? code : -1;
}

// Attribute values: Mini-XML writes them as they stand, and readers turn a raw tab or line
// break there into a blank, so each is marked by a byte no written text holds, followed by
// its letter, and the written text turns the marks into character references. Any other
// character the form escapes that a value holds raw (below 0x20, the marking byte among them;
// U+FFFE, U+FFFF or a surrogate spelt in UTF-8 by a value set as plain text) is written in the
// document form, so no attribute makes the file one that XML readers refuse.
const char kBreakMark = '\x01';
const char kBreaks[] = "\t\n\r";
const char kBreakLetters[] = "tnr";
const char* const kBreakReferences[] = {"&#9;", "&#10;", "&#13;"};
const char kMarkReference[] = "&#xFDD0;";

struct ChangedAttr {
  mxml_node_t* mNode;
  std::string mName, mValue;
};

// The code of the three-byte UTF-8 character at fAt when the form escapes it (the mark aside,
// which a value in the document form holds as the start of an escape), else 0.
unsigned RawEscapeAt(const std::string& fValue, size_t fAt) {
  auto byte = [&fValue](size_t i) { return static_cast<unsigned char>(fValue[i]); };
  if (fAt + 2 >= fValue.size() || (byte(fAt) & 0xF0) != 0xE0 || (byte(fAt + 1) & 0xC0) != 0x80 || (byte(fAt + 2) & 0xC0) != 0x80)
    return 0;
  unsigned code = (byte(fAt) & 0x0Fu) << 12 | (byte(fAt + 1) & 0x3Fu) << 6 | (byte(fAt + 2) & 0x3Fu);
  return code != kMark && Escapes(code) ? code : 0;
}

std::string MarkedValue(const std::string& fValue) {
  std::string marked;
  for (size_t i = 0; i < fValue.size(); ++i) {
    char c = fValue[i];
    const char* at = strchr(kBreaks, c);
    if (at && c) {
      marked.push_back(kBreakMark);
      marked.push_back(kBreakLetters[at - kBreaks]);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      AppendEscape(marked, static_cast<unsigned char>(c));
    } else if (unsigned code = RawEscapeAt(fValue, i)) {
      AppendEscape(marked, code);
      i += 2;
    } else {
      marked.push_back(c);
    }
  }
  return marked;
}

void MarkAttributes(mxml_node_t* fTree, std::vector<ChangedAttr>& fChanged) {
  for (mxml_node_t* n = fTree; n; n = mxmlWalkNext(n, fTree, MXML_DESCEND)) {
    if (mxmlGetType(n) != MXML_ELEMENT) continue;
    for (int i = 0; i < mxmlElementGetAttrCount(n); ++i) {
      const char* name = nullptr;
      std::string value = mxmlElementGetAttrByIndex(n, i, &name), marked = MarkedValue(value);
      if (marked == value) continue;
      fChanged.push_back({n, name, value});
      mxmlElementSetAttr(n, name, marked.c_str());
    }
  }
}

// The reference written for a mark at fAt and the bytes it stands for; none when no mark is there.
const char* ReferenceAt(const std::string& fText, size_t fAt, size_t& fLength) {
  const char* letter = fText[fAt] == kBreakMark && fAt + 1 < fText.size() ? strchr(kBreakLetters, fText[fAt + 1]) : nullptr;
  if (letter && *letter) return (fLength = 2, kBreakReferences[letter - kBreakLetters]);
  if (fText.compare(fAt, kMarkBytes, kMarkUtf8) == 0) return (fLength = kMarkBytes, kMarkReference);
  return nullptr;
}

// The text between two marks is copied whole: a document's text is megabytes with few marks.
std::string ReferMarks(const std::string& fText) {
  std::string out;
  out.reserve(fText.size());
  size_t plain = 0, length = 0;
  for (size_t i = 0; i < fText.size(); ++i) {
    if (fText[i] != kBreakMark && fText[i] != kMarkUtf8[0]) continue;
    const char* reference = ReferenceAt(fText, i, length);
    if (!reference) continue;
    out.append(fText, plain, i - plain).append(reference);
    plain = i + length;
    i = plain - 1;
  }
  return out.append(fText, plain, std::string::npos);
}

// Room for a text that grew a little since its size was known (a relinked picture's proxy).
size_t RoomFor(size_t fSizeHint) { return fSizeHint + fSizeHint / 4 + 8192; }

// The writer's text of the tree: one pass when the room made for it holds it, else a second
// pass into the room the first one counted (the writer's own allocating form always takes two).
std::string SavedText(mxml_node_t* fTree, size_t fSizeHint) {
  std::string text(RoomFor(fSizeHint), '\0');
  int bytes = mxmlSaveString(fTree, &text[0], static_cast<int>(text.size()), MXML_NO_CALLBACK);
  if (bytes > 0 && static_cast<size_t>(bytes) >= text.size()) {
    text.assign(static_cast<size_t>(bytes) + 1, '\0');
    bytes = mxmlSaveString(fTree, &text[0], static_cast<int>(text.size()), MXML_NO_CALLBACK);
  }
  text.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
  return text;
}

}  // namespace

std::string ToDocumentText(const std::wstring& fText) {
  std::string out;
  out.reserve(fText.size());
  size_t plain = 0;  // the start of the run not written yet
  for (size_t i = 0; i < fText.size(); ++i) {
    unsigned c = fText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < fText.size() && fText[i + 1] >= 0xDC00 && fText[i + 1] <= 0xDFFF) {
      ++i;  // a pair is one character, written as it stands
      continue;
    }
    if (!Escapes(c)) continue;
    AppendUtf8(out, fText.data() + plain, i - plain);
    AppendEscape(out, c);
    plain = i + 1;
  }
  AppendUtf8(out, fText.data() + plain, fText.size() - plain);
  return out;
}

void AppendDocumentText(std::wstring& fOut, const char* fText, size_t fLength) {
  const char* end = fText + fLength;
  for (const char* p = fText; p < end;) {
    const char* mark = std::search(p, end, kMarkUtf8, kMarkUtf8 + kMarkBytes);
    AppendWide(fOut, p, static_cast<size_t>(mark - p));
    if (mark == end) return;
    long code = EscapedAt(mark + kMarkBytes, end);
    fOut.push_back(static_cast<wchar_t>(code < 0 ? kMark : code));
    p = mark + kMarkBytes + (code < 0 ? 0 : kDigits);
  }
}

std::wstring FromDocumentText(const std::string& fText) {
  std::wstring out;
  AppendDocumentText(out, fText.data(), fText.size());
  return out;
}

std::string WholeUtf8(const std::wstring& fText) {
  std::string out;
  AppendUtf8(out, fText.data(), fText.size());
  return out;
}

std::string SaveXmlForm(mxml_node_t* fTree, size_t fSizeHint) {
  std::vector<ChangedAttr> changed;
  MarkAttributes(fTree, changed);
  mxmlSetWrapMargin(0);
  std::string text = SavedText(fTree, fSizeHint);
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) mxmlElementSetAttr(it->mNode, it->mName.c_str(), it->mValue.c_str());
  return ReferMarks(text);
}

}  // namespace rt
