#pragma once
// The document form of text, as the program's files and its document trees hold it: UTF-8 in
// which every character XML cannot carry (U+0000 to U+001F other than tab, line feed and
// return; U+FFFE, U+FFFF; a surrogate without its pair) and the mark U+FDD0 itself stand as the
// mark followed by the character's four upper-case hexadecimal digits. Stories, threads, cells
// and library asset names are kept in this form, so a story can hold every character it takes
// (a hidden link's key bytes among them) and its file still reads back.
#include <cstddef>
#include <string>

#include <mxml.h>

namespace rt {

std::string ToDocumentText(const std::wstring& fText);
// Decodes the form onto fOut; a mark not followed by the digits of a character the form
// escapes stays as it stands.
void AppendDocumentText(std::wstring& fOut, const char* fText, size_t fLength);
std::wstring FromDocumentText(const std::string& fText);
// Plain UTF-8 of the whole text, NUL characters included.
std::string WholeUtf8(const std::wstring& fText);

// The tree as the program's file text: attribute values keep their tabs and line breaks (as
// character references, which readers do not turn into blanks) and any other character the
// form escapes, and the mark is written as a reference so the file shows it. fSizeHint: about
// how long the text will be (the file last read or written), so that it is written in one pass.
std::string SaveXmlForm(mxml_node_t* fTree, size_t fSizeHint = 0);

}  // namespace rt
