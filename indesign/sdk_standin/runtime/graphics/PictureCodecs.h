#pragma once
// Picture files as the runtime reads and writes them: a linked file's stamp, a picture file opened
// once for its recognition and its proxy, within the picture bounds (PictureBounds/): JPEGs
// through libjpeg-turbo and PNGs through libpng, GIF, BMP and TIFF through WIC where their headers
// show it safe (graphics/RasterHeads, TIFFWicSafe), TIFFs WIC cannot or must not decode through
// libtiff, the rest through WIC up to kMaxWholePixels; EPS, PDF, PSD and PCX by their first
// bytes), and the numbers of a big-endian header.
#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <string>

#include "graphics/RasterHeads.h"
#include "sdk/graphics/Links.h"

namespace rt {

// A file's size and its time of change as the file format writes it; false when it is missing.
bool FileStamp(const std::wstring& fPath, uint64_t& fSize, std::string& fWhen);

// A number of fBytes bytes, most significant first.
uint32_t BigEndian(const uint8_t* p, int fBytes);

template <class T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// A picture file opened once: its size and time from the open file, and its headers; the
// decoders read the rest by name, never the whole file at once. A format known by its first
// bytes is read no further (nothing here decodes it, and such files run large).
class PictureFile {
public:
  bool Read(const std::wstring& fPath);  // false when the file cannot be opened and read
  bool Recognise(PictureData& fData);
  std::string Proxy();  // empty when none can be made
  const std::wstring& Path() const { return mPath; }
  uint64_t Size() const { return mSize; }
  const std::string& When() const { return mWhen; }

private:
  // Made once, for both; null when WIC decodes no such picture or must not be given it.
  IWICBitmapDecoder* Decoder();
  std::string ProxyOfWIC();
  std::wstring mPath;
  uint64_t mSize = 0;
  std::string mWhen, mHead;
  bool mByHeader = false, mDecoderTried = false;
  PictureData mHeaderData = {};
  RasterHead mRaster;
  Com<IWICStream> mStream;  // over the file by name
  Com<IWICBitmapDecoder> mDecoder;
};

}  // namespace rt
