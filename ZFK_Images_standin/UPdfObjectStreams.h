#pragma once
// Objects of a PDF that lie in compressed object streams (PDF 1.5 and later keep the page
// tree there), found by number as the header parser asks for them, and a search through them.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The most of one object's text the page tree walk reads: a dictionary longer than this (a page
// tree node with a few hundred thousand kids) is read this far.
const size_t kMaxPdfObjectText = 4u << 20;

// Where the first dictionary of the object at fFrom ends, just past its ">>" (an "endobj"
// outside it ends the object too), looking no further than fTo nor kMaxPdfObjectText bytes;
// that bound (or the text's end) when it does not end there. Literal strings are passed over, as
// they may hold ">>".
size_t PdfObjectEnd(const std::string& fText, size_t fFrom, size_t fTo);

class CStreamInflater;

// The Flate-compressed object streams of one PDF text. A lookup inflates each stream's index
// (the numbers and offsets before its first object) once, then the stream holding the object
// only up to that object's end, each stream inflated once, on from where it stopped; inflated
// sizes are capped per stream and for the whole file, so a forged stream can cost neither
// unbounded memory nor unbounded time.
class CPdfObjectStreams {
public:
  explicit CPdfObjectStreams(const std::string& fPdf);
  // The text of object fNum as the last stream that holds it has it; empty when none does.
  std::string Text(long fNum);
  // The first fToken in the streams' data, in the order of the file, and the fLength bytes
  // behind it (fewer at a stream's end); empty when there is none.
  std::string TextAt(const std::string& fToken, size_t fLength) const;
  // The bytes inflated by the lookups so far.
  size_t InflatedBytes() const { return mInflated; }

private:
  struct SStream {
    std::string dict;
    size_t data = 0, end = 0;   // the stream's bytes in the PDF
    std::string inflated;       // what has been inflated so far
    bool complete = false;      // whether that is the whole stream
    std::shared_ptr<CStreamInflater> inflater;  // where inflating it stopped
    std::vector<std::pair<long, size_t>> index;  // (object, offset in the stream), by offset
  };
  void IndexAll();
  bool InflateTo(SStream& fS, size_t fBytes);

  const std::string& mPdf;
  std::vector<SStream> mStreams;
  bool mIndexed = false;
  size_t mInflated = 0;
  std::unordered_map<long, std::pair<size_t, size_t>> mWhere;  // object -> (stream, index entry)
};
