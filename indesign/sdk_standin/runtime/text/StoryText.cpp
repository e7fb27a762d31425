// A story's text read from its element and written back, and the positions an edit moves.
#include "core/XmlElements.h"
#include "doc/DocumentText.h"
#include "doc/LayoutDocument.h"
#include "text/TextStory.h"

namespace rt {

namespace {

// Turns a story element into one flat string with positions, and back. ReadStory lays out the
// paragraphs first, then the threads and table cells, each piece closed by \r; mPrimary marks
// where the paragraphs end. An edit changes that StoryText, calls Rebase to move thread ranges and
// the indices of owned entries and tables, and then hands it to WriteStory. WriteStory rebuilds
// paragraphs and threads but keeps the table and owned elements, so cell pointers taken by
// ReadStory stay usable in between.
std::string ToUTF8(const std::wstring& fText) { return ToDocumentText(fText); }

mxml_node_t* AddText(mxml_node_t* fParent, mxml_node_t* fAfter, const char* fName, const std::wstring& fText) {
  mxml_node_t* e = mxmlNewElement(MXML_NO_PARENT, fName);
  if (!fText.empty()) mxmlNewOpaque(e, ToUTF8(fText).c_str());
  // With no element to follow, MXML_ADD_BEFORE with a null child puts the new one first in the
  // parent, ahead of the tables and owned entries that WriteStory left there.
  mxmlAdd(fParent, fAfter ? MXML_ADD_AFTER : MXML_ADD_BEFORE, fAfter, e);
  return e;
}

}  // namespace

std::string ElementText(mxml_node_t* fNode) {
  std::string out;
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (mxmlGetType(c) == MXML_OPAQUE && mxmlGetOpaque(c)) out += mxmlGetOpaque(c);
  return out;
}

void AppendFromUTF8(std::wstring& fOut, const char* fText, size_t fLength) { AppendDocumentText(fOut, fText, fLength); }

std::wstring FromUTF8(const std::string& fText) {
  std::wstring out;
  AppendFromUTF8(out, fText.c_str(), fText.size());
  return out;
}

// Paragraphs "ab" and "c" and a thread "x" give "ab\rc\rx\r": mPrimary is 5, and the thread starts
// at 5 with length 2. mStyle has one entry for each primary character, the \r included, and none
// for threads.
StoryText ReadStory(mxml_node_t* fStory) {
  StoryText t;
  for (mxml_node_t* p : Elements(fStory, "p")) {
    std::wstring para = FromUTF8(ElementText(p)) + L"\r";
    t.mText += para;
    t.mStyle.insert(t.mStyle.end(), para.size(), AttrUID(p, "style"));
  }
  // A story without paragraphs still gets one empty paragraph, so the primary text always ends
  // with \r.
  if (t.mText.empty()) {
    t.mText = L"\r";
    t.mStyle.push_back(kInvalidUID);
  }
  t.mPrimary = static_cast<int32_t>(t.mText.size());
  auto add = [&t](std::string fDict, std::string fKey, mxml_node_t* fText, mxml_node_t* fCell) {
    StoryThread thread{std::move(fDict), std::move(fKey), static_cast<int32_t>(t.mText.size()), 0, fCell};
    t.mText += FromUTF8(ElementText(fText)) + L"\r";
    thread.mLength = static_cast<int32_t>(t.mText.size()) - thread.mStart;
    t.mThreads.push_back(thread);
  };
  // Then the threads and the tables' cells (row by row) in file order: a thread stays where it
  // was put, before or after a table.
  for (mxml_node_t* c = mxmlGetFirstChild(fStory); c; c = mxmlGetNextSibling(c)) {
    if (Is(c, "thread")) add(AttrText(c, "dict"), AttrText(c, "key"), c, nullptr);
    if (!Is(c, "table")) continue;
    for (mxml_node_t* row : Elements(c, "row"))
      for (mxml_node_t* cell : Elements(row, "cell")) add(AttrText(c, "uid"), AttrText(cell, "uid"), cell, cell);
  }
  return t;
}

void SetElementText(mxml_node_t* fElement, const std::wstring& fText) {
  for (mxml_node_t* c = mxmlGetFirstChild(fElement); c;) {
    // The sibling is fetched before the delete, which frees the node it would be read from.
    mxml_node_t* next = mxmlGetNextSibling(c);
    if (mxmlGetType(c) == MXML_OPAQUE) mxmlDelete(c);
    c = next;
  }
  if (fText.empty()) return;
  mxml_node_t* text = mxmlNewOpaque(MXML_NO_PARENT, ToUTF8(fText).c_str());
  // The text goes in front of the inner elements that were kept.
  mxmlAdd(fElement, MXML_ADD_BEFORE, nullptr, text);
}

// Puts the text back into the element: paragraphs, then the threads among the tables; the owned
// items stay as they stand.
void WriteStory(mxml_node_t* fStory, const StoryText& fText) {
  for (mxml_node_t* c = mxmlGetFirstChild(fStory); c;) {
    mxml_node_t* next = mxmlGetNextSibling(c);
    if (!Is(c, "owned") && !Is(c, "table")) mxmlDelete(c);
    c = next;
  }
  mxml_node_t* last = nullptr;
  for (int32_t start = 0; start < fText.mPrimary;) {
    // This relies on the primary text ending in \r. Without it the search would fail, end would
    // become -1 and the loop would start over at 0.
    int32_t end = static_cast<int32_t>(fText.mText.find(L'\r', static_cast<size_t>(start)));
    last = AddText(fStory, last, "p", fText.mText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    // The paragraph takes the style of its first character; a zero UID writes no attribute.
    if (UID style = fText.mStyle[static_cast<size_t>(start)]) mxmlElementSetAttr(last, "style", std::to_string(style).c_str());
    start = end + 1;
  }
  // The threads in their order among the tables: one after a table's cells is written after
  // that table.
  for (const StoryThread& th : fText.mThreads) {
    // Drops the closing \r, which ReadStory adds again. A thread must therefore have a length of
    // at least 1.
    std::wstring text = fText.mText.substr(static_cast<size_t>(th.mStart), static_cast<size_t>(th.mLength - 1));
    if (th.mCell) {
      SetElementText(th.mCell, text);
      // From cell to row to table, so that the next thread is placed after the whole table.
      last = mxmlGetParent(mxmlGetParent(th.mCell));
      continue;
    }
    last = AddText(fStory, last, "thread", text);
    mxmlElementSetAttr(last, "dict", th.mDict.c_str());
    mxmlElementSetAttr(last, "key", th.mKey.c_str());
  }
}

// Moves positions only; the caller changes mText and mStyle itself. fText may be null, and then
// just the elements are updated. Removing 2 characters at 4 and adding 5 deletes an owned entry at
// 5 and moves one at 6 to 9.
void Rebase(LayoutDoc& fDoc, mxml_node_t* fStory, StoryText* fText, const TextShift& fShift) {
  const int32_t delta = fShift.mAdded - fShift.mRemoved, after = fShift.mAt + fShift.mRemoved;
  auto moved = [&](int32_t fIndex) { return fIndex >= after ? fIndex + delta : fIndex; };
  if (fText && fShift.mAt < fText->mPrimary) fText->mPrimary += delta;
  for (size_t i = 0; fText && i < fText->mThreads.size(); ++i) {
    StoryThread& th = fText->mThreads[i];
    // Inserting 3 characters at 10 makes a thread starting there with length 5 grow to 8; with
    // mNewThread set it keeps its length and starts at 13.
    if (th.mStart > fShift.mAt || (fShift.mNewThread && th.mStart == fShift.mAt)) th.mStart += delta;
    else if (fShift.mAt < th.mStart + th.mLength) th.mLength += delta;
  }
  for (mxml_node_t* o : Elements(fStory, "owned")) {
    int32_t at = static_cast<int32_t>(AttrNumber(o, "at"));
    if (at >= fShift.mAt && at < after) {
      // The document forgets the entry before its element is freed.
      fDoc.Forget(o);
      mxmlDelete(o);
    } else if (at >= after) {
      mxmlElementSetAttr(o, "at", std::to_string(moved(at)).c_str());
    }
  }
  for (mxml_node_t* table : Elements(fStory, "table"))
    mxmlElementSetAttr(table, "at", std::to_string(moved(static_cast<int32_t>(AttrNumber(table, "at")))).c_str());
}

}  // namespace rt
