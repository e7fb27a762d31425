/*
 * Builds a quoted shell command that runs render_page.sh on a page and hands it to RunUnixCommand.
 */
#include "UnixSide.h"

#include <windows.h>

#include "TestFiles.h"

bool ChromiumRender(const std::string& fPageFile, const std::string& fDomFile, const std::string& fShotName) {
  std::string shots = UnixPath(ZFK_TEST_SHOT_DIR);
  std::string shot = fShotName.empty() ? std::string() : shots + "/" + fShotName + ".png";
  std::string command = "sh '" PIX_TEST_SOURCE_DIR "/render_page.sh' '" + UnixPath(fPageFile) + "' '" +
                        UnixPath(fDomFile) + "' '" + shot + "'";
  // A DOM file left by an earlier run must go first, or a wait for it would end at once on old
  // output.
  DeleteFileA(fDomFile.c_str());
  return RunUnixCommand(command);
}
