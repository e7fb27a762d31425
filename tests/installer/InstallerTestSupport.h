#pragma once
// What the installer tests share: a set-up folder with its data file, a layout program's host
// folder with an older installation in it, a snapshot of a folder tree to compare before and
// after a run, a data file builder, and the installer's application object with a frame.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "UB_LLArray.h"

class CInstallerMain;

// Every file and folder below a root: relative path -> "D" for a folder, else the attributes
// that matter (read-only) and the bytes.
typedef std::map<std::string, std::string> TreeSnapshot;
TreeSnapshot SnapshotTree(const std::string& fRoot);

// The data file of a test as an item tree: one product per language block with the given
// components (caption, source, destination, remove same-named, post-install command).
struct TestComponent {
  std::string mCaption, mSource, mDestination;
  int32 mRemoveSameNamed = 0;
  std::string mCommand;
  int32 mSelected = 1;
};
struct TestProduct {
  std::string mName = "Pixtrovar", mSection = "Pixtrovar", mDocType = ".lhd", mDefault;
  std::string mFilter = "LayoutHostStub", mMin = "6.0.0", mMax = "6.9.9", mMinWindows, mMaxWindows, mInfoPage;
  std::vector<TestComponent> mComponents;
};
void BuildDataFile(CB_LLArray& fTree, const std::vector<TestProduct>& fProducts, const std::string& fLicenseDe,
                   const std::string& fLicenseEn);

// The folders of one test: <root>\Setup (the installer's folder, InstData inside with the
// licence pages and the payload) and <root>\Programs\LayoutHost (the host program's folder
// with "Plug-Ins\Quenvar" holding an older installation, a read-only file and a foreign file).
class InstallerFolders {
public:
  InstallerFolders();
  const std::string& Root() const { return mTemp.Path(); }
  std::string Setup() const { return Root() + "\\Setup"; }
  std::string Programs() const { return Root() + "\\Program Files"; }
  std::string Host() const { return Programs() + "\\LayoutHost"; }
  std::string HostProgram() const { return Host() + "\\LayoutHostStub.exe"; }
  std::string PlugIns() const { return Host() + "\\Plug-Ins"; }
  // The product of the payload: one component copying "\InstData\Payload" into
  // "%Prog%\Plug-Ins\Quenvar" with the same-named removal on.
  TestProduct PayloadProduct() const;
  void WriteDataFile(const std::vector<TestProduct>& fProducts);

private:
  TestTempDir mTemp;
};

// The installer's application object over the folders, started like the program without the
// splash: frame window, data file read and checked. Its frame is the host's main window.
class InstallerSession {
public:
  explicit InstallerSession(const InstallerFolders& fFolders, int16 fLanguage = 2);
  ~InstallerSession();
  CInstallerMain& App() { return *mApp; }
  HWND Frame() const;
  bool FrameGone() const;  // the installer has quit

private:
  CInstallerMain* mApp;
};

// Pumps messages until the condition holds or the time-out passed; answers the condition.
bool PumpUntil(const std::function<bool()>& fCondition, int32 fTimeoutMs = 10000);

// The button of the message dialog 30006 that gives the wanted answer for the question's kind.
int32 MessageButton(int32 fKind, int32 fAnswer);
// Answers the next abort question (Yes or No) when it opens.
void AnswerAbortQuestion(bool fYes);
// Closes the next error list dialog when it opens.
void CloseErrorList();
// The texts of the application object's error list, one line each.
std::string ErrorTexts(CInstallerMain& fApp);

std::string FixturePath(const char* fName);  // the build's fixture files
