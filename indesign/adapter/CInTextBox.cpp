#include "CInTextBox.h"

#include <cstdio>
#include <string>

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "CInPictureBox.h"
#include "CIndesignMain.h"
#include "CTaggedText.h"
#include "IUNI_ModuleHooks.h"
#include "SDKLayoutHelper.h"
#include "UAppMain.h"
#include "UString.h"
#include "sdk/graphics/Links.h"
#include "sdk/table/Table.h"

namespace {

const int16 kRangeFailed = errMemory;   // the text calls' own failure value

class NestingScope {
public:
  NestingScope() { ++CInTextBox::NestingDepth(); }
  ~NestingScope() { --CInTextBox::NestingDepth(); }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
};

// A file's text: UTF-8 when it reads as such, else the system code page; line ends become
// returns. False for a missing file or one holding NUL bytes (not text).
bool ReadTextFile(const std::wstring& fPath, std::wstring& fText) {
  FILE* f = _wfopen(fPath.c_str(), L"rb");
  if (!f) return false;
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  fclose(f);
  if (bytes.find('\0') != std::string::npos) return false;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  UINT page = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.c_str(), -1, nullptr, 0) > 0 ? CP_UTF8 : CP_ACP;
  int count = MultiByteToWideChar(page, 0, bytes.c_str(), -1, nullptr, 0);
  std::wstring wide(count > 0 ? static_cast<size_t>(count) : 1, L'\0');
  if (count > 0) MultiByteToWideChar(page, 0, bytes.c_str(), -1, &wide[0], count);
  wide.resize(wide.size() - 1);
  fText.clear();
  for (size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') continue;
    fText += wide[i] == L'\n' ? L'\r' : wide[i];
  }
  return true;
}

}  // namespace

int32& CInTextBox::NestingDepth() {
  static int32 depth = 0;
  return depth;
}

CInTextBox::~CInTextBox() {
  if (mHooks) mHooks->Release();
  if (mLinkText) mLinkText->Release();
}

IUNI_ModuleHooks* CInTextBox::Hooks() {
  CIndesignMain* main = CIndesignMain::Instance();
  if (!mHooks && main && main->GetApplicationObject())
    mHooks = static_cast<IUNI_ModuleHooks*>(main->GetApplicationObject()->NewObject(kModuleHooksKind, 0));
  return mHooks;
}

int16 CInTextBox::AttachBox(int32 fUID) {
  UIDRef frame = FrontItemRef(fUID);
  UID story = StoryRefOfFrame(frame).mUID;
  if (story == kInvalidUID) {
    mFrame = mStory = UIDRef();
    return -1;
  }
  mFrame = frame;
  mStory = {frame.mDataBase, story};
  return 0;
}

ITextModel* CInTextBox::QueryTextModel() const { return QueryOn<ITextModel>(mStory, hosttextiid::kTextModel); }

PMString CInTextBox::GetStoryText() const {
  InterfacePtr<ITextModel> model(QueryTextModel());
  return model ? model->GetText(0, model->PrimaryLength() - 1) : PMString();
}

int32 CInTextBox::GetTextLength() {
  InterfacePtr<ITextModel> model(QueryTextModel());
  return model ? model->PrimaryLength() - 1 : 0;
}

int16 CInTextBox::DeleteRange(int32 fStart, int32 fLength) {
  return mStory.IsValid() && TextUtils::DeleteText(mStory.mDataBase, mStory.mUID, fStart, fLength) == kSuccess ? 0 : -1;
}

int16 CInTextBox::InsertPlainText(const PMString& fText, int32 fAt) {
  return mStory.IsValid() && TextUtils::InsertText(mStory.mDataBase, mStory.mUID, fAt, fText) == kSuccess ? 0 : -1;
}

int16 CInTextBox::ClearText() {
  int32 length = GetTextLength();
  if (!mStory.IsValid()) return -1;
  return length == 0 ? 0 : DeleteRange(0, length);
}

// The whole text replaced in one edit, so a refused one keeps the old text.
int16 CInTextBox::SetPlainText(const PMString& fText) {
  if (!mStory.IsValid()) return -1;
  int32 length = GetTextLength();
  if (fText.IsEmpty()) return ClearText();
  return TextUtils::ReplaceText(mStory.mDataBase, mStory.mUID, 0, length, fText) == kSuccess ? 0 : -1;
}

