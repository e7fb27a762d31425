#pragma once
// The Linux side for the tool's tests: the test kit's Unix helpers and headless Chromium.
#include <string>

#include "TestUnixSide.h"

// Starts rendering the page in headless Chromium: its DOM as serialised after loading goes to
// fDomFile (wait for it with WaitForFile), a picture of it to <build>/screenshots/<fShotName>.png
// unless the name is empty. Renders started one after another run side by side.
bool ChromiumRender(const std::string& fPageFile, const std::string& fDomFile, const std::string& fShotName);
