/*
 * Moves text between stories and the program's tagged-text filters, and finds the plug-in's own
 * markers in plain text. An import normalises the header, resolves the current paragraph style,
 * turns the text into bytes and lets the filter build a scratch story; Transfer then copies that
 * story's content into the target, and the scratch story is deleted. An export runs the other way,
 * from a range of a story through a memory stream back to a wide string. The filter providers are
 * acquired on first use and kept in the object. Both parsers walk the text with NextMarker and
 * fill the same list.
 */
#include "CTaggedText.h"

#include <algorithm>
#include <cwctype>
#include <memory>

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "CInFixedValue.h"
#include "CIndesignMain.h"
#include "IUNI_ModuleHooks.h"
#include "sdk/Session.h"
#include "sdk/StreamUtil.h"
#include "sdk/text/TaggedText.h"

namespace {

const wchar_t kFormat[] = L"InDesign Tagged Text";
// Appended to UTF-16 imports only; Transfer expects it as the last seven characters before the
// story's final return and does not copy it.
const wchar_t kCheckMarker[] = L"xKVCHKx";
const wchar_t kCurrentStyleTag[] = L"<ParaStyleCur:";
const wchar_t kStyleTag[] = L"<ParaStyle:";
const double kTolerance = 1e-8;

struct Header {
  const wchar_t* mWin;
  const wchar_t* mMac;
};
// Windows headers end in CR LF, Mac headers in CR alone. PrepareHeader looks for the tag together
// with its line end, so a bare tag does not count as a header.
const Header kASCII = {L"<ASCII-WIN>\r\n", L"<ASCII-MAC>\r"};
const Header kUnicode = {L"<UNICODE-WIN>\r\n", L"<UNICODE-MAC>\r"};

bool Contains(const std::wstring& fText, const std::wstring& fPart) { return fText.find(fPart) != std::wstring::npos; }

std::wstring Upper(std::wstring fText) {
  for (wchar_t& c : fText) c = static_cast<wchar_t>(towupper(c));
  return fText;
}

std::wstring Trimmed(const std::wstring& fText) {
  size_t first = fText.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return std::wstring();
  return fText.substr(first, fText.find_last_not_of(L" \t\r\n") - first + 1);
}

// Empty pieces are kept and the result has at least one element: "a,,b" gives "a", "", "b", and an
// empty text gives one empty piece. ParseLinkMarkers relies on this when it reads p[0] unchecked.
std::vector<std::wstring> Split(const std::wstring& fText, wchar_t fSeparator) {
  std::vector<std::wstring> out;
  for (size_t start = 0;;) {
    size_t at = fText.find(fSeparator, start);
    out.push_back(fText.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
    if (at == std::wstring::npos) return out;
    start = at + 1;
  }
}

// Style names go into tags with the format's escapes.
std::wstring Escaped(const std::wstring& fName) {
  std::wstring out;
  for (wchar_t c : fName) {
    if (c == L'<' || c == L'>' || c == L'\\') out += L'\\';
    out += c;
  }
  return out;
}

// A size field in the program's measurements; false unless it is above zero.
bool ReadSize(const std::wstring& fField, double& fPoints) {
  CInFixedValue value;
  if (value.SetFromString(PMString(fField).GetCString().c_str()) != 0) return false;
  fPoints = value.GetDouble();
  return fPoints > kTolerance;
}

// Text boxes answer 2 for the two MOVE options and 0 otherwise, and expect the options already in
// upper case. For pictures only the first two items separated by "|" count, and a later fit item
// overrides an earlier one: "PROP|EMBED" gives fit 1 and sets fEmbed, while an unknown word leaves
// 32.
int32 BoxFitOption(bool fPicture, const std::wstring& fOptions, int32& fEmbed) {
  if (!fPicture) return fOptions == L"MOVEBOTTOM" || fOptions == L"MOVETOP" ? 2 : 0;
  int32 fit = 32;
  std::vector<std::wstring> items = Split(fOptions, L'|');
  for (size_t i = 0; i < items.size() && i < 2; ++i) {
    std::wstring item = Trimmed(Upper(items[i]));
    if (item == L"PROP") fit = 1;
    if (item == L"SIZEH" || item == L"SIZEV") fit = 8;
    if (item == L"EMBED") fEmbed = 1;
  }
  return fit;
}

// The box fields between "(" and ")": the path is everything between the third separator and
// the second-to-last, so commas inside it stay.
bool ReadBoxFields(const std::wstring& fFields, TaggedTextMarker& fOut) {
  std::vector<std::wstring> f = Split(fFields, L',');
  if (f.size() < 5) return false;
  std::wstring type = Upper(Trimmed(f[0]));
  if (type.empty() || !ReadSize(f[1], fOut.mWidth) || !ReadSize(f[2], fOut.mHeight)) return false;
  // Options and mode are taken from the end because the path may hold commas.
  // "PICT,100,50,C:\a,b.png,PROP,0" splits into seven fields: the last two are mode and options,
  // and fields 3 and 4 are joined again as "C:\a,b.png".
  std::wstring options = Upper(f[f.size() - 2]), mode = Trimmed(f.back());
  if (mode.empty() || mode.find_first_not_of(L"+-0123456789") != std::wstring::npos) return false;
  fOut.mIsPicture = type == L"PICT" ? 1 : 0;
  for (size_t i = 3; i + 2 < f.size(); ++i) fOut.mPath += (i > 3 ? L"," : L"") + f[i];
  fOut.mEmbed = 0;
  fOut.mFitOption = BoxFitOption(fOut.mIsPicture != 0, options, fOut.mEmbed);
  fOut.mAlignMode = _wtoi(mode.c_str());
  return true;
}

// The bytes the filter reads: UTF-16 code units, or the system code page.
std::vector<uint8_t> StreamBytes(const std::wstring& fText, bool fUTF16) {
  std::vector<uint8_t> out;
  if (fUTF16) {
    for (wchar_t c : fText) {
      // Low byte first, so "A" becomes 41 00 in hex; ExportRange puts the units together in the
      // same order.
      out.push_back(static_cast<uint8_t>(c & 0xFF));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
  }
  std::string bytes = PMString(fText).GetCString();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The pointer returned carries a reference that the caller must release; ExportEncodingScope does
// so through its InterfacePtr. Null when there is no session or workspace.
ITaggedTextPrefs* QueryTaggedTextPrefs() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? static_cast<ITaggedTextPrefs*>(workspace->QueryInterface(hosttextiid::kTaggedTextPrefs)) : nullptr;
}

// The user's export encoding comes back on every road out of an export.
class ExportEncodingScope {
public:
  ExportEncodingScope(int32 fEncoding) : mPrefs(QueryTaggedTextPrefs()) {
    if (!mPrefs) return;
    mOld = mPrefs->GetEncoding();
    mPrefs->SetEncoding(fEncoding);
  }
  ~ExportEncodingScope() {
    if (mPrefs) mPrefs->SetEncoding(mOld);
  }
  // A copy would write the old encoding back a second time, at the end of its own life.
  ExportEncodingScope(const ExportEncodingScope&) = delete;
  ExportEncodingScope& operator=(const ExportEncodingScope&) = delete;

private:
  InterfacePtr<ITaggedTextPrefs> mPrefs;
  int32 mOld = 0;
};

// Null before the main object exists or when the module gave no hooks, so callers must test it.
IUNI_ModuleHooks* MainHooks() {
  CIndesignMain* main = CIndesignMain::Instance();
  return main ? main->GetModuleHooks() : nullptr;
}

// One marker of the text: from its begin tag to just past its end tag, with the "(...)" of its
// head; none when no end tag follows or a ")" stands before the "(".
struct SMarkerSpan {
  size_t mStart = 0, mAfter = 0, mOpen = 0, mClose = 0;
  std::wstring mHead;  // from the begin tag up to the end tag
  std::wstring Fields() const { return mHead.substr(mOpen + 1, mClose - mOpen - 1); }
};

bool NextMarker(const std::wstring& fText, const std::wstring& fBegin, const std::wstring& fEnd, size_t fFrom,
                SMarkerSpan& fSpan) {
  fSpan.mStart = fText.find(fBegin, fFrom);
  // A missing begin tag passes its npos on to end, so the one test below covers both missing tags.
  size_t end = fSpan.mStart == std::wstring::npos ? fSpan.mStart : fText.find(fEnd, fSpan.mStart);
  if (end == std::wstring::npos) return false;
  fSpan.mAfter = end + fEnd.size();
  fSpan.mHead = fText.substr(fSpan.mStart, end - fSpan.mStart);
  fSpan.mOpen = fSpan.mHead.find(L'(');
  fSpan.mClose = fSpan.mHead.find(L')');
  return fSpan.mOpen != std::wstring::npos && fSpan.mClose != std::wstring::npos && fSpan.mClose >= fSpan.mOpen;
}

}  // namespace

CTaggedText::~CTaggedText() {
  // Either provider may never have been acquired, since each is created by the first import or
  // export that needs it.
  if (mImport) mImport->Release();
  if (mExport) mExport->Release();
}

// Puts the line end after a bare tag, so "<ASCII-WIN><Version:" gets CR LF between the two. It has
// to run before PrepareHeader, which would otherwise not recognise the header and would insert
// another one in front.
void CTaggedText::CompleteShortHeader(std::wstring& fText, const std::wstring& fTag, const std::wstring& fLineEnd) {
  size_t at = fText.find(fTag);
  if (at == std::wstring::npos || Contains(fText, fTag + fLineEnd)) return;
  // Only the line end is missing: nothing before the first tag goes.
  fText.insert(at + fTag.size(), fLineEnd);
}

void CTaggedText::PrepareHeader(std::wstring& fText, bool fUTF16) {
  const Header& h = fUTF16 ? kUnicode : kASCII;
  bool mac = Contains(fText, h.mMac);
  if (!mac && !Contains(fText, h.mWin)) fText.insert(0, h.mWin);
  size_t length = wcslen(mac ? h.mMac : h.mWin);
  // The style tag must stand directly behind the header, unless a version tag shows the text
  // brings its own set-up. Plain "Hello" becomes the 13-character "<ASCII-WIN>" line followed by
  // "<ParaStyleCur:>Hello". The search for "<ParaStyle" matches both the named and the
  // current-style form, so neither gets a second tag.
  if (!Contains(fText, L"<Version:") && fText.find(L"<ParaStyle") != length) fText.insert(length, L"<ParaStyleCur:>");
}

void CTaggedText::ResolveCurrentParaStyle(std::wstring& fText, const UIDRef& fStory, int32 fPosition) {
  size_t at = fText.find(kCurrentStyleTag);
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(fStory, hosttextiid::kTextModel));
  if (at == std::wstring::npos || !model || !FrontDocumentDataBase()) return;
  PMString name = TextUtils::ParaStyleName(fStory.mDataBase, model->GetParaStyle(fPosition, nullptr));
  if (name.IsEmpty()) return;
  // Only the first tag is replaced, and its closing ">" stays in the text: "<ParaStyleCur:>"
  // becomes "<ParaStyle:Body>" for a style named Body. When the style cannot be found, the early
  // returns above leave the tag as it was.
  fText.replace(at, wcslen(kCurrentStyleTag), kStyleTag + Escaped(name.Text()));
}

ErrorCode CTaggedText::DeleteStory(const UIDRef& fStory) { return TextUtils::DeleteStory(fStory.mDataBase, fStory.mUID); }

// The frame goes along with its story because the filter is given the frame's UID, while Transfer
// edits the story.
int CTaggedText::ImportIntoFrameStory(const UIDRef& fFrame, std::wstring& fText, int32 fPosition, bool fParaMatch,
                                      bool fUTF16) {
  UID story = StoryRefOfFrame(fFrame).mUID;
  if (story == kInvalidUID) return 1;
  return ImportAt({fFrame.mDataBase, story}, fFrame, fText, fPosition, fParaMatch, fUTF16);
}

int CTaggedText::ImportAt(const UIDRef& fStory, const UIDRef& fFrame, std::wstring& fText, int32 fPosition, bool fParaMatch,
                          bool fUTF16) {
  CompleteShortHeader(fText, L"<ASCII-WIN>", L"\r\n");
  CompleteShortHeader(fText, L"<ASCII-MAC>", L"\r");
  PrepareHeader(fText, fUTF16);
  // Added before the bytes are made, so that the marker passes through the filter as the very last
  // text.
  if (fUTF16) fText += kCheckMarker;
  ResolveCurrentParaStyle(fText, fStory, fPosition);
  IDataBase* target = FrontDocumentDataBase();
  // The stream gets a pointer into this buffer. The buffer is declared first and so outlives the
  // stream.
  std::vector<uint8_t> bytes = StreamBytes(fText, fUTF16);
  std::unique_ptr<IPMStream> stream(StreamUtil::CreatePointerReadStream(bytes.data(), static_cast<int32>(bytes.size())));
  if (!target || !stream) return 1;
  if (!mImport) mImport = static_cast<ITaggedTextImport*>(CreateObject(hosttextclass::kTaggedImportProvider, hosttextiid::kTaggedImport));
  if (!mImport) return 1;

  // The guard starts out with kFailure and learns the real outcome only from SetCode at the end; a
  // new return between the two would leave it at failure.
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(target, "Import Tagged Text");
  // Without the module's hooks the import runs without dialogs and nobody is told.
  IUNI_ModuleHooks* hooks = MainHooks();
  bool interactive = hooks && hooks->IsInteractive() != 0;
  UID created = kInvalidUID;
  int result = 1;
  if (mImport->ImportStream(stream.get(), target, interactive ? 1 : 0, &created, fFrame.mUID, PMString(std::wstring(kFormat))) ==
          kSuccess &&
      created != kInvalidUID)
    result = Transfer(target, fStory, created, fPosition, fParaMatch, fUTF16);
  if (created != kInvalidUID) (void)DeleteStory({target, created});  // the scratch story goes; the import answers
  // Only a filter failure is announced. The alert needs an interactive session, whereas the report
  // goes out whenever there are hooks; other codes just go back to the caller.
  if (result == kFilterFailed) {
    if (interactive) CAlert::WarningAlert(PMString("Quorvell: InDesign Tagged Text Filter does not work properly. Please restart InDesign!"));
    if (hooks) hooks->ReportError(2, 2000, "Tag Filter Import failed.");
  }
  sequence.SetCode(result);
  return result;
}

// The created story's text, less the check marker, pasted into the target story.
int CTaggedText::Transfer(IDataBase* fTarget, const UIDRef& fStory, UID fCreated, int32 fPosition, bool fParaMatch, bool fUTF16) {
  InterfacePtr<ITextModel> created(QueryOn<ITextModel>({fTarget, fCreated}, hosttextiid::kTextModel));
  if (!created) return kFilterFailed;
  // The final return of the scratch story is not content. In UTF-16 mode "Hi" comes back with a
  // length of 10: less the return 9, less the seven marker characters 2, which is what gets
  // copied. In 8-bit mode there is no marker, so lost text is not noticed here.
  int32 n = created->PrimaryLength() - 1;
  if (fUTF16) {
    int32 marker = static_cast<int32>(wcslen(kCheckMarker));
    if (n - marker < 0 || created->GetText(n - marker, marker).Text() != kCheckMarker) return kFilterFailed;
    n -= marker;
  }
  TextDataHolder data;
  if (ErrorCode copied = TextUtils::CopyRange(fTarget, fCreated, 0, n, &data)) return copied;
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(fStory, hosttextiid::kTextModel));
  if (!model) return 1;
  // Gives the paragraph around the insert position the first imported paragraph's style, before
  // the text goes in. The range of two characters covers the one before the position and the one
  // at it, so position 0 is refused. Equal styles need no edit.
  if (fParaMatch) {
    if (fPosition - 1 < 0) return 1;
    UID style = created->GetParaStyle(0, nullptr);
    if (style != model->GetParaStyle(fPosition - 1, nullptr))
      if (ErrorCode applied = TextUtils::ApplyParaStyle(fStory.mDataBase, fStory.mUID, fPosition - 1, 2, style)) return applied;
  }
  // An import without content succeeds with nothing inserted, though a style applied above stays.
  if (data.mText.IsEmpty()) return 0;
  return TextUtils::InsertData(fStory.mDataBase, fStory.mUID, fPosition, data);
}