// The file is read before anything is cleared: a missing or unreadable file keeps the text. A
// picture is placed and put into this frame, which becomes its picture frame.
int16 CInTextBox::SetTextFromFile(const PMString& fPath, int32) {
  std::wstring text;
  PictureData picture;
  if (!mStory.IsValid()) return -1;
  if (ImageUtils::Recognise(fPath.Text(), picture)) return PlacePictureFile(fPath);
  return ReadTextFile(fPath.Text(), text) ? SetPlainText(PMString(text)) : -1;
}

// Clearing, the placement on the frame's page and the move into this frame are one step: a
// frame that cannot take the picture (its story shown by other frames too) keeps its text.
int16 CInTextBox::PlacePictureFile(const PMString& fPath) {
  UIDRef page{mFrame.mDataBase, PageOfItem(mFrame)};
  InterfacePtr<IPage> pageData(QueryOn<IPage>(page, hostlayoutiid::kPage));
  if (!pageData) return -1;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mFrame.mDataBase, "Place");
  SDKLayoutHelper helper;
  UIDRef spread{page.mDataBase, pageData->GetSpread()};
  UIDRef item = ClearText() == 0 ? helper.PlaceFileInFrame(IDFile(fPath.Text()), spread, helper.MarginRectToSpread({0, 0, 100, 100}, page),
                                                            0, 1, 1, 0, kInvalidUID)
                                 : UIDRef();
  ErrorCode placed = item.IsValid() ? LayoutUtils::PlaceItemIntoFrame(mFrame.mDataBase, mFrame.mUID, item.mUID) : kFailure;
  sequence.SetCode(placed);
  if (placed != kSuccess) return -1;
  mStory = UIDRef();  // the frame holds the picture now
  return 0;
}

// Clearing, the import and the conversion of its link and box markers are one step, one undo
// for the user: a failure anywhere keeps the old text. The program's paragraphs carry no
// overrides, so flag 0x10 has no start attribute to keep.
int16 CInTextBox::SetTaggedText(const PMString& fText, int32 fFlags) {
  if (!mStory.IsValid()) return -1;
  std::wstring text = fText.Text();
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mStory.mDataBase, "Tagged Text");
  int result = ClearText() == 0 ? CTaggedText().ImportIntoFrameStory(mFrame, text, 0, false, (fFlags & kTextUTF8) != 0) : -1;
  if (result == CTaggedText::kFilterFailed) return result;
  if (result == 0 && (ConvertLinkMarkers() != 1 || ConvertBoxMarkers(-1, -1) != 0)) result = -1;
  sequence.SetCode(result == 0 ? kSuccess : kFailure);
  return result == 0 ? 0 : -1;
}

int16 CInTextBox::SetText(const char* fText, int32 fFlags) {
  NestingScope nesting;
  if (!fText) return -1;
  PMString text = TextToHostString(fText, fFlags);
  int16 result = 0;
  if (fFlags & kTextPlain) result = SetPlainText(text);
  if (result == 0 && (fFlags & kTextFromFile)) result = SetTextFromFile(text, fFlags);
  if (result == 0 && (fFlags & kTextTagged)) result = SetTaggedText(text, fFlags);
  // Only a change that went through is flowed on; without hooks there is nothing to flow.
  if (result == 0 && NestingDepth() == 1 && Hooks()) result = AutoFlowText();
  return result;
}

// The deletion, the insertion and the tagged import are one step: a failure deletes nothing.
int16 CInTextBox::ReplaceRange(const char* fText, int32 fStart, int32 fEnd, int32 fFlags) {
  PMString text = TextToHostString(fText, fFlags);
  InterfacePtr<ITextModel> model(QueryTextModel());
  if (!model || fEnd > model->TotalLength() - 1 || fStart < 0) return -1;
  // Past the primary thread only a table cell's text may be replaced.
  if (fStart >= model->PrimaryLength() && !InTableCell(fStart)) return -1;
  bool insert = !text.IsEmpty() && (fFlags & kTextPlain);
  bool tagged = !text.IsEmpty() && (fFlags & kTextTagged);
  int32 count = fEnd > fStart ? fEnd - fStart : 0;
  if (count == 0 && !insert && !tagged) return 0;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mStory.mDataBase, "Replace Text");
  int16 result = 0;
  if (count > 0 || insert)
    result = TextUtils::ReplaceText(mStory.mDataBase, mStory.mUID, fStart, count, insert ? text : PMString()) == kSuccess ? 0 : kRangeFailed;
  std::wstring markup = text.Text();
  if (result == 0 && tagged && CTaggedText().ImportIntoFrameStory(mFrame, markup, fStart, false, (fFlags & kTextUTF8) != 0) != 0)
    result = kRangeFailed;
  if (result == 0 && tagged && !(fFlags & kTextNoLinkMarkers) && ConvertLinkMarkers() != 1) result = kRangeFailed;
  // A box that could not be made fails the replace too: inside this step its own rollback
  // would not take back the markers it had already deleted.
  if (result == 0 && tagged && ConvertBoxMarkers(-1, -1) != 0) result = kRangeFailed;
  sequence.SetCode(result == 0 ? kSuccess : kFailure);
  return result;
}

