/*
 * Exercises the asset records: adding, renaming and moving assets, their status bits, addresses
 * and audit dates, counts, lists and deletion. The layer answers the single-asset getters from a
 * cache, while the tests write rows beside it on the admin connection. A change made that way
 * shows only after the cache has been emptied, which explains the InvalidateAssetCache calls
 * between a write and a read. Results are checked in up to four places: the answer, the cache, the
 * stored row or history, and the messages. The last test does without the fixture and takes a
 * database of its own through older table layouts.
 */
#include "assetdb/tests/AssetDbFixture.h"
#include "assetdb/tests/ListTexts.h"
#include "lib/IniFile.h"
#include "testenv/TestFolder.h"
#include "testenv/VexamDatabase.h"
#include "odbc/Statement.h"

#include <functional>

using namespace assetdbtest;

namespace {

class Assets : public AssetDatabase {
protected:
    // The layer is opened first and the tables emptied after it. DELETE does not restart the
    // numbering, so the tests work with the ids they are given and never assume that the first
    // asset is 1.
    void SetUp() override
    {
        AssetDatabase::SetUp();
        for (const char* table : {"ASSET", "HISTORY", "EVENTLOG", "LOCTYPE", "LOCDATA", "CAT"})
            admin.Run(std::string("DELETE FROM ") + table);
    }
    void TearDown() override
    {
        // Without this a test that stops early would leave updates of ASSET refused for the tests
        // after it.
        admin.Run("DROP TRIGGER IF EXISTS refuse_update ON ASSET");
        AssetDatabase::TearDown();
    }
    // An asset row written beside the layer: name, location, status.
    DWORD Row(const std::string& name, DWORD location = 0, DWORD status = 0x10)
    {
        // RETURNING hands back the new _ID from the insert itself. The default status 0x10 is one
        // of the bits that make an asset count as audited.
        return DWORD(
            std::stoul(admin.Scalar("INSERT INTO ASSET (_NAME, _LOCATION, _STATUS) VALUES ('" + name + "', " +
                                    std::to_string(location) + ", " + std::to_string(status) + ") RETURNING _ID")));
    }
    // Every update of ASSET fails until the test ends.
    void RefuseUpdates()
    {
        admin.Run("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"
                  " LANGUAGE plpgsql");
        // A row trigger fires for rows that an update finds, so an update that matches no asset is
        // not refused by it.
        admin.Run("CREATE TRIGGER refuse_update BEFORE UPDATE ON ASSET FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    // A fixed time, so that the stored audit date can be compared exactly.
    const CTime when{2007, 3, 5, 10, 15, 5};
};

}  // namespace

TEST_F(Assets, AddKeepsNamesUniqueAndRecordsTheFirstAudit)
{
    const DWORD id = db.AddAsset("PC'1", 0, 1, when);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(db.GetAssetName(id), "PC'1");
    // A new asset has status bit 2. The mask 0x75 on the next line covers bits 1, 4, 0x10, 0x20
    // and 0x40; the test is true if one of them is set, so false means that none is.
    EXPECT_TRUE(db.TestAssetStatus(id, 2));
    EXPECT_FALSE(db.TestAssetStatus(id, 0x75));
    // Operation 1 of class 3, with the name as the key and both values empty.
    EXPECT_EQ(admin.HistoryOf(id), "1/3 PC'1 >");
    EXPECT_EQ(db.AddAsset("pc'1", 5, 1, when), id);  // as the database compares names
    EXPECT_EQ(admin.HistoryOf(id), "1/3 PC'1 >");
    // The second call asked for location 5, but an asset that is already there keeps its location
    // and gets no second history row.
    EXPECT_EQ(db.GetAssetLocation(id), 0u);
    // The third argument decides whether a history row is written.
    const DWORD quiet = db.AddAsset("PC2", 5, 0, when);
    EXPECT_EQ(db.GetAssetLocation(quiet), 5u);
    EXPECT_EQ(admin.HistoryOf(quiet), "");
    EXPECT_EQ(db.GetAssetID("PC2"), quiet);
    EXPECT_EQ(db.GetAssetID("PC3"), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Assets, TheCacheIsStaleUntilEmptiedAndNeverHoldsAnotherAsset)
{
    const DWORD a = Row("A"), b = Row("B");
    EXPECT_EQ(db.GetAssetName(a), "A");
    admin.Run("UPDATE ASSET SET _NAME = 'A2', _SERIAL = 'S1' WHERE _ID = " + std::to_string(a));
    EXPECT_EQ(db.GetAssetName(a), "A");  // another program's change is not seen
    db.InvalidateAssetCache();
    EXPECT_EQ(db.GetAssetName(a), "A2");

    // An asset without a row reads as empty, and is read again next time.
    const DWORD later = b + 100;
    EXPECT_EQ(db.GetAssetName(later), "");
    EXPECT_EQ(db.GetAssetLocation(later), 0u);
    // OVERRIDING SYSTEM VALUE lets the insert choose the value of the identity column.
    admin.Run("INSERT INTO ASSET (_ID, _NAME) OVERRIDING SYSTEM VALUE VALUES (" + std::to_string(later) + ", 'C')");
    // Found without emptying the cache: the miss before was not remembered.
    EXPECT_EQ(db.GetAssetName(later), "C");
    EXPECT_EQ(db.GetAssetName(0), "");

    // A read that fails leaves nothing of the asset read before.
    EXPECT_EQ(db.GetAssetName(a), "A2");
    // With the column missing, the statement that reads an asset fails.
    admin.Run("ALTER TABLE ASSET RENAME COLUMN _SERIAL TO _GONE");
    // Must be empty and not "A2". This is an EXPECT, so a failure does not skip the next line,
    // which gives the column its name back.
    EXPECT_EQ(db.GetAssetName(b), "");
    admin.Run("ALTER TABLE ASSET RENAME COLUMN _GONE TO _SERIAL");
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "where _ID=" + std::to_string(b))) << messages.All();
    EXPECT_EQ(db.GetAssetName(b), "B");

