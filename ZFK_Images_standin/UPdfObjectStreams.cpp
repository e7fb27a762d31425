#include "UPdfObjectStreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <zlib.h>

namespace {

const size_t kMaxInflated = 16u << 20;  // per stream
const size_t kMaxTotal = 64u << 20;     // for the whole file
const long kMaxObjects = 100000;        // per stream

}  // namespace

// A zlib stream inflated on demand, each call going on from where the last one stopped.
class CStreamInflater {
public:
  CStreamInflater(const char* fData, size_t fSize) {
    mOpen = inflateInit(&mZ) == Z_OK;
    mZ.next_in = (Bytef*)fData;
    mZ.avail_in = (uInt)fSize;
  }
  ~CStreamInflater() {
    if (mOpen) inflateEnd(&mZ);
  }
  CStreamInflater(const CStreamInflater&) = delete;
  CStreamInflater& operator=(const CStreamInflater&) = delete;

  // Up to fN more bytes into fTo: how many; 0 at the stream's end or at damage.
  size_t Next(char* fTo, size_t fN) {
    if (!mOpen || mEnded) return 0;
    mZ.next_out = (Bytef*)fTo;
    mZ.avail_out = (uInt)fN;
    const int rc = inflate(&mZ, Z_NO_FLUSH);
    mEnded = rc != Z_OK;
    return rc == Z_OK || rc == Z_STREAM_END ? (size_t)(mZ.next_out - (Bytef*)fTo) : 0;
  }

private:
  z_stream mZ = {};
  bool mOpen = false, mEnded = false;
};

namespace {

// Inflates a zlib stream piece by piece into fSink, which answers whether to go on, stopping at
// the cap; nothing when the data is no zlib stream.
template <class Sink>
void InflateEach(const char* fData, size_t fSize, size_t fCap, Sink fSink) {
  CStreamInflater inflater(fData, fSize);
  char buf[65536];
  for (size_t done = 0, n; done < fCap && (n = inflater.Next(buf, std::min(sizeof buf, fCap - done))) > 0;) {
    done += n;
    if (!fSink(buf, n)) break;
  }
}

long NumberAfter(const std::string& fDict, const char* fKey) {
  size_t at = fDict.find(fKey);
  return at == std::string::npos ? -1 : strtol(fDict.c_str() + at + strlen(fKey), nullptr, 10);
}

// A stream's index: "N First" in its dictionary, then N pairs (object number, offset after
// First) at the start of its data; taken in the order of their offsets, so that each object
// ends where the next one begins and the spans never overlap. Pairs stop at the first that is
// no pair or points beyond fSize (the stream's inflated size, as far as it is known).
std::vector<std::pair<long, size_t>> IndexOf(const std::string& fDict, const std::string& fHead, size_t fSize) {
  std::vector<std::pair<long, size_t>> index;
  const long n = NumberAfter(fDict, "/N"), first = NumberAfter(fDict, "/First");
  if (n <= 0 || n > kMaxObjects || first <= 0 || (size_t)first > fHead.size()) return index;
  const std::string head = fHead.substr(0, (size_t)first);
  const char* p = head.c_str();
  for (long i = 0; i < n; ++i) {
    char* end = nullptr;
    long num = strtol(p, &end, 10), off = strtol(end, &end, 10);
    if (end == p || off < 0 || (size_t)(first + off) > fSize) break;
    index.emplace_back(num, (size_t)(first + off));
    p = end;
  }
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return index;
}

// Where entry fI of the index ends: where the next begins, or at the end of the data.
size_t EndOf(const std::vector<std::pair<long, size_t>>& fIndex, size_t fI, size_t fDataEnd) {
  return fI + 1 < fIndex.size() ? fIndex[fI + 1].second : fDataEnd;
}

}  // namespace

size_t PdfObjectEnd(const std::string& fText, size_t fFrom, size_t fTo) {
  const size_t end = std::min({fTo, fText.size(), fFrom + kMaxPdfObjectText});
  int depth = 0, parens = 0;
  for (size_t i = fFrom; i < end; ++i) {
    const char c = fText[i], next = i + 1 < end ? fText[i + 1] : '\0';
    if (parens) {
      if (c == '\\') ++i;
      else parens += c == '(' ? 1 : c == ')' ? -1 : 0;
    } else if (c == '(') {
      parens = 1;
    } else if (c == '<' && next == '<') {
      ++depth, ++i;
    } else if (c == '>' && next == '>' && depth > 0) {
      if (--depth == 0) return i + 2;
      ++i;
    } else if (c == 'e' && depth == 0 && fText.compare(i, 6, "endobj") == 0) {
      return i;
    }
  }
  return end;
}

