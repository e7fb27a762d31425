// Per-object data through the stand-in layout program: the plug-in's parts are all there at
// load, and scripts get and set the data property "KVda" of a frame through the plug-in's script
// provider, as undoable steps, with the plug-in's error texts alerted for refused values.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"

namespace {

// Frame 41 carries no records; layer 10 no data at all.
const char kDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="data" next-uid="90">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="30"><page uid="31"/><frame uid="41" layer="10" bounds="72 72 300 300"/></spread></spreads>
</layout-document>
)";

const std::string kRecord = "010001000700000002000000AABB";  // one record: key 7, bytes AA BB
const std::string kFailure = std::to_string(0xA7100);

}  // namespace

TEST(LayoutHostData, ScriptsGetAndSetAFramesDataAsUndoableSteps) {
  StageCopy stage;
  stage.UseTestModule();
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\data.lhd", kDoc));
  struct Step {
    std::string mScript, mJournal;
  } steps[] = {
      {"get-property 41 \"KVda\"", "get-property 41 \"KVda\" 0 \"01000000\""},
      {"set-property 41 \"KVda\" " + kRecord, "set-property 41 \"KVda\" 0"},
      {"get-property 41 \"KVda\"", "get-property 41 \"KVda\" 0 \"" + kRecord + "\""},
      {"set-property 41 \"KVda\" \"\"", "set-property 41 \"KVda\" " + kFailure},
      {"set-property 41 \"KVda\" " + kRecord + "C", "set-property 41 \"KVda\" 0"},  // an odd last digit is ignored
      {"set-property 41 \"KVda\" 010001000700000002000000AXBB", "set-property 41 \"KVda\" " + kFailure},
      {"set-property 41 \"KVda\" 010001000700000009000000AABB", "set-property 41 \"KVda\" " + kFailure},
      {"set-property 41 \"KVda\" " + kRecord + "00", "set-property 41 \"KVda\" " + kFailure},
      {"get-property 41 \"KVda\"", "get-property 41 \"KVda\" 0 \"" + kRecord + "\""},  // refused values kept the records
      {"get-property 10 \"KVda\"", "get-property 10 \"KVda\" 30614"},
      {"get-property preferences \"KVda\"", "get-property preferences \"KVda\" " + kFailure},
      {"get-property application \"KVda\"", "get-property application \"KVda\" " + kFailure},
      {"undo\nget-property 41 \"KVda\"", "get-property 41 \"KVda\" 0 \"01000000\""},
      {"redo\nget-property 41 \"KVda\"", "get-property 41 \"KVda\" 0 \"" + kRecord + "\""},
  };
  std::string script = "open data.lhd\n";
  for (const Step& s : steps) script += s.mScript + "\n";
  ASSERT_EQ(stage.Run(script + "save\nquit\n"), 0);
  int at = 0;
  for (const Step& s : steps) {
    int found = stage.Find(s.mJournal, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << s.mJournal;
    at = found + 1;
  }
  // Every part of the plug-in's data is registered; refusals are alerted with the plug-in's text.
  int factory = stage.Find("factory 52 registered");
  ASSERT_GE(factory, 0);
  for (const char* id : {"0xA7103", "0xA7104", "0xA7105", "0xA710D", "0xA7136", "0xA7137", "0xA7138"})
    EXPECT_EQ(stage.Journal()[factory].find(std::string(" ") + id), std::string::npos) << id;
  EXPECT_LT(stage.Find("error class"), 0);
  EXPECT_TRUE(stage.JournalHas("warning-alert \"The plug-in could not do that.\""));
  EXPECT_TRUE(stage.JournalHas("undo \"Verbindung Rahmen\""));
  EXPECT_TRUE(stage.JournalHas("leaks 0 0"));
  std::vector<unsigned char> bytes = TestReadFile(stage.Root() + "\\data.lhd");
  std::string saved(bytes.begin(), bytes.end());
  EXPECT_NE(saved.find("<data impl=\"0xA7104\">" + kRecord + "</data>"), std::string::npos) << saved;
}
