// The second reference of the real road's benchmark (bench/mainjob/real_road.sh): the same work
// as bare_job.exe with nothing in common with the job, not even its libraries. The documents are
// read as text, not as trees; the files' sizes and times come from the folder walk; the pixels
// are read and the previews written by the system's codecs (WIC); each relinked document is
// written in one pass, its changed values spliced into the text as it was.
//   plain_job.exe DOCUMENTS PICTURES OUT
#include <windows.h>

#include <shellapi.h>
#include <wincodec.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "RefText.h"

namespace {

// One pass from left to right, so nothing is decoded twice: "&amp;lt;" gives "&lt;", not "<". The
// index moves to the entity's last character and the loop's own step goes past it.
std::string Unescape(const std::string& fText) {
  static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < fText.size(); ++i) {
    bool replaced = false;
    for (const auto& e : kEntities)
      if (!replaced && fText.compare(i, strlen(e.first), e.first) == 0) {
        out += e.second;
        i += strlen(e.first) - 1;
        replaced = true;
      }
    if (!replaced) out += fText[i];
  }
  return out;
}

std::string Escape(const std::string& fText) {
  std::string out;
  // Each character is mapped once, so the ampersand of a new entity is not escaped again. A ">" or
  // an apostrophe may stand as it is inside a double-quoted attribute value.
  for (char c : fText) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
  return out;
}

// Appends to fOut without clearing it, which is why Save empties its string before each call.
void Base64(const std::vector<BYTE>& fBytes, std::string& fOut) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < fBytes.size(); i += 3) {
    size_t n = fBytes.size() - i < 3 ? fBytes.size() - i : 3;
    uint32_t v = fBytes[i] << 16 | (n > 1 ? fBytes[i + 1] << 8 : 0) | (n > 2 ? fBytes[i + 2] : 0);
    // A group of n bytes gives n + 1 digits and the rest is padding: for n = 1, k = 0 and 1 are
    // digits, k = 2 and 3 are "=".
    for (size_t k = 0; k < 4; ++k) fOut += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
}

// A value's place in the text: [mAt, mAt + mLength).
struct Span {
  // npos in mAt means that the value is not there. The numbers are offsets, not pointers, so they
  // stay right when the text is moved, but not when it is edited.
  size_t mAt = std::string::npos, mLength = 0;
};

// One link of a document: where its path and size values and its image's proxy text lie.
struct Link {
  // The path is kept unescaped, ready for matching by file name, while the spans cover the raw,
  // still escaped text that Save replaces.
  std::string mPath;
  Span mPathValue, mSizeValue, mProxyText;
};

struct Document {
  std::wstring mName;
  std::string mText;
  std::vector<Link> mLinks;
};

Span AttributeValue(const std::string& fText, size_t fTag, size_t fTagEnd, const char* fName) {
  // The leading space keeps a longer attribute name that merely ends in fName from matching, and
  // the quote ends the key where the value begins.
  const std::string key = std::string(" ") + fName + "=\"";
  size_t at = fText.find(key, fTag);
  // A hit behind the end of the tag belongs to a later element, so it counts as absent.
  if (at == std::string::npos || at > fTagEnd) return {};
  // In <link path="a.png"> the key is found at 5 and is 7 long, so the value is {12, 5}.
  size_t from = at + key.size(), to = fText.find('"', from);
  return {from, to - from};
}

// The links of a whole document; false for a text cut short.
bool FindLinks(Document& fDoc) {
  const std::string& t = fDoc.mText;
  if (t.find("</layout-document>") == std::string::npos) return false;
  // The space after the name keeps out elements whose names only begin with "link".
  for (size_t at = t.find("<link "); at != std::string::npos; at = t.find("<link ", at + 1)) {
    size_t end = t.find('>', at);
    Link link;
    link.mPathValue = AttributeValue(t, at, end, "path");
    if (link.mPathValue.mAt == std::string::npos) continue;
    link.mPath = Unescape(t.substr(link.mPathValue.mAt, link.mPathValue.mLength));
    link.mSizeValue = AttributeValue(t, at, end, "size");
    size_t image = t.find("</image>", end), proxy = t.find("<proxy>", end);
    // The next proxy counts only if it starts before this image closes; otherwise it is a later
    // image's. With neither found both are npos and the comparison is false. The 7 is the length
    // of "<proxy>".
    if (proxy < image) link.mProxyText = {proxy + 7, t.find("</proxy>", proxy) - proxy - 7};
    fDoc.mLinks.push_back(link);
  }
  return true;
}

