// The plug-in's per-object data in this process: the record list and its stream form (damaged
// streams refused), the set-data command, the kind-3 data object of the host interfaces, undo
// and redo of both, the data kept with saved documents, and the data-tag attribute kept in a
// document's <object> element.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../indesign/plugin/DataTagAttr.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "InProcessSuite.h"
#include "sdk/Commands.h"
#include "sdk/Services.h"
#include "sdk/StreamUtil.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"

namespace {

// Frame 40 carries one record (key 0x42465112, bytes 01 02 03 04), frame 41 none; layer 10
// carries no data at all. Two spreads of two pages each. Object 70 is a data-tag attribute.
const char kDataDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="data" next-uid="90">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads>
    <spread uid="30"><page uid="31"/><page uid="32"/>
      <frame uid="40" layer="10" bounds="72 72 300 300"><data impl="0xA7104">01000100125146420400000001020304</data></frame>
      <frame uid="41" layer="10" bounds="320 72 400 300"/>
    </spread>
    <spread uid="50"><page uid="51"/><page uid="52"/></spread>
  </spreads>
  %OBJECT%
</layout-document>
)";

std::string DocText(const std::string& fObject = "") {
  std::string text = kDataDoc;
  text.replace(text.find("%OBJECT%"), 8, fObject);
  return text;
}

// Stream bytes written by hand, little-endian unless told.
struct Bytes {
  std::vector<uint8_t> mData;
  bool mBig = false;
  Bytes& I16(int16_t v) { return Put(static_cast<uint16_t>(v), 2); }
  Bytes& I32(int32_t v) { return Put(static_cast<uint32_t>(v), 4); }
  Bytes& Raw(std::initializer_list<uint8_t> fBytes) {
    mData.insert(mData.end(), fBytes);
    return *this;
  }
  Bytes& Put(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) mData.push_back(static_cast<uint8_t>(v >> (8 * (mBig ? n - 1 - i : i))));
    return *this;
  }
};

std::string Hex(const std::vector<uint8_t>& fBytes) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : fBytes) s += std::string{d[b >> 4], d[b & 15]};
  return s;
}

std::vector<uint8_t> Written(IKVData* fData) {
  MemoryXferBytes sink;
  std::unique_ptr<IPMStream> out(StreamUtil::CreateMemoryWriteStream(&sink));
  fData->ReadWrite(out.get());
  return sink.Bytes();
}

// Records as "key:length" in list order.
std::string Listing(IKVData* fData) {
  MemoryXferBytes sink;
  std::unique_ptr<IPMStream> out(StreamUtil::CreateMemoryWriteStream(&sink));
  fData->ReadWrite(out.get());
  const std::vector<uint8_t>& b = sink.Bytes();
  std::string text;
  size_t at = 4;
  while (at + 8 <= b.size()) {
    uint32_t key = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    uint32_t len = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | static_cast<uint32_t>(b[at + 7]) << 24;
    char item[32];
    snprintf(item, sizeof item, "%s%X:%u", text.empty() ? "" : " ", key, len);
    text += item;
    at += 8 + len;
  }
  return text;
}

// Hears the changes of a subject and keeps them.
class RecordingObserver : public IObserver {
public:
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  void Update(const ClassID& fChange, ISubject*, const PMIID& fProtocol, void* fChangedBy) override {
    mSeen.push_back({fChange.Get(), fProtocol.Get(), fChangedBy});
  }
  struct Seen {
    uint32_t mChange, mProtocol;
    void* mBy;
  };
  std::vector<Seen> mSeen;
};

class PluginData : public InProcessSuite<PluginData> {
public:
  static constexpr const char* kName = "PluginData";

protected:
  static IKVData* DataOf(IDataBase* fDoc, UID fUID) {
    return static_cast<IKVData*>(fDoc->Instantiate(fUID, pixiid::kKVData));
  }
  IOS_Slug* Slug() { return static_cast<IOS_Slug*>(sMain->NewObject(kHostObjSlug, 0)); }
  // Processes a set-data command for the items that carries the records of fFrom (or none).
  ErrorCode SetData(const UIDList& fItems, IKVData* fFrom, uint16 fFlags) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(pixclass::kSetDataCmd));
    InterfacePtr<IKVData> carried(command.get(), pixiid::kKVData);
    EXPECT_TRUE(carried);
    if (fFrom) carried->CopyFrom(fFrom);
    *carried->GetFlagsPtr() = fFlags;
    command->SetItemList(fItems);
    return CmdUtils::ProcessCommand(command);
  }
  std::string Saved(IDataBase* fDoc) { return DocumentUtils::FileOf(fDoc)->ToText(TestWideText(mDir.Path())); }
};

}  // namespace