void CInTextBox::HandOver(CString* fTarget, std::wstring fText, int32 fFlags) const {
  if (fFlags & kTextNoNul)
    for (wchar_t& c : fText)
      if (c == L'\0') c = L'\1';
  PMString text(fText);
  if (fFlags & kTextUTF8)
    fTarget->Assign(text.GetUTF8().c_str());
  else
    AssignToString(fTarget, text);
}

int16 CInTextBox::GetText(CString* fText, int32 fFlags) {
  if (!fText || !mStory.IsValid()) return -1;
  std::wstring text;
  bool produced = false;
  if (fFlags & kTextTagged) {
    fText->Clear();
    produced = CTaggedText().ExportRange(mFrame, text, -1, 0, (fFlags & kTextUTF8) != 0) == 0;
  }
  if (fFlags & kTextPlain) {
    text = GetStoryText().Text();
    produced = true;
  }
  if (!produced) return -1;
  HandOver(fText, text, fFlags);
  return 0;
}

// Plain text is read from start to end, end included; tagged text ends before end.
int16 CInTextBox::GetTextRange(CString* fText, int32 fStart, int32 fEnd, int32 fFlags) {
  InterfacePtr<ITextModel> model(QueryTextModel());
  if (!fText || !model) return -1;
  std::wstring text;
  if (fFlags & kTextPlain) {
    if (fEnd < fStart || fStart < 0) return kRangeFailed;
    text = model->GetText(fStart, fEnd - fStart + 1).Text();
  }
  if ((fFlags & kTextTagged) && CTaggedText().ExportRange(mFrame, text, fStart, fEnd - fStart - 1, (fFlags & kTextUTF8) != 0) != 0)
    return kRangeFailed;
  HandOver(fText, text, fFlags);
  return 0;
}

// Every anchored-box marker of the range (start -1: the whole text) becomes an inline frame of
// its size, from the last to the first so that earlier indices stay; one step, rolled back
// when a marker cannot be converted.
int16 CInTextBox::ConvertBoxMarkers(int32 fStart, int32 fEnd) {
  InterfacePtr<ITextModel> model(QueryTextModel());
  if (!model) return -1;
  std::wstring text = GetStoryText().Text();
  int32 offset = fStart == -1 ? 0 : fStart;
  // A range may lie in any thread of the story (a table cell's, too).
  if (fStart != -1) {
    if (fStart < 0 || fEnd < fStart || fEnd > model->TotalLength()) return -1;
    text = model->GetText(fStart, fEnd - fStart).Text();
  }
  CTaggedText tagged;
  std::vector<TaggedTextMarker> markers = tagged.ParseBoxMarkers(text);
  if (markers.empty()) return 0;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mStory.mDataBase, "Anchored Boxes");
  bool done = true;
  for (auto it = markers.rbegin(); done && it != markers.rend(); ++it) done = ConvertBoxMarker(*it, offset) == 0;
  sequence.SetCode(done ? kSuccess : kFailure);
  return done ? 0 : -1;
}

// The box's frame is made on this frame's page: for a PICT box a picture frame, else a text
// frame that takes the file as SetText does (a picture makes it a picture frame). The path goes
// through the module's filter first. The composer keeps no baselines, so an inline stays where
// it was put (align mode 0 has nothing to align).
int16 CInTextBox::ConvertBoxMarker(const TaggedTextMarker& fMarker, int32 fOffset) {
  int32 at = fMarker.mMarkerStart + fOffset;
  PMString path(fMarker.mPath);
  UIDRef page{mFrame.mDataBase, PageOfItem(mFrame)};
  InterfacePtr<IPage> pageData(QueryOn<IPage>(page, hostlayoutiid::kPage));
  if (!pageData || FilterTextThroughModule(path) != 0 || DeleteRange(at, fMarker.mMarkerEnd - fMarker.mMarkerStart) != 0) return -1;
  bool exists = !path.IsEmpty() && GetFileAttributesW(path.Text().c_str()) != INVALID_FILE_ATTRIBUTES;
  SDKLayoutHelper helper;
  UIDRef parent{page.mDataBase, pageData->GetSpread()};
  PMRect bounds = helper.MarginRectToSpread({0, 0, fMarker.mWidth, fMarker.mHeight}, page);
  UIDRef frame = fMarker.mIsPicture ? helper.CreateRectangleFrame(parent, bounds) : helper.CreateTextFrame(parent, bounds, 0, 0, nullptr);
  if (!frame.IsValid()) return -1;
  if (exists && fMarker.mIsPicture && PlaceBoxPicture(frame, path, fMarker.mFitOption) != 0) return -1;
  if (exists && !fMarker.mIsPicture && PlaceBoxFile(frame, path, fMarker.mFitOption) != 0) return -1;
  return PutInline(at, frame, nullptr);
}

