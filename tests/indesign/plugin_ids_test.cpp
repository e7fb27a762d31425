// The plug-in's identifier table (ids.tsv of the shared headers) and the class table the program
// reads from the built plug-in: no number stands for two things, and every implementation a
// class of the table names is registered, by the plug-in or by the program. Its string table
// (strings.tsv) holds every key its commands and command sequences are named by.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "PixtrovarIDTable.h"
#include "PixtrovarIDs.h"
#include "PixtrovarStrings.h"
#include "PluginInProcess.h"
#include "TestFiles.h"
#include "sdk/Commands.h"
#include "sdk/Session.h"
#include "sdk/ids/HostIDTable.h"

namespace {

using SpaceNumber = std::pair<std::string, uint32_t>;

template <class Row, size_t N>
std::set<SpaceNumber> NumbersOf(const Row (&fRows)[N]) {
  std::set<SpaceNumber> numbers;
  for (const Row& row : fRows) numbers.insert({row.mSpace, row.mNumber});
  return numbers;
}

// The little-endian values of one of the plug-in's resources, read in order; not Good after a
// read past its end.
class Resource {
public:
  Resource(HMODULE fModule, int fType, int fID) {
    HRSRC found = FindResourceW(fModule, MAKEINTRESOURCEW(fID), MAKEINTRESOURCEW(fType));
    HGLOBAL loaded = found ? LoadResource(fModule, found) : nullptr;
    mData = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    mSize = mData ? SizeofResource(fModule, found) : 0;
  }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  bool Good() const { return mData && mPos <= mSize; }

private:
  uint32_t Take(size_t fBytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < fBytes; ++i, ++mPos) v |= mPos < mSize ? static_cast<uint32_t>(mData[mPos]) << (8 * i) : 0;
    return v;
  }
  const uint8_t* mData = nullptr;
  size_t mSize = 0, mPos = 0;
};

// The implementations the class table names, by class, and the classes it defines (kind 1).
struct ClassTable {
  std::map<uint32_t, std::vector<uint32_t>> mImplementations;
  std::set<uint32_t> mDefined;
};

ClassTable ReadClassTable(HMODULE fModule) {
  ClassTable table;
  Resource r(fModule, 529, 500);
  for (uint32_t count = r.U32(); count-- > 0 && r.Good();) {
    uint16_t kind = r.U16();
    uint32_t cls = r.U32();
    r.U32();  // the parent
    if (kind == 1) table.mDefined.insert(cls);
    for (uint32_t pairs = r.U32(); pairs-- > 0 && r.Good();) {
      r.U32();  // the interface
      table.mImplementations[cls].push_back(r.U32());
    }
  }
  EXPECT_TRUE(r.Good()) << "the class table is cut short";
  return table;
}

std::set<uint32_t> ReadFactoryList(HMODULE fModule) {
  Resource r(fModule, 518, 550);
  r.U32();  // the implementation-id space
  std::set<uint32_t> ids;
  for (uint32_t count = r.U32(); count-- > 0 && r.Good();) ids.insert(r.U32());
  EXPECT_TRUE(r.Good()) << "the factory list is cut short";
  return ids;
}

// The load journal's line on the factory list: how many it names and how many are registered.
std::string FactoryLine(const std::string& fJournal) {
  size_t at = fJournal.find("factory ");
  return at == std::string::npos ? std::string() : fJournal.substr(at, fJournal.find('\r', at) - at);
}

}  // namespace

TEST(PluginIDs, ANumberNamesOneThingWithinItsSpaceAndNoneIsTheProgramsOwn) {
  std::set<SpaceNumber> program = NumbersOf(kHostIDRows);
  std::map<SpaceNumber, std::string> seen;
  std::set<std::string> names;
  for (const PixtrovarIDRow& row : kPixtrovarIDRows) {
    auto added = seen.insert({{row.mSpace, row.mNumber}, row.mName});
    EXPECT_TRUE(added.second) << row.mName << " has the " << row.mSpace << " number of " << added.first->second;
    EXPECT_TRUE(names.insert(row.mName).second) << row.mName << " is given twice";
    EXPECT_EQ(program.count({row.mSpace, row.mNumber}), 0u) << row.mName << " has a " << row.mSpace << " number of the program's";
  }
  // The idle-task interface the program's session is asked for keeps its number.
  constexpr uint32_t kIdleTaskInterface = 0xA7111;
  EXPECT_EQ(seen.count({"interface", kIdleTaskInterface}), 0u) << seen[{"interface", kIdleTaskInterface}] << " took it";
}

