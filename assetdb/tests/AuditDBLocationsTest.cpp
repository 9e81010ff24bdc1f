#include "assetdb/tests/AssetDbFixture.h"
#include "assetdb/tests/ListTexts.h"
#include "testenv/TestFolder.h"

using namespace assetdbtest;

namespace {

// Levels Site (top) > Building > Room, and Site X > Building A > Room 1.
class Locations : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        for (const char* table : {"LOCTYPE", "LOCDATA", "ASSET"})
            admin.Run(std::string("DELETE FROM ") + table);
        site = db.InsertLocationType("Site", 0);
        building = db.InsertLocationType("Building", site);
        room = db.InsertLocationType("Room", building);
        siteX = db.AddLocation("Site X", 0, site, "10.1.");
        buildingA = db.AddLocation("Building A", siteX, building, nullptr);
        room1 = db.AddLocation("Room 1", buildingA, room, nullptr);
        ASSERT_TRUE(site && building && room && siteX && buildingA && room1) << messages.All();
    }
    DWORD AddAssetAt(const char* name, DWORD location)
    {
        admin.Run(std::string("INSERT INTO ASSET (_NAME, _LOCATION) VALUES ('") + name + "', " +
                  std::to_string(location) + ")");
        return DWORD(std::stoul(admin.Scalar(std::string("SELECT _ID FROM ASSET WHERE _NAME = '") + name + "'")));
    }
    std::string Count(const char* table) { return admin.Scalar(std::string("SELECT count(*) FROM ") + table); }

    DWORD site = 0, building = 0, room = 0;
    DWORD siteX = 0, buildingA = 0, room1 = 0;
};

// The locations whose containment was asked, step by step.
class WithinSteps : public TestAuditDB {
public:
    using TestAuditDB::TestAuditDB;
    BOOL IsLocationWithin(DWORD location, DWORD ancestor) override
    {
        steps.push_back(location);
        return location == answered ? 1 : TestAuditDB::IsLocationWithin(location, ancestor);
    }
    std::vector<DWORD> steps;
    DWORD answered = 0;  // a location the override says is within anything
};

}  // namespace

TEST_F(Locations, PathsBothWaysWithTheWorkArea)
{
    // A location whose name fills the work area after "Site X\".
    const std::string longName(1023 - 7, 'n');
    const DWORD filled = db.AddLocation(longName.c_str(), siteX, building, nullptr);
    db.AddLocation("Beyond", filled, room, nullptr);

    struct Case {
        std::string path;
        DWORD expected;
    };
    const Case cases[] = {
        {"Site X\\Building A\\Room 1", room1},
        {"Site X;Building A", buildingA},
        {"Site X;Building A\\Room 1", room1},
        {"site x\\BUILDING A", buildingA},  // as the database compares names
        {"Site X\\\\Building A", siteX},    // an empty segment ends the path
        {"Site X\\Building A;", buildingA},
        {"\\Site X", 0},
        {"", 0},
        {"Site X\\Building B", 0},
        {"Building A", 0},
        {"Site X\\" + longName + "\\Beyond", filled},  // the 1024th byte on is not taken
        {"Site X\\" + longName + "x", filled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.FindLocationByPath(c.path.c_str()), c.expected) << c.path.substr(0, 40);
    EXPECT_EQ(db.FindLocationByPath(nullptr), 0u);

    EXPECT_EQ(db.GetLocationPath(room1, '\\'), "Site X\\Building A\\Room 1");
    EXPECT_EQ(db.GetLocationPath(room1, ';'), "Site X;Building A;Room 1");
    EXPECT_EQ(db.GetLocationPath(siteX, '\\'), "Site X");
    EXPECT_EQ(db.GetLocationPath(0, '\\'), "(None)");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A parent without a row: reported, and the path built so far answered.
    admin.Run("UPDATE LOCDATA SET _PARENT = 99999 WHERE _ID = " + std::to_string(siteX));
    EXPECT_EQ(db.GetLocationPath(room1, '\\'), "Site X\\Building A\\Room 1");
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "where _ID = 99999")) << messages.All();
}

