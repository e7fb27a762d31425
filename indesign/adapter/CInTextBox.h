#pragma once
// CInTextBox (host object kind 6): one text frame of the front document and its story. It
// reads and replaces the story's text (plain, tagged, or a file's text), turns hidden-link
// markers into hidden links and anchored-box markers into inline frames, inserts page items as inline
// objects and threads the story into further frames. Every change runs through the program's
// text edits inside one command sequence, so a refused or failed change leaves the story as it
// was. Owned by its caller; the module hooks object it may make is released with it.
#include "BridgeDocument.h"
#include "IOS_Application.h"
#include "sdk/text/Text.h"

#include <vector>

class IUNI_ModuleHooks;
struct TaggedTextMarker;

class CInTextBox : public IOS_TextBox {
public:
  CInTextBox() {}
  ~CInTextBox() override;
  CInTextBox(const CInTextBox&) = delete;
  CInTextBox& operator=(const CInTextBox&) = delete;

  void Release() override { delete this; }
  int16 AttachBox(int32 fUID) override;
  int16 SetText(const char* fText, int32 fFlags) override;
  int16 ReplaceRange(const char* fText, int32 fStart, int32 fEnd, int32 fFlags) override;
  int16 GetText(CString* fText, int32 fFlags) override;
  int16 GetTextRange(CString* fText, int32 fStart, int32 fEnd, int32 fFlags) override;
  int16 FitFrameToText(int32 fFlags) override;
  int16 ClearText() override;
  int16 LinkToFrame(int32 fUID) override;
  int32 GetTextLength() override;
  int16 IsOverset() override;
  int32 GetTextFromIndex(CString* fText) override;
  int16 ConvertLinkMarkers() override;
  int16 AutoFlowText() override;
  int16 InsertInlineFrame(int32 fUID, int32 fPosition) override;
  int32 Reserved16(int32 fArgument) override { return fArgument; }
  int32 Reserved17(int32 fArgument) override { return fArgument; }

  // For the other adapters.
  int16 PutInline(int32 fPosition, const UIDRef& fItem, UIDRef* fInline);
  int16 ConvertBoxMarkers(int32 fStart, int32 fEnd);  // 0 / -1; start -1: the whole text
  // Link markers of [fStart, fStart + fLength): each becomes a link over the whole marker, whose
  // text the module then gives (without hooks: the marker's own text). 0 (also without
  // markers), -1 at the first failure. Virtual (as RemoveStrayMarks), so that code outside the plug-in's file reaches the
  // plug-in's own.
  virtual int16 ConvertLinkMarkersInRange(int32 fStart, int32 fLength);
  // The markers (positions offset by fOffset) as links of the key, the last first; with
  // fDropMarkers the keywords go and the link covers the linked text. 0, or -1 at the first
  // marker that could not be converted (the ones after it stay converted).
  int16 ConvertLinkMarkerList(const std::vector<TaggedTextMarker>& fMarkers, int32 fOffset, int32 fKey, bool fDropMarkers);
  // The link at the position gets the text the module's hooks give for the marker, or the
  // marker's own text when no hooks object knows the link's kind. 0 / -1.
  int16 ApplyLinkText(IOS_HiddenLink* fLink, const TaggedTextMarker& fMarker, int32 fPosition);
  // Deletes the anchor characters of the text that anchor no hidden text. 0 or -1.
  virtual int16 RemoveStrayMarks();
  ITextModel* QueryTextModel() const;  // a reference added; null without story
  PMString GetStoryText() const;       // the text: the primary thread without its final return
  int16 DeleteRange(int32 fStart, int32 fLength);
  int16 InsertPlainText(const PMString& fText, int32 fAt = 0);
  const UIDRef& Frame() const { return mFrame; }
  const UIDRef& Story() const { return mStory; }
  // How deep SetText calls (and the link-text setting) are nested in this process.
  static int32& NestingDepth();
  // Fitting and flow: the frame's height (its top-left kept; 0 or 1), balancing its columns,
  // the story's frames and their threading.
  int16 SetFrameHeight(double fHeight);
  int16 BalanceColumns();
  void GrowFrameToText();
  // 1 when the lines, in story order, find room in that many columns of that height.
  static int16 FitsInColumns(const K2Vector<WaxLine>& fLines, double fHeight, int32 fColumns);
  static UID FirstFrameOfStory(const UIDRef& fFrame);
  static UID LastFrameOfStory(const UIDRef& fFrame);
  static int16 LinkFrameChain(const UIDRef& fFrom, const UIDRef& fStoryFrame);

private:
  int16 SetPlainText(const PMString& fText);
  int16 SetTextFromFile(const PMString& fPath, int32 fFlags);
  int16 PlacePictureFile(const PMString& fPath);
  int16 SetTaggedText(const PMString& fText, int32 fFlags);
  int16 ConvertBoxMarker(const TaggedTextMarker& fMarker, int32 fOffset);
  int16 PlaceBoxPicture(const UIDRef& fFrame, const PMString& fPath, int32 fFitOption);
  int16 PlaceBoxFile(const UIDRef& fFrame, const PMString& fPath, int32 fFitOption);
  bool InTableCell(int32 fIndex) const;
  int16 ConvertLinkMarker(const TaggedTextMarker& fMarker, int32 fOffset, int32 fKey, bool fDropMarkers);
  CString* LinkTextString();  // emptied; null without a running module
  void HandOver(CString* fTarget, std::wstring fText, int32 fFlags) const;
  IUNI_ModuleHooks* Hooks();
  bool Bounds(PMRect& fFrame, PMRect& fPage) const;
  int32 ColumnCount() const;  // of every frame of the story
  bool FitSingleFrame(const PMRect& fOld, const PMRect& fPage);
  UID FlowTargetOnPage(int32 fPage);

  UIDRef mFrame;
  UIDRef mStory;
  IUNI_ModuleHooks* mHooks = nullptr;
  CString* mLinkText = nullptr;  // the module's text for a link
  K2Vector<PMString> mMasterNames;  // of new pages, filled by the first flow
};
