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
