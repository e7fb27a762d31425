// Stories through the staged plug-in in this process, with the composer's fixed metrics:
// - the automatic flow of a story of 10^5 characters from one page-sized frame onto new pages
//   (the test module's hooks flag every frame as flowing and as a flow target), in ms per added
//   page, beside one full recomposition of the same story;
// - a tagged import of 10^6 characters (SetText with the tagged flag) into a frame that does
//   not flow, and one of 4*10^4 "<" that no ">" closes, each beside reading the same text from
//   its file into memory;
// - paragraph-style tags in one paragraph at growing counts, beside plain text as long.
// The machine's load is printed with the figures.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchPlugin.h"
#include "IOS_Application.h"
#include "TestFiles.h"
#include "sdk/text/Text.h"

namespace {

const int kFlowCharacters = 100000;
const int kTaggedCharacters = 1000000;
const int kUnclosedTags = 40000;
const int kStyleTagCounts[] = {40000, 80000, 160000, 320000};

// 80 characters a line, 48 lines a page-sized frame: 3840 characters a page.
std::string Document(const std::string& fWords) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"bench\" next-uid=\"200\">\n"
         "<setup page-width=\"595\" page-height=\"842\"/>\n<layers><layer uid=\"10\" name=\"Main\"/></layers>\n"
         "<styles><para-style uid=\"15\" name=\"Body\"/></styles>\n"
         "<masters><spread uid=\"20\" name=\"A-Master\" prefix=\"A\"><page uid=\"21\"/>"
         "<frame uid=\"22\" layer=\"10\" bounds=\"40 40 736 520\"><text uid=\"23\" story=\"90\" flags=\"1\"/></frame></spread></masters>\n"
         "<spreads><spread uid=\"30\"><page uid=\"31\" master=\"20\"/>"
         "<frame uid=\"32\" layer=\"10\" bounds=\"40 40 736 520\"><text uid=\"33\" story=\"80\"/></frame></spread></spreads>\n"
         "<stories><story uid=\"80\"><p>" + fWords + "</p></story><story uid=\"90\"/></stories>\n</layout-document>\n";
}

std::string Words(int fCount) {
  std::string out;
  while (static_cast<int>(out.size()) < fCount) out += "quay harbour anchor ";
  out.resize(static_cast<size_t>(fCount));
  return out;
}

// The seconds of one import through the tagged flag; negative when it failed.
double ImportSeconds(IOS_TextBox* fBox, const std::string& fText) {
  double t = BenchSeconds();
  int16 imported = fBox->SetText(fText.c_str(), kTextTagged);
  return imported == 0 ? BenchSeconds() - t : -1;
}

// The text written to a file, read back (the reference) and imported through the tagged flag.
void TimeTaggedImport(BenchHost& fHost, IOS_TextBox* fBox, const char* fWhat, const std::string& fText) {
  TestWriteText(fHost.Work().File("tagged.txt"), fText);
  double t = BenchSeconds();
  std::vector<unsigned char> read = TestReadFile(fHost.Work().File("tagged.txt"));
  double reading = BenchSeconds() - t;
  double import = ImportSeconds(fBox, std::string(read.begin(), read.end()));
  printf("%s: %s, %.1f ms\n", fWhat, import >= 0 ? "done" : "FAILED", import * 1e3);
  printf("  reference: reading the same file into memory                   %.1f ms\n", reading * 1e3);
}

// Paragraph-style tags in one paragraph, one before each character, at growing counts, each
// beside plain text of the same length: the import stays linear in the tags (each used to
// restyle the paragraph from its start).
void TimeStyleTags(IOS_TextBox* fBox) {
  printf("paragraph-style tags in one paragraph, beside plain text of the same length:\n");
  for (int tags : kStyleTagCounts) {
    std::string styled = "<ASCII-WIN>\r\n", plain = styled;
    for (int i = 0; i < tags; ++i) styled += "<ParaStyle:Body>x";
    plain.append(styled.size() - plain.size(), 'x');
    double withTags = ImportSeconds(fBox, styled), reference = ImportSeconds(fBox, plain);
    printf("  %6d tags (%4.1f MB): %s %8.1f ms   reference: plain text %8.1f ms   ratio %.2f\n", tags, styled.size() / 1e6,
           withTags >= 0 && reference >= 0 ? "done" : "FAILED", withTags * 1e3, reference * 1e3, withTags / reference);
  }
}

}  // namespace

int main() {
  BenchHost host(BuildPath(PIX_STAGE_DIR));
  if (!host.PlaceHooks(BuildPath(ZFK_HOOKS_MODULE_FILE), "GetValue * -> 1 48\n")) return 1;
  BenchPrintRoad("the plug-in's text objects in-process on the stand-in program's runtime (no program window), each"
                 " beside its reference");
  IDataBase* doc = host.Load() ? host.Open("bench.lhd", Document(Words(kFlowCharacters))) : nullptr;
  if (!doc) return 1;
  host.StartModule("BenchText");
  CIndesignMain* main = host.Main();
  IOS_TextBox* box = static_cast<IOS_TextBox*>(main->NewObject(kHostObjTextBox, 0));
  box->AttachBox(32);

  double t = BenchSeconds();
  int32 overset = TextUtils::FirstOversetIndex(doc, 80);
  double compose = BenchSeconds() - t;
  int32 before = static_cast<int32>(TextUtils::FramesOfStory(doc, 80).size());
  t = BenchSeconds();
  int16 flowed = box->AutoFlowText();
  double flow = BenchSeconds() - t;
  int32 added = static_cast<int32>(TextUtils::FramesOfStory(doc, 80).size()) - before;
  printf("automatic flow of %d characters (first overset at %ld): %s, %ld pages added, %.2f ms per added page\n", kFlowCharacters,
         static_cast<long>(overset), flowed == 0 ? "done" : "FAILED", static_cast<long>(added), flow * 1e3 / (added > 0 ? added : 1));
  printf("  reference: one full recomposition of the same story           %.2f ms\n", compose * 1e3);

  std::string tagged = "<ASCII-WIN>\r\n<ParaStyle:Body>";
  std::string words = Words(80);
  while (static_cast<int>(tagged.size()) < kTaggedCharacters) tagged += words + "\r\n<ParaStyle:Body>";
  tagged.resize(static_cast<size_t>(kTaggedCharacters));
  // The import's own cost: no frame flows now, or the figure would hold the flow of the new text.
  host.SetHooksAnswers("GetValue * -> 1 0\n");
  IOS_TextBox* other = static_cast<IOS_TextBox*>(main->NewObject(kHostObjTextBox, 0));
  other->AttachBox(32);
  TimeTaggedImport(host, other, "tagged import of 10^6 characters", tagged);
  std::string unclosed = "<ASCII-WIN>\r\n";
  for (int i = 0; i < kUnclosedTags; ++i) unclosed += "a<";
  TimeTaggedImport(host, other, "tagged import of 4*10^4 unclosed \"<\"", unclosed);
  TimeStyleTags(other);
  BenchPrintEndLoad();
  other->Release();
  box->Release();
  return 0;
}