TEST_F(Locations, AddLocationPathReusesAndCreatesLevels)
{
    const std::string before = Count("LOCDATA");
    EXPECT_EQ(db.AddLocationPath("Site X;Building A\\Room 1"), room1);
    EXPECT_EQ(Count("LOCDATA"), before);
    EXPECT_EQ(db.AddLocationPath(""), 0u);

    // Site X's level has a level below it: the new location takes it.
    const DWORD buildingB = db.AddLocationPath("Site X\\Building B");
    ASSERT_NE(buildingB, 0u);
    EXPECT_EQ(db.GetLocationParent(buildingB), siteX);
    EXPECT_EQ(db.GetLocationType(buildingB), building);
    EXPECT_EQ(db.FindLocationByPath("Site X\\Building B"), buildingB);

    // Below Room there is no level: one is made, once.
    const DWORD desk = db.AddLocationPath("Site X\\Building A\\Room 1\\Desk 1");
    const DWORD newLevel = db.GetLocationType(desk);
    EXPECT_EQ(db.GetLocationTypeLabel(newLevel), "New Location Type");
    EXPECT_EQ(db.GetLocationTypeParent(newLevel), room);
    const DWORD desk2 = db.AddLocationPath("Site X\\Building A\\Room 1\\Desk 2");
    EXPECT_EQ(db.GetLocationType(desk2), newLevel);
    EXPECT_EQ(Count("LOCTYPE"), "4");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Locations, LevelChainInsertAndDeleteRehangs)
{
    // Site > Room, then Building inserted between them.
    admin.Run("DELETE FROM LOCTYPE WHERE _ID = " + std::to_string(building));
    admin.Run("UPDATE LOCTYPE SET _PARENT = " + std::to_string(site) + " WHERE _ID = " + std::to_string(room));
    const DWORD inserted = db.InsertLocationType("Building", site);
    EXPECT_EQ(db.GetLocationTypeParent(room), inserted);
    EXPECT_EQ(db.GetLocationTypeParent(inserted), site);
    EXPECT_EQ(db.GetChildLocationType(site), inserted);
    EXPECT_EQ(db.GetChildLocationType(room), 0u);
    CGrowArray<DWORD> levels;
    levels.Add(77);  // the list is emptied first
    EXPECT_EQ(db.EnumLocationTypes(levels), 3);

    // Two buildings of the new level under Site X, with rooms and assets.
    admin.Run("UPDATE LOCDATA SET _TYPE = " + std::to_string(inserted) + " WHERE _TYPE = " + std::to_string(building));
    const DWORD buildingB = db.AddLocation("Building B", siteX, inserted, nullptr);
    const DWORD pc1 = AddAssetAt("PC1", buildingA);
    const DWORD pc2 = AddAssetAt("PC2", buildingB);
    EXPECT_EQ(db.GetAssetLocation(pc1), buildingA);  // now cached

    db.DeleteLocationType(inserted);
    EXPECT_EQ(db.GetLocationTypeParent(room), site);
    EXPECT_EQ(db.FindLocationByPath("Site X\\Room 1"), room1);
    EXPECT_EQ(db.GetAssetLocation(pc1), siteX);
    EXPECT_EQ(db.GetAssetLocation(pc2), siteX);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM LOCDATA WHERE _ID IN (" + std::to_string(buildingA) + "," +
                           std::to_string(buildingB) + ")"),
              "0");
    EXPECT_EQ(Count("LOCTYPE"), "2");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A failed insert changes nothing in the chain.
    admin.Run("ALTER TABLE LOCTYPE RENAME COLUMN _LABEL TO _GONE");
    EXPECT_EQ(db.InsertLocationType("Floor", site), 0u);
    admin.Run("ALTER TABLE LOCTYPE RENAME COLUMN _GONE TO _LABEL");
    EXPECT_EQ(db.GetLocationTypeParent(room), site);
    EXPECT_EQ(messages.list.size(), 1u) << messages.All();
}

