/*
 * Checks the byte format of CStreamHandle in memory. A written stream starts with two big-endian
 * 32-bit numbers, the format and the mode, and the data follows from byte 8. The tests write
 * through one handle and compare its stored bytes, or load prepared bytes and open them for
 * reading, which consumes the header before the first read. Error codes come from a last-error
 * value that outlives a call, so tests that check it set it to 0 first.
 */
#include "UStreamHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
typedef std::vector<uint8> Bytes;

// Copies the whole block, so a stream opened for writing shows its 8 header bytes in front of the
// data.
Bytes BytesOf(CStreamHandle& stream) {
  return Bytes(stream.GetBytes(), stream.GetBytes() + stream.GetSize());
}

// A memory stream holding exactly these bytes, opened for reading (header read).
void Feed(CStreamHandle& stream, const Bytes& bytes) {
  // The bytes must be in place before OpenRead, which reads the header from them. A failed ASSERT
  // here leaves Feed only, and the calling test goes on.
  ASSERT_EQ(1, stream.SetBytes(bytes.data(), static_cast<int32>(bytes.size())));
  ASSERT_EQ(1, stream.OpenRead(nullptr));
}
}  // namespace

TEST(StreamHeader, PlainWriterPutsHeaderThenBytesUnchanged) {
  CStreamHandle stream(0);
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  uint8 data[4] = {0, 0, 0, 7};
  ASSERT_EQ(1, stream.Write(data, 4));
  // Format 1, mode 2, then the four data bytes as given.
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 7}), BytesOf(stream));
}

TEST(StreamHeader, ScrambledWriterMarksModeSixAndReaderUndoesIt) {
  CStreamHandle writer(CStream::kModeScrambled);
  ASSERT_EQ(1, writer.OpenWrite(nullptr));
  uint8 data[4] = {0, 0, 0, 7};
  ASSERT_EQ(1, writer.Write(data, 4));
  EXPECT_EQ((Bytes{0, 0, 0, 7}), Bytes(data, data + 4)) << "the caller's bytes stay as they were";
  Bytes stored = BytesOf(writer);
  // The mode is 2 plus the scrambling bit 4, which makes 6. Of the data only the 7 changes, to
  // 0xF9; the zero bytes map to themselves.
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0xF9}), stored);

  // The reader is made with mode 0, so it can learn of the scrambling from the header alone.
  CStreamHandle reader(0);
  Feed(reader, stored);
  EXPECT_TRUE(reader.IsHeaderValid());
  uint32 value = 0;
  ASSERT_EQ(1, reader.ReadUInt32(value));
  EXPECT_EQ(7u, value);
}

TEST(StreamHeader, OnlyTheScramblingBitReachesTheHeader) {
  // Mac and append bits given to a writer would make a header no reader accepts.
  CStreamHandle writer(CStream::kModeMac | CStream::kModeAppend);
  ASSERT_EQ(1, writer.OpenWrite(nullptr));
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2}), BytesOf(writer));
}

TEST(StreamHeader, ReaderChecksFormatAndMode) {
  struct Case {
    Bytes header;
    bool valid;
  } cases[] = {
      {{0, 0, 0x40, 1, 0, 0, 0, 2}, true},  // the 0x4000 bit of the format is ignored
      {{0, 0, 0, 1, 0, 0, 0, 0}, true},
      {{0, 0, 0, 1, 0, 0, 0, 6}, true},     // scrambled Windows stream
      {{0, 0, 0, 2, 0, 0, 0, 2}, false},    // format 2
      {{0, 0, 0, 1, 0, 0, 0, 3}, false},    // Mac and Windows together
      {{0, 0, 0, 1, 0, 0, 0, 8}, false},    // above 7
      {{0, 0, 0, 1, 0, 0}, false},          // cut short
      {{}, false},
  };
  for (const Case& c : cases) {
    // A new handle per case keeps the header state of one case out of the next.
    CStreamHandle stream;
    ZFK_SetLastError(0);
    // Feed expects OpenRead to answer 1 even for the bad headers in the table; their fault shows
    // in IsHeaderValid. The empty case loads no bytes and leaves the result of OpenRead open.
    if (!c.header.empty()) {
      Feed(stream, c.header);
    } else {
      stream.OpenRead(nullptr);
    }
    EXPECT_EQ(c.valid, stream.IsHeaderValid()) << ::testing::PrintToString(c.header);
    // The error code is checked only where a full 8-byte header was there to judge, not for the
    // cut or empty one.
    if (!c.valid && c.header.size() >= 8) {
      EXPECT_EQ(errBadStreamHeader, ZFK_GetLastError());
    }
  }
}