// The stream form read through a frame's data: good streams in both byte orders, and damaged
// ones refused (an empty list and answer 0), the stream's byte order left as it was.
TEST_F(PluginData, ReadsTheStreamFormAndRefusesDamagedStreams) {
  IDataBase* doc = Open(DocText());
  InterfacePtr<IKVData> data(DataOf(doc, 41));
  ASSERT_TRUE(data);
  auto three = [](bool fBig) {
    Bytes b;
    b.mBig = fBig;
    b.I16(1).I16(3).I32(7).I32(2).Raw({0xAA, 0xBB}).I32(-5).I32(0).I32(9).I32(1).Raw({0xCC});
    return b.mData;
  };
  struct Case {
    const char* mName;
    std::vector<uint8_t> mStream;
    int32 mAnswer;
    const char* mListing;
  } cases[] = {
      {"three records", three(false), 1, "7:2 FFFFFFFB:0 9:1"},
      {"the other byte order", three(true), 1, "7:2 FFFFFFFB:0 9:1"},
      {"a marker of neither order", Bytes().I16(0x0202).I16(0).mData, 0, ""},
      {"one byte only", {0x01}, 0, ""},
      {"nothing", {}, 0, ""},
      {"a count beyond the records", Bytes().I16(1).I16(2).I32(7).I32(1).Raw({1}).mData, 0, ""},
      {"a negative count", Bytes().I16(1).I16(-1).mData, 0, ""},
      {"a negative length", Bytes().I16(1).I16(1).I32(7).I32(-4).Raw({1, 2, 3, 4}).mData, 0, ""},
      {"a length beyond the stream", Bytes().I16(1).I16(1).I32(7).I32(0x7FFFFFF0).Raw({1, 2, 3, 4}).mData, 0, ""},
  };
  // A stream that swaps already reads either form too, and swaps as before afterwards.
  for (const Case& c : cases)
    for (bool swapped : {false, true}) {
      std::unique_ptr<IPMStream> in(StreamUtil::CreatePointerReadStream(c.mStream.data(), static_cast<int32>(c.mStream.size())));
      in->SetSwapping(swapped);
      EXPECT_EQ(data->ReadWrite(in.get()), c.mAnswer) << c.mName << " swapped " << swapped;
      EXPECT_EQ(in->GetSwapping(), swapped) << c.mName;
      EXPECT_EQ(Listing(data), c.mListing) << c.mName << " swapped " << swapped;
    }
  // Written back in list order, little-endian.
  std::vector<uint8_t> good = three(false);
  std::unique_ptr<IPMStream> in(StreamUtil::CreatePointerReadStream(good.data(), static_cast<int32>(good.size())));
  ASSERT_EQ(data->ReadWrite(in.get()), 1);
  EXPECT_EQ(Hex(Written(data)), Hex(good));
}

// A record stored under key 0 is read under the default key and marks its owner changed, so the
// next save writes the corrected key; loading it makes no undo step.
TEST_F(PluginData, AStoredKeyZeroIsReadAsTheDefaultKeyAndSaved) {
  std::string text = DocText();
  text.replace(text.find("0100010012514642"), 16, "0100020000000000");
  text.replace(text.find("0400000001020304"), 16, "01000000050000000000000000");
  IDataBase* doc = Open(text);
  InterfacePtr<IKVData> data(DataOf(doc, 40));
  ASSERT_TRUE(data);
  EXPECT_EQ(Listing(data), "42465112:1 42465112:0");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 0);
  EXPECT_NE(Saved(doc).find("<data impl=\"0xA7104\">010002001251464201000000051251464200000000</data>"), std::string::npos);
  // Both records share the key now: removing it drops both.
  data->RemoveKey(kDefaultDataKey);
  EXPECT_EQ(data->GetCount(), 0);
}

