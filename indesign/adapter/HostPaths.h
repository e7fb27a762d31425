#pragma once
// Shared helpers of the host adapter: host files and strings, and the comparisons with the
// tolerance of the measurement values.
#include "sdk/IDFile.h"

PMString FileToString(const IDFile& fFile);
IDFile StringToFile(const PMString& fPath);
void StringToFile(const PMString& fPath, IDFile& fOut);
void AppendBackslash(PMString& fPath);
// Removes the last ':', '/' or '\' and everything after it; without one the string becomes empty.
void StripFileName(PMString& fPath);
bool GreaterBeyondTolerance(double fA, double fB);
bool PointsDiffer(double fX1, double fY1, double fX2, double fY2);
