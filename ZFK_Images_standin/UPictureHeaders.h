#pragma once
// What file headers state. Formats this module cannot decode are answered from them: PSD
// (pixel size, colour mode, resolution), EPS (bounding box), PDF (size of the first page). JPEG
// information is read from its markers too, because the system decoder decodes the whole
// picture before it tells even the size.
#include "UWicPicture.h"

#include <string>

// Answer of ReadVectorHeaderInfo for a file of none of these formats (try the decoders then).
const ZFKErr kErrNotVector = 1;

// 0 with info filled (hasPreview false), kErrNotVector, -43 when the file cannot be opened,
// -39 when the header is one of these formats but damaged.
ZFKErr ReadVectorHeaderInfo(const std::wstring& path, SPictureInfo& info);

// A JPEG's size, components and JFIF resolution from its markers, without decoding it:
// 0 with info filled (hasPreview true), or kErrNotVector when the markers do not tell it all
// (no JFIF resolution, say), so that the decoder is asked instead.
ZFKErr ReadJpegHeaderInfo(const std::wstring& path, SPictureInfo& info);

// The parsers on bytes already read (the start of the file; for PDF as much as was read).
ZFKErr ParsePsdHeader(const std::string& bytes, SPictureInfo& info);
ZFKErr ParseEpsHeader(const std::string& bytes, SPictureInfo& info);
ZFKErr ParsePdfHeader(const std::string& bytes, SPictureInfo& info);
ZFKErr ParseJpegHeader(const std::string& bytes, SPictureInfo& info);