TEST_F(Locations, IpAddressTakesTheLongestPrefixWithoutCase)
{
    admin.Run("DELETE FROM LOCDATA");
    const DWORD a = db.AddLocation("A", 0, 0, "10.");
    const DWORD b = db.AddLocation("B", 0, 0, "10.1.;192.168.");
    db.AddLocation("C", 0, 0, "");
    db.AddLocation("D", 0, 0, nullptr);
    db.AddLocation("E", 0, 0, "10.2.;");  // an empty prefix matches nothing
    const DWORD f = db.AddLocation("F", 0, 0, "fe80:");
    db.AddLocation("G", 0, 0, "10.1.");  // as long as B's: the first row read wins
    struct Case {
        const char* address;
        DWORD expected;
    };
    const Case cases[] = {
        {"10.1.2.3", b}, {"10.9.0.1", a}, {"192.168.7.7", b}, {"FE80::1", f}, {"172.16.0.1", 0}, {"1", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.FindLocationByIpAddress(c.address), c.expected) << c.address;
    EXPECT_EQ(db.GetLocationIpAddress(b), "10.1.;192.168.");
    EXPECT_EQ(db.GetLocationIpAddress(0), "");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Locations, DeleteMovesTheSubtreesAssetsToTheParent)
{
    const DWORD buildingB = db.AddLocation("Building B", siteX, building, nullptr);
    const DWORD other = db.AddLocation("Site Y", 0, site, nullptr);
    const DWORD pc1 = AddAssetAt("PC1", buildingA);
    const DWORD pc2 = AddAssetAt("PC2", buildingB);
    const DWORD pc3 = AddAssetAt("PC3", room1);
    const DWORD pc4 = AddAssetAt("PC4", other);
    EXPECT_EQ(db.GetAssetLocation(pc3), room1);  // now cached

    db.DeleteLocation(siteX);
    for (DWORD asset : {pc1, pc2, pc3})
        EXPECT_EQ(db.GetAssetLocation(asset), 0u) << asset;
    EXPECT_EQ(db.GetAssetLocation(pc4), other);
    EXPECT_EQ(Count("LOCDATA"), "1");
    EXPECT_EQ(Count(("HISTORY WHERE _ASSET IN (" + std::to_string(pc1) + "," + std::to_string(pc3) + ")").c_str()),
              "0");

    // Below a location other than the company, its parent takes the assets.
    const DWORD floor = db.AddLocation("Floor", other, building, nullptr);
    const DWORD pc5 = AddAssetAt("PC5", floor);
    db.DeleteLocation(floor);
    EXPECT_EQ(db.GetAssetLocation(pc5), other);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Locations, ChildListsAppendInSubtreeOrder)
{
    const DWORD room2 = db.AddLocation("Room 2", buildingA, room, nullptr);
    const DWORD buildingB = db.AddLocation("Building B", siteX, building, nullptr);
    const DWORD room3 = db.AddLocation("Room 3", buildingB, room, nullptr);
    CGrowArray<DWORD> ids;
    db.EnumChildLocations(siteX, ids, 0);
    db.EnumChildLocations(siteX, ids, 0);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{buildingA, buildingB, buildingA, buildingB}));

    // The children first, then the first child's subtree, then the second's.
    ids.RemoveAll();
    db.EnumChildLocations(0, ids, 1);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{siteX, buildingA, buildingB, room1, room2, room3}));
}

