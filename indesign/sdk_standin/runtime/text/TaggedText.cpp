// The tagged-text filters: the import reads a stream into a new story that no frame shows,
// the export writes a range of a story; the workspace keeps the export encoding.
#include <algorithm>
#include <string>
#include <vector>

#include "core/ObjectModel.h"
#include "sdk/Session.h"
#include "sdk/text/TaggedText.h"

namespace rt {

namespace {

// Converts between tagged text streams and stories. On import, ImportStream collects the bytes,
// Decode makes characters of them, Parse separates text from paragraph styles, and the result
// becomes a new story. On export, ExportFocus writes a header, a style tag at each paragraph start
// and the escaped text, in the encoding that the workspace's preference names. Both directions
// share IsEscapable, so what Escaped writes Parse reads back as plain characters.
// RegisterTaggedTextClasses makes the classes known to the registry.
const wchar_t kCheckText[] = L"xKVCHKx";
const wchar_t kParaStyleTag[] = L"ParaStyle:";
bool gDropCheckText = false;

bool IsFormat(const PMString& fFormat) { return fFormat.Text() == L"InDesign Tagged Text"; }

std::wstring Decode(const std::vector<uint8_t>& fBytes) {
  // A "<" followed by a zero byte means UTF-16 with the low byte first and no byte order mark. The
  // export's header begins this way too, so its UTF-16 output is recognised here. The bytes 3C 00
  // 41 00 become "<A"; an odd last byte is dropped.
  if (fBytes.size() >= 2 && fBytes[0] == '<' && fBytes[1] == 0) {
    std::wstring out(fBytes.size() / 2, L'\0');
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<wchar_t>(fBytes[2 * i] | (fBytes[2 * i + 1] << 8));
    return out;
  }
  // Every byte, a NUL among them, in the system code page.
  const char* bytes = reinterpret_cast<const char*>(fBytes.data());
  int count = static_cast<int>(fBytes.size());
  // The first call only measures. The explicit count keeps the conversion from stopping at a NUL,
  // and an empty stream skips both calls.
  int n = count > 0 ? MultiByteToWideChar(CP_ACP, 0, bytes, count, nullptr, 0) : 0;
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes, count, &out[0], n);
  return out;
}

bool IsHeader(const std::wstring& fTag) {
  return fTag == L"ASCII-WIN" || fTag == L"ASCII-MAC" || fTag == L"UNICODE-WIN" || fTag == L"UNICODE-MAC";
}

bool IsEscapable(wchar_t fChar) { return fChar == L'<' || fChar == L'>' || fChar == L'\\'; }

// The tag opening at fOpen: its value with escapes resolved, and the index of its ">" (npos
// when the tag is not closed).
size_t ReadTag(const std::wstring& fIn, size_t fOpen, std::wstring& fTag) {
  fTag.clear();
  for (size_t i = fOpen + 1; i < fIn.size(); ++i) {
    if (fIn[i] == L'\\' && i + 1 < fIn.size() && IsEscapable(fIn[i + 1])) {
      fTag += fIn[++i];
      continue;
    }
    if (fIn[i] == L'>') return i;
    fTag += fIn[i];
  }
  return std::wstring::npos;
}

// The text and paragraph styles of tagged text; a style carries on into later paragraphs.
TextDataHolder Parse(IDataBase* fDoc, const std::wstring& fIn) {
  TextDataHolder out;
  std::wstring text;
  std::vector<UID> styles;
  UID style = kInvalidUID;
  size_t paragraph = 0;
  // A paragraph takes the style its last tag names, set on its characters once at its end: a
  // refill from its start at every tag made many tags in one paragraph quadratic.
  auto endParagraph = [&] {
    std::fill(styles.begin() + static_cast<std::ptrdiff_t>(paragraph), styles.end(), style);
    paragraph = text.size();
  };
  // Once a tag finds no ">" up to the end, no later one does (its scan meets the same text), so
  // the rest is read as text without scanning to the end for every "<".
  bool closes = true;
  for (size_t i = 0; i < fIn.size(); ++i) {
    wchar_t c = fIn[i];
    if (c == L'\\' && i + 1 < fIn.size() && IsEscapable(fIn[i + 1])) {
      text += fIn[++i];
      styles.push_back(style);
      continue;
    }
    std::wstring tag;
    size_t close = c == L'<' && closes ? ReadTag(fIn, i, tag) : std::wstring::npos;
    // Once this turns false it stays false, and the unclosed "<" itself goes on into the text
    // below.
    closes = closes && !(c == L'<' && close == std::wstring::npos);
    if (close != std::wstring::npos) {
      i = close;
      if (tag.compare(0, wcslen(kParaStyleTag), kParaStyleTag) == 0) {
        style = TextUtils::FindParaStyle(fDoc, PMString(tag.substr(wcslen(kParaStyleTag))));
      } else if (IsHeader(tag) && i + 1 < fIn.size() && fIn[i + 1] == L'\r') {
        // Swallows the line break after a header, which would otherwise give the story an empty
        // first paragraph. The step is 2 for \r\n and 1 for a lone \r; the loop's own increment
        // then moves past it.
        i += i + 2 < fIn.size() && fIn[i + 2] == L'\n' ? 2 : 1;
      }
      continue;
    }
    if (c == L'\r' || c == L'\n') {
      // \r\n, \r and \n each become one \r, the paragraph end that stories use.
      if (c == L'\r' && i + 1 < fIn.size() && fIn[i + 1] == L'\n') ++i;
      c = L'\r';
    }
    text += c;
    styles.push_back(style);
    if (c == L'\r') endParagraph();
  }
  // The last paragraph may have no \r, so its style is set here.
  endParagraph();
  out.mText = PMString(text);
  out.mStyles = styles;
  return out;
}

class TaggedImport : public CPMUnknown<ITaggedTextImport> {
public:
  explicit TaggedImport(IBoss* fBoss) : CPMUnknown<ITaggedTextImport>(fBoss) {}
  ErrorCode ImportStream(IPMStream* fStream, IDataBase* fDoc, bool16, UID* fStory, UID, const PMString& fFormat) override;
};

ErrorCode TaggedImport::ImportStream(IPMStream* fStream, IDataBase* fDoc, bool16, UID* fStory, UID,
                                     const PMString& fFormat) {
  // Set first, so that each failing return after it leaves an invalid UID with the caller.
  if (fStory) *fStory = kInvalidUID;
  if (!fStream || !fStream->IsReading() || !fDoc || !fStory || !IsFormat(fFormat)) return kFailure;
  std::vector<uint8_t> bytes;
  for (uint8_t b = 0;;) {
    fStream->XferByte(&b, 1);
    // The stream is tested after each read, so the byte of the read that failed is not kept.
    if (!fStream->Good()) break;
    bytes.push_back(b);
  }
  std::wstring in = Decode(bytes);
  if (gDropCheckText)
    for (size_t at; (at = in.find(kCheckText)) != std::wstring::npos;) in.erase(at, wcslen(kCheckText));
  *fStory = TextUtils::CreateStory(fDoc, Parse(fDoc, in));
  return *fStory == kInvalidUID ? kFailure : kSuccess;
}

class TaggedTextPrefs : public CPMUnknown<ITaggedTextPrefs> {
public:
  explicit TaggedTextPrefs(IBoss* fBoss) : CPMUnknown<ITaggedTextPrefs>(fBoss) {}
  int32_t GetEncoding() override { return mEncoding; }
  void SetEncoding(int32_t fEncoding) override { mEncoding = fEncoding; }
  // The stored form is this single 32-bit value; another width or further fields would not match
  // preferences already saved.
  void ReadWrite(IPMStream* fStream, ImplementationID) { fStream->XferInt32(mEncoding); }

private:
  int32_t mEncoding = kEightBit;
};

std::wstring Escaped(const std::wstring& fText) {
  std::wstring out;
  for (wchar_t c : fText) {
    if (IsEscapable(c)) out += L'\\';
    out += c;
  }
  return out;
}

class TaggedExport : public CPMUnknown<ITaggedTextExport> {
public:
  explicit TaggedExport(IBoss* fBoss) : CPMUnknown<ITaggedTextExport>(fBoss) {}
  bool16 CanExport(IDataBase* fDoc, const PMString& fFormat) override { return fDoc && IsFormat(fFormat) ? 1 : 0; }
  ErrorCode ExportFocus(const TextFocusRange& fFocus, IPMStream* fStream) override;
};

// Falls back to eight-bit when no preference can be reached, so an export also works without a
// workspace.
int32_t ExportEncoding() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<ITaggedTextPrefs> prefs(workspace, hosttextiid::kTaggedTextPrefs);
  return prefs ? prefs->GetEncoding() : ITaggedTextPrefs::kEightBit;
}

