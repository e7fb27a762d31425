// The preference database through its factory object, on the router stand-in's SQLite file.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "IUNI_Handle.h"
#include "IUNI_WString.h"
#include "IUNI_ZorbPrefDB.h"
#include "StandinRouter.h"
#include "TestAppObject.h"
#include "UOS_ObjectTypes.h"
#include "UZFKdb_RouterClient.h"

int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {

// googletest builds a new fixture for each test, so each has its own router and an empty table,
// and ids can be expected to start at 1.
class PrefDB : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mRouter.Running());
    CString user("tester"), pass("s3cr3t"), options(mRouter.Options().c_str());
    ASSERT_EQ(0, mDB.doDBLogin(user, pass, options));
    mPrefs = static_cast<IUNI_ZorbPrefDB*>(mApp.NewObject(kObjZorbPrefDB, 0));
    ASSERT_NE(nullptr, mPrefs);
    ASSERT_EQ(0, mPrefs->Attach(&mDB));
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp has failed, and then the object may not have been
    // made yet.
    if (mPrefs) mPrefs->Release();
  }

  // The fixture keeps the text and releases it at its own end, so tests may use the pointer
  // throughout and must not release it themselves.
  IUNI_WStringInterface* Text(const wchar_t* fText) {
    auto* text = static_cast<IUNI_WStringInterface*>(mApp.NewObject(kObjWString, 0));
    text->Assign(fText);
    mTexts.emplace_back(text);
    return text;
  }
  // The length is passed along, so control bytes in the data do not matter. The result is the new
  // id, or 0 when nothing was inserted.
  int32 Insert(const wchar_t* fName, int32 fType, const std::string& fData) {
    return mPrefs->InsertEntry(Text(fName), fType, fData.data(), int32(fData.size()));
  }
  std::string Query(const char* fSql) {
    CString out;
    // The statement goes in as a value for %s, so a percent sign in it is not read as a
    // placeholder.
    return mDB.QueryStringf(out, "%s", fSql) ? std::string("<error>") : std::string(out.Get());
  }
  std::string Column(const char* fColumn, int32 fID) {
    CString out;
    return mDB.QueryStringf(out, "SELECT %s FROM zfk__tabPreference WHERE ID = %ld", fColumn, fID)
               ? std::string("<none>") : std::string(out.Get());
  }

  // These objects are given back through Release, while a plain unique_ptr would call delete on
  // them.
  struct TextRelease {
    void operator()(IUNI_WStringInterface* fText) { fText->Release(); }
  };

  // Members are destroyed in reverse order, and this order relies on it: the texts go before the
  // application object that made them, and the connection goes before the router it is logged in
  // to.
  TestAppObject mApp;
  StandinRouter mRouter;
  CZFKdb_RouterClient mDB{0};
  IUNI_ZorbPrefDB* mPrefs = nullptr;
  std::vector<std::unique_ptr<IUNI_WStringInterface, TextRelease>> mTexts;
};

}  // namespace