TEST(StreamHeader, ForcedWindowsHeaderIsOneShot) {
  // The flag is global and holds for one header. The first stream's mode 1 is then reported as
  // Windows and the flag falls back to 0; the second stream, with the same bytes, counts as
  // written on a Mac.
  ZFK_ForceWindowsHeader = 1;
  CStreamHandle first;
  Feed(first, {0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(uint32(CStream::kModeWindows), first.GetModeBits());
  EXPECT_EQ(0, ZFK_ForceWindowsHeader);

  CStreamHandle second;
  Feed(second, {0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_TRUE(second.IsMacWritten());
}

TEST(StreamScramble, IsItsOwnInverseAndChangesSomeBytes) {
  uint8 all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8>(i);
  // The array holds every byte value once, so two passes that restore it prove the inverse for all
  // 256 values. The bounds allow 101 to 254 changed values after the first pass.
  CStream::Scramble(all, 256);
  int changed = 0;
  for (int i = 0; i < 256; ++i) changed += all[i] != i;
  EXPECT_GT(changed, 100);
  EXPECT_LT(changed, 255);
  CStream::Scramble(all, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(i, all[i]);
}

TEST(StreamHandle, ReadPastTheEndFailsAndLeavesTheBuffer) {
  CStreamHandle stream;
  Feed(stream, {0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0xBB});
  uint8 buffer[4] = {1, 2, 3, 4};
  ZFK_SetLastError(0);
  EXPECT_EQ(0, stream.ReadRaw(buffer, 4));
  EXPECT_EQ((Bytes{1, 2, 3, 4}), Bytes(buffer, buffer + 4));
  EXPECT_EQ(errReadPastEnd, ZFK_GetLastError());
  // Two bytes follow the header and four were asked for: 2 - 4 = -2. The failed read still moves
  // the position, though it copies nothing.
  EXPECT_EQ(-2, stream.GetRemaining());
}

TEST(StreamHandle, WritingAppendsAndReopeningRewinds) {
  CStreamHandle stream;
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  ASSERT_EQ(1, stream.WriteUInt32(0x01020304));
  ASSERT_EQ(1, stream.WriteUInt16(0xFFFE));
  // Opening for reading goes back to the start and past the header, so the first read gets the
  // 32-bit number, not the header.
  ASSERT_EQ(1, stream.OpenRead(nullptr));
  uint32 a = 0;
  uint16 b = 0;
  ASSERT_EQ(1, stream.ReadUInt32(a));
  ASSERT_EQ(1, stream.ReadUInt16(b));
  EXPECT_EQ(0x01020304u, a);
  EXPECT_EQ(0xFFFE, b);
  EXPECT_EQ(0, stream.GetRemaining());
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  // The six data bytes are gone, and the 8 are the new header.
  EXPECT_EQ(8, stream.GetSize()) << "opening for writing empties the block";
}

TEST(StreamHandle, ByteBlockFormRoundTripsAndRefusesOversizedCounts) {
  CStreamHandle block;
  ASSERT_EQ(1, block.SetBytes("xyz", 3));
  CStreamHandle stream;
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  // WriteTo puts a 4-byte count before the bytes: 0, 0, 0, 3, then x, y, z. ReadFrom takes the
  // same form back.
  ASSERT_EQ(1, block.WriteTo(stream));
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 'x', 'y', 'z'}), BytesOf(stream));

  ASSERT_EQ(1, stream.OpenRead(nullptr));
  CStreamHandle copy;
  ASSERT_EQ(1, copy.ReadFrom(stream));
  EXPECT_EQ((Bytes{'x', 'y', 'z'}), BytesOf(copy));

  // A count far beyond the data is refused before anything is sized for it.
  CStreamHandle bad;
  // The count is 0x7FFFFFFF with a single byte behind it. The error is errEndOfFile, not the
  // errReadPastEnd of a plain read.
  Feed(bad, {0, 0, 0, 1, 0, 0, 0, 2, 0x7F, 0xFF, 0xFF, 0xFF, 'a'});
  ZFK_SetLastError(0);
  EXPECT_EQ(0, copy.ReadFrom(bad));
  EXPECT_EQ(errEndOfFile, ZFK_GetLastError());
}
