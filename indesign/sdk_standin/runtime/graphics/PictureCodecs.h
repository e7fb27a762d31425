#pragma once
// Picture files as the runtime reads and writes them: a linked file's stamp, a picture file read
// once for its recognition and its proxy (JPEGs through libjpeg-turbo, the rest through WIC,
// TIFFs WIC cannot decode through libtiff; EPS, PDF, PSD and PCX by their first bytes), and the numbers of a big-endian header.
#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <string>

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

// A picture file opened once: its size and time from the open file, then its bytes, which the
// recognition and the proxy both decode. A format known by its first bytes is read no further
// (nothing here decodes it, and such files run large), nor a file over what WIC takes from
// memory: those the proxy's decoder opens by name.
class PictureFile {
public:
  // The bytes go into the thread's spare block, which the file gives back when it goes: one
  // relink after another reuses one block instead of freeing one per file, the pattern this
  // platform's heap degrades on.
  PictureFile();
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  bool Read(const std::wstring& fPath);  // false when the file cannot be opened and read
  bool Recognise(PictureData& fData);
  std::string Proxy();  // empty when none can be made
  const std::wstring& Path() const { return mPath; }
  uint64_t Size() const { return mSize; }
  const std::string& When() const { return mWhen; }

private:
  IWICBitmapDecoder* Decoder();  // made once, for both; null when WIC decodes no such picture
  std::wstring mPath;
  uint64_t mSize = 0;
  std::string mWhen, mBytes;
  bool mWhole = false, mByHeader = false, mDecoderTried = false;
  PictureData mHeaderData = {};
  Com<IWICStream> mStream;  // over mBytes (which outlives it) or the file by name
  Com<IWICBitmapDecoder> mDecoder;
};

}  // namespace rt
