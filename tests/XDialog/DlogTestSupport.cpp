/*
 * Makes the one application object before the first test and deletes it after the last.
 * UseTestDialogs installs the factory through which the dialog manager gets recording controllers.
 * OpenTestDialog installs it without a callback, replacing whatever an earlier call set, and only
 * then opens the dialog.
 */
#include "DlogTestSupport.h"
#include <gtest/gtest.h>

int32 TestDlog::sAlive = 0;
int32 TestDlog::sDeleted = 0;

// Every module supplies its application object; this program's is made by the environment.
int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {

UITestApp* gApp = nullptr;

class DialogEnvironment : public ::testing::Environment {
public:
  void SetUp() override { gApp = new UITestApp(1); }
  void TearDown() override {
    delete gApp;
    gApp = nullptr;
  }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

}  // namespace

UITestApp& TestApp() { return *gApp; }

void UseTestDialogs(std::function<void(TestDlog*)> fMade) {
  TestApp().mMakeDialog = [fMade](COS_Dlog* fFather, int32 fFlags, int32 fResID, COS_Dlog_Paras* fParams) -> COS_Dlog* {
    // Null leaves the id to the framework; 9000 and 9099 themselves still get a TestDlog.
    if (fResID < 9000 || fResID > 9099) return nullptr;
    TestDlog* dlog = new TestDlog(fResID, fFlags, fParams, fFather);
    if (fMade) fMade(dlog);
    return dlog;
  };
}

TestDlog* OpenTestDialog(TestDescription& fDescription, int32 fResID, int32 fExtraFlags) {
  UseTestDialogs();
  COS_Dlog* dlog = TestApp().GetDlogMgr().OpenDlog(kDlogFromParam | fExtraFlags, fResID, fDescription.Tree(), nullptr);
  return static_cast<TestDlog*>(dlog);
}
