#pragma once
// Shared path helpers of the host adapter: host files and strings.
#include "sdk/IDFile.h"

PMString FileToString(const IDFile& fFile);
void AppendBackslash(PMString& fPath);
// Removes the last ':', '/' or '\' and everything after it; without one the string becomes empty.
void StripFileName(PMString& fPath);
