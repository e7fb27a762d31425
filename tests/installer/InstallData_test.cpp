// Reading and checking the installer's data file: the faults of the current language's block
// land in the error list, the other block's when the user switches to it, and damaged files (every truncation, seeded byte mutations) give a clean
// error, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "InstallerTestSupport.h"
#include "UITestKit.h"
#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UOS_DlogMgr.h"

namespace {

std::string DataPath(const InstallerFolders& fFolders) { return fFolders.Setup() + "\\InstData\\Installer.innw"; }

// Reads (from the file, or from the bytes given) and checks as the start does; answers the
// result and the error texts.
int16 ReadAndCheck(CInstallerMain& fApp, std::string* fErrors = nullptr,
                   const std::vector<unsigned char>* fBytes = nullptr) {
  fApp.StartErrorCollection();
  int16 err = fBytes ? fApp.ReadInstallDataFrom(fBytes->data(), static_cast<int32>(fBytes->size()))
                     : fApp.ReadInstallData();
  if (!err) err = fApp.CheckInstallData();
  fApp.StopErrorCollection();
  if (fErrors) *fErrors = ErrorTexts(fApp);
  return err;
}

// The language block of that language (1 German, 2 English) of a tree BuildDataFile made.
CB_LLArray* Block(CB_LLArray& fTree, int32 fLanguage) {
  int32 seen = 0;
  for (CB_LLItem* it = fTree.GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    if (item->GetID() == kInnwLanguageBlock && ++seen == fLanguage) return static_cast<CB_LLArray*>(item->GetValue()->GetData());
  }
  return nullptr;
}

}  // namespace

TEST(InstallData, AValidFileIsReadWithItsPagesAndBlocks) {
  InstallerFolders folders;
  TestProduct product = folders.PayloadProduct();
  TestProduct second = product;
  second.mName = "Second";
  folders.WriteDataFile({product, second});
  InstallerSession session(folders);
  std::string errors;
  ASSERT_EQ(0, ReadAndCheck(session.App(), &errors)) << errors;
  EXPECT_EQ("", errors);
  EXPECT_EQ(2, session.App().CountProducts());
  EXPECT_EQ(folders.Setup() + "\\InstData\\License_en.htm", std::string(session.App().GetLicensePage(2).Get()));
  session.App().SetLanguage(1, 0);
  EXPECT_STREQ("Pixtrovar (de)", session.App().GetProduct(0)->GetCStringText(kProdName));
  EXPECT_EQ(nullptr, session.App().GetProduct(2));
  EXPECT_EQ(nullptr, session.App().GetProduct(-1));
}