// The class table of the built plug-in, loaded as the program loads it: each class it defines
// is one of the plug-in's, and each implementation it names is one of the program's or one the
// plug-in registers (its factory list, all found registered at the load). The dialog's
// controller alone is named and never made: the program never makes the dialog.
TEST(PluginIDs, EveryImplementationOfTheClassTableIsRegistered) {
  TestTempDir root;
  std::string journal = root.File("journal.txt");
  HostRuntime::SetJournalFile(TestWideText(journal));
  PluginInProcess plugin(root.Path());
  ASSERT_NE(plugin.LoadStageWithoutModule(nullptr), nullptr);
  HostRuntime::SetJournalFile(std::wstring());
  HMODULE module = GetModuleHandleW(L"Pixtrovar.pln");
  ASSERT_NE(module, nullptr);

  std::set<uint32_t> factory = ReadFactoryList(module);
  // The plug-in registers its 52 implementations and no more.
  EXPECT_EQ(factory.size(), 52u);
  std::vector<unsigned char> bytes = TestReadFile(journal);
  EXPECT_EQ(FactoryLine(std::string(bytes.begin(), bytes.end())),
            "factory " + std::to_string(factory.size()) + " registered " + std::to_string(factory.size()));
  std::set<SpaceNumber> own = NumbersOf(kPixtrovarIDRows), program = NumbersOf(kHostIDRows);
  for (uint32_t id : factory) EXPECT_EQ(own.count({"impl", id}), 1u) << std::hex << id << " is not in the plug-in's table";

  ClassTable table = ReadClassTable(module);
  EXPECT_FALSE(table.mDefined.empty());
  for (uint32_t cls : table.mDefined) EXPECT_EQ(own.count({"class", cls}), 1u) << std::hex << cls << " is not in the plug-in's table";
  for (const auto& entry : table.mImplementations)
    for (uint32_t impl : entry.second) {
      if (impl == piximpl::kDialogController.Get()) continue;
      EXPECT_TRUE(factory.count(impl) || program.count({"impl", impl}))
          << std::hex << "class " << entry.first << " names implementation " << impl << ", which nobody registers";
    }
}

// Undo steps are named by keys of the plug-in's string table: each command class of the plug-in
// whose name is one of its keys (the prefix 0xA7100k) and each key of the table, the ones the
// command sequences are begun with among them, reads as its English text once the plug-in is
// loaded, not as the key.
TEST(PluginIDs, EveryKeyOfACommandOrSequenceIsInTheStringTable) {
  TestTempDir root;
  PluginInProcess plugin(root.Path());
  ASSERT_NE(plugin.LoadStageWithoutModule(nullptr), nullptr);
  int32_t named = 0;
  for (const PixtrovarIDRow& row : kPixtrovarIDRows) {
    if (std::string(row.mSpace) != "class") continue;
    InterfacePtr<ICommand> command(static_cast<ICommand*>(CreateObject(ClassID(row.mNumber), hostiid::kCommand)));
    std::string name = command ? command->GetName().GetUTF8() : std::string();
    if (name.rfind("0xA7100k", 0) != 0) continue;
    ++named;
    EXPECT_NE(StringUtils::Translate(PMString(name.c_str())).GetUTF8(), name) << row.mName << " is named by a key the table lacks";
  }
  EXPECT_GE(named, 5) << "the hidden-text commands and the link repair are named by keys";
  for (const PixtrovarStringRow& row : kPixtrovarStringRows)
    if (std::string(row.mTable) == "en") {
      EXPECT_EQ(StringUtils::Translate(PMString(row.mKey)).GetUTF8(), row.mText) << row.mKey;
    }
}
