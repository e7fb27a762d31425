#pragma once
// Running the stand-in layout program in tests: a temporary copy of the build's stage per
// test (so a test may change its files), the test module placed as the tool's module when a
// test needs known behaviour, and one run of the program with a script and a journal.
#include <string>
#include <vector>

#include "TestFiles.h"

// A build path of this machine as the program sees it under Wine.
std::string BuildPath(const char* fUnixPath);

class StageCopy {
public:
  StageCopy();  // a copy of the staged files; holds the module-contract lock while it lives
  // The copy in that folder (removed at the end); the script and journal stay in a temporary folder.
  explicit StageCopy(const std::string& fRoot);
  ~StageCopy();
  const std::string& Root() const { return mRoot; }
  std::string Quenvar() const { return Root() + "\\Plug-Ins\\Quenvar"; }
  std::string ModuleFile() const { return Quenvar() + "\\Pixtrovar.xdll"; }
  // The test module takes the tool module's place, with no preference file left from earlier runs.
  void UseTestModule();
  // Runs the program as the system's later version would report itself to it.
  void UseLaterWindows();
  void CopyIn(const std::string& fFile, const std::string& fLeaf);
  void CopySamples();    // samples\harbour\... below the root

  // Runs the program (or another of its builds) with the script text; answers the exit code.
  int Run(const std::string& fScript, const std::vector<std::string>& fArgs = {}, const std::string& fProgram = "LayoutHost.exe");
  std::vector<std::string> Journal() const;
  bool JournalHas(const std::string& fLine) const;
  // The index of the first journal line starting with the text at or after fFrom, or -1.
  int Find(const std::string& fStart, int fFrom = 0) const;

private:
  std::string JournalFile() const { return mDir.File("journal.txt"); }

  void* mLock;
  TestTempDir mDir;
  std::string mRoot;
};

void CopyTree(const std::string& fFrom, const std::string& fTo);