int CTaggedText::ExportRange(const UIDRef& fFrame, std::wstring& fOut, int32 fStart, int32 fCount, bool fUTF16) {
  fOut.clear();
  if (!mExport) mExport = static_cast<ITaggedTextExport*>(CreateObject(hosttextclass::kTaggedExportProvider, hosttextiid::kTaggedExport));
  if (!mExport) return 1;
  // Set up before the checks that can return early, so its destructor restores the preference on
  // those paths too.
  ExportEncodingScope encoding(fUTF16 ? ITaggedTextPrefs::kUTF16 : ITaggedTextPrefs::kEightBit);
  MemoryXferBytes sink(4096);
  std::unique_ptr<IPMStream> stream(StreamUtil::CreateMemoryWriteStream(&sink));
  UID story = StoryRefOfFrame(fFrame).mUID;
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>({fFrame.mDataBase, story}, hosttextiid::kTextModel));
  if (!stream || !model) return 1;
  TextFocusRange focus;
  focus.mDoc = fFrame.mDataBase;
  focus.mStory = story;
  focus.mStart = fStart == -1 ? 0 : fStart;
  // The end is exclusive: start 10 with count 4 gives 10 to 15, five characters. The whole story,
  // asked for with -1, stops before its final return.
  focus.mEnd = fStart == -1 ? model->PrimaryLength() - 1 : fStart + fCount + 1;
  if (!mExport->CanExport(FrontDocumentDataBase(), PMString(std::wstring(kFormat))) || mExport->ExportFocus(focus, stream.get()) != kSuccess)
    return 1;
  const std::vector<uint8_t>& b = sink.Bytes();
  if (fUTF16) {
    // Reads whole pairs only; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < b.size(); i += 2) fOut += static_cast<wchar_t>(b[i] | (b[i + 1] << 8));
  } else {
    fOut = PMString(std::string(b.begin(), b.end()).c_str()).Text();
  }
  return 0;
}

