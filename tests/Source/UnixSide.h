#pragma once
// The Linux side of the machine, seen from a test under Wine: the Unix path of a Windows path,
// and a shell command run to its end (Wine starts Unix programs directly).
#include <string>

std::string UnixPath(const std::string& fWindowsPath);  // empty when Wine does not know it
// Runs the command with /bin/sh; false when it could not start. Wine does not follow a Unix
// process: its handle is signalled at once and no exit code comes back, so callers wait for the
// files the command makes (WaitForFile).
bool RunUnixCommand(const std::string& fCommand);
bool WaitForFile(const std::string& fPath, unsigned fTimeoutMs = 60000);
// Starts rendering the page in headless Chromium: its DOM as serialised after loading goes to
// fDomFile (wait for it with WaitForFile), a picture of it to <build>/screenshots/<fShotName>.png
// unless the name is empty. Renders started one after another run side by side.
bool ChromiumRender(const std::string& fPageFile, const std::string& fDomFile, const std::string& fShotName);
