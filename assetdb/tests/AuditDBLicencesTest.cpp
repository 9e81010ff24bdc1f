#include "assetdb/tests/AssetDbFixture.h"

#include "lib/KnowledgeBase.h"
#include "lib/tests/TableFixture.h"
#include "testenv/TestFolder.h"

using namespace assetdbtest;

namespace {

class Licences : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("TRUNCATE ASSET, APPS, APPINST, LICTYPE, SWLIC, SWSERIAL RESTART IDENTITY");
    }
    std::string Scalar(const std::string& sql) { return admin.Scalar(sql); }
};

}  // namespace

// Seven computers have the application (two through an alias, one both
// ways), five licences are held.
TEST_F(Licences, UsageCountsFreeLicencesOnlyPerPc)
{
    const DWORD perPc = db.AddLicenceType("Per seat");
    const DWORD site = db.AddLicenceType("Site");
    db.SetLicenceTypeFlags(perPc, 1, 1);
    admin.Run("INSERT INTO APPS (_APP, _LICTYPE, _LICCOUNT) VALUES ('Editor', " + std::to_string(perPc) + ", 5)");
    admin.Run("INSERT INTO APPS (_APP, _ALIAS) VALUES ('Ed', 1)");
    for (int asset = 1; asset <= 8; ++asset)
        admin.Run("INSERT INTO ASSET (_NAME) VALUES ('PC" + std::to_string(asset) + "')");
    admin.Run("INSERT INTO APPINST (_ASSET, _APP) VALUES (1,1),(2,1),(3,1),(4,1),(5,1),(6,2),(7,2),(1,2)");
    DWORD type = 0;
    int installed = 0, free = 0;
    EXPECT_TRUE(db.GetLicenceUsage(0, 1, type, installed, free));
    EXPECT_EQ(type, perPc);
    EXPECT_EQ(installed, 7);
    EXPECT_EQ(free, -2);
    db.SetApplicationLicence(1, int(site), -1);
    EXPECT_TRUE(db.GetLicenceUsage(0, 1, type, installed, free));
    EXPECT_EQ(type, site);
    EXPECT_EQ(installed, 7);
    EXPECT_EQ(free, 0);
    EXPECT_EQ(db.GetApplicationLicenceText(1), "Site");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Licences, TypesFlagsRenameAndDelete)
{
    const DWORD type = db.AddLicenceType("Per 'PC'");
    ASSERT_NE(type, 0u) << messages.All();
    CString name;
    DWORD flags = 99;
    EXPECT_EQ(db.GetLicenceType(type, name, flags), 0);
    EXPECT_EQ(name, "Per 'PC'");
    EXPECT_EQ(flags, 0u);  // new types have no flags

    struct Step {
        DWORD mask;
        BOOL set;
        BOOL was;
        int flags;
    };
    const Step steps[] = {{1, 1, 0, 1}, {2, 1, 0, 3}, {2, 1, 1, 3}, {3, 0, 1, 0}, {2, 0, 0, 0}, {2, 5, 0, 2}};
    for (const auto& s : steps) {
        EXPECT_EQ(db.SetLicenceTypeFlags(type, s.mask, s.set), s.was) << s.mask << " " << s.set;
        EXPECT_EQ(Scalar("SELECT _FLAGS FROM LICTYPE"), std::to_string(s.flags)) << s.mask << " " << s.set;
    }
    EXPECT_TRUE(db.TestLicenceTypeFlags(type, 3));
    EXPECT_FALSE(db.TestLicenceTypeFlags(type, 1));

    db.SetLicenceTypeFlags(type, 1, 1);
    db.SetLicenceTypeName(type, "Per seat");  // a rename clears the flags
    EXPECT_EQ(db.GetLicenceTypeName(type), "Per seat");
    EXPECT_FALSE(db.TestLicenceTypeFlags(type, 3));

    const DWORD unused = db.AddLicenceType("Unused");
    CGrowArray<DWORD> ids;
    ids.Add(99);
    EXPECT_EQ(db.EnumLicenceTypes(ids), 2);  // emptied first

    admin.Run("INSERT INTO APPS (_APP) VALUES ('Editor')");
    db.SetApplicationLicence(1, int(type), -1);
    db.SetApplicationLicence(1, -1, 10);  // only the count
    EXPECT_EQ(db.GetApplicationLicenceType(1), type);
    EXPECT_EQ(db.GetApplicationLicenceCount(1), 10);
    EXPECT_EQ(db.DeleteLicenceType(type), -1);  // in use: kept
    EXPECT_EQ(db.GetLicenceTypeName(type), "Per seat");
    EXPECT_EQ(db.DeleteLicenceType(unused), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM LICTYPE"), "1");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Licences, TotalsByApplicationName)
{
    EXPECT_EQ(db.GetLicenceTotal("Editor", 1), -3);
    EXPECT_EQ(db.GetLicenceAuthorized("Editor", 1), 0);
    const DWORD row = db.SetLicenceTotals("O'Editor", 1, 10, 8);
    ASSERT_NE(row, 0u) << messages.All();
    EXPECT_EQ(db.SetLicenceTotals("O'Editor", 1, 12, 9), row);
    db.SetLicenceTotals("O'Editor", 2, 1, 1);
    db.SetLicenceTotals("Viewer", 1, 3, 0);
    EXPECT_EQ(db.GetLicenceTotal("O'Editor", 1), 12);
    EXPECT_EQ(db.GetLicenceAuthorized("O'Editor", 1), 9);

    CGrowArray<CString> names;
    CGrowArray<DWORD> totals, authorized;
    names.Add("old");
    EXPECT_EQ(db.ListLicenceTotals(1, names, totals, authorized), 2);
    EXPECT_EQ(*names.GetAt(0), "O'Editor");
    EXPECT_EQ(*totals.GetAt(0), 12u);
    EXPECT_EQ(*authorized.GetAt(1), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Knowledge Base locations below 65536, the database's rows shifted left by
// 16 above.
TEST_F(Licences, SerialLocationsShareOneIdSpaceWithTheKnowledgeBase)
{
    testenv::TestFolder folder;
    const std::string path = folder / "SYSTEM.TDX";
    const std::vector<ColumnSpec> named = {{"NAME", kColumnString}, {"PARENT", kColumnInteger}};
    WriteKnowledgeBaseFile(path, 4, 0,
                           {BuildTable("SYSFILE", SysFileColumns(), {}), BuildTable("SWAPP", named, {}),
                            BuildTable("CAT", {{"NAME", kColumnString}, {"TYPE", kColumnInteger}}, {}),
                            BuildTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}}, {}),
                            BuildTable("MODEL", {{"NAME", kColumnString}, {"MAKE", kColumnInteger}}, {}),
                            BuildTable("SWSERIAL",
                                       {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}},
                                       {{"KB One", "HKLM\\Kb1", "Id1"}, {"KB Two", "HKLM\\Kb2", "Id2"}})});
    CKnowledgeBase kb;
    ASSERT_TRUE(kb.Open(path.c_str()));
    db.m_pKnowledgeBase = &kb;

    EXPECT_EQ(db.AddSerialLocation("Editor", "HKLM\\Acme", "Serial"), 1u);
    EXPECT_EQ(db.AddSerialLocation("Viewer", "HKLM\\Globex", "Key"), 2u);
    EXPECT_EQ(db.AddSerialLocation("O'Tool", "HKLM\\it's", "No"), 3u);  // not shifted
    CGrowArray<DWORD> ids;
    ids.Add(7);
    EXPECT_EQ(db.EnumSerialLocations(ids, 0), 3);
    EXPECT_EQ(std::vector<DWORD>(ids.GetAt(0), ids.GetAt(0) + 3), (std::vector<DWORD>{65536, 131072, 196608}));
    EXPECT_EQ(db.EnumSerialLocations(ids, 1), 5);
    EXPECT_EQ(std::vector<DWORD>(ids.GetAt(0), ids.GetAt(0) + 5), (std::vector<DWORD>{1, 2, 65536, 131072, 196608}));

    struct Case {
        DWORD id;
        const char *app, *key, *item;
    };
    const Case cases[] = {
        {2, "KB Two", "HKLM\\Kb2", "Id2"},
        {131072, "Viewer", "HKLM\\Globex", "Key"},
        {196608, "O'Tool", "HKLM\\it's", "No"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db.GetSerialLocationApp(c.id), c.app) << c.id;
        EXPECT_EQ(db.GetSerialLocationKey(c.id), c.key) << c.id;
        EXPECT_EQ(db.GetSerialLocationItem(c.id), c.item) << c.id;
    }

    db.SetSerialLocationApp(131072, "Viewer's");
    db.SetSerialLocationKey(131072, "HKCU\\X");
    db.SetSerialLocationItem(131072, "Y");
    EXPECT_EQ(Scalar("SELECT _APPNAME || _REGKEY || _REGITEM FROM SWSERIAL WHERE _ID = 2"), "Viewer'sHKCU\\XY");
    db.SetSerialLocationApp(2, "changes no row");
    EXPECT_EQ(db.GetSerialLocationApp(2), "KB Two");

    db.DeleteSerialLocation(2);  // a Knowledge Base location: nothing happens
    db.DeleteSerialLocation(65536);
    EXPECT_EQ(db.EnumSerialLocations(ids, 1), 4);
    EXPECT_EQ(Scalar("SELECT string_agg(_ID::text, ',' ORDER BY _ID) FROM SWSERIAL"), "2,3");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}