// The operations on a frame's records.
TEST_F(PluginData, ReplacesRemovesAndCopiesRecords) {
  IDataBase* doc = Open(DocText());
  InterfacePtr<IKVData> data(DataOf(doc, 41)), copy(DataOf(doc, 40));
  const uint8 bytes[] = {1, 2, 3, 4, 5};
  data->SetData(1, bytes, 3);
  data->SetData(2, bytes, 0);
  data->SetData(1, bytes, 5);  // replaced: moves to the end
  EXPECT_EQ(Listing(data), "2:0 1:5");
  EXPECT_EQ(data->HasKey(2), 1);
  EXPECT_EQ(data->GetLength(2), 0);
  EXPECT_EQ(data->HasKey(3), 0);
  EXPECT_EQ(data->GetLength(3), 0);
  // Unsafe arguments change nothing.
  data->SetData(3, bytes, -1);
  data->SetData(4, nullptr, 2);
  data->GetData(1, nullptr, 5);
  EXPECT_EQ(Listing(data), "2:0 1:5");
  uint8 shortBuffer[3] = {9, 9, 9}, big[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  data->GetData(1, shortBuffer, 2);
  EXPECT_EQ(shortBuffer[1], 2);
  EXPECT_EQ(shortBuffer[2], 9);
  data->GetData(1, big, 0);
  data->GetData(7, big, 8);
  EXPECT_EQ(big[0], 9);
  // A deep copy, not the flags word.
  *data->GetFlagsPtr() = 1;
  copy->CopyFrom(data);
  data->RemoveKey(1);
  EXPECT_EQ(Listing(copy), "2:0 1:5");
  EXPECT_EQ(*copy->GetFlagsPtr(), 0);
}

// The set-data command: the first item only, marked changed whatever the flags, observers told;
// an item without data is left alone, an empty item list fails; one named, undoable step.
TEST_F(PluginData, TheSetDataCommandReplacesTheFirstItemsRecordsAsOneUndoStep) {
  IDataBase* doc = Open(DocText());
  InterfacePtr<IKVData> source(DataOf(doc, 40));
  UIDList two(doc);
  two.mUIDs = {41, 40};
  RecordingObserver observer;
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(doc->Instantiate(41, hostiid::kSubject)));
  ASSERT_TRUE(subject);
  subject->AttachObserver(&observer, pixiid::kKVData, pixiid::kKVData);
  doc->SetModified(false);
  // Flags 0: marked all the same, so saved and undone.
  EXPECT_EQ(SetData(two, source, 0), kSuccess);
  subject->DetachObserver(&observer, pixiid::kKVData, pixiid::kKVData);
  InterfacePtr<IKVData> first(DataOf(doc, 41));
  EXPECT_EQ(Listing(first), "42465112:4");
  EXPECT_EQ(Listing(source), "42465112:4");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_EQ(observer.mSeen.size(), 1u);
  EXPECT_EQ(observer.mSeen[0].mChange, 0xA7107u);
  EXPECT_NE(observer.mSeen[0].mBy, nullptr);
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 1);
  EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "Verbindung Rahmen");
  EXPECT_NE(Saved(doc).find("bounds=\"320 72 400 300\"><data impl=\"0xA7104\">01000100125146420400000001020304</data>"),
            std::string::npos);

  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(first->GetCount(), 0);
  ASSERT_TRUE(DocumentUtils::Redo(doc));
  EXPECT_EQ(Listing(first), "42465112:4");

  UIDList layer(doc), none(doc);
  layer.mUIDs = {10};
  EXPECT_EQ(SetData(layer, source, 1), kSuccess);
  EXPECT_EQ(SetData(none, source, 1), kFailure);
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 1);
}

// A frame's data survives a save and a reopen byte for byte; a damaged <data> refuses to open.
TEST_F(PluginData, AFramesDataSurvivesSaveAndReopen) {
  IDataBase* doc = Open(DocText());
  IOS_Slug* slug = Slug();
  ASSERT_EQ(slug->OpenSlug(41, kSlugOwnerItem, 0x01020304, 1), 0);
  slug->WriteSlugData("\x00\x7F\xFFz", 4);
  slug->Release();
  std::string path = mDir.File("saved.lhd"), error;
  ASSERT_TRUE(DocumentUtils::Save(doc, TestWideText(path), error)) << error;
  DocumentUtils::Close(doc);
  IDataBase* again = DocumentUtils::Open(TestWideText(path), error);
  ASSERT_NE(again, nullptr) << error;
  std::string text = Saved(again);
  EXPECT_NE(text.find("<data impl=\"0xA7104\">01000100125146420400000001020304</data>"), std::string::npos);
  EXPECT_NE(text.find("<data impl=\"0xA7104\">010001000102030404000000007FFF7A</data>"), std::string::npos);
  EXPECT_FALSE(again->IsModified());

  std::string damaged = DocText();
  damaged.replace(damaged.find("0400000001020304"), 16, "0500000001020304");
  TestWriteText(mDir.File("damaged.lhd"), damaged);
  EXPECT_EQ(DocumentUtils::Open(TestWideText(mDir.File("damaged.lhd")), error), nullptr);
  EXPECT_NE(error.find("frame 40: its plug-in data is damaged"), std::string::npos) << error;
}