TEST_F(Locations, WithinAndTheParentCycle)
{
    struct Case {
        DWORD location, ancestor;
        BOOL within;
    };
    const DWORD siteY = db.AddLocation("Site Y", 0, site, nullptr);
    const Case cases[] = {
        {room1, 0, 1},         {room1, siteX, 1}, {room1, buildingA, 1}, {room1, room1, 1},
        {siteX, buildingA, 0}, {siteX, siteY, 0}, {room1, siteY, 0},     {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.IsLocationWithin(c.location, c.ancestor), c.within) << c.location << " in " << c.ancestor;

    // Site X and Room 1 become each other's ancestors: the walks end.
    admin.Run("UPDATE LOCDATA SET _PARENT = " + std::to_string(room1) + " WHERE _ID = " + std::to_string(siteX));
    EXPECT_EQ(db.GetLocationPath(room1, '\\'), "Site X\\Building A\\Room 1");
    EXPECT_EQ(db.GetLocationPath(siteX, '\\'), "Building A\\Room 1\\Site X");
    EXPECT_FALSE(db.IsLocationWithin(room1, siteY));
    EXPECT_TRUE(db.IsLocationWithin(room1, siteX));
    CGrowArray<DWORD> ids;
    db.EnumChildLocations(siteX, ids, 1);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{buildingA, room1, siteX}));
    const DWORD pc1 = AddAssetAt("PC1", room1);
    db.DeleteLocation(buildingA);
    EXPECT_EQ(Count("LOCDATA"), "1");  // Site Y
    EXPECT_NE(db.GetAssetLocation(pc1), room1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// The company (location 0) and "no level" (0) name no row: deleting them
// deletes nothing, not the whole tree nor every location without a level.
TEST_F(Locations, TheCompanyAndNoLevelAreNeverDeleted)
{
    const DWORD loose = db.AddLocation("Loose", 0, 0, nullptr);
    const DWORD pc1 = AddAssetAt("PC1", room1);
    const std::string before = Count("LOCDATA");
    db.DeleteLocation(0);
    db.DeleteLocationType(0);
    EXPECT_EQ(Count("LOCDATA"), before);
    EXPECT_EQ(db.GetLocationParent(loose), 0u);
    EXPECT_EQ(db.GetAssetLocation(pc1), room1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Each step up from a location asks the question again through the
// operation itself, so that a derived class answers for every step.
using LocationSteps = AssetDatabaseOf<WithinSteps>;
TEST_F(LocationSteps, ContainmentIsAskedAgainForEveryParent)
{
    admin.Run("DELETE FROM LOCDATA");
    const DWORD site = db.AddLocation("Site", 0, 0, nullptr);
    const DWORD building = db.AddLocation("Building", site, 0, nullptr);
    const DWORD room = db.AddLocation("Room", building, 0, nullptr);
    const DWORD other = db.AddLocation("Other", 0, 0, nullptr);
    EXPECT_FALSE(db.IsLocationWithin(room, other));
    EXPECT_EQ(db.steps, (std::vector<DWORD>{room, building, site}));
    db.steps.clear();
    db.answered = building;
    EXPECT_TRUE(db.IsLocationWithin(room, other));
    EXPECT_EQ(db.steps, (std::vector<DWORD>{room, building}));
    // A parent cycle still ends.
    admin.Run("UPDATE LOCDATA SET _PARENT = " + std::to_string(room) + " WHERE _ID = " + std::to_string(site));
    db.answered = 0;
    db.steps.clear();
    EXPECT_FALSE(db.IsLocationWithin(room, other));
    EXPECT_EQ(db.steps, (std::vector<DWORD>{room, building, site, room}));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Locations, ExportWritesQuotedFieldsWithCrLf)
{
    admin.Run("DELETE FROM LOCDATA");
    const DWORD x = db.AddLocation("Site X", 0, site, "10.1.");
    db.AddLocation("Store", x, building, nullptr);
    const DWORD quoted = db.AddLocation("Store, \"North\"", x, building, "10.2.;10.3.");
    AddAssetAt("PC1", x);
    AddAssetAt("PC2", 0);
    AddAssetAt("PC3, spare", quoted);
    testenv::TestFolder folder;
    const std::string path = folder / "locations.csv";
    db.ExportLocations(path.c_str());
    EXPECT_EQ(testenv::ReadFile(path), "LOCATION,IP ADDRESS,ASSET NAME\r\n"
                                       "(None),,PC2\r\n"
                                       "Site X,10.1.,PC1\r\n"
                                       "Site X\\Store,,\r\n"
                                       "\"Site X\\Store, \"\"North\"\"\",10.2.;10.3.,\"PC3, spare\"\r\n");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A file that cannot be created is reported.
    const std::string nowhere = folder / "missing\\locations.csv";
    db.ExportLocations(nowhere.c_str());
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "cannot be exported to " + nowhere)) << messages.All();
    EXPECT_FALSE(testenv::FileExists(nowhere));
}

TEST_F(Locations, NamesLabelsAndTheCompany)
{
    db.SetCompanyName("Acme's");
    EXPECT_EQ(db.GetLocationName(0), "Acme's");
    db.SetLocationName(room1, "Room 'One'");
    EXPECT_EQ(db.GetLocationName(room1), "Room 'One'");
    db.SetLocationTypeLabel(room, "Office's");
    EXPECT_EQ(db.GetLocationTypeLabel(room), "Office's");
    db.SetLocationIpAddress(room1, "10.1.5.");
    EXPECT_EQ(db.FindLocationByIpAddress("10.1.5.9"), room1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    EXPECT_EQ(db.GetLocationName(99999), "");  // a missing row is reported
    EXPECT_EQ(messages.list.size(), 1u);
}