// The module's hooks place the picture when there are hooks; without hooks the frame places
// the file (so the tool lists no empty frame). Once placed it is fitted as the marker says (a
// fit that fails leaves it as placed). 0, or -1 when the frame could not place the file.
int16 CInTextBox::PlaceBoxPicture(const UIDRef& fFrame, const PMString& fPath, int32 fFitOption) {
  IUNI_ModuleHooks* hooks = CIndesignMain::Instance() ? CIndesignMain::Instance()->GetModuleHooks() : nullptr;
  std::string path = fPath.GetCString();
  CInPictureBox picture;
  if (picture.AttachBox(static_cast<int32>(fFrame.mUID)) != 0) return -1;
  bool placed = hooks ? hooks->PlacePicture(static_cast<int32>(fFrame.mUID), path.c_str(), 0) != 0 : picture.PlaceOrRelink(fPath.Text(), 0) == 0;
  if (!hooks && !placed) return -1;
  if (placed) (void)picture.FitPicture(fFitOption);
  return 0;
}

// A text file gives the box its text, a picture makes it a picture frame; either is fitted as
// the marker says (a fit that fails leaves it as placed).
int16 CInTextBox::PlaceBoxFile(const UIDRef& fFrame, const PMString& fPath, int32 fFitOption) {
  CInTextBox box;
  if (box.AttachBox(static_cast<int32>(fFrame.mUID)) != 0 || box.SetTextFromFile(fPath, 0) != 0) return -1;
  if (fFitOption == 0) return 0;
  CInPictureBox picture;
  if (box.Story().IsValid()) (void)box.FitFrameToText(fFitOption);
  else if (picture.AttachBox(static_cast<int32>(fFrame.mUID)) == 0) (void)picture.FitPicture(fFitOption);
  return 0;
}

// Whether the index lies in the text of one of the story's table cells.
bool CInTextBox::InTableCell(int32 fIndex) const {
  for (UID table : TableUtils::TablesOfStory(mStory.mDataBase, mStory.mUID)) {
    InterfacePtr<ITableModel> model(QueryOn<ITableModel>({mStory.mDataBase, table}, hosttableiid::kTableModel));
    for (int32 r = 0; model && r < model->RowCount(); ++r)
      for (int32 c = 0; c < model->ColumnCount(); ++c) {
        int32 start = 0, length = 0;
        if (model->GetCellTextRange(model->GetCellID(r, c), &start, &length) && fIndex >= start && fIndex <= start + length) return true;
      }
  }
  return false;
}

int16 CInTextBox::IsOverset() {
  return mStory.IsValid() && TextUtils::FirstOversetIndex(mStory.mDataBase, mStory.mUID) != -1 ? 1 : 0;
}

int32 CInTextBox::GetTextFromIndex(CString* fText) {
  int32 index = mStory.IsValid() ? TextUtils::FirstOversetIndex(mStory.mDataBase, mStory.mUID) : -1;
  if (index == -1) return 0;
  InterfacePtr<ITextModel> model(QueryTextModel());
  if (fText && model) AssignToString(fText, model->GetText(index, model->PrimaryLength() - 1 - index));
  return index;
}

int16 CInTextBox::PutInline(int32 fPosition, const UIDRef& fItem, UIDRef* fInline) {
  UID made = kInvalidUID;
  if (!mStory.IsValid() || fItem.mDataBase != mStory.mDataBase ||
      TextUtils::PutInline(mStory.mDataBase, mStory.mUID, fPosition, fItem.mUID, &made) != kSuccess)
    return -1;
  if (fInline) *fInline = {mStory.mDataBase, made};
  return 0;
}

int16 CInTextBox::InsertInlineFrame(int32 fUID, int32 fPosition) { return PutInline(fPosition, FrontItemRef(fUID), nullptr); }
