// Writes a large sample for the main job as a user would bring it, into a folder:
//   documents\   several documents (names with blanks, umlauts, Cyrillic and CJK letters; one
//                name the start of another), together FRAMES frames, and a cut document
//   documents\Links\, außen\   the files of intact links relative to the documents, inside and
//                outside their folder
//   pictures\    a tree of FILES files: the candidates (names as above, case-only pairs in two
//                folders, older and newer files of one name) among files no frame asks for
//   expected-links.tsv   per frame the file below the folder its link must name after the job
//                (the set's rules: exact letter case, the newest file; intact, embedded and
//                locked-layer frames and those without a candidate keep their link)
//   LargeSampleGen <folder> [FRAMES [FILES [one]]]     (defaults 10000 and 100000)
// With "one" every frame is in one document, whose stored previews are smaller than those the
// pictures give (320 x 240 pixels): each relink's preview grows.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LayoutSample.h"
#include "TestFiles.h"
#include "TestPictures.h"

namespace {

struct Document {
  const char* mName;  // UTF-8, without .lhd
  int mPercent;       // of the frames
};
const Document kDocuments[] = {
    {"Katalog Müller", 40}, {"Katalog Müller-2", 10}, {"Каталог", 25}, {"目録 2026", 20}, {"Übersicht Straße", 5}};
const char* const kBroken = "kaputt";
const char* const kStems[] = {"Bild Nr. ", "Größe ", "Фото ", "写真 "};
const char* const kFolders[] = {"Frühjahr 2025", "Архив", "写真 集", "Sommer\\Tag 1", "Sommer\\Tag 2\\tief"};

enum Layer { kPictures = 10, kHidden = 11, kLocked = 12 };
const int kFramesPerPage = 20;
const char kPx[] = "40 30";  // every picture's size: the aspect rule never refuses a candidate

// What a frame is, by its number: the cases a user's documents hold, most of them simply lost.
enum Kind { kIntact, kEmbedded, kNoCandidate, kCasePair, kNewest, kOnLocked, kOnHidden, kOutside, kOnMaster, kLost };
Kind KindOf(int fIndex) {
  int k = fIndex % 20;
  return k <= kOnMaster ? static_cast<Kind>(k) : kLost;
}

std::wstring W(const std::string& fUtf8) { return TestWideUTF8(fUtf8); }

bool MakeFolders(const std::string& fPath) {
  for (size_t at = fPath.find('\\', 3); ; at = fPath.find('\\', at + 1)) {
    CreateDirectoryW(W(fPath.substr(0, at)).c_str(), nullptr);
    if (at == std::string::npos) break;
  }
  return GetFileAttributesW(W(fPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class Writer {
public:
  Writer(const std::string& fFolder, bool fOne) : mFolder(fFolder), mOne(fOne) {}
  bool Start(std::string& fError);
  // The template's bytes as the file below the folder, with its year.
  bool Put(const std::string& fRelative, bool fJpeg, int fYear);
  // Files no frame asks for, a thousand to a folder.
  bool Filler(int fCount);
  bool WriteDocuments(int fFrames, std::string& fError);
  std::string mExpected;
  int mFiles = 0;  // in the picture tree

private:
  std::string Frame(int& fUID, int fDoc, int fIndex, std::string& fExpectedFile);
  std::string mFolder, mProxy;
  bool mOne;
  std::vector<unsigned char> mPng, mJpeg;
};

bool Writer::Start(std::string& fError) {
  for (const char* sub : {"", "\\documents\\Links", "\\außen", "\\pictures\\Groß", "\\pictures\\klein", "\\pictures\\2019", "\\pictures\\2024"})
    if (!MakeFolders(mFolder + sub)) {
      fError = "cannot make the folder " + mFolder + sub;
      return false;
    }
  for (const char* f : kFolders) MakeFolders(mFolder + "\\pictures\\" + f);
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::string scratchFolder = temp;
  while (!scratchFolder.empty() && scratchFolder.back() == '\\') scratchFolder.pop_back();
  const std::string scratch = scratchFolder + "\\LargeSampleGen.template";
  const unsigned scale = mOne ? 8 : 1;
  if (!TestWritePicture(scratch, TestPicFormat::Png, TestPicPixels::Rgb, 40 * scale, 30 * scale, 72) || (mPng = TestReadFile(scratch)).empty() ||
      !TestWritePicture(scratch, TestPicFormat::Jpeg, TestPicPixels::Rgb, 40 * scale, 30 * scale, 72) || (mJpeg = TestReadFile(scratch)).empty() ||
      (mOne && (!TestWritePicture(scratch, TestPicFormat::Jpeg, TestPicPixels::Rgb, 40, 30, 72) || (mProxy = Base64Text(TestReadFile(scratch))).empty()))) {
    fError = "cannot write the template pictures";
    return false;
  }
  DeleteFileA(scratch.c_str());
  if (!mOne) mProxy = SampleProxyText(scratchFolder, kPx);
  if (mProxy.empty()) fError = "cannot write the stored preview";
  return !mProxy.empty();
}

bool Writer::Put(const std::string& fRelative, bool fJpeg, int fYear) {
  const std::wstring path = W(mFolder + "\\" + fRelative);
  const std::vector<unsigned char>& bytes = fJpeg ? mJpeg : mPng;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  bool good = h != INVALID_HANDLE_VALUE && WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (fRelative.compare(0, 9, "pictures\\") == 0) ++mFiles;
  return good && SetFileYear(path, fYear);
}

std::string Writer::Frame(int& fUID, int fDoc, int fIndex, std::string& fExpected) {
  const Kind kind = KindOf(fIndex);
  const bool jpeg = fIndex % 3 == 0;
  const char* ext = jpeg ? ".jpg" : ".png";
  const std::string folder = kFolders[(fIndex + fIndex / 20) % 5];
  std::string stem = (kind == kCasePair ? "Paar " : "") + std::string(kStems[(fIndex + fIndex / 20) % 4]) + std::to_string(fDoc) + "-" +
                     std::to_string(fIndex);
  std::string link = "Alt\\" + stem + ext, stored = "linked";
  std::string file = "documents\\" + link;  // below the folder: what the link names
  bool good = true;
  switch (kind) {
    case kIntact:  // a newer file of the name waits among the candidates
      link = "Links\\" + stem + ext;
      file = "documents\\" + link;
      good = Put(file, jpeg, 2020) && Put("pictures\\2024\\" + stem + ext, jpeg, 2025);
      fExpected = file;
      break;
    case kOutside:
      link = "..\\außen\\" + stem + ext;
      file = "außen\\" + stem + ext;
      good = Put(file, jpeg, 2020) && Put("pictures\\2024\\" + stem + ext, jpeg, 2025);
      fExpected = file;
      break;
    case kEmbedded:
      stored = "embedded";
      fExpected = file;
      break;
    case kNoCandidate: fExpected = file; break;
    case kOnLocked:  // the set leaves locked layers out
      good = Put("pictures\\" + folder + "\\" + stem + ext, jpeg, 2022);
      fExpected = file;
      break;
    case kCasePair: {  // the set matches the letter case: the older file of exactly the name wins
      std::string upper = stem;
      for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      fExpected = "pictures\\Groß\\" + stem + ext;
      good = Put(fExpected, jpeg, 2021) && Put("pictures\\klein\\" + upper + ext, jpeg, 2025);
      break;
    }
    case kNewest:
      fExpected = "pictures\\2024\\" + stem + ext;
      good = Put("pictures\\2019\\" + stem + ext, jpeg, 2019) && Put(fExpected, jpeg, 2024);
      break;
    default:
      fExpected = "pictures\\" + folder + "\\" + stem + ext;
      good = Put(fExpected, jpeg, 2022);
  }
  if (!good) return std::string();
  const int uid = fUID;
  fUID += 3;
  const int slot = fIndex % kFramesPerPage, top = 20 + (slot / 4) * 160, left = 20 + (slot % 4) * 140;
  const std::string bounds = std::to_string(top) + " " + std::to_string(left) + " " + std::to_string(top + 90) + " " + std::to_string(left + 120);
  const int layer = kind == kOnLocked ? kLocked : kind == kOnHidden ? kHidden : kPictures;
  return FrameElement(uid, layer, bounds, jpeg ? "JPEG" : "PNG", kPx, 72, "RGB",
                      LinkElement(W(mFolder + "\\" + file), uid + 2, link, stored.c_str(), false), mProxy);
}

bool Writer::WriteDocuments(int fFrames, std::string& fError) {
  std::string firstText;
  int given = 0;
  const int documents = mOne ? 1 : static_cast<int>(sizeof kDocuments / sizeof kDocuments[0]);
  for (int d = 0; d < documents; ++d) {
    const bool last = d + 1 == documents;
    const int frames = last ? fFrames - given : fFrames * kDocuments[d].mPercent / 100;
    given += frames;
    int uid = 100;
    std::string masters = "<masters><spread uid=\"20\" name=\"A-Master\" prefix=\"A\"><page uid=\"21\"/>", spreads = "<spreads>";
    for (int i = 0; i < frames; ++i) {
      std::string expected, frame = Frame(uid, d, i, expected);
      if (frame.empty()) {
        fError = "cannot write the pictures of frame " + std::to_string(i) + " of " + kDocuments[d].mName;
        return false;
      }
      mExpected += std::string(kDocuments[d].mName) + "\t" + std::to_string(uid - 3) + "\t" + expected + "\n";
      if (KindOf(i) == kOnMaster) {
        masters += frame;
        continue;
      }
      if (i % kFramesPerPage == 0 || spreads == "<spreads>") {
        if (spreads != "<spreads>") spreads += "</spread>\n";
        spreads += "<spread uid=\"" + std::to_string(uid) + "\"><page uid=\"" + std::to_string(uid + 1) + "\" master=\"20\"/>";
        uid += 2;
      }
      spreads += frame;
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"" + std::string(kDocuments[d].mName) +
                       "\" next-uid=\"" + std::to_string(uid) + "\">\n<setup page-width=\"595\" page-height=\"842\"/>\n"
                       "<layers><layer uid=\"10\" name=\"Bilder\"/><layer uid=\"11\" name=\"Notizen\" visible=\"0\"/>"
                       "<layer uid=\"12\" name=\"Fest\" locked=\"1\"/></layers>\n" +
                       masters + "</spread></masters>\n" + spreads + (spreads == "<spreads>" ? "" : "</spread>") + "</spreads>\n</layout-document>\n";
    if (!TestWriteTextW(W(mFolder + "\\documents\\" + kDocuments[d].mName + ".lhd"), text)) {
      fError = std::string("cannot write the document ") + kDocuments[d].mName;
      return false;
    }
    if (d == 0) firstText = text;
  }
  // Cut in the middle of a frame, as a copy broken off.
  if (!TestWriteTextW(W(mFolder + "\\documents\\" + kBroken + ".lhd"), firstText.substr(0, firstText.size() / 3))) {
    fError = "cannot write the cut document";
    return false;
  }
  return true;
}

bool Writer::Filler(int fCount) {
  for (int i = 0; i < fCount; ++i) {
    std::string folder = "pictures\\Archiv\\" + std::string(kFolders[(i / 1000) % 5]) + " " + std::to_string(i / 1000);
    if (i % 1000 == 0 && !MakeFolders(mFolder + "\\" + folder)) return false;
    if (!Put(folder + "\\Archiv " + std::to_string(i) + (i % 2 ? ".jpg" : ".png"), i % 2 != 0, 2018)) return false;
  }
  return true;
}

}  // namespace

int main() {
  // Read wide: the folder may have any letters.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2 || argc > 5 || (argc == 5 && wcscmp(argv[4], L"one") != 0)) {
    fprintf(stderr, "usage: LargeSampleGen <folder> [frames [files [one]]]\n");
    return 2;
  }
  const std::string folder = TestUTF8(argv[1]);
  const int frames = argc > 2 ? _wtoi(argv[2]) : 10000, files = argc > 3 ? _wtoi(argv[3]) : 100000;
  const bool one = argc == 5;
  LocalFree(argv);
  Writer writer(folder, one);
  std::string error;
  if (!writer.Start(error) || !writer.WriteDocuments(frames, error) ||
      (writer.mFiles < files && !writer.Filler(files - writer.mFiles) && !(error = "cannot write the other files").empty()) ||
      (!TestWriteTextW(W(folder + "\\expected-links.tsv"), writer.mExpected) && !(error = "expected-links.tsv cannot be written").empty())) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  printf("%d frames, %d files written\n", frames, writer.mFiles);
  return 0;
}