ErrorCode TaggedExport::ExportFocus(const TextFocusRange& fFocus, IPMStream* fStream) {
  InterfacePtr<ITextModel> model(fFocus.mDoc ? static_cast<ITextModel*>(fFocus.mDoc->Instantiate(fFocus.mStory, hosttextiid::kTextModel)) : nullptr);
  // The end is exclusive and may equal the story's total length. An empty range passes and writes
  // just the header.
  if (!model || !fStream || !fStream->IsWriting() || fFocus.mStart < 0 || fFocus.mEnd < fFocus.mStart ||
      fFocus.mEnd > model->TotalLength())
    return kFailure;
  bool utf16 = ExportEncoding() == ITaggedTextPrefs::kUTF16;
  std::wstring out = utf16 ? L"<UNICODE-WIN>\r\n<Version:5>" : L"<ASCII-WIN>\r\n<Version:5>";
  std::wstring text = model->GetText(fFocus.mStart, fFocus.mEnd - fFocus.mStart).Text();
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t at = fFocus.mStart + static_cast<int32_t>(i);
    // The first character of the range gets a style tag even in the middle of a paragraph, so a
    // partial export still names its style. After that, a tag comes only after a \r.
    if (i == 0 || text[i - 1] == L'\r') {
      PMString name = TextUtils::ParaStyleName(fFocus.mDoc, model->GetParaStyle(at, nullptr));
      if (!name.IsEmpty()) out += L"<ParaStyle:" + Escaped(name.Text()) + L">";
    }
    // A paragraph end is written as \r\n, which Parse folds back into one \r.
    out += text[i] == L'\r' ? L"\r\n" : Escaped(std::wstring(1, text[i]));
  }
  if (utf16) {
    for (wchar_t c : out) {
      // Low byte first, the order that Decode expects.
      uint8_t unit[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
      fStream->XferByte(unit, 2);
    }
  } else {
    std::string bytes = PMString(out).GetCString();
    // The header is always in the string, so there is a first byte to point to even for an empty
    // range.
    fStream->XferByte(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<int32_t>(bytes.size()));
  }
  return kSuccess;
}

}  // namespace

void RegisterTaggedTextClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<TaggedImport>(hosttextimpl::kTaggedImport.Get()));
  r.RegisterImpl(MakeImpl<TaggedExport>(hosttextimpl::kTaggedExport.Get()));
  // Registered as persistent, unlike the two filters, because the encoding is state to be kept
  // while the filters hold none.
  r.RegisterImpl(MakePersistentImpl<TaggedTextPrefs>(hosttextimpl::kTaggedTextPrefs.Get()));
  r.DefineClass(hosttextclass::kTaggedImportProvider, kInvalidClass);
  r.AddPair(hosttextclass::kTaggedImportProvider, hosttextiid::kTaggedImport, hosttextimpl::kTaggedImport);
  r.DefineClass(hosttextclass::kTaggedExportProvider, kInvalidClass);
  r.AddPair(hosttextclass::kTaggedExportProvider, hosttextiid::kTaggedExport, hosttextimpl::kTaggedExport);
  // The preference joins the workspace class instead of getting a class of its own, as
  // ExportEncoding asks the workspace for it.
  r.AddPair(hostclass::kWorkspace, hosttextiid::kTaggedTextPrefs, hosttextimpl::kTaggedTextPrefs);
}

}  // namespace rt

// The flag is shared by the whole process and applies to each later import until it is set again;
// exports do not look at it.
void TaggedTextUtils::SetDropCheckText(bool16 fOn) { rt::gDropCheckText = fOn != 0; }
