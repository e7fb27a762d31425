/*
 * Reads and writes a file through one buffered C stream, either in place or by way of a temporary
 * file that replaces the target. SetPath stores the path that the opening calls use; the transfer
 * and position calls then share the open stream. A flag tells whether the last transfer was a
 * write, because the stream needs a seek when the direction changes. The first short write is
 * remembered until Close, which then deletes a replacement instead of moving it into place.
 */
#include "UFile.h"

#include "UOS_FileSystem.h"
#include "UOS_Handle.h"
#include "UZFKFormat.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"

#include <windows.h>
#include <io.h>

#include <cstdarg>
#include <cstdint>
#include <string>

namespace {
bool IsDevice(const CString& path) { return OS_IsDeviceName(OS_LongPathW(const_cast<CString&>(path).Get())); }

// The C library's file on a path of any length; none on a device name ("NUL", "COM1"), which
// names no file in any folder.
FILE* OpenFile(const CString& path, const wchar_t* how) {
  std::wstring wide = OS_LongPathW(const_cast<CString&>(path).Get());
  return wide.empty() || IsDevice(path) ? nullptr : _wfopen(wide.c_str(), how);
}

void DeleteFilePath(const CString& path) { DeleteFileW(OS_LongPathW(const_cast<CString&>(path).Get()).c_str()); }

bool ReplaceFile(const CString& from, const CString& to) {
  // Without the replace flag the move would fail on an existing target; write-through holds the
  // call back until the move has reached the disk.
  return MoveFileExW(OS_LongPathW(const_cast<CString&>(from).Get()).c_str(),
                     OS_LongPathW(const_cast<CString&>(to).Get()).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Entry and leave lines of every file operation, under the operation's own name.
class CFileLogScope {
public:
  // Only the pointer is kept, so the name must outlive the scope; the callers pass literals.
  explicit CFileLogScope(const char* method) : mMethod(method) {
    ZFK_LOG_ENTRY(kLogSrcFileIO, mMethod);
  }
  ~CFileLogScope() { ZFK_LOG_LEAVE(kLogSrcFileIO, mMethod); }

private:
  const char* mMethod;
};
}  // namespace

CFile::CFile() : mFile(nullptr), mWriteError(0), mLastOpWrite(false) {}

CFile::CFile(const char* path) : mFile(nullptr), mWriteError(0), mLastOpWrite(false) {
  if (SetPath(path)) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

CFile::~CFile() { Close(); }

const char* CFile::GetPath() const { return const_cast<CString&>(mPath).Get(); }

// Framework paths (":PREF:", ":TEMP:", module-relative) become Windows paths here.
int16 CFile::SetPath(const char* path) { return ZFK_ResolvePath(path ? path : "", mPath); }

int16 CFile::Create(const char*, const char*) {
  CFileLogScope log("CFile::Create");
  FILE* f = OpenFile(mPath, L"ab");  // append: an existing file keeps its contents
  if (!f) return errMemory;
  return fclose(f) == 0 ? errNoErr : errMemory;
}

int16 CFile::Open(int16 mode) {
  CFileLogScope log("CFile::Open");
  if (ZFK_IsLogOn()) ZFK_LogCString(kLogValueLine, kLogSrcFileIO, __FILE__, __LINE__, "&mPath", &mPath);
  Close();
  // "r+b" opens for reading and writing without creating or emptying the file, so a missing one
  // fails here.
  const wchar_t* how = mode == 1 ? L"rb" : (mode >= 2 && mode <= 4) ? L"r+b" : nullptr;
  if (!how) return errMemory;
  mFile = OpenFile(mPath, how);
  mWriteError = 0;
  mLastOpWrite = false;
  return mFile ? errNoErr : errMemory;
}

int16 CFile::OpenReplace() {
  CFileLogScope log("CFile::OpenReplace");
  Close();
  // The "~" goes behind the whole path, so the temporary file lies in the target's folder and the
  // later move stays on one volume.
  mTempPath.Assign(mPath.Get());
  mTempPath.Append("~");
  // The device test needs the target's own name: with "~" behind it, "NUL" would no longer be
  // recognised.
  mFile = IsDevice(mPath) ? nullptr : OpenFile(mTempPath, L"w+b");
  mWriteError = 0;
  mLastOpWrite = false;
  if (!mFile) {
    // A path left here would make Close treat the next plainly opened file as a replacement.
    mTempPath.Assign("");
    return errMemory;
  }
  return errNoErr;
}

void CFile::Discard() {
  // The temporary file is closed and deleted here, with its path cleared, so that the Close below
  // finds nothing to move. A plainly opened file skips this and is closed as usual.
  if (mFile && !mTempPath.IsNil()) {
    fclose(mFile);
    mFile = nullptr;
    DeleteFilePath(mTempPath);
    mTempPath.Assign("");
  }
  Close();
}

int16 CFile::Close() {
  if (!mFile) return errNoErr;
  CFileLogScope log("CFile::Close");
  bool replacing = !mTempPath.IsNil();
  // The earliest error wins: each later step still runs where it must, but sets err only while
  // that is 0.
  int16 err = mWriteError;
  if (fflush(mFile) != 0 && !err) err = errIOError;
  // A replacement is made durable before it takes the target's place.
  if (replacing && !err && _commit(_fileno(mFile)) != 0) err = errIOError;
  // The stream is closed even after an error, and before the move, since Windows does not rename a
  // file the C library holds open.
  if (fclose(mFile) != 0 && !err) err = errIOError;
  mFile = nullptr;
  if (replacing) {
    if (!err && !ReplaceFile(mTempPath, mPath)) err = errIOError;
    if (err) DeleteFilePath(mTempPath);
    mTempPath.Assign("");
  }
  mWriteError = 0;
  return err;
}

int16 CFile::Read(int32& count, void* buffer) {
  CFileLogScope log("CFile::Read");
  if (!mFile || count <= 0) {
    count = 0;
    return errEndOfFile;
  }
  if (mLastOpWrite) fseek(mFile, 0, SEEK_CUR);
  mLastOpWrite = false;
  size_t n = fread(buffer, 1, static_cast<size_t>(count), mFile);
  count = static_cast<int32>(n);
  // A short read counts as success: asking for 100 bytes with 40 left gives count 40 and errNoErr,
  // and the next call gives errEndOfFile.
  return n > 0 ? errNoErr : errEndOfFile;
}

// Consumes the line end that starts with c (CR LF counts once); false when c is no line end.
bool CFile::TakeLineEnd(int c) {
  if (c != '\r' && c != '\n') return false;
  if (c == '\r') {
    // A lone CR is known only by the byte behind it, which goes back into the stream unless it is
    // the LF of the pair.
    int after = fgetc(mFile);
    if (after != '\n' && after != EOF) ungetc(after, mFile);
  }
  return true;
}

int16 CFile::ReadLine(CString& line, uint8* endedWithCR) {
  line.Assign("");
  if (endedWithCR) *endedWithCR = 0;
  if (!mFile) return errEndOfFile;
  if (mLastOpWrite) fseek(mFile, 0, SEEK_CUR);
  mLastOpWrite = false;
  char chunk[256];
  int32 used = 0, length = 0;
  bool any = false, ended = false;
  for (int c = fgetc(mFile); c != EOF; c = fgetc(mFile)) {
    any = true;
    if ((ended = TakeLineEnd(c))) break;
    chunk[used++] = static_cast<char>(c);
    // Emptying the full chunk at once keeps used below 256 after the loop, which leaves room for
    // the closing CR.
    if (used == static_cast<int32>(sizeof chunk)) {
      line.AppendBytes(chunk, used);
      used = 0;
    }
    // With exactly 65536 bytes before an LF, the LF is taken and the line counts as ended; with
    // another byte there, that byte is put back and starts the next line.
    if (++length == kMaxLine) {  // cut here; a line end right behind still belongs to it
      int next = fgetc(mFile);
      if (!(ended = TakeLineEnd(next)) && next != EOF) ungetc(next, mFile);
      break;
    }
  }
  if (ended) chunk[used++] = '\r';
  if (used > 0) line.AppendBytes(chunk, used);
  if (endedWithCR) *endedWithCR = ended ? 1 : 0;
  // An empty line still sets any, so it is told apart from the end of the file; a last line
  // without a line end also succeeds, with endedWithCR 0.
  return any ? errNoErr : errEndOfFile;
}

int16 CFile::Write(int32& count, const void* data) {
  CFileLogScope log("CFile::Write");
  if (!mFile) {
    count = 0;
    return errWritePermission;
  }
  if (count <= 0) {
    count = 0;
    return errNoErr;
  }
  if (!mLastOpWrite) fseek(mFile, 0, SEEK_CUR);
  mLastOpWrite = true;
  size_t asked = static_cast<size_t>(count);
  size_t n = fwrite(data, 1, asked, mFile);
  count = static_cast<int32>(n);
  if (n == asked) return errNoErr;
  // Later writes that succeed leave this in place, so Close still reports the failure.
  if (!mWriteError) mWriteError = errIOError;
  return errIOError;
}

int16 CFile::WriteString(CString& text) {
  int32 count = text.GetLength();
  return Write(count, text.Get());
}

int16 CFile::Printf(const char* format, ...) {
  CString text;
  va_list args;
  va_start(args, format);
  ZFK_FormatV(text, format, args);
  va_end(args);
  return WriteString(text);
}

int64 CFile::GetEOF() {
  CFileLogScope log("CFile::GetEOF");
  if (!mFile) return 0;
  int64 position = _ftelli64(mFile);
  // The size comes from seeking to the end, which also takes in bytes still waiting in the
  // stream's buffer.
  _fseeki64(mFile, 0, SEEK_END);
  int64 size = _ftelli64(mFile);
  _fseeki64(mFile, position, SEEK_SET);
  mLastOpWrite = false;
  return size < 0 ? 0 : size;
}

int16 CFile::SetEOF(int64 size) {
  CFileLogScope log("CFile::SetEOF");
  // The size is changed on the descriptor beneath the stream, so buffered bytes must go out first
  // or they would land after the cut.
  if (!mFile || size < 0 || fflush(mFile) != 0) return errIOError;
  if (_chsize_s(_fileno(mFile), size) != 0) return errIOError;
  // A position beyond the new end moves back to it, so the next write leaves no hole.
  int64 position = _ftelli64(mFile);
  mLastOpWrite = false;
  if (position > size && _fseeki64(mFile, size, SEEK_SET) != 0) return errIOError;
  return errNoErr;
}

int16 CFile::SetFPos(int64 position) {
  CFileLogScope log("CFile::SetFPos");
  if (!mFile || position < 0) return errIOError;
  mLastOpWrite = false;
  return _fseeki64(mFile, position, SEEK_SET) == 0 ? errNoErr : errIOError;
}

int64 CFile::GetFPos() {
  CFileLogScope log("CFile::GetFPos");
  if (!mFile) return 0;
  int64 position = _ftelli64(mFile);
  return position < 0 ? 0 : position;
}

int16 CFile::Flush() {
  CFileLogScope log("CFile::Flush");
  if (!mFile) return errNoErr;
  return fflush(mFile) == 0 ? errNoErr : errIOError;
}

int16 CFile::ReadIntoString(CString& text, int32 count) {
  if (count < 0) {
    int64 left = GetEOF() - GetFPos();
    // The limit is one below the largest int32, so that count + 1, with the ending zero, still
    // fits.
    if (left > INT32_MAX - 1) return errMemory;
    count = left < 0 ? 0 : static_cast<int32>(left);
  }
  if (text.SetSize(count)) return errMemory;
  int16 err = Read(count, text.Get());
  // Read has lowered count to the bytes it got: with 100 asked and 40 read, the zero goes to index
  // 40.
  text.Get()[count] = 0;
  return err;
}

int16 CFile::ReadAll(COS_Handle& out) {
  int64 left = GetEOF() - GetFPos();
  if (left > INT32_MAX) return errMemory;  // a memory block holds at most 2 GiB
  int32 remaining = left < 0 ? 0 : static_cast<int32>(left);
  // This SetSize answers nonzero on success, the reverse of the text's SetSize in ReadIntoString;
  // its answer for size 0 is ignored.
  if (!out.SetSize(remaining) && remaining > 0) return errMemory;
  // Nothing left is a success here, while ReadIntoString passes on Read's errEndOfFile.
  if (remaining == 0) return errNoErr;
  int32 count = remaining;
  int16 err = Read(count, out.GetData());
  // Unlike Read, a partial result is an error, as the block was sized for all remaining bytes.
  if (!err && count < remaining) err = errEndOfFile;
  return err;
}