// The result refers to the member list, so the next parse of either kind overwrites it. In
// "ZORB3_B(a,b,c)hiZORB_E" the ")" is at 13, so the linked text starts at 14 and the marker ends
// at 22. Parameters that are absent stay empty.
const std::vector<TaggedTextMarker>& CTaggedText::ParseLinkMarkers(const std::wstring& fText) {
  mMarkers.clear();
  SMarkerSpan span;
  for (size_t i = 0; NextMarker(fText, L"ZORB3_B", L"ZORB_E", i, span); i = span.mStart + 1) {
    std::vector<std::wstring> p = Split(span.Fields(), L',');
    TaggedTextMarker m;
    m.mParam1 = p[0];
    if (p.size() > 1) m.mParam2 = p[1];
    if (p.size() > 2) m.mParam3 = p[2];
    m.mLinkedText = span.mHead.substr(span.mClose + 1);
    m.mMarkerStart = static_cast<int32>(span.mStart);
    m.mMarkerEnd = static_cast<int32>(span.mAfter);
    m.mTextStart = static_cast<int32>(span.mStart + span.mClose + 1);
    mMarkers.push_back(m);
  }
  return mMarkers;
}

const std::vector<TaggedTextMarker>& CTaggedText::ParseBoxMarkers(const std::wstring& fText) {
  mMarkers.clear();
  SMarkerSpan span;
  // The scan goes on one character after the begin tag's start, not after the end tag, so a marker
  // that begins inside another is found as well.
  for (size_t i = 0; NextMarker(fText, L"ANCHBOX_1", L"BOXEND", i, span); i = span.mStart + 1) {
    TaggedTextMarker m;
    if (!ReadBoxFields(span.Fields(), m)) break;
    m.mMarkerStart = static_cast<int32>(span.mStart);
    m.mMarkerEnd = static_cast<int32>(span.mAfter);
    mMarkers.push_back(m);
  }
  return mMarkers;
}
