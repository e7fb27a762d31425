#pragma once
// The session workspace on disk: Workspace.xml in the program's folder, each persistent
// implementation of the workspace boss as <data impl="0x...">, its stream in hex, and the
// panel manager's panels as <panel> elements.
#include <mxml.h>

#include <string>
#include <vector>

#include "sdk/IDs.h"

namespace rt {

// The saved streams of a boss's persistent implementations, by implementation.
typedef std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> BossParts;
// The stream of a part as the text of its <data> element (hex digits).
void WriteDataText(mxml_node_t* fData, const std::vector<uint8_t>& fBytes);
// One <data impl="0x..."> element per part, its stream in hex.
void WriteDataElements(mxml_node_t* fParent, const BossParts& fParts);
// Adds the part of a <data> element; false when the element is not one.
bool ReadDataElement(mxml_node_t* fElement, BossParts& fParts);

// Restores what the file holds; a file that cannot be read is kept as Workspace.xml.damaged.
void ReadWorkspace(const std::wstring& fHostFolder);
// Writes beside and renames, so a failed write leaves the old file; false (journalled) when it failed.
bool WriteWorkspace(const std::wstring& fHostFolder);

}  // namespace rt
