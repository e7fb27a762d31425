#pragma once
// Stories and text frames. A story is one UTF-16 text of consecutive threads: the primary
// thread, whose paragraphs each end with a return (its last return is the story's final
// character), then further threads (a table's cells, ...), each ended by its own return. A
// character U+FFFC stands for an inline object: the story's owned item at that index, whose
// hierarchy child 0 is the anchored frame. A text frame's child 0 is its text content, which
// names its story, its columns and two state flags; a story's frames are its text contents in
// thread order, and the composer (TextMetrics.h) lays the primary thread into their columns; a
// thread a plug-in object keys is laid only as that object's composer lays it (Threads.h).
// Positions are UTF-16 indices; ranges are [start, start + count).
#include "../Commands.h"
#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../PMString.h"
#include "../layout/Layout.h"
#include "OwnedItems.h"

// Its class and interface numbers are in ids.tsv (hosttextclass, hosttextiid, hosttextimpl).

constexpr wchar_t kInlineCharacter = 0xFFFC;

// 514 on stories.
class ITextModel : public IPMUnknown {
public:
  virtual int32_t TotalLength() = 0;     // all threads
  virtual int32_t PrimaryLength() = 0;   // the primary thread, its final return included
  // The thread holding the index: its start and length (its return included); false beyond the story.
  virtual bool16 GetThreadRange(int32_t fIndex, int32_t* fStart, int32_t* fLength) = 0;
  virtual PMString GetText(int32_t fStart, int32_t fCount) = 0;  // clipped to the story
  // The paragraph style at the index (kInvalidUID: none) and how far its run goes from there.
  virtual UID GetParaStyle(int32_t fIndex, int32_t* fRunLength) = 0;
  virtual UID GetOwnedItem(int32_t fIndex) = 0;   // the inline at that index, kInvalidUID when none
  virtual K2Vector<int32_t> OwnedIndices() = 0;   // indices of the inlines, in text order
};

// 11344 on stories.
class IStoryLock : public IPMUnknown {
public:
  virtual bool16 IsLocked(int32_t fWhat) = 0;  // 1: against edits, when the story is locked
};

// 598 on text contents.
class ITextFrame : public IPMUnknown {
public:
  virtual int32_t GetColumnCount() = 0;
  virtual UID GetStory() = 0;
  virtual bool16 GetStateFlag(int32_t fWhich) = 0;  // 0: the first, 1: the second
};

// A text-data holder: a copied range with the paragraph style of each of its characters, and
// the mementos of the plug-in objects registered at its characters (OwnedItems.h).
struct TextDataHolder {
  PMString mText;
  K2Vector<UID> mStyles;
  K2Vector<HeldMemento> mMementos;
};

// A composed line: [mStart, mEnd) of the primary thread (or of a laid object thread), where it
// stands (its top-left corner from its frame's), and the room it takes after another line of its
// column (mFollowing) and opening a column (mOpening).
struct WaxLine {
  int32_t mStart, mEnd;
  UID mFrame;
  int32_t mColumn;
  double mLeft, mTop;
  double mFollowing, mOpening;
};

class LAYOUTRT_API TextUtils {
public:
  static UID StoryOfFrame(IDataBase* fDoc, UID fFrame);   // kInvalidUID: no text content
  static UID FrameOfContent(IDataBase* fDoc, UID fContent);
  static K2Vector<UID> FramesOfStory(IDataBase* fDoc, UID fStory);  // in thread order

  // Edits: one undo step of their name each, or a part of the running command sequence. A
  // refused edit (bad range, a pre-process said no) changes nothing and answers kFailure.
  [[nodiscard]] static ErrorCode InsertText(IDataBase* fDoc, UID fStory, int32_t fAt, const PMString& fText);
  [[nodiscard]] static ErrorCode DeleteText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount);
  [[nodiscard]] static ErrorCode ReplaceText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, const PMString& fText);
  // Makes a frame of a spread an inline of the story: U+FFFC is inserted at the index and the
  // frame moves into the new owned item, whose UID goes to fInline when given.
  [[nodiscard]] static ErrorCode PutInline(IDataBase* fDoc, UID fStory, int32_t fAt, UID fFrame, UID* fInline);
  // A locked story refuses every text edit. One undo step.
  [[nodiscard]] static ErrorCode SetStoryLocked(IDataBase* fDoc, UID fStory, bool fLocked);
  // The range [fStart, fStart + fCount) of the story into a holder; kFailure outside the story.
  [[nodiscard]] static ErrorCode CopyRange(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, TextDataHolder* fOut);
  // CopyRange, then the range deleted: one undo step.
  [[nodiscard]] static ErrorCode CutRange(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, TextDataHolder* fOut);
  // A holder's text inserted at the index, each character with its own paragraph style, its
  // plug-in objects copied in (a holder's objects go with its first paste only).
  [[nodiscard]] static ErrorCode InsertData(IDataBase* fDoc, UID fStory, int32_t fAt, const TextDataHolder& fData);
  // The paragraphs holding [fStart, fStart + fCount) of the primary thread take the style.
  [[nodiscard]] static ErrorCode ApplyParaStyle(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fCount, UID fStyle);
  // A story that no frame shows, holding the holder's text and styles (a final return added).
  static UID CreateStory(IDataBase* fDoc, const TextDataHolder& fData);
  [[nodiscard]] static ErrorCode DeleteStory(IDataBase* fDoc, UID fStory);  // one no frame shows
  // The document's paragraph styles: the name of one (empty when none) and the style of a name.
  static PMString ParaStyleName(IDataBase* fDoc, UID fStyle);
  static UID FindParaStyle(IDataBase* fDoc, const PMString& fName);

  // A new text frame with a new empty story, on the document's first unlocked layer.
  static UID CreateTextFrame(IDataBase* fDoc, UID fSpread, const PMRect& fBounds, int32_t fColumns);
  [[nodiscard]] static ErrorCode SetColumnCount(IDataBase* fDoc, UID fFrame, int32_t fColumns);
  // Frame fTo (whose story must hold no more than its final return) continues the story of
  // fFrom, straight after fFrom; its own story goes.
  [[nodiscard]] static ErrorCode ThreadFrames(IDataBase* fDoc, UID fFrom, UID fTo);

  // Composition with the fixed metrics: the first index of the primary thread that no frame
  // holds (-1 when everything fits), and the frame whose columns hold an index.
  static int32_t FirstOversetIndex(IDataBase* fDoc, UID fStory);
  static UID FrameHoldingIndex(IDataBase* fDoc, UID fStory, int32_t fIndex);
  static K2Vector<WaxLine> ComposedLines(IDataBase* fDoc, UID fStory);  // the lines its frames hold
  // The adornments of the plug-in objects on the line (Adornments.h), on a port in the
  // coordinates of the line's frame.
  static void DrawAdornments(IDataBase* fDoc, UID fStory, const WaxLine& fLine, IGraphicsPort& fPort);
  // The frame's height becomes that of its fullest column (its top-left stays); a frame that
  // holds no line keeps its bounds. One undo step, or a part of the running command sequence.
  [[nodiscard]] static ErrorCode FitFrameToText(IDataBase* fDoc, UID fFrame);
};
