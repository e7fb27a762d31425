#pragma once
// The session workspace on disk: Workspace.xml in the program's folder, each persistent
// implementation of the workspace boss as <data impl="0x...">, its stream in hex, and the
// panel manager's panels as <panel> elements.
#include <string>

namespace rt {

// Restores what the file holds; a file that cannot be read is kept as Workspace.xml.damaged.
void ReadWorkspace(const std::wstring& fHostFolder);
// Writes beside and renames, so a failed write leaves the old file.
bool WriteWorkspace(const std::wstring& fHostFolder);

}  // namespace rt