TEST(InstallData, FaultsOfEitherLanguageBlockAreReported) {
  struct Case {
    const char* name;
    std::function<void(CB_LLArray& fProduct)> change;
    const char* message;
    bool fails;
  };
  const Case cases[] = {
      {"missing source", [](CB_LLArray& p) { p.GetCB_LLArray(kInnwComponent)->SetCStringText(kCompSource, "\\Nope"); },
       "Missing Dir: [Pixtrovar] 001 \\Nope", true},
      {"no components", [](CB_LLArray& p) { p.DeleteItems(kInnwComponent); }, "No Components for [Pixtrovar]", true},
      {"bad destination", [](CB_LLArray& p) {
         p.GetCB_LLArray(kInnwComponent)->SetCStringText(kCompDestination, "C:\\x\\%Prog%"); },
       "Bad Destination: [Pixtrovar] 001", true},
      {"destination above the program", [](CB_LLArray& p) {
         p.GetCB_LLArray(kInnwComponent)->SetCStringText(kCompDestination, "%Prog%\\Plug-Ins\\Quenvar\\..\\..\\..\\..\\X"); },
       "Bad Destination: [Pixtrovar] 001 %Prog%\\Plug-Ins\\Quenvar\\..\\..\\..\\..\\X", true},
      {"destination above the installer", [](CB_LLArray& p) {
         p.GetCB_LLArray(kInnwComponent)->SetCStringText(kCompDestination, "\\..\\X"); },
       "Bad Destination: [Pixtrovar] 001 \\..\\X", true},
      {"absolute destination", [](CB_LLArray& p) {
         p.GetCB_LLArray(kInnwComponent)->SetCStringText(kCompDestination, "C:\\X"); },
       "Bad Destination: [Pixtrovar] 001 C:\\X", true},
      {"missing command", [](CB_LLArray& p) {
         p.GetCB_LLArray(kInnwComponent)->AddCString(kCompPostInstall, "\\InstData\\none.exe"); },
       "Missing Command: [Pixtrovar] 001", true},
      {"bad program version", [](CB_LLArray& p) { p.SetCStringText(kProdMinVersion, "\\InstData\\Info.htm"); },
       "Bad program version in [Pixtrovar]", true},
      {"bad Windows version", [](CB_LLArray& p) { p.AddCString(kProdMaxWindows, "six"); },
       "Bad Windows version in [Pixtrovar]: six", true},
      {"number where a text belongs", [](CB_LLArray& p) { p.DeleteItems(kProdName); p.AddInt32(kProdName, 5); },
       "Bad field in [Pixtrovar]", true},
      {"run component without information page", [](CB_LLArray& p) {
         CB_LLArray* run = p.AddCB_LLArray(kInnwComponent, 0);
         run->AddCString(kCompSource, "%run%");
         run->AddCString(kCompDestination, "\\InstData\\setup.exe"); },
       "Missing Installer: [Pixtrovar] 002 \\InstData\\setup.exe", true},
      {"run component with its page", [](CB_LLArray& p) {
         p.AddCString(kProdInfoPage, "\\InstData\\Info_en.htm");
         CB_LLArray* run = p.AddCB_LLArray(kInnwComponent, 0);
         run->AddCString(kCompSource, "%RUN%");
         run->AddCString(kCompDestination, "\\InstData\\setup.exe"); },
       "Missing Installer: [Pixtrovar] 002", false},
  };
  InstallerFolders folders;
  InstallerSession session(folders, 2);
  for (int32 language = 1; language <= 2; ++language) {
    for (const Case& c : cases) {
      CB_LLArray tree;
      BuildDataFile(tree, {folders.PayloadProduct()}, "\\InstData\\License_de.htm", "\\InstData\\License_en.htm");
      c.change(*Block(tree, language)->GetCB_LLArray(kInnwProduct));
      ASSERT_EQ(0, tree.WriteToFile(DataPath(folders).c_str(), 0));
      // The block of the current language is checked; the other block is not.
      for (int16 current = 1; current <= 2; ++current) {
        SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(language) + ", language " + std::to_string(current));
        session.App().SetLanguage(current, 0);
        std::string errors;
        EXPECT_EQ(current == language && c.fails ? -1 : 0, ReadAndCheck(session.App(), &errors));
        EXPECT_EQ(current == language, errors.find(c.message) != std::string::npos) << errors;
      }
    }
  }
}

// A missing information page is listed once for each set-up component that shows it, as the
// check meets it (it was listed once a check).
TEST(InstallData, AMissingInformationPageIsListedForEachSetUpComponent) {
  InstallerFolders folders;
  InstallerSession session(folders, 2);
  CB_LLArray tree;
  BuildDataFile(tree, {folders.PayloadProduct()}, "\\InstData\\License_de.htm", "\\InstData\\License_en.htm");
  for (const char* program : {"\\InstData\\one.exe", "\\InstData\\two.exe"}) {
    CB_LLArray* run = Block(tree, 2)->GetCB_LLArray(kInnwProduct)->AddCB_LLArray(kInnwComponent, 0);
    run->AddCString(kCompSource, "%RUN%");
    run->AddCString(kCompDestination, program);
  }
  ASSERT_EQ(0, tree.WriteToFile(DataPath(folders).c_str(), 0));
  session.App().SetLanguage(2, 0);
  std::string errors;
  EXPECT_EQ(-1, ReadAndCheck(session.App(), &errors));
  size_t listed = 0;
  for (size_t at = errors.find("Installer Htm Eng Missing"); at != std::string::npos; at = errors.find("Installer Htm Eng Missing", at + 1))
    ++listed;
  EXPECT_EQ(2u, listed) << errors;
}

