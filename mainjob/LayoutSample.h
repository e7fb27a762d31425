#pragma once
// The job's sample: two documents of the layout program below
// <folder>\documents (several pages, a master page, a hidden layer; links intact, modified,
// embedded and missing) and a tree of candidate pictures below <folder>\pictures with chosen
// sizes, resolutions, colour models and file times. Written by LayoutSampleGen for
// scripts/run.sh and by the main job's test.
#include <string>
#include <vector>

#include "IOS_Application.h"

bool WriteLayoutSample(const std::string& folder, std::string& fError);

// Every link of the sample as written: document name, frame, file below the folder, status;
// and the file the main job relinks it to (null: the link stays as it is).
struct SampleLink {
  const char* mDocument;
  int32 mFrame;
  const char* mFile;
  int16 mStatus;
  const char* mRelinkedTo;
};
const std::vector<SampleLink>& LayoutSampleLinks();

// Bytes as base64 text, the form of the proxies in documents.
std::string Base64Text(const std::vector<unsigned char>& fBytes);

// The pieces the sample's documents are made of, also used by the large sample (LargeSample.h).
// A file's time: 1 June of the year, noon.
bool SetFileYear(const std::wstring& fPath, int fYear);
// A <link> as the program writes it when placing fFile under the name fPath (UTF-8): with the
// file's size (17 bytes more when fModified, so it reads as changed) and time when it exists.
std::string LinkElement(const std::wstring& fFile, int fUID, const std::string& fPath, const char* fStored, bool fModified);
// A picture frame (uid fUID, its image fUID + 1) holding the link and a stored preview.
std::string FrameElement(int fUID, int fLayer, const std::string& fBounds, const char* fFormat, const char* fPx, int fDpi,
                         const char* fColour, const std::string& fLink, const std::string& fProxy);
// The stored preview of a picture of fPx pixels ("width height") as the document keeps it, in the
// picture's proportions; empty when it cannot be made (a scratch file is written in fScratch and
// removed).
std::string SampleProxyText(const std::string& fScratch, const char* fPx);