    // Writes of other families empty it; a write here keeps it in step.
    db.SetAssetStatus(b, 1, 1);
    // Changes the row behind the cache, which still holds bit 1 from the call above.
    admin.Run("UPDATE ASSET SET _STATUS = 0 WHERE _ID = " + std::to_string(b));
    EXPECT_TRUE(db.TestAssetStatus(b, 1));
    // Setting the audit date empties the cache, so the next test of the bit reads the 0 stored
    // beside the layer.
    db.SetAssetAuditDate(b, when);
    EXPECT_FALSE(db.TestAssetStatus(b, 1));
}

TEST_F(Assets, SettersWriteTheRowTheCacheAndTheHistory)
{
    const DWORD site = db.AddLocation("Site X", 0, 0, nullptr);
    const DWORD id = Row("PC1");
    testenv::TestFolder folder;
    const std::string iniPath = folder / "agent.ini";
    {
        CIniFile ini(iniPath.c_str());
        EXPECT_EQ(db.SetAssetName(id, "PC'2", &ini, 1, when), 1);
        // Read while the ini object is still alive, so the text was written by the rename and not
        // when the object was destroyed.
        EXPECT_EQ(testenv::ReadFile(iniPath), "[Asset]\r\nName=PC'2\r\n");  // saved at once
    }
    EXPECT_EQ(db.GetAssetName(id), "PC'2");
    EXPECT_EQ(db.GetAssetID("PC'2"), id);
    {
        // A settings file that cannot be written is reported; the rename stands.
        CIniFile ini((folder / "missing\\agent.ini").c_str(), CIniFile::kNoSave);
        // The folder "missing" does not exist, so saving fails. The answer is still 1, and with 0
        // as the history argument this rename leaves no history row.
        EXPECT_EQ(db.SetAssetName(id, "PC'2", &ini, 0, when), 1);
        ASSERT_EQ(messages.list.size(), 1u);
        EXPECT_TRUE(Contains(messages.list[0].text, "settings file")) << messages.All();
        messages.list.clear();
    }

    db.SetAssetLocation(id, 0, 1, when);  // where it is: nothing
    db.SetAssetLocation(id, site, 1, when);
    EXPECT_EQ(db.GetAssetLocation(id), site);
    db.SetAssetMacAddress(id, "", 1, when);  // unchanged: nothing
    db.SetAssetMacAddress(id, "00-11", 1, when);
    db.SetAssetMacAddress(id, "00-11", 1, when);
    db.SetAssetIpAddress(id, "10.0.0.1", 0, when);
    db.SetAssetIpAddress(id, "10.0.0.2", 1, when);
    EXPECT_EQ(db.GetAssetMacAddress(id), "00-11");
    EXPECT_EQ(db.GetAssetIpAddress(id), "10.0.0.2");
    // Four rows for all the calls above: the calls that changed nothing and those made with
    // history off have left none.
    EXPECT_EQ(admin.HistoryOf(id), "4/3 Name PC1>PC'2; 4/2  (None)>Site X; 4/15 Primary MAC Address >00-11; "
                                   "4/15 Primary IP Address 10.0.0.1>10.0.0.2");
    // The getters so far could answer from the cache; from here on the values come from the stored
    // row.
    db.InvalidateAssetCache();
    EXPECT_EQ(db.GetAssetLocation(id), site);
    EXPECT_EQ(db.GetAssetMacAddress(id), "00-11");
    EXPECT_EQ(db.GetAssetIpAddress(id), "10.0.0.2");

    const DWORD other = Row("PC3");
    db.SetAssetMacAddress(other, "00-11", 0, when);
    // The second argument is the asset to leave out of the search, so each of two assets with the
    // same address finds the other. With 0 no asset is left out.
    EXPECT_EQ(db.FindAssetByMacAddress("00-11", id), other);
    EXPECT_EQ(db.FindAssetByMacAddress("00-11", other), id);
    EXPECT_EQ(db.FindAssetByMacAddress("00-99", 0), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Assets, AFailedOrEmptyUpdateChangesNeitherCacheNorHistory)
{
    const DWORD site = db.AddLocation("Site X", 0, 0, nullptr);
    const DWORD id = Row("PC1", 0, 0x10);
    // One setter with the getter that shows its effect, so that the same checks run over all five.
    struct Setter {
        const char* name;
        std::function<BOOL(DWORD)> set;  // the answer, where the setter has one
        std::function<std::string(DWORD)> read;
        std::string unchanged;
    };
    // Three of the setters are called through a comma expression that supplies a 1 as the answer;
    // the loop below looks at the answer of "name" and "status" alone.
    const Setter setters[] = {
        {"name", [&](DWORD a) { return db.SetAssetName(a, "PC2", nullptr, 1, when); },
         [&](DWORD a) { return std::string(db.GetAssetName(a)); }, "PC1"},
        {"location", [&](DWORD a) { return db.SetAssetLocation(a, site, 1, when), BOOL(1); },
         [&](DWORD a) { return std::to_string(db.GetAssetLocation(a)); }, "0"},
        {"status", [&](DWORD a) { return db.SetAssetStatus(a, 1, 1); },
         [&](DWORD a) { return std::to_string(db.TestAssetStatus(a, 1)); }, "0"},
        {"mac", [&](DWORD a) { return db.SetAssetMacAddress(a, "00-11", 1, when), BOOL(1); },
         [&](DWORD a) { return std::string(db.GetAssetMacAddress(a)); }, ""},
        {"ip", [&](DWORD a) { return db.SetAssetIpAddress(a, "10.0.0.1", 1, when), BOOL(1); },
         [&](DWORD a) { return std::string(db.GetAssetIpAddress(a)); }, ""},
    };
    RefuseUpdates();
    for (const auto& s : setters) {
        messages.list.clear();
        const BOOL answer = s.set(id);
        if (std::string(s.name) == "name" || std::string(s.name) == "status") {
            EXPECT_EQ(answer, 0) << s.name;  // refused; the status bit was clear
        }
        // The getter must not show the new value: the cache may change only after the row has been
        // written.
        EXPECT_EQ(s.read(id), s.unchanged) << s.name;
        EXPECT_EQ(messages.list.size(), 1u) << s.name << messages.All();
    }
    EXPECT_EQ(admin.HistoryOf(id), "");
    // With the trigger gone, the second half tests the other case: an update that succeeds but
    // finds no row.
    admin.Run("DROP TRIGGER refuse_update ON ASSET");

    // An asset without a row: nothing is written, the rename says so.
    messages.list.clear();
    const DWORD missing = id + 100;
    for (const auto& s : setters)
        s.set(missing);
    EXPECT_EQ(db.SetAssetName(missing, "PC9", nullptr, 1, when), 0);
    EXPECT_EQ(admin.HistoryOf(missing), "");
    // An update that finds no row is not a database error, so there is no message; the rename
    // reports it through its answer 0.
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Assets, StatusBitsAndTheCategoryType)
{
    const DWORD id = Row("PC1", 0, 0x12);
    // Reads the row on the other connection, past the cache.
    auto stored = [&] { return admin.Scalar("SELECT _STATUS FROM ASSET WHERE _ID = " + std::to_string(id)); };
    EXPECT_EQ(db.SetAssetStatus(id, 0x03, 1), 1);  // bit 2 counts as the mask set: nothing written
    EXPECT_EQ(stored(), "18");
    // 18 without bits 1 and 2 is 16. The answer is whether a bit of the mask was set before the
    // call, here bit 2.
    EXPECT_EQ(db.SetAssetStatus(id, 0x03, 0), 1);
    EXPECT_EQ(stored(), "16");
    EXPECT_EQ(db.SetAssetStatus(id, 0x04, 0), 0);
    // Neither bit 1 nor bit 4 was set before, hence the answer 0; 16 with both is 21.
    EXPECT_EQ(db.SetAssetStatus(id, 0x05, 1), 0);
    EXPECT_EQ(stored(), "21");
    EXPECT_TRUE(db.TestAssetStatus(id, 0x04));
    // One bit of the mask is enough: of 0x70, 21 (0x15) has just 0x10.
    EXPECT_TRUE(db.TestAssetStatus(id, 0x70));

    EXPECT_EQ(db.GetAssetCategoryType(id), -1);  // no category
    // The asset holds the category's name, and the type is looked up by it. A name without a
    // category gives -1, like no name.
    admin.Run("UPDATE ASSET SET _CAT = 'Server' WHERE _ID = " + std::to_string(id));
    db.InvalidateAssetCache();
    EXPECT_EQ(db.GetAssetCategoryType(id), -1);  // no such category
    db.AddCategory("Server", 1);
    EXPECT_EQ(db.GetAssetCategoryType(id), 1);
    db.AddCategory("Printer", 0);
    // The name is matched without regard to case. Type 0 is a real type and must stay distinct
    // from the -1 for none.
    admin.Run("UPDATE ASSET SET _CAT = 'printer' WHERE _ID = " + std::to_string(id));
    db.InvalidateAssetCache();
    EXPECT_EQ(db.GetAssetCategoryType(id), 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Assets, AuditDateOnlyForAuditedAssets)
{
    // 0x20 is among the audited bits 0x70; 0x06 has none of them.
    const DWORD audited = Row("PC1", 0, 0x20), notAudited = Row("PC2", 0, 0x06);
    db.SetAssetAuditDate(audited, when);
    db.SetAssetAuditDate(notAudited, when);
    EXPECT_EQ(db.GetAssetAuditDate(audited), when);
    EXPECT_EQ(db.GetAssetAuditDate(notAudited), CTime(0));
    // Both dates are in the table. It is the getter that withholds the date of an asset that is
    // not audited.
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM ASSET WHERE _AUDDATE IS NOT NULL"), "2");
    EXPECT_EQ(db.GetAssetAuditDate(audited + 100), CTime(0));
}

TEST_F(Assets, CountsOfAuditedAssetsBelowALocation)
{
    const DWORD site = db.AddLocation("Site", 0, 0, nullptr);
    const DWORD building = db.AddLocation("Building", site, 0, nullptr);
    // No asset is at this location itself, just one in each of its three children, so a quick
    // count has to go below it.
    const DWORD empty = db.AddLocation("Empty", 0, 0, nullptr);
    const DWORD c1 = db.AddLocation("C1", empty, 0, nullptr);
    const DWORD c2 = db.AddLocation("C2", empty, 0, nullptr);
    const DWORD c3 = db.AddLocation("C3", empty, 0, nullptr);
    Row("a", 0, 0x10);
    Row("b", 0, 0x24);  // bit 4: left out unless asked for
    Row("c", 0, 0x03);  // not audited
    Row("d", site, 0x40);
    Row("e", building, 0x10);
    Row("f", building, 0x10);
    Row("g", building, 0x14);
    for (DWORD child : {c1, c2, c3})
        Row("in " + std::to_string(child), child, 0x10);
    struct Case {
        DWORD location;
        BOOL includeBit4, quick;
        int count;
    };
    // Location 0 takes in everything: a, d, e, f and the three children's assets make 7, and b and
    // g with bit 4 make 9. A quick count can fall short of the full one, as 1 against 3 for site,
    // so it shows that there are assets and not how many.
    const Case cases[] = {
        {0, 0, 0, 7},        {0, 1, 0, 9},     {site, 0, 0, 3},
        {site, 1, 0, 4},     {site, 0, 1, 1},  // audited assets at the site itself: its children are not read
        {building, 0, 1, 2}, {empty, 0, 0, 3}, {empty, 0, 1, 2},  // stops below once the sum exceeds 1
        {c1, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.CountAuditedAssets(c.location, c.includeBit4, c.quick), c.count)
            << c.location << " " << c.includeBit4 << c.quick;
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Two locations that are each other's parent (rows written by another
// program): the count takes each once and ends.
TEST_F(Assets, CountsEndOnAParentCycle)
{
    const DWORD first = db.AddLocation("First", 0, 0, nullptr);
    const DWORD second = db.AddLocation("Second", first, 0, nullptr);
    // Closes the circle: first is now below second, and second below first.
    admin.Run("UPDATE LOCDATA SET _PARENT = " + std::to_string(second) + " WHERE _ID = " + std::to_string(first));
    Row("a", first, 0x10);
    Row("b", second, 0x10);
    EXPECT_EQ(db.CountAuditedAssets(first, 0, 0), 2);
    EXPECT_EQ(db.CountAuditedAssets(second, 0, 0), 2);
    // The asset at the location itself is enough for a quick count, so it does not go round.
    EXPECT_EQ(db.CountAuditedAssets(first, 0, 1), 1);
    admin.Run("UPDATE ASSET SET _STATUS = 0");
    // With nothing to count, a quick count has no reason to stop early and must still come to an
    // end.
    EXPECT_EQ(db.CountAuditedAssets(first, 0, 1), 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Assets, ListsAndTheNameSearch)
{
    const DWORD site = db.AddLocation("Site", 0, 0, nullptr);
    const DWORD building = db.AddLocation("Building", site, 0, nullptr);
    // Names in mixed case, so that sorting by character code would give another order than the one
    // expected.
    const DWORD server = Row("SERVER1", building), mine = Row("myserver", 0), pc = Row("pc", site),
                loose = Row("Alpha", 0);
    CGrowArray<DWORD> ids;
    // The text may stand anywhere in the name, in either case: it finds "SERVER1" and "myserver".
    EXPECT_EQ(db.FindAssetsByName("serv", ids), 2);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{mine, server}));
    ids.RemoveAll();
    // An empty text matches all four assets.
    EXPECT_EQ(db.FindAssetsByName("", ids), 4);

    struct Case {
        DWORD location;
        BOOL sub;
        std::vector<DWORD> expected;  // in name order
    };
    // Location 0 without the locations below it means the assets that have no location, not all
    // assets.
    const Case cases[] = {
        {0, 0, {loose, mine}},   {0, 1, {loose, mine, pc, server}}, {site, 0, {pc}},
        {site, 1, {pc, server}}, {building, 1, {server}},
    };
    for (const auto& c : cases) {
        CGrowArray<DWORD> list;
        list.Add(99);  // appended to
        // The answer is the number of assets added; the 99 already in the list is not counted.
        EXPECT_EQ(db.EnumAssets(c.location, list, c.sub), int(c.expected.size())) << c.location << c.sub;
        std::vector<DWORD> expected{99};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Ids(list), expected) << c.location << c.sub;
    }

    CNamedIdList names;
    EXPECT_EQ(db.EnumAssetNames(names), 4);
    EXPECT_EQ(names.GetAt(0)->GetName(), "Alpha");
    EXPECT_EQ(names.GetAt(0)->GetId(), loose);
    // Last because case is ignored; by character code "SERVER1" would come before "myserver".
    EXPECT_EQ(names.GetAt(3)->GetName(), "SERVER1");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Assets, DeleteCascadesOverEveryDependentTableAndTheEvents)
{
    const DWORD gone = Row("PC1"), kept = Row("PC2");
    const char* tables[] = {"ATTRDATA", "HWDATA", "SWLINK", "SWCAPTURE", "APPINST", "IEHIST", "IECOOKIE"};
    // Both assets get a row in each table, so a delete without its condition on the asset would
    // show up as well.
    for (DWORD asset : {gone, kept})
        for (const char* table : tables)
            admin.Run(std::string("INSERT INTO ") + table + " (_ASSET) VALUES (" + std::to_string(asset) + ")");
    const DWORD goneHistory = db.AddHistory(gone, when, 1, 3, "PC1", nullptr, nullptr, nullptr);
    const DWORD keptHistory = db.AddHistory(kept, when, 1, 3, "PC2", nullptr, nullptr, nullptr);
    db.AddEvent("of the deleted asset", goneHistory);
    const DWORD keptEvent = db.AddEvent("of the other asset", keptHistory);
    // Its history row does not exist. Deleting an asset removes such events too, as the check of
    // EVENTLOG below shows.
    db.AddEvent("without a history row", 999999);
    // Brings the asset into the cache, so that the same call after the delete proves the cache was
    // emptied.
    EXPECT_EQ(db.GetAssetName(gone), "PC1");
    // Cleared first, so that the 1 checked below must come from the delete.
    db.m_bNeedsClean = 0;

    EXPECT_EQ(db.DeleteAsset(gone), 1);
    EXPECT_EQ(db.GetAssetName(gone), "");
    EXPECT_EQ(db.GetAssetID("PC1"), 0u);
    for (const char* table : tables) {
        EXPECT_EQ(
            admin.Scalar(std::string("SELECT count(*) FROM ") + table + " WHERE _ASSET = " + std::to_string(gone)), "0")
            << table;
        EXPECT_EQ(
            admin.Scalar(std::string("SELECT count(*) FROM ") + table + " WHERE _ASSET = " + std::to_string(kept)), "1")
            << table;
    }
    EXPECT_EQ(admin.HistoryOf(gone), "");
    EXPECT_EQ(admin.Scalar("SELECT string_agg(_ID::text, ',') FROM EVENTLOG"), std::to_string(keptEvent));
    EXPECT_EQ(db.m_bNeedsClean, 1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Nothing to delete, or a statement that fails: the answer says so.
    EXPECT_EQ(db.DeleteAsset(gone), 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    // Makes the delete from this one table fail. The name is put back before the checks, since
    // other tests use the table.
    admin.Run("ALTER TABLE IECOOKIE RENAME COLUMN _ASSET TO _GONE");
    EXPECT_EQ(db.DeleteAsset(kept), 0);
    admin.Run("ALTER TABLE IECOOKIE RENAME COLUMN _GONE TO _ASSET");
    // The asset is gone although the answer was 0: the failed statement is reported once and does
    // not hold back the delete of the ASSET row.
    EXPECT_EQ(db.GetAssetID("PC2"), 0u);
    EXPECT_EQ(messages.list.size(), 1u) << messages.All();
}

// The columns the cache reads follow the schema version, on the tables of
// each layout: 5.10, then 5.00 (no audit date), then (4, 800) (version
// number 400: no addresses either), one database taken down step by step.
TEST(AssetLayouts, TheColumnSetFollowsTheSchemaVersion)
{
    namespace vx = testenv::vexam;
    struct Case {
        int major, minor;
        int version;
        const char* mac;
        bool auditDate;
    };
    // The order matters: the database is only ever taken down, from the newest layout to the
    // oldest.
    const Case cases[] = {
        {5, 10, 510, "00-11", true},
        {5, 0, 500, "00-11", false},
        {4, 800, 400, "", false},
    };
    const std::string name = "asset_layouts";
    std::vector<std::string> built = vx::LayoutFiles(5, 10);
    vx::BuildDatabase(name, built);
    {
        // The row is written once, in the newest layout, and lives through all three cases. The
        // block closes this connection before the layer opens its own.
        platform::odbc::Connection connection;
        connection.Connect(vx::ConnectString(name));
        platform::odbc::Statement(connection)
            .ExecDirect("INSERT INTO ASSET (_NAME, _STATUS, _SERIAL, _MACADDR, _AUDDATE)"
                        " VALUES ('PC1', 16, 'S1', '00-11', '2007-03-05 10:15:05')");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        {
            // The layout files not run yet.
            const auto files = vx::LayoutFiles(c.major, c.minor);
            platform::odbc::Connection connection;
            connection.Connect(vx::ConnectString(name));
            // Relies on the list for an older layout beginning with the files of the newer one:
            // the first built.size() files have been run, and just the rest is needed.
            for (size_t i = built.size(); i < files.size(); ++i)
                vx::RunFile(connection, files[i]);
            built = files;
        }
        Messages messages;
        messages.answer = IDNO;  // no conversion of the old layout
        TestAuditDB db(nullptr);
        db.SetMessageCallback(&Messages::Callback, DWORD(reinterpret_cast<uintptr_t>(&messages)));
        // Open answers FALSE for all three layouts after its one question is answered with no, but
        // the connection stays usable, which lets the getters below run on the old tables.
        EXPECT_FALSE(db.Open(vx::ConnectString(name).c_str(), "Admin", 4));  // refused, still connected
        ASSERT_EQ(messages.list.size(), 1u) << messages.All();
        messages.list.clear();
        EXPECT_EQ(db.GetVersionNumber(), c.version);
        const DWORD id = db.GetAssetID("PC1");
        ASSERT_NE(id, 0u);
        EXPECT_EQ(db.GetAssetName(id), "PC1");
        EXPECT_TRUE(db.TestAssetStatus(id, 0x10));
        // The row had an address, but at version 400 the getter answers "" for it.
        EXPECT_EQ(db.GetAssetMacAddress(id), c.mac);
        EXPECT_EQ(db.GetAssetAuditDate(id), c.auditDate ? CTime(2007, 3, 5, 10, 15, 5) : CTime(0));
        // No message means that the columns a layout lacks were not asked for: a statement naming
        // one would have failed.
        EXPECT_TRUE(messages.list.empty()) << messages.All();
        // The next case changes these tables, so the layer lets go of the database first.
        db.Close();
    }
}