// A file with the English block only starts in English; German, chosen on the language page,
// is checked then: its faults are listed and the language stays English. A German block that
// passes its check is switched to.
TEST(InstallData, AFileWithOneLanguageBlockStartsAndTheOtherIsCheckedWhenChosen) {
  InstallerFolders folders;
  InstallerSession session(folders, 2);
  for (bool german : {false, true}) {
    SCOPED_TRACE(german ? "with a German block" : "English block only");
    CB_LLArray tree;
    BuildDataFile(tree, {folders.PayloadProduct()}, "\\InstData\\License_de.htm", "\\InstData\\License_en.htm");
    if (!german) tree.DeleteCB_LLArray(Block(tree, 1));
    ASSERT_EQ(0, tree.WriteToFile(DataPath(folders).c_str(), 0));
    session.App().SetLanguage(2, 0);
    std::string errors;
    ASSERT_EQ(0, ReadAndCheck(session.App(), &errors)) << errors;
    EXPECT_EQ("", errors);
    EXPECT_EQ(1, session.App().CountProducts());
    if (!german) CloseErrorList();
    EXPECT_EQ(german ? 1 : 0, session.App().SwitchLanguage(1));
    EXPECT_EQ(german ? 1 : 2, session.App().GetLanguage());
    EXPECT_EQ(german, ErrorTexts(session.App()).find("No Product to install specified in [Product]") == std::string::npos)
        << ErrorTexts(session.App());
    EXPECT_FALSE(UIDialogWindow(kZFKX_ErrorListDlogID));
  }
}

TEST(InstallData, MissingPartsOfTheFile) {
  InstallerFolders folders;
  InstallerSession session(folders);
  std::string errors;
  EXPECT_NE(0, ReadAndCheck(session.App(), &errors));  // no file at all
  EXPECT_NE(std::string::npos, errors.find("Could not read: \\InstData\\Installer.innw")) << errors;

  CB_LLArray empty;
  empty.AddInt32(1, 1);
  ASSERT_EQ(0, empty.WriteToFile(DataPath(folders).c_str(), 0));
  EXPECT_EQ(-1, ReadAndCheck(session.App(), &errors));
  for (const char* message : {"No Product to install specified in [Product]", "License Eng Missing: ", "License Ger Missing: "})
    EXPECT_NE(std::string::npos, errors.find(message)) << errors;
}

TEST(InstallData, DamagedFilesGiveACleanErrorAndNeverCrash) {
  InstallerFolders folders;
  folders.WriteDataFile({folders.PayloadProduct()});
  std::vector<unsigned char> good = TestReadFile(DataPath(folders));
  ASSERT_GT(good.size(), 100u);
  InstallerSession session(folders);
  ASSERT_EQ(0, ReadAndCheck(session.App()));

  // Only the top level may end without its end marker (4 bytes); every shorter file loses data.
  for (size_t length = 0; length + 4 < good.size(); ++length) {
    std::vector<unsigned char> cut(good.begin(), good.begin() + length);
    std::string errors;
    ASSERT_NE(0, ReadAndCheck(session.App(), &errors, &cut)) << length;
    ASSERT_FALSE(errors.empty()) << length;
  }
  std::mt19937 random(20);
  int32 mutations = 0;
  DWORD start = GetTickCount();
  for (; mutations < 3000 && GetTickCount() - start < 2000; ++mutations) {
    std::vector<unsigned char> bytes = good;
    for (int flips = 1 + random() % 4; flips > 0; --flips) bytes[random() % bytes.size()] = random() & 0xFF;
    std::string errors;
    if (ReadAndCheck(session.App(), &errors, &bytes)) {
      ASSERT_FALSE(errors.empty());
    }
    session.App().CountProducts();  // the walks stay inside whatever was read
    for (int32 i = 0; i < 4; ++i) CInstallerMain::CountComponents(session.App().GetProduct(i));
  }
  // Up to 3000 mutations, bounded to two seconds on a slow machine.
  RecordProperty("mutations", mutations);
}
