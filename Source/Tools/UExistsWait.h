#pragma once
// How long the tool waits for a file or folder to answer whether it exists: one that lies on a
// slow or lost network drive counts as missing after this, so no dialog hangs on it.
#include "UZFKTypes.h"

const int32 kExistsTimeoutMs = 1000;
