// The program's identifier table (ids.tsv): within a space a number names one thing only, and
// each name is given once, so no two constants of the headers can stand for each other.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "UZFKTypes.h"
#include "sdk/ids/HostIDTable.h"

TEST(HostIDs, ANumberNamesOneThingWithinItsSpace) {
  std::map<std::pair<std::string, uint32_t>, std::string> seen;
  std::set<std::string> names;
  for (const HostIDRow& row : kHostIDRows) {
    auto added = seen.insert({{row.mSpace, row.mNumber}, row.mName});
    EXPECT_TRUE(added.second) << row.mName << " has the " << row.mSpace << " number of " << added.first->second;
    EXPECT_TRUE(names.insert(row.mName).second) << row.mName << " is given twice";
  }
}

// The framework's module entry is linked into every test program; this one makes no object.
int16 CreateMainObject(HINSTANCE) { return 0; }
