// The reference of the real road's benchmark (bench/mainjob/real_road.sh): a bare Win32 program
// that does the main job's work on LargeSampleGen's case without the tool, its dialog or the
// layout program. It reads the documents, walks the picture tree, matches the file names the
// frames link (letter case exact), reads each candidate's size and pixels, relinks every frame
// that has a candidate to the newest one with a preview of its own (a JPEG of the pixels) and
// saves the documents into the out folder. Prints the time of each step and of all.
//   bare_job.exe DOCUMENTS PICTURES OUT
#include <windows.h>

#include <shellapi.h>

#include <csetjmp>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <mxml.h>
#include <png.h>
extern "C" {
#include <jpeglib.h>
}

#include "BenchClock.h"
#include "RefText.h"

namespace {

// Into fOut, whose block is reused from one preview to the next.
void Base64(const std::string& fBytes, std::string& fOut) {
  // Three bytes join into one 24-bit number that is cut into four 6-bit digits: "Man" is 0x4D616E,
  // digits 19, 22, 5, 46, so "TWFu".
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string& out = fOut;
  out.clear();
  // The exact length of the result, so the loop never grows the block: 4 bytes give (4 + 2) / 3 *
  // 4 = 8 characters.
  out.reserve((fBytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < fBytes.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(fBytes[i]) << 16;
    if (i + 1 < fBytes.size()) v |= static_cast<uint8_t>(fBytes[i + 1]) << 8;
    if (i + 2 < fBytes.size()) v |= static_cast<uint8_t>(fBytes[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    // A missing second or third byte leaves zero bits in v, and its digit is replaced by padding:
    // the single byte "M" becomes "TQ==".
    out += i + 1 < fBytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < fBytes.size() ? kDigits[v & 63] : '=';
  }
}

// Rows run from top to bottom without padding, three bytes a pixel in the order red, green, blue,
// so mRgb holds mWidth * 3 * mHeight bytes. Both decoders fill it this way and EncodeJpeg relies
// on it.
struct Pixels {
  unsigned mWidth = 0, mHeight = 0;
  std::vector<uint8_t> mRgb;
};

// mMgr must stay the first member: libjpeg keeps only a pointer to it, and Jump casts that pointer
// back to the whole struct to reach mJump.
struct JpegError {
  jpeg_error_mgr mMgr;
  jmp_buf mJump;
};
// libjpeg requires that error_exit does not return, and its own handler ends the process. The jump
// lands in ReadJpeg's setjmp, which then returns 1, so a damaged picture costs only that picture.
void Jump(j_common_ptr fInfo) { longjmp(reinterpret_cast<JpegError*>(fInfo->err)->mJump, 1); }

bool ReadJpeg(FILE* fFile, Pixels& fOut) {
  // Static, because the value of an ordinary local changed between setjmp and longjmp is
  // indeterminate after the jump, and the cleanup still needs info. It also means that one decode
  // at a time may run.
  static jpeg_decompress_struct info;
  static JpegError error;
  info.err = jpeg_std_error(&error.mMgr);
  error.mMgr.error_exit = Jump;
  jpeg_create_decompress(&info);
  if (setjmp(error.mJump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_stdio_src(&info, fFile);
  jpeg_read_header(&info, TRUE);
  // Reading the header sets the default output format, so the choice has to come after it and
  // before the start, which settles the output size used below.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  fOut.mWidth = info.output_width;
  fOut.mHeight = info.output_height;
  fOut.mRgb.resize(static_cast<size_t>(fOut.mWidth) * 3 * fOut.mHeight);
  while (info.output_scanline < info.output_height) {
    // Each row is decoded straight into its place, and the read call advances output_scanline.
    // With a width of 4, row 2 starts at byte 2 * 4 * 3 = 24.
    JSAMPROW row = &fOut.mRgb[static_cast<size_t>(info.output_scanline) * fOut.mWidth * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool ReadPng(FILE* fFile, Pixels& fOut) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&image, fFile)) return false;
  // The format is set after the header is read, since that call fills in the image's own, and
  // before PNG_IMAGE_SIZE, which computes from it.
  image.format = PNG_FORMAT_RGB;
  fOut.mWidth = image.width;
  fOut.mHeight = image.height;
  fOut.mRgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for rows without gaps, as Pixels needs them.
  bool good = png_image_finish_read(&image, nullptr, fOut.mRgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return good;
}

bool ReadPixels(const std::wstring& fPath, Pixels& fOut) {
  FILE* f = _wfopen(fPath.c_str(), L"rb");
  if (!f) return false;
  unsigned char start[2] = {};
  // The content decides, not the extension: a JPEG starts with FF D8, and whatever does not is
  // left to the PNG reader, which refuses other formats. The rewind gives the decoder those two
  // bytes back.
  bool jpeg = fread(start, 1, 2, f) == 2 && start[0] == 0xFF && start[1] == 0xD8;
  rewind(f);
  bool good = jpeg ? ReadJpeg(f, fOut) : ReadPng(f, fOut);
  fclose(f);
  return good;
}

std::string EncodeJpeg(const Pixels& fPixels) {
  jpeg_compress_struct info = {};
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. Both out and
  // size are final only after jpeg_finish_compress, and the block must then be released with free.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = fPixels.mWidth;
  info.image_height = fPixels.mHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&fPixels.mRgb[static_cast<size_t>(info.next_scanline) * fPixels.mWidth * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  free(out);
  return bytes;
}

// Walk fills only the path. The size, the time and the pixels follow in main, and only for a file
// whose pixels could be read.
struct Candidate {
  std::wstring mPath;
  uint64_t mSize = 0, mWhen = 0;
  Pixels mPixels;
};

// mLinks points into mTree, and a copy shares the same tree, so the tree is deleted once, by main
// after the save.
struct Document {
  std::wstring mName;
  mxml_node_t* mTree = nullptr;
  std::vector<mxml_node_t*> mLinks;
};

std::vector<Document> ReadDocuments(const std::wstring& fFolder) {
  std::vector<Document> docs;
  ForEachDocumentFile(fFolder, [&](const std::wstring& fPath, const WIN32_FIND_DATAW& fFound) {
    FILE* f = _wfopen(fPath.c_str(), L"rb");
    // The opaque callback keeps text as whole strings with their white space, where the default
    // would split it into words.
    mxml_node_t* tree = f ? mxmlLoadFile(nullptr, f, MXML_OPAQUE_CALLBACK) : nullptr;
    if (f) fclose(f);
    if (!tree) return;  // the cut document
    Document doc{fFound.cFileName, tree, {}};
    for (mxml_node_t* n = mxmlFindElement(tree, tree, "link", nullptr, nullptr, MXML_DESCEND); n;
         n = mxmlFindElement(n, tree, "link", nullptr, nullptr, MXML_DESCEND))
      doc.mLinks.push_back(n);
    docs.push_back(doc);
  });
  return docs;
}

void Walk(const std::wstring& fFolder, const std::map<std::wstring, int>& fWanted, std::vector<Candidate>& fFound, long& fFiles) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((fFolder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    // Following these two entries would recurse without end. In a do loop, continue still runs the
    // condition, so the next entry is fetched.
    if (name == L"." || name == L"..") continue;
    std::wstring path = fFolder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Walk(path, fWanted, fFound, fFiles);
      continue;
    }
    ++fFiles;
    if (fWanted.count(name)) fFound.push_back({path, 0, 0, {}});
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

int main(int, char**) {
  std::wstring documents, pictures, out;
  if (!RefArguments("bare_job.exe", documents, pictures, out)) return 2;
  double t0 = BenchSeconds();
  std::vector<Document> docs = ReadDocuments(documents);
  std::map<std::wstring, int> wanted;
  long frames = 0;
  for (const Document& d : docs)
    for (mxml_node_t* link : d.mLinks) {
      const char* path = mxmlElementGetAttr(link, "path");
      if (path) ++wanted[NameOf(Wide(path))], ++frames;
    }
  double t1 = BenchSeconds();
  std::vector<Candidate> found;
  long files = 0;
  Walk(pictures, wanted, found, files);
  double t2 = BenchSeconds();
  // Holds pointers into found, which must not grow or move from here on.
  std::map<std::wstring, const Candidate*> newest;
  long read = 0;
  for (Candidate& c : found) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // An unreadable candidate is passed over before KeepNewest sees it, so an older readable file
    // of the same name can still win.
    if (!GetFileAttributesExW(c.mPath.c_str(), GetFileExInfoStandard, &data) || !ReadPixels(c.mPath, c.mPixels)) continue;
    ++read;
    c.mSize = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    c.mWhen = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    KeepNewest(c, newest);
  }
  double t3 = BenchSeconds();
  long relinked = 0;
  // The old previews are freed after the last new one is made: freed one by one between the new
  // ones, each left a block too small for the next, larger preview, and this platform's heap
  // walks every such block at each later allocation.
  std::vector<mxml_node_t*> old;
  std::string text;
  for (Document& d : docs)
    for (mxml_node_t* link : d.mLinks) {
      auto it = newest.find(NameOf(Wide(mxmlElementGetAttr(link, "path"))));
      if (it == newest.end()) continue;
      mxml_node_t* image = mxmlGetParent(link);
      mxmlElementSetAttr(link, "path", Utf8(it->second->mPath).c_str());
      mxmlElementSetAttr(link, "size", std::to_string(it->second->mSize).c_str());
      // The old preview is only noted here. Until the loop after this one deletes it, the image
      // has two proxy elements, so that deletion must come before the save.
      if (mxml_node_t* proxy = mxmlFindElement(image, image, "proxy", nullptr, nullptr, MXML_DESCEND_FIRST)) old.push_back(proxy);
      Base64(EncodeJpeg(it->second->mPixels), text);
      // Mini-XML copies the string, which lets text be refilled for the next preview.
      mxmlNewOpaque(mxmlNewElement(image, "proxy"), text.c_str());
      ++relinked;
    }
  for (mxml_node_t* proxy : old) mxmlDelete(proxy);
  double t4 = BenchSeconds();
  CreateDirectoryW(out.c_str(), nullptr);
  for (Document& d : docs) {
    FILE* f = _wfopen((out + L"\\" + d.mName).c_str(), L"wb");
    if (!f || mxmlSaveFile(d.mTree, f, MXML_NO_CALLBACK) != 0) {
      fprintf(stderr, "%s cannot be saved\n", Utf8(d.mName).c_str());
      return 1;
    }
    fclose(f);
    mxmlDelete(d.mTree);
  }
  double t5 = BenchSeconds();
  printf("bare job: %zu documents, %ld frames read in %.2f s; %ld files walked in %.2f s; %ld candidates' size and pixels read in "
         "%.2f s; %ld frames relinked with a preview each in %.2f s; saved in %.2f s; all %.2f s\n",
         docs.size(), frames, t1 - t0, files, t2 - t1, read, t3 - t2, relinked, t4 - t3, t5 - t4, t5 - t0);
  return 0;
}
