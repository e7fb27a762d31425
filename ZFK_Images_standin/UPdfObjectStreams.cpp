#include "UPdfObjectStreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace {

const size_t kMaxInflated = 16u << 20;  // per stream
const size_t kMaxTotal = 64u << 20;     // for the whole file

// Inflates a zlib stream, stopping at the cap; empty when the data is no zlib stream.
std::string Inflate(const char* fData, size_t fSize, size_t fCap) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return std::string();
  std::string out;
  char buf[65536];
  z.next_in = (Bytef*)fData;
  z.avail_in = (uInt)fSize;
  int rc = Z_OK;
  while (rc == Z_OK && out.size() < fCap) {
    z.next_out = (Bytef*)buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}

long NumberAfter(const std::string& fDict, const char* fKey) {
  size_t at = fDict.find(fKey);
  return at == std::string::npos ? -1 : strtol(fDict.c_str() + at + strlen(fKey), nullptr, 10);
}

// One object stream: "N First" in its dictionary, then N pairs (object number, offset after
// First) and the objects themselves.
std::string ObjectsOf(const std::string& fDict, const std::string& fData) {
  const long n = NumberAfter(fDict, "/N"), first = NumberAfter(fDict, "/First");
  if (n <= 0 || n > 100000 || first <= 0 || (size_t)first > fData.size()) return std::string();
  std::vector<std::pair<long, long>> index;
  const char* p = fData.c_str();
  for (long i = 0; i < n; ++i) {
    char* end = nullptr;
    long num = strtol(p, &end, 10), off = strtol(end, &end, 10);
    if (end == p || off < 0 || first + off > (long)fData.size()) break;
    index.emplace_back(num, first + off);
    p = end;
  }
  // Each object ends where the next one in the data begins: taken in the order of their
  // offsets, the spans never overlap, so the output stays about the size of the data.
  std::stable_sort(index.begin(), index.end(),
                   [](const std::pair<long, long>& a, const std::pair<long, long>& b) { return a.second < b.second; });
  std::string out;
  for (size_t i = 0; i < index.size(); ++i) {
    size_t from = (size_t)index[i].second;
    size_t to = i + 1 < index.size() ? (size_t)index[i + 1].second : fData.size();
    out += std::to_string(index[i].first) + " 0 obj " + fData.substr(from, to - from) + " endobj\n";
  }
  return out;
}

}  // namespace

std::string ExpandObjectStreams(const std::string& fPdf) {
  // A stream's dictionary starts within this many bytes before its /ObjStm.
  const size_t kMaxDictionary = 4096;
  std::string out;
  size_t total = 0;
  // Each search starts after the stream read last, so that every byte is looked at a bounded
  // number of times, however many /ObjStm tokens the file holds.
  for (size_t at = fPdf.find("/ObjStm"); at != std::string::npos && total < kMaxTotal;
       at = fPdf.find("/ObjStm", at + 1)) {
    const size_t window = at > kMaxDictionary ? at - kMaxDictionary : 0;
    size_t dictStart = std::string_view(fPdf).substr(window, at - window).rfind("obj");
    size_t stream = fPdf.find("stream", at);
    if (stream == std::string::npos) break;
    if (dictStart == std::string::npos) {
      at = stream;
      continue;
    }
    std::string dict = fPdf.substr(window + dictStart, stream - window - dictStart);
    size_t data = stream + 6;
    if (data < fPdf.size() && fPdf[data] == '\r') ++data;
    if (data < fPdf.size() && fPdf[data] == '\n') ++data;
    size_t end = fPdf.find("endstream", data);
    if (end == std::string::npos) end = fPdf.size();
    at = end;
    if (dict.find("/FlateDecode") == std::string::npos || dict.find("/DecodeParms") != std::string::npos) continue;
    std::string inflated = Inflate(fPdf.data() + data, end - data, std::min(kMaxInflated, kMaxTotal - total));
    std::string objects = ObjectsOf(dict, inflated);
    total += std::max(inflated.size(), objects.size());
    out += objects;
  }
  return out;
}