TEST_F(PrefDB, InsertNumbersIdsAndSortsAndStampsTheDate) {
  EXPECT_EQ(1, Insert(L"first", 5, "one"));
  EXPECT_EQ(2, Insert(L"other type", 6, "two"));
  // Ids count over the whole table but Sort counts within a type: this is id 3, yet only the
  // second entry of type 5, so its Sort is 2.
  EXPECT_EQ(3, Insert(L"second", 5, ""));
  EXPECT_EQ("1", Column("Sort", 1));
  EXPECT_EQ("1", Column("Sort", 2));
  EXPECT_EQ("2", Column("Sort", 3));
  EXPECT_EQ("3", Column("BlobLen", 1));
  EXPECT_TRUE(std::regex_match(Column("Modify", 1), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  EXPECT_EQ(0, mPrefs->TouchModified(1));
  // regex_match needs the whole text to fit, so the two patterns exclude each other: inserting
  // stamps whole seconds, touching adds milliseconds.
  EXPECT_TRUE(std::regex_match(Column("Modify", 1), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")));
  EXPECT_EQ(0, Insert(L"", 5, "x"));  // no name, no entry
  EXPECT_EQ(0, mPrefs->InsertEntry(nullptr, 5, "x", 1));
}

TEST_F(PrefDB, HostileNamesAndValuesAreStoredExactly) {
  const wchar_t* names[] = {L"O'Brien", L"x'); DROP TABLE zfk__tabPreference; --", L"a;b /* c */ -- d",
                            L"\x00DC" L"ber \x20AC"};
  const std::string data = "it's; DELETE FROM zfk__tabPreference; -- '\x01\x02";
  for (const wchar_t* name : names) {
    int32 id = Insert(name, 9, data);
    ASSERT_GT(id, 0) << id;
    CZFKdb* cursor = nullptr;
    auto* handle = static_cast<IUNI_Handle*>(mApp.NewObject(kObjHandle, 0));
    ASSERT_EQ(0, mPrefs->ReadBlob(id, handle));
    EXPECT_EQ(data, std::string(static_cast<char*>(handle->GetData()), handle->GetSize()));
    handle->Release();
    IUNI_WStringInterface* read = Text(L"");
    // From the second round on, type 9 already holds earlier names, so the cursor has to give the
    // newest entry first.
    cursor = mPrefs->OpenCursor(9, 1, 2);
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ(id, mPrefs->NextCursorEntry(cursor, read));
    EXPECT_EQ(std::wstring(name), std::wstring(read->Get()));
    // Takes the address of the pointer, so that it can be set to null and not be used again.
    mPrefs->CloseCursor(&cursor);
    EXPECT_EQ(nullptr, cursor);
  }
  EXPECT_EQ(0, mPrefs->RenameEntry(1, Text(L"it's renamed; --")));
  EXPECT_EQ("it's renamed; --", Column("Name", 1));
  // Four names make four rows: the DROP and DELETE texts were stored as data and did not run.
  EXPECT_EQ("4", Query("SELECT COUNT(*) FROM zfk__tabPreference"));
}

TEST_F(PrefDB, TextEntriesReadBackAndWriteBlobKeepsModify) {
  // The literal is split before the last letter, because e is a hex digit and would otherwise be
  // read as part of the escape.
  int32 id = mPrefs->InsertTextEntry(Text(L"note"), 3, Text(L"gr\x00FC\x00DF" L"e"));
  ASSERT_EQ(1, id);
  IUNI_WStringInterface* read = Text(L"");
  EXPECT_EQ(0, mPrefs->ReadBlobText(id, read));
  EXPECT_EQ(std::wstring(L"gr\x00FC\x00DF" L"e"), std::wstring(read->Get()));
  std::string before = Column("Modify", id);
  EXPECT_EQ(0, mPrefs->WriteBlob(id, "new", 3));
  EXPECT_EQ("3", Column("BlobLen", id));
  EXPECT_EQ(before, Column("Modify", id));
  EXPECT_EQ(errPointerNULL, mPrefs->ReadBlob(id, nullptr));
}

TEST_F(PrefDB, DuplicateCopiesIntoTheNextSort) {
  Insert(L"a", 4, "data");
  Insert(L"b", 4, "more");
  // Type 4 holds Sort 1 and 2, so the copy of entry 1 gets Sort 3 and goes to the end, not next to
  // its source.
  int32 copy = mPrefs->DuplicateEntry(1);
  EXPECT_EQ(3, copy);
  EXPECT_EQ("a", Column("Name", 3));
  EXPECT_EQ("3", Column("Sort", 3));
  EXPECT_EQ("data", Column("Blob", 3));
  EXPECT_TRUE(std::regex_match(Column("Modify", 3), std::regex(R"(.*\.\d{3})")));
  EXPECT_EQ(0, mPrefs->DuplicateEntry(99));
  EXPECT_EQ("3", Query("SELECT COUNT(*) FROM zfk__tabPreference"));
}

TEST_F(PrefDB, RenumberingStopsAtTheLargestSort) {
  for (const wchar_t* name : {L"x", L"y", L"z"}) Insert(name, 2, "");
  ASSERT_EQ(0, mPrefs->BeginTransaction());
  ASSERT_EQ(0, mPrefs->BeginSortNumbering(2));
  // Each call gives the next number to the id named: 3 gets Sort 1, 1 gets 2 and 2 gets 3. The
  // largest Sort of the type was 3, so a fourth call is refused.
  EXPECT_EQ(0, mPrefs->SetNextSort(3));
  EXPECT_EQ(0, mPrefs->SetNextSort(1));
  EXPECT_EQ(0, mPrefs->SetNextSort(2));
  EXPECT_EQ(errEndOfList, mPrefs->SetNextSort(1));
  ASSERT_EQ(0, mPrefs->Commit());
  // Ordered by Sort descending, then by Name: the renumbered order read backwards.
  CZFKdb* cursor = mPrefs->OpenCursor(2, 0x08, 2);
  ASSERT_NE(nullptr, cursor);
  IUNI_WStringInterface* name = Text(L"");
  EXPECT_EQ(2, mPrefs->NextCursorEntry(cursor, name));
  EXPECT_EQ(1, mPrefs->NextCursorEntry(cursor, name));
  EXPECT_EQ(3, mPrefs->NextCursorEntry(cursor, name));
  EXPECT_EQ(0, mPrefs->NextCursorEntry(cursor, name));
  mPrefs->CloseCursor(&cursor);
}

TEST_F(PrefDB, DeleteRollbackAndReattach) {
  Insert(L"keep", 1, "");
  Insert(L"gone", 1, "");
  EXPECT_EQ(0, mPrefs->DeleteEntry(2));
  ASSERT_EQ(0, mPrefs->BeginTransaction());
  EXPECT_EQ(0, mPrefs->DeleteEntry(1));
  // Only the deletion inside the transaction is undone. Entry 2 was deleted before it began and
  // stays gone, which leaves one row.
  ASSERT_EQ(0, mPrefs->Rollback());
  EXPECT_EQ("1", Query("SELECT COUNT(*) FROM zfk__tabPreference"));
  // A second attach finds the table and makes nothing new.
  IUNI_ZorbPrefDB* again = static_cast<IUNI_ZorbPrefDB*>(mApp.NewObject(kObjZorbPrefDB, 0));
  // Before Attach the object has no connection, so it must return an error and leave entry 1
  // alone.
  EXPECT_EQ(errPointerNULL, again->DeleteEntry(1));
  EXPECT_EQ(0, again->Attach(&mDB));
  EXPECT_EQ("1", Query("SELECT COUNT(*) FROM zfk__tabPreference"));
  // SQLite lists the indexes it makes by itself with a null sql column, so the condition counts
  // only objects made by a statement.
  EXPECT_EQ("4", Query("SELECT COUNT(*) FROM sqlite_master WHERE sql IS NOT NULL"));  // table, 3 indexes
  again->Release();
}