// The data object of kind 3: owners by kind, the key's bytes reversed, writes and deletes as
// undoable steps that keep the other keys, and nothing from an object that is not bound.
TEST_F(PluginData, TheSlugOpensOwnersAndWritesOneKey) {
  IDataBase* doc = Open(DocText());
  struct Case {
    int32 mID;
    int16 mKind;
    int16 mAnswer;
    UID mOwner;
  } cases[] = {{41, kSlugOwnerItem, 0, 41}, {3, kSlugOwnerPage, 0, 51}, {5, kSlugOwnerPage, -1, 0}, {0, kSlugOwnerDocument, 0, 1},
               {0, 6, 0, 1},                {10, kSlugOwnerItem, -1, 0}, {0, kSlugOwnerTableCell, -1, 0}};
  for (const Case& c : cases) {
    IOS_Slug* slug = Slug();
    EXPECT_EQ(slug->OpenSlug(c.mID, c.mKind, 0x53505553, 1), c.mAnswer) << c.mKind << " " << c.mID;
    slug->WriteSlugData("ab", 2);
    slug->Release();
    if (!c.mOwner) continue;
    InterfacePtr<IKVData> data(DataOf(doc, c.mOwner));
    EXPECT_EQ(data->GetLength(0x53555053), 2) << c.mKind << " " << c.mID;
  }

  IOS_Slug* slug = Slug();
  EXPECT_EQ(slug->HasSlugData(), 0);  // not bound
  EXPECT_EQ(slug->GetSlugDataLength(), 0);
  EXPECT_EQ(slug->CreateSetDataCommand(), nullptr);
  ASSERT_EQ(slug->OpenSlug(40, kSlugOwnerItem, 0x0A0B0C0D, 0), 0);
  int32 steps = DocumentUtils::UndoCount(doc);
  slug->WriteSlugData("12345", 5);
  EXPECT_EQ(slug->GetSlugDataLength(), 5);
  EXPECT_EQ(DocumentUtils::UndoCount(doc), steps + 1);
  char buffer[4] = {0, 0, 0, '#'};
  slug->ReadSlugData(buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), "123#");
  InterfacePtr<IKVData> data(DataOf(doc, 40));
  EXPECT_EQ(Listing(data), "42465112:4 D0C0B0A:5");
  slug->DeleteSlugData();
  EXPECT_EQ(slug->HasSlugData(), 0);
  EXPECT_EQ(Listing(data), "42465112:4");
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(slug->GetSlugDataLength(), 5);
  ASSERT_TRUE(DocumentUtils::Redo(doc));
  EXPECT_EQ(slug->HasSlugData(), 0);
  // Kinds without an owner of their own keep the target only while its document is in front.
  EXPECT_EQ(slug->OpenSlug(0, 3, 0x0A0B0C0D, 0), 0);
  IDataBase* other = Open(DocText(), "other.lhd");
  ASSERT_EQ(DocumentUtils::Front(), other);
  EXPECT_EQ(slug->OpenSlug(0, 1, 0x0A0B0C0D, 0), -1);
  EXPECT_EQ(slug->GetSlugDataLength(), 0);
  slug->Release();
  // A bound object outliving its document does nothing.
  IOS_Slug* late = Slug();
  ASSERT_EQ(late->OpenSlug(40, kSlugOwnerItem, 0x0A0B0C0D, 1), 0);
  DocumentUtils::Close(other);
  late->WriteSlugData("x", 1);
  EXPECT_EQ(late->HasSlugData(), 0);
  late->Release();
}

// The data-tag attribute lives in an <object> element: the integer and four strings read from
// its stream; the element is saved as it came, and a short stream keeps the document closed.
TEST_F(PluginData, TheDataTagAttributeIsKeptInItsObjectElement) {
  Bytes b;
  b.I32(42);
  for (const char* s : {"one", "", "three", "Tag"}) {
    b.I32(static_cast<int32_t>(strlen(s)));
    for (const char* c = s; *c; ++c) b.I16(*c);
  }
  std::string object = "<object class=\"0xA710A\" uid=\"70\"><data impl=\"0xA710D\">" + Hex(b.mData) + "</data></object>";
  IDataBase* doc = Open(DocText(object));
  InterfacePtr<IQuorvellDataTagAttr> tag(static_cast<IQuorvellDataTagAttr*>(doc->Instantiate(70, pixiid::kDataTagAttr)));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetValue(), 42);
  EXPECT_EQ(tag->GetFourthString().GetUTF8(), "Tag");
  EXPECT_TRUE(tag->GetFifthString().IsEmpty());
  EXPECT_NE(Saved(doc).find(object), std::string::npos);

  std::string cut = object;
  cut.erase(cut.find("</data>") - 4, 4);
  std::string error;
  TestWriteText(mDir.File("short.lhd"), DocText(cut));
  EXPECT_EQ(DocumentUtils::Open(TestWideText(mDir.File("short.lhd")), error), nullptr);
  EXPECT_NE(error.find("object 70: its plug-in data is damaged"), std::string::npos) << error;
}