std::vector<Document> ReadDocuments(const std::wstring& fFolder) {
  std::vector<Document> docs;
  ForEachDocumentFile(fFolder, [&](const std::wstring& fPath, const WIN32_FIND_DATAW& fFound) {
    HANDLE f = CreateFileW(fPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    Document doc{fFound.cFileName, std::string(fFound.nFileSizeLow, '\0'), {}};
    DWORD read = 0;
    // The buffer has the size the folder listing gave, so a read that returns fewer bytes leaves
    // the document out.
    bool good = ReadFile(f, &doc.mText[0], fFound.nFileSizeLow, &read, nullptr) && read == fFound.nFileSizeLow;
    CloseHandle(f);
    if (good && FindLinks(doc)) docs.push_back(std::move(doc));  // the cut document is left out
  });
  return docs;
}

// mBgr holds rows without padding, three bytes a pixel in the order blue, green, red. It is filled
// by ReadPixels, while the path, size and time come from Walk.
struct Candidate {
  std::wstring mPath;
  uint64_t mSize = 0, mWhen = 0;
  UINT mWidth = 0, mHeight = 0;
  std::vector<BYTE> mBgr;
};

void Walk(const std::wstring& fFolder, const std::map<std::wstring, int>& fWanted, std::vector<Candidate>& fFound, long& fFiles) {
  WIN32_FIND_DATAW found;
  // The basic level leaves out the short 8.3 names, and the large fetch asks for more entries per
  // query; both make the walk cheaper.
  HANDLE find = FindFirstFileExW((fFolder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Walk(fFolder + L"\\" + name, fWanted, fFound, fFiles);
      continue;
    }
    ++fFiles;
    if (!fWanted.count(name)) continue;
    Candidate c;
    c.mPath = fFolder + L"\\" + name;
    c.mSize = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    // The two halves form one number, so that a later time compares greater: high 1 and low 5 give
    // 4294967301.
    c.mWhen = static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32 | found.ftLastWriteTime.dwLowDateTime;
    fFound.push_back(std::move(c));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

bool ReadPixels(IWICImagingFactory* fWic, Candidate& fFile) {
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  // The chain stops at its first failure, which leaves the later pointers null for the release
  // loop. The converter turns whatever pixel format the file has into 24-bit BGR.
  bool good = SUCCEEDED(fWic->CreateDecoderFromFilename(fFile.mPath.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&fFile.mWidth, &fFile.mHeight)) &&
              SUCCEEDED(fWic->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom));
  // No rounding up to four bytes as in a bitmap file: WIC accepts the bare row length, and
  // EncodeJpeg passes the same stride back.
  const UINT stride = fFile.mWidth * 3;
  if (good) fFile.mBgr.resize(static_cast<size_t>(stride) * fFile.mHeight);
  good = good && SUCCEEDED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(fFile.mBgr.size()), fFile.mBgr.data()));
  for (IUnknown* u : {static_cast<IUnknown*>(converter), static_cast<IUnknown*>(frame), static_cast<IUnknown*>(decoder)})
    if (u) u->Release();
  return good;
}

// The pixels as a JPEG, its bytes into fOut (reused from one preview to the next).
bool EncodeJpeg(IWICImagingFactory* fWic, const Candidate& fFile, std::vector<BYTE>& fOut) {
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // WIC demands this order: the encoder is initialized on its stream before a frame is made, the
  // frame gets its size and format before its pixels, and the frame is committed before the
  // encoder.
  bool good = SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) && SUCCEEDED(fWic->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) && SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(fFile.mWidth, fFile.mHeight)) &&
              SUCCEEDED(frame->SetPixelFormat(&format)) &&
              SUCCEEDED(frame->WritePixels(fFile.mHeight, fFile.mWidth * 3, static_cast<UINT>(fFile.mBgr.size()), const_cast<BYTE*>(fFile.mBgr.data()))) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  STATSTG stat = {};
  LARGE_INTEGER start = {};
  ULONG read = 0;
  // After the encoding the stream's position is no longer at its start, so it is set back before
  // the bytes are read.
  good = good && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr));
  if (good) fOut.resize(static_cast<size_t>(stat.cbSize.QuadPart));
  good = good && SUCCEEDED(stream->Read(fOut.data(), static_cast<ULONG>(fOut.size()), &read)) && read == fOut.size();
  // The stream was created to free its memory on its last release, so the bytes must have been
  // copied into fOut by now.
  for (IUnknown* u : {static_cast<IUnknown*>(frame), static_cast<IUnknown*>(encoder), static_cast<IUnknown*>(stream)})
    if (u) u->Release();
  return good;
}

