// The formatter's module-name token with an application object in place.
#include <gtest/gtest.h>

#include <string>

#include "TestAppObject.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKFormat.h"

int16 CreateMainObject(HINSTANCE) { return 0; }  // the module export's hook, unused here

namespace {

struct NamedApp : TestAppObject {
  const char* GetModuleName() override { return "Pixtest"; }
};

}  // namespace

TEST(FormatWithApplication, NameIsTheModuleName) {
  NamedApp app;
  std::string name = "Pixtest";
  CString text;
  ZFK_Format(text, "%NAME_Log.txt");
  EXPECT_EQ(name + "_Log.txt", text.Get());
  CWString wide;
  ZFK_FormatW(wide, L"%NAME!");
  EXPECT_EQ(name + "!", wide.GetAnsi());
}