CPdfObjectStreams::CPdfObjectStreams(const std::string& fPdf) : mPdf(fPdf) {
  // A stream's dictionary starts within this many bytes before its /ObjStm.
  const size_t kMaxDictionary = 4096;
  // Each search starts after the stream found last, so that every byte is looked at a bounded
  // number of times, however many /ObjStm tokens the file holds.
  for (size_t at = fPdf.find("/ObjStm"); at != std::string::npos; at = fPdf.find("/ObjStm", at + 1)) {
    const size_t window = at > kMaxDictionary ? at - kMaxDictionary : 0;
    size_t dictStart = std::string_view(fPdf).substr(window, at - window).rfind("obj");
    size_t stream = fPdf.find("stream", at);
    if (stream == std::string::npos) break;
    if (dictStart == std::string::npos) {
      at = stream;
      continue;
    }
    SStream s;
    s.dict = fPdf.substr(window + dictStart, stream - window - dictStart);
    s.data = stream + 6;
    if (s.data < fPdf.size() && fPdf[s.data] == '\r') ++s.data;
    if (s.data < fPdf.size() && fPdf[s.data] == '\n') ++s.data;
    s.end = fPdf.find("endstream", s.data);
    if (s.end == std::string::npos) s.end = fPdf.size();
    at = s.end;
    if (s.dict.find("/FlateDecode") == std::string::npos || s.dict.find("/DecodeParms") != std::string::npos) continue;
    mStreams.push_back(std::move(s));
  }
}

// Inflates the stream to at least fBytes (twice what it had, so that lookups further into one
// stream take a few steps only), within both caps and the stream's end, going on from where it
// stopped; false when it has fewer.
bool CPdfObjectStreams::InflateTo(SStream& fS, size_t fBytes) {
  if (fS.inflated.size() >= fBytes) return true;
  const size_t had = fS.inflated.size();
  const size_t cap = std::min({std::max(fBytes, 2 * had), kMaxInflated, had + (kMaxTotal - mInflated)});
  if (fS.complete || cap <= had) return false;
  if (!fS.inflater) fS.inflater = std::make_shared<CStreamInflater>(mPdf.data() + fS.data, fS.end - fS.data);
  fS.inflated.resize(cap);
  size_t size = had;
  for (size_t n; size < cap && (n = fS.inflater->Next(&fS.inflated[size], cap - size)) > 0;) size += n;
  fS.inflated.resize(size);
  fS.complete = size < cap;
  mInflated += size - had;
  return size >= fBytes;
}

// The indexes of all streams, inflating no more of each than its index; a later stream's
// object takes the place of an earlier one of the same number.
void CPdfObjectStreams::IndexAll() {
  mIndexed = true;
  for (size_t i = 0; i < mStreams.size(); ++i) {
    SStream& s = mStreams[i];
    const long first = NumberAfter(s.dict, "/First");
    if (first <= 0 || (size_t)first > kMaxInflated || !InflateTo(s, (size_t)first)) continue;
    s.index = IndexOf(s.dict, s.inflated, kMaxInflated);
    for (size_t k = 0; k < s.index.size(); ++k) mWhere[s.index[k].first] = {i, k};
  }
}

std::string CPdfObjectStreams::Text(long fNum) {
  if (!mIndexed) IndexAll();
  const auto it = mWhere.find(fNum);
  if (it == mWhere.end()) return std::string();
  SStream& s = mStreams[it->second.first];
  const size_t from = s.index[it->second.second].second,
               to = std::min(EndOf(s.index, it->second.second, kMaxInflated), from + kMaxPdfObjectText);
  // Inflated in steps up to where the object's dictionary ends, not to where the next begins:
  // the last object of a stream would otherwise take the rest of it.
  size_t end = from;
  for (size_t want = std::min(to, from + 4096);; want = std::min(to, 2 * want)) {
    const bool inflated = InflateTo(s, want);
    end = PdfObjectEnd(s.inflated, from, want);
    if (end < want || !inflated || want == to) break;
  }
  return from >= end ? std::string() : s.inflated.substr(from, end - from);
}

// Each stream is searched as it is inflated, keeping only the bytes a match may still need.
std::string CPdfObjectStreams::TextAt(const std::string& fToken, size_t fLength) const {
  const size_t want = fToken.size() + fLength;
  size_t total = 0;
  std::string found;
  for (size_t i = 0; i < mStreams.size() && found.empty() && total < kMaxTotal; ++i) {
    std::string window;
    InflateEach(mPdf.data() + mStreams[i].data, mStreams[i].end - mStreams[i].data,
                std::min(kMaxInflated, kMaxTotal - total), [&](const char* fP, size_t fN) {
                  total += fN;
                  window.append(fP, fN);
                  const size_t at = window.find(fToken);
                  window.erase(0, at != std::string::npos ? at : window.size() - std::min(window.size(), fToken.size()));
                  if (at == std::string::npos || window.size() < want) return true;
                  found = window.substr(0, want);
                  return false;
                });
    if (found.empty() && window.compare(0, fToken.size(), fToken) == 0) found = window;
  }
  return found;
}