// The document's text with each relinked link's values replaced, written in one pass.
bool Save(IWICImagingFactory* fWic, const Document& fDoc, const std::map<std::wstring, const Candidate*>& fNewest, const std::wstring& fPath,
          long& fRelinked) {
  std::string out, preview;
  std::vector<BYTE> jpeg;
  out.reserve(fDoc.mText.size() * 2);
  size_t copied = 0;
  // Copies the untouched text up to the span, then the new value, and skips the old one. With
  // "abcdef", span {2, 3} and value "X", out is "abX" and copied is 5; the tail "f" follows at the
  // end. Since copied only moves forward, spans must come in the order of the text.
  auto splice = [&](const Span& fSpan, const std::string& fValue) {
    out.append(fDoc.mText, copied, fSpan.mAt - copied);
    out += fValue;
    copied = fSpan.mAt + fSpan.mLength;
  };
  for (const Link& link : fDoc.mLinks) {
    auto it = fNewest.find(NameOf(Wide(link.mPath)));
    // Nothing is spliced for a link without a candidate, so its text goes out byte for byte with
    // the next copy.
    if (it == fNewest.end()) continue;
    splice(link.mPathValue, Escape(Utf8(it->second->mPath)));
    if (link.mSizeValue.mAt != std::string::npos) splice(link.mSizeValue, std::to_string(it->second->mSize));
    if (link.mProxyText.mAt != std::string::npos && EncodeJpeg(fWic, *it->second, jpeg)) {
      preview.clear();
      Base64(jpeg, preview);
      splice(link.mProxyText, preview);
    }
    ++fRelinked;
  }
  // The rest behind the last splice. In a document without any relinked link copied is still 0,
  // and the whole text is written unchanged.
  out.append(fDoc.mText, copied, std::string::npos);
  HANDLE f = CreateFileW(fPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  bool good = f != INVALID_HANDLE_VALUE && WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) && written == out.size();
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  return good;
}

}  // namespace

int main(int, char**) {
  std::wstring documents, pictures, out;
  if (!RefArguments("plain_job.exe", documents, pictures, out)) return 2;
  // COM has to be initialized on this thread before the factory is created. Both happen before t0,
  // so their time is not in the figures.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IWICImagingFactory* wic = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory, reinterpret_cast<void**>(&wic)))) {
    fprintf(stderr, "no imaging factory\n");
    return 1;
  }
  double t0 = BenchSeconds();
  long frames = 0, files = 0, read = 0, relinked = 0;
  std::map<std::wstring, int> wanted;
  std::vector<Candidate> found;
  // Points into found, which is complete before the first KeepNewest and must not change until the
  // last Save.
  std::map<std::wstring, const Candidate*> newest;
  std::vector<Document> docs = ReadDocuments(documents);
  for (const Document& d : docs)
    for (const Link& link : d.mLinks) ++wanted[NameOf(Wide(link.mPath))], ++frames;
  double t1 = BenchSeconds();
  Walk(pictures, wanted, found, files);
  double t2 = BenchSeconds();
  for (Candidate& c : found) {
    if (!ReadPixels(wic, c)) continue;
    ++read;
    KeepNewest(c, newest);
  }
  double t3 = BenchSeconds();
  CreateDirectoryW(out.c_str(), nullptr);
  for (const Document& d : docs)
    if (!Save(wic, d, newest, out + L"\\" + d.mName, relinked)) {
      fprintf(stderr, "%s cannot be saved\n", Utf8(d.mName).c_str());
      return 1;
    }
  double t4 = BenchSeconds();
  printf("plain job: %zu documents, %ld frames read in %.2f s; %ld files walked in %.2f s; %ld candidates' pixels read in %.2f s; "
         "%ld frames relinked with a preview each and saved in %.2f s; all %.2f s\n",
         docs.size(), frames, t1 - t0, files, t2 - t1, read, t3 - t2, relinked, t4 - t3, t4 - t0);
  wic->Release();
  return 0;
}
