#pragma once
// An in-process suite on documents whose frame 30 shows story 80, for hidden text and hidden
// links: the test overlay's bindings (Suite::kBindings) join the stage, a story's text reads
// with its anchors marked, and links of a key are reached and read through the plug-in's host
// object.
// Base is the suite it builds on: InProcessSuite, or HooksModuleSuite for the module's hooks.
#include <string>
#include <vector>

#include "CInHiddenLink.h"
#include "HidTxt.h"
#include "InProcessSuite.h"
#include "sdk/HostRuntime.h"
#include "sdk/text/Text.h"

template <class Suite, class Base = InProcessSuite<Suite>>
class HiddenTextSuite : public Base {
public:
  static void PrepareStage(const std::string& fRoot) {
    Base::PrepareStage(fRoot);
    ASSERT_TRUE(TestWriteText(fRoot + "\\bindings.xml", Suite::kBindings));
  }

protected:
  // A document of one empty page, to copy or place into.
  static constexpr const char* kEmptyDoc = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="other" next-uid="50">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/></spread></spreads>
</layout-document>
)";
  static constexpr UID kStory = 80;
  static constexpr int32 kFrame = 30;

  static ITextModel* QueryModel(IDataBase* fDoc, UID fStory = kStory) {  // a reference added
    return static_cast<ITextModel*>(fDoc->Instantiate(fStory, hosttextiid::kTextModel));
  }
  // Story text as the assertions write it: anchors "^", inline frames "#", returns "|".
  static std::string Readable(const PMString& fText) {
    std::string out;
    for (wchar_t c : fText.Text())
      out += c == L'\r' ? "|" : c == kAnchorCharacter ? "^" : c == kInlineCharacter ? "#" : PMString(std::wstring(1, c)).GetUTF8();
    return out;
  }
  static IOS_HiddenLink* Attached(int32 fKey = kLinkKeyFrames, int32 fFrame = kFrame) {
    IOS_HiddenLink* link = static_cast<IOS_HiddenLink*>(Base::sMain->NewObject(kHostObjHiddenLink, 0));
    EXPECT_EQ(link->AttachStory(fFrame, fKey, fKey, -1, -1), 0);
    return link;
  }
  // Each link of the key, last first: "start-end data|text".
  static std::vector<std::string> Links(IOS_HiddenLink* fLink) {
    std::vector<std::string> out;
    fLink->ScanLinks();
    while (fLink->NextLink()) {
      char data[128] = {}, text[128] = {};
      fLink->GetLinkData(data, sizeof data);
      fLink->GetLinkedText(text, sizeof text, kTextPlain | kTextUTF8);
      out.push_back(std::to_string(fLink->GetLinkStart()) + "-" + std::to_string(fLink->GetLinkEnd()) + " " + data + "|" + text);
    }
    return out;
  }
  // The document saved, closed and opened again from its file in the test's folder; null when
  // that fails.
  IDataBase* Reopened(IDataBase* fDoc, const std::string& fName) {
    std::string error;
    EXPECT_TRUE(DocumentUtils::Save(fDoc, L"", error)) << error;
    DocumentUtils::Close(fDoc);
    IDataBase* again = DocumentUtils::Open(TestWideText(this->mDir.File(fName)), error);
    EXPECT_NE(again, nullptr) << error;
    return again;
  }
  // No boss alive beyond what the documents and their undo steps keep.
  static void ExpectNothingAlive(const char* fWhen) {
    RuntimeLeaks leaks = HostRuntime::Leaks();
    EXPECT_EQ(leaks.mFreeBosses, 0) << fWhen;
    EXPECT_EQ(leaks.mExtraRefs, 0) << fWhen;
  }
};
