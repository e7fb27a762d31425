#pragma once
// Objects of a PDF that lie in compressed object streams (PDF 1.5 and later keep the page
// tree there), written out as plain "num 0 obj ... endobj" text so the header parser finds
// them as it finds every other object.
#include <string>

// The objects of every Flate-compressed object stream in fPdf; empty when there is none.
// Inflated sizes are capped, so a forged stream cannot make it allocate without bound.
std::string ExpandObjectStreams(const std::string& fPdf);
