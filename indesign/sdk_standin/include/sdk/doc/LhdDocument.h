#pragma once
// The program's document file (.lhd): UTF-8 XML, read whole and checked against the format
// before anything opens. An unknown element or attribute, a value of the wrong form, a
// repeated UID or bad XML is an error naming its line, and no half document opens. Link paths
// below the document's folder are stored relative and resolved on reading. Text is held in the
// document form (runtime/doc/DocumentText.h). Saving writes beside the file, reads it back and
// renames it over the old one. XML comments are kept and are no content.
#include <string>
#include <vector>

#include "../LayoutRT.h"

struct _mxml_node_s;

class LAYOUTRT_API LhdDocument {
public:
  LhdDocument();
  ~LhdDocument();
  LhdDocument(const LhdDocument&) = delete;
  LhdDocument& operator=(const LhdDocument&) = delete;

  // Elements nest at most this deep (groups in groups): a deeper document is refused, so the
  // readers that walk the tree by recursion (here and the open document's) stay in their stack.
  static const int kMaxNesting = 64;

  // False with the error ("line N: ...") when the file is not a document; the object is then empty.
  bool Read(const std::wstring& fPath, std::string& fError);
  bool ReadText(const std::string& fText, const std::wstring& fFolder, std::string& fError);
  // Whether the text reads as a document, as ReadText would read it, without building one.
  static bool CheckText(const std::string& fText, std::string& fError);
  // Writes beside the file and reads that back as a document (CheckText) before it replaces the old file:
  // a text that would not open again is refused ("the written file does not read back: ...").
  bool Write(const std::wstring& fPath, std::string& fError) const;
  // True when saving to that file would give the form it was read in or last saved with and the
  // file still holds the bytes read or written then: the document has nothing to change there,
  // and the file's bytes are left as they are.
  bool SavesUnchanged(const std::wstring& fPath) const;
  void KeepSavedForm(const std::wstring& fPath);  // after a save
  // A save into that file: written as Write does unless it SavesUnchanged (fWritten says which),
  // then kept as the saved form. False with Write's error.
  bool Save(const std::wstring& fPath, bool& fWritten, std::string& fError);
  // The document's text as it would be saved into that folder.
  std::string ToText(const std::wstring& fFolder) const;

  bool IsOpen() const { return mTree != nullptr; }
  // The tree itself, for the runtime's document model (which keeps it in step with its objects).
  _mxml_node_s* Tree() const { return mTree; }
  std::string Name() const;  // UTF-8, decoded from the document form
  // Walks the frames: bounds (top left bottom right) and the resolved link path, if any.
  struct Frame {
    unsigned mUID;
    double mTop, mLeft, mBottom, mRight;
    std::wstring mLinkPath;
    int mSpread;
  };
  int FrameCount() const;
  Frame FrameAt(int fIndex) const;  // walks the frames up to it: use AllFrames for them all
  std::vector<Frame> AllFrames() const;
  int SpreadCount() const;
  int PageCount(int fSpread) const;  // pages of that spread, side by side from x = 0
  std::vector<int> PageCounts() const;  // of every spread, in one walk
  double PageWidth() const;
  double PageHeight() const;
  // True when the file had no page setup: the program's default page (DocumentSetup) stands in
  // for it in the tree, so pages have a size and a written file holds it.
  bool HasDefaultPage() const { return mDefaultPage; }

private:
  void KeepSavedForm(const std::wstring& fPath, const std::string& fBytes);
  bool SavesUnchanged(const std::wstring& fPath, const std::string& fText) const;
  bool WriteText(const std::wstring& fPath, const std::string& fText, std::string& fError) const;
  void AddDefaultSetup(_mxml_node_s* fRoot);

  _mxml_node_s* mTree = nullptr;
  std::wstring mSavedPath;
  const std::string& SavedBytes() const;  // the file's bytes as last read or written
  std::string mSavedForm;
  std::string mSavedBytes;  // only where they differ from the saved form, else empty
  bool mDefaultPage = false;
};
