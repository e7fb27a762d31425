/*
 * Writes a small set of pictures and two layout documents whose links to them are partly intact
 * and partly broken, and holds the table of what each link is and should become. WriteLayoutSample
 * drives it in a fixed order: folders, pictures with their file times, document texts, then the
 * check of the previews and the writing of the documents. The pictures come first because
 * LinkElement reads size and time from the files on disk. Previews are made on demand while the
 * texts are built and shared through gProxies. The frame numbers and paths in Harbour and Quay
 * must agree with the table in LayoutSampleLinks.
 */
#include "LayoutSample.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "TestPictures.h"

namespace {

const unsigned kProxySide = 64;  // the longer side of a stored preview, in pixels

struct Picture {
  const char* mPath;  // below the sample folder
  TestPicFormat mFormat;
  TestPicPixels mPixels;
  unsigned mWidth, mHeight;
  double mDpi;
  int mYear;  // file time: 1 June of that year, noon
};

// The frames in Harbour and Quay repeat these pixel sizes and resolutions as text, so a change
// here has to be made there too. No frame asks for unrelated.bmp.
const Picture kPictures[] = {
    {"documents\\Links\\logo.png", TestPicFormat::Png, TestPicPixels::Rgb, 240, 120, 150, 2024},
    {"documents\\Links\\map.tif", TestPicFormat::Tiff, TestPicPixels::Cmyk, 300, 200, 300, 2023},
    {"documents\\Links\\seal.png", TestPicFormat::Png, TestPicPixels::Gray, 128, 128, 72, 2022},
    {"pictures\\archive\\harbour-view.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 640, 480, 300, 2025},
    {"pictures\\2025\\night.png", TestPicFormat::Png, TestPicPixels::Rgb, 320, 240, 150, 2025},
    {"pictures\\2025\\deep\\quay.jpg", TestPicFormat::Jpeg, TestPicPixels::Gray, 500, 300, 200, 2021},
    {"pictures\\banner.gif", TestPicFormat::Gif, TestPicPixels::Indexed, 400, 100, 72, 2020},
    {"pictures\\other\\unrelated.bmp", TestPicFormat::Bmp, TestPicPixels::Rgb, 64, 64, 96, 2019},
    {"pictures\\other\\anchor.png", TestPicFormat::Png, TestPicPixels::Rgb, 64, 64, 72, 2024},
    {"pictures\\2025\\buoy.png", TestPicFormat::Png, TestPicPixels::Rgb, 160, 120, 150, 2025},
};

// The proxies of the sample's pictures by their size in pixels (as the program stores them when
// placing), so that pictures whose files are missing still preview, in their own proportions.
// Made in the sample's folder as the documents are written.
std::string gScratch;
// Keyed by the size text as the frames spell it, such as "240 120". An empty value marks a preview
// that could not be made.
std::map<std::string, std::string> gProxies;

// Needs gScratch set beforehand. The reference stays valid while further sizes are added, since a
// std::map does not move its entries; clearing the map ends it. A failed size stays in the map as
// an empty text, which WriteLayoutSample looks for afterwards.
const std::string& ProxyOf(const char* fPx) {
  std::string& proxy = gProxies[fPx];
  if (proxy.empty()) proxy = SampleProxyText(gScratch, fPx);
  return proxy;
}

// fRelative counts from the documents folder and serves twice: to find the file on disk and as the
// path written in the link.
std::string Link(const std::string& fFolder, int fUID, const char* fRelative, const char* fStored, bool fModified) {
  return LinkElement(TestWideText(fFolder + "\\documents\\" + fRelative), fUID, fRelative, fStored, fModified);
}

}  // namespace

bool SetFileYear(const std::wstring& fPath, int fYear) {
  // The third field is the day of the week, which SystemTimeToFileTime ignores, so 0 does for any
  // year. The time is UTC: 2024 gives a link the mtime 2024-06-01T12:00:00Z.
  SYSTEMTIME st = {static_cast<WORD>(fYear), 6, 0, 1, 12, 0, 0, 0};
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  HANDLE h = CreateFileW(fPath.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Only the last write time is set; the null pointers leave creation and access time alone.
  bool good = h != INVALID_HANDLE_VALUE && SetFileTime(h, nullptr, nullptr, &ft);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return good;
}

// A file that does not exist is no error: the link is then written without size and mtime. fPath
// goes into the attribute as it stands, so it must hold no character that XML wants escaped.
std::string LinkElement(const std::wstring& fFile, int fUID, const std::string& fPath, const char* fStored, bool fModified) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  std::string stamp;
  if (GetFileAttributesExW(fFile.c_str(), GetFileExInfoStandard, &data)) {
    SYSTEMTIME t;
    FileTimeToSystemTime(&data.ftLastWriteTime, &t);
    char text[96];
    // With fModified a file of 1000 bytes is recorded as 1017, so the record disagrees with the
    // disk while the file itself stays untouched.
    snprintf(text, sizeof text, " size=\"%lu\" mtime=\"%04u-%02u-%02uT%02u:%02u:%02uZ\"", data.nFileSizeLow + (fModified ? 17ul : 0ul),
             t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    stamp = text;
  }
  return "<link uid=\"" + std::to_string(fUID) + "\" path=\"" + fPath + "\" stored=\"" + fStored + "\"" + stamp + "/>";
}

// Takes two uids, and the callers here give the link the next one, fUID + 2, so each picture frame
// uses up three: frame 40 has image 41 and link 42. The bounds run top, left, bottom, right.
std::string FrameElement(int fUID, int fLayer, const std::string& fBounds, const char* fFormat, const char* fPx, int fDpi,
                         const char* fColour, const std::string& fLink, const std::string& fProxy) {
  return "<frame uid=\"" + std::to_string(fUID) + "\" layer=\"" + std::to_string(fLayer) + "\" bounds=\"" + fBounds +
         "\"><image uid=\"" + std::to_string(fUID + 1) + "\" format=\"" + fFormat + "\" px=\"" + fPx + "\" dpi=\"" +
         std::to_string(fDpi) + "\" colour=\"" + fColour + "\">" + fLink + "<proxy>" + fProxy + "</proxy></image></frame>";
}

std::string SampleProxyText(const std::string& fScratch, const char* fPx) {
  unsigned width = 0, height = 0;
  // Refusing a zero side here also keeps the division by the longer side below sound.
  if (sscanf(fPx, "%u %u", &width, &height) != 2 || !width || !height) return std::string();
  const unsigned longer = width > height ? width : height;
  // Rounds to the nearest pixel: "300 200" gives (64 * 200 + 150) / 300 = 43, so a preview of 64 x
  // 43. The lower limit of 1 keeps a very narrow picture from losing a side: 1000 x 1 would
  // otherwise come out with height 0.
  auto scaled = [longer](unsigned fSide) { return std::max(1u, (kProxySide * fSide + longer / 2) / longer); };
  const unsigned w = scaled(width), h = scaled(height);
  // The name is fixed, so two calls must not run at once in the same folder.
  const std::string proxy = fScratch + "\\proxy.jpg";
  if (!TestWritePicture(proxy, TestPicFormat::Jpeg, TestPicPixels::Rgb, w, h, 72)) return std::string();
  std::string text = Base64Text(TestReadFile(proxy));
  DeleteFileA(proxy.c_str());
  return text;
}

// No bytes give an empty text, which SampleProxyText passes on as its sign of failure.
std::string Base64Text(const std::vector<unsigned char>& fBytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < fBytes.size(); i += 3) {
    // Three bytes form one 24-bit value; those past the end count as zero.
    unsigned v = fBytes[i] << 16 | (i + 1 < fBytes.size() ? fBytes[i + 1] << 8 : 0) | (i + 2 < fBytes.size() ? fBytes[i + 2] : 0);
    size_t n = fBytes.size() - i < 3 ? fBytes.size() - i : 3;
    // n bytes fill n + 1 digits and the rest is padding: the single byte 0x4D gives "TQ==", the
    // two bytes 0x4D 0x61 give "TWE=".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

namespace {

// The preview depends on the size text alone, not on a file, so even the frame of
// lost-for-good.png, which is never written, gets one.
std::string Frame(int fUID, int fLayer, const char* fBounds, const char* fFormat, const char* fPx, int fDpi, const char* fColour,
                  const std::string& fLink) {
  return FrameElement(fUID, fLayer, fBounds, fFormat, fPx, fDpi, fColour, fLink, ProxyOf(fPx));
}

// The pictures must be on disk before this runs, or the intact links would lack size and time. The
// missing ones point into Links\old, a folder the sample does not make. next-uid has to stay above
// every uid used.
std::string Harbour(const std::string& fFolder) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"harbour\" next-uid=\"200\">\n"
      "<setup page-width=\"595\" page-height=\"842\" facing=\"1\" margins=\"36 36 36 36\"/>\n"
      "<layers><layer uid=\"10\" name=\"Pictures\"/><layer uid=\"11\" name=\"Notes\" visible=\"0\"/></layers>\n";
  std::string masters = "<masters><spread uid=\"20\" name=\"A-Master\" prefix=\"A\"><page uid=\"21\"/>" +
                        Frame(22, 10, "20 20 80 575", "GIF", "400 100", 72, "RGB", Link(fFolder, 24, "Links\\old\\banner.gif", "linked", false)) +
                        "</spread></masters>\n";
  // Only map.tif is passed as modified, and only seal.png as embedded. Frames 69 and 72 start at
  // 700, past the first page's width of 595.
  std::string spreads = "<spreads><spread uid=\"30\"><page uid=\"31\" master=\"20\"/>" +
                        Frame(40, 10, "100 72 300 300", "PNG", "240 120", 150, "RGB", Link(fFolder, 42, "Links\\logo.png", "linked", false)) +
                        Frame(43, 10, "320 72 620 500", "JPEG", "640 480", 300, "RGB",
                              Link(fFolder, 45, "Links\\old\\harbour-view.jpg", "linked", false)) +
                        "</spread>\n<spread uid=\"60\"><page uid=\"61\" master=\"20\"/><page uid=\"62\" master=\"20\"/>" +
                        Frame(63, 10, "100 72 300 400", "TIFF", "300 200", 300, "CMYK", Link(fFolder, 65, "Links\\map.tif", "linked", true)) +
                        Frame(66, 10, "400 72 528 200", "PNG", "128 128", 72, "Gray", Link(fFolder, 68, "Links\\seal.png", "embedded", false)) +
                        Frame(69, 11, "100 700 340 1020", "PNG", "320 240", 150, "RGB", Link(fFolder, 71, "Links\\old\\night.png", "linked", false)) +
                        Frame(72, 10, "400 700 500 800", "PNG", "50 50", 72, "RGB", Link(fFolder, 74, "Links\\old\\lost-for-good.png", "linked", false)) +
                        "</spread></spreads>\n</layout-document>\n";
  return head + masters + spreads;
}

// Quay's text frame 50 holds a picture anchored at index 9 of its story (U+FFFC there); text
// frame 46 holds a table of two rows whose cell 93 anchors picture frame 90.
std::string Quay(const std::string& fFolder) {
  // "Mooring: " is nine characters long, which puts the anchor at index 9; rewording the text
  // before it means changing the "at" value too. The blank after \xBC also ends the escape: a hex
  // digit there would be read as part of it.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"quay\" next-uid=\"100\">\n"
         "<setup page-width=\"595\" page-height=\"842\"/>\n<layers><layer uid=\"10\" name=\"Pictures\"/></layers>\n"
         "<spreads><spread uid=\"30\"><page uid=\"31\"/>" +
         Frame(40, 10, "100 72 400 500", "JPEG", "500 300", 200, "Gray", Link(fFolder, 42, "Links\\old\\quay.jpg", "linked", false)) +
         "<frame uid=\"50\" layer=\"10\" bounds=\"450 72 650 500\"><text uid=\"51\" story=\"80\"/></frame>"
         "<frame uid=\"46\" layer=\"10\" bounds=\"680 72 830 372\"><text uid=\"47\" story=\"85\" flags=\"3\"/></frame>"
         "</spread></spreads>\n<stories><story uid=\"80\"><p>Mooring: \xEF\xBF\xBC the anchor of the quay.</p>"
         "<owned at=\"9\" class=\"0x208\" uid=\"81\">" +
         Frame(82, 10, "450 72 490 112", "PNG", "64 64", 72, "RGB", Link(fFolder, 84, "Links\\old\\anchor.png", "linked", false)) +
         "</owned></story>"
         "<story uid=\"85\"><p>&#xE016;</p>"
         "<table uid=\"86\" at=\"0\" widths=\"120 180\"><row><cell uid=\"87\">Berth</cell><cell uid=\"88\">View</cell></row>"
         "<row><cell uid=\"89\">North quay</cell><cell uid=\"93\">&#xFFFC;</cell></row></table>"
         "<owned at=\"24\" class=\"0x208\" uid=\"94\">" +
         Frame(90, 10, "0 0 60 80", "PNG", "160 120", 150, "RGB", Link(fFolder, 92, "Links\\old\\buoy.png", "linked", false)) +
         "</owned></story></stories>\n</layout-document>\n";
}

}  // namespace

bool WriteLayoutSample(const std::string& folder, std::string& fError) {
  // Parents stand before their children because CreateDirectoryA makes one level at a time. Its
  // result is not looked at, since the folders may be there from an earlier run; a folder that is
  // really lacking shows when a picture in it cannot be written.
  for (const char* sub : {"", "\\documents", "\\documents\\Links", "\\pictures", "\\pictures\\archive", "\\pictures\\2025",
                          "\\pictures\\2025\\deep", "\\pictures\\other"})
    CreateDirectoryA((folder + sub).c_str(), nullptr);
  for (const Picture& p : kPictures) {
    std::string path = folder + "\\" + p.mPath, why;
    if (!TestWritePicture(path, p.mFormat, p.mPixels, p.mWidth, p.mHeight, p.mDpi, &why) || !SetFileYear(TestWideText(path), p.mYear)) {
      // The reason after the colon comes from TestWritePicture alone; SetFileYear gives none.
      fError = "cannot write " + path + ": " + why;
      return false;
    }
  }
  // Both must happen before the texts are built: ProxyOf writes its scratch file in gScratch, and
  // emptying the map drops the previews and failures of an earlier call.
  gScratch = folder;
  gProxies.clear();
  const std::string harbour = Harbour(folder), quay = Quay(folder);
  // Harbour and Quay return only text and cannot report a failed preview, so it is looked for
  // here, before either document is written.
  for (const auto& proxy : gProxies)
    if (proxy.second.empty()) {
      fError = "cannot write the proxy of a " + proxy.first + " picture";
      return false;
    }
  if (!TestWriteText(folder + "\\documents\\harbour.lhd", harbour) || !TestWriteText(folder + "\\documents\\quay.lhd", quay)) {
    fError = "cannot write the documents";
    return false;
  }
  return true;
}

// A frame number alone does not identify a link, as both documents have a frame 40; the document
// name belongs to the key. The list is built at the first call and lives until the program ends,
// so callers may keep the reference.
const std::vector<SampleLink>& LayoutSampleLinks() {
  static const std::vector<SampleLink> links = {
      {"harbour", 22, "documents\\Links\\old\\banner.gif", kPicMissing, "pictures\\banner.gif"},  // on the master page
      {"harbour", 40, "documents\\Links\\logo.png", kPicLinked, nullptr},
      {"harbour", 43, "documents\\Links\\old\\harbour-view.jpg", kPicMissing, "pictures\\archive\\harbour-view.jpg"},
      {"harbour", 63, "documents\\Links\\map.tif", kPicLinked, nullptr},  // modified: its size differs
      {"harbour", 66, "documents\\Links\\seal.png", kPicEmbedded, nullptr},
      {"harbour", 69, "documents\\Links\\old\\night.png", kPicMissing, "pictures\\2025\\night.png"},  // on the hidden layer
      {"harbour", 72, "documents\\Links\\old\\lost-for-good.png", kPicMissing, nullptr},  // no candidate anywhere
      {"quay", 40, "documents\\Links\\old\\quay.jpg", kPicMissing, "pictures\\2025\\deep\\quay.jpg"},
      {"quay", 82, "documents\\Links\\old\\anchor.png", kPicMissing, "pictures\\other\\anchor.png"},  // anchored in text
      {"quay", 90, "documents\\Links\\old\\buoy.png", kPicMissing, "pictures\\2025\\buoy.png"},  // in a table cell
  };
  return links;
}
