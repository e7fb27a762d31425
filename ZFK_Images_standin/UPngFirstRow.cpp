#include "UPngFirstRow.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

namespace {

// libpng reads image data in pieces of at most this many bytes; a piece the file cuts short
// fails the read, even where the bytes before the cut would have given the row.
const uint32 kPiece = 8192;
// Filter types 0 to 4; libpng fails a row with any other.
const uint8 kFilterTypes = 5;

// The image data as libpng reads it: the data of consecutive IDAT chunks, piece by piece.
class CIdatPieces {
public:
  CIdatPieces(const CByteSource& fSrc, uint64 fAt) : mSrc(fSrc), mAt(fAt) {}
  // The next piece; false at a chunk other than IDAT or at the end of the file.
  bool Next(std::string& fPiece) {
    while (mLeft == 0) {
      const std::string h = mSrc.Read(mAt, 8);
      if (h.size() < 8 || h.compare(4, 4, "IDAT") != 0) return false;
      mLeft = BytesBE(h, 0, 4);
      if (mLeft > 0x7fffffffu) return false;
      mAt += 8;
      if (mLeft == 0) mAt += 4;  // an empty chunk's checksum
    }
    const uint32 n = std::min(mLeft, kPiece);
    fPiece = mSrc.Read(mAt, n);
    if (fPiece.size() < n) return false;
    mAt += n;
    mLeft -= n;
    if (mLeft == 0) mAt += 4;
    return true;
  }

private:
  const CByteSource& mSrc;
  uint64 mAt;
  uint32 mLeft = 0;
};

}  // namespace

bool PngFirstRowInflates(const CByteSource& fSrc, uint64 fAt, uint64 fRowBytes) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  CIdatPieces pieces(fSrc, fAt);
  std::string piece;
  std::vector<uint8> out((size_t)std::min<uint64>(fRowBytes, 64 * 1024));
  uint64 left = fRowBytes;
  int filter = -1;
  bool ok = true;
  while (ok && left > 0) {
    if (z.avail_in == 0) {
      if (!(ok = pieces.Next(piece))) break;
      z.next_in = (Bytef*)piece.data();
      z.avail_in = (uInt)piece.size();
    }
    z.next_out = out.data();
    z.avail_out = (uInt)std::min<uint64>(left, out.size());
    const uInt asked = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    const uInt got = asked - z.avail_out;
    if (filter < 0 && got > 0) filter = out[0];
    left -= got;
    // A stream that ends before the row is as short of data as a missing chunk.
    ok = rc == Z_OK || (rc == Z_STREAM_END && left == 0);
  }
  inflateEnd(&z);
  return ok && filter >= 0 && filter < kFilterTypes;
}
