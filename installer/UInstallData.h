#pragma once
// Reading the fields of the data file's nodes and turning its destinations into folders.
// Text fields are CString items; a missing field reads as an empty text or 0, a field of
// another type is a fault the validator reports.
#include <string>

#include "UZFKTypes.h"

class CB_LLArray;

const char* InnwText(CB_LLArray* fNode, int32 fField);     // "" when missing or not a text
int32 InnwNumber(CB_LLArray* fNode, int32 fField);         // 0 when missing or unreadable
bool InnwIsText(CB_LLArray* fNode, int32 fField);          // missing, or a text
bool InnwIsNumber(CB_LLArray* fNode, int32 fField);        // missing, a number item or digits

// A "major.minor" Windows version; false when the text is not two numbers joined by a dot.
bool InnwParseWindowsVersion(const char* fText, int32& fMajor, int32& fMinor);
// A host-program version "a.b.c" (one to three numbers joined by dots).
bool InnwIsProgramVersion(const char* fText);

// The placeholders a destination may begin with.
bool InnwIsPlaceholder(const std::string& fToken);
// Splits a destination into its leading placeholder ("%Prog%", a folder token; empty when it
// has none, the rest then being below the installer's folder) and the rest below it; false when
// a placeholder stands anywhere but at the start, or the rest does not stay below its folder.
bool InnwSplitDestination(const char* fDestination, std::string& fPlaceholder, std::string& fRest);
// Whether a relative path stays inside the folder it is taken from: no drive, share or stream,
// and no ".." that climbs above its start.
bool InnwStaysBelow(const std::string& fRelative);

// Paths on the disk are wide from end to end: a folder of any letters is reached by its own
// name, never by a short alias (which a volume may not have).
// Joins a folder and a relative path with one backslash between them.
std::wstring InnwJoinPath(const std::wstring& fFolder, const std::wstring& fRelative);
// The part of fPath below fFolder (compared ignoring case, on a component boundary); false
// when fPath does not lie inside fFolder.
bool InnwRelativePath(const std::wstring& fFolder, const std::wstring& fPath, std::wstring& fRelative);

// Whether the argument reaches the program as it stands. A batch file (.cmd, .bat) runs in the
// command shell, which expands %NAME% and ends the argument at a quote or a line break even
// inside quotes; it takes no argument that holds one. Every other program gets any argument.
bool InnwSafeBatchArgument(const std::string& fProgram, const std::wstring& fArgument);
