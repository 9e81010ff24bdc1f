/*
 * Checks that categories, makes and models from a Knowledge Base file and from the asset database
 * share one DWORD id space: a Knowledge Base row answers with its row number, database row n with
 * n << 16. The fixture opens a small Knowledge Base, empties the three tables and then opens the
 * database over both. The tests work through db and look past it with admin to see what the tables
 * really hold.
 */
#include "assetdb/tests/AssetDbFixture.h"
#include "lib/KnowledgeBase.h"
#include "lib/tests/TableFixture.h"
#include "testenv/TestFolder.h"

using namespace assetdbtest;

namespace {

// A Knowledge Base of three categories, two makes and two models, and the
// asset database with its own CAT, MAKE and MODEL rows emptied.
class Categories : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = folder / "SYSTEM.TDX";
        // Row numbers count from 1 and link the tables: Dell names category 1, HP category 2, XPS
        // make 1 and LaserJet make 2. The bar in PC|Base Unit separates two names of one row.
        WriteKnowledgeBaseFile(
            path, 4, 0,
            {BuildTable("SYSFILE", SysFileColumns(), {}),
             BuildTable("CAT", {{"NAME", kColumnString}, {"TYPE", kColumnInteger}},
                        {{"PC|Base Unit", 1}, {"Printer", 0}, {"Laptop", 1}}),
             BuildTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}}, {{"Dell", 1}, {"HP", 2}}),
             BuildTable("MODEL", {{"NAME", kColumnString}, {"MAKE", kColumnInteger}}, {{"XPS", 1}, {"LaserJet", 2}}),
             BuildTable("SWSERIAL", {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}},
                        {})});
        ASSERT_TRUE(kb.Open(path.c_str()));
        EmptyTables();
        db.SetMessageCallback(&Messages::Callback, DWORD(reinterpret_cast<uintptr_t>(&messages)));
        ASSERT_TRUE(db.Open("DSN=Vexam", "Admin", 4)) << messages.All();
    }
    void TearDown() override
    {
        db.Close();
        EmptyTables();  // and numbered from 1 again for the tests that follow
        // The streamed text is built on failure only, so front() is not reached while the list is
        // empty.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().front();
    }
    // DELETE leaves an identity counter where it was, so it is restarted too; literal ids in the
    // tests, such as 0x10000 for the first category, depend on it.
    void EmptyTables()
    {
        for (const char* table : {"CAT", "MAKE", "MODEL"}) {
            admin.Run(std::string("DELETE FROM ") + table);
            admin.Run(std::string("ALTER TABLE ") + table + " ALTER COLUMN _ID RESTART WITH 1");
        }
    }
    // The records of a list in the order they were added.
    static std::vector<std::pair<std::string, DWORD>> Records(const CNamedIdList& list)
    {
        std::vector<std::pair<std::string, DWORD>> records;
        for (int i = 0; i < list.GetSize(); ++i) {
            // The base class's GetAt is named outright because the list's own sorts by name, which
            // would lose the order the tests compare.
            const CNamedId* r = list.CGrowArray<CNamedId>::GetAt(i);
            records.emplace_back(r->GetName().GetString(), r->GetId());
        }
        return records;
    }
    std::string Names(const char* table)
    {
        // string_agg over no rows gives NULL; coalesce turns it into the empty text the delete
        // test expects.
        return admin.Scalar(std::string("SELECT coalesce(string_agg(_NAME, ',' ORDER BY _ID), '') FROM ") + table);
    }

    RecordedBoxes boxes;
    testenv::TestFolder folder;
    // Declared ahead of db, which is constructed with its address: members are built in this order
    // and destroyed in reverse.
    CKnowledgeBase kb;
    Messages messages;
    TestAuditDB db{&kb};
    Admin admin;
};

}  // namespace

TEST_F(Categories, OneIdSpaceOverTheKnowledgeBaseAndTheDatabase)
{
    // Row 1 shifted left by 16 bits is 0x10000 and row 2 is 0x20000; the low word stays free for
    // Knowledge Base row numbers.
    EXPECT_EQ(db.AddCategory("Desktop", 1), 0x10000u);
    EXPECT_EQ(db.AddCategory("Printer", 0), 0x20000u);  // also a Knowledge Base name
    const DWORD tablet = db.AddCategory("Tablet's", 0);
    EXPECT_EQ(tablet, 196608u);  // row 3
    EXPECT_EQ(db.GetCategoryName(196608), "Tablet's");
    EXPECT_EQ(db.GetCategoryName(3), "Laptop");
    EXPECT_EQ(db.GetCategoryType(3), 1);
    EXPECT_EQ(db.GetCategoryType(0x10000), 1);
    EXPECT_EQ(db.GetCategoryType(tablet), 0);
    EXPECT_EQ(db.GetCategoryType(0x70000), 0);  // no such row

    struct Case {
        const char* name;
        DWORD id;
    };
    const Case found[] = {
        {"Printer", 2},                              // the Knowledge Base wins a name both hold
        {"Base Unit", 1},                            // any alternative name of a Knowledge Base row
        {"Desktop", 0x10000}, {"desktop", 0x10000},  // as the database compares names
        {"printer", 0x20000},                        // the Knowledge Base compares with case
        {"Tablet's", tablet}, {"Server", 0},
    };
    for (const auto& c : found)
        EXPECT_EQ(db.FindCategory(c.name), c.id) << c.name;

    CNamedIdList list;
    // Three Knowledge Base rows come first, then the three database rows. Equal names are not
    // merged: Printer stands twice, as 2 and as 0x20000.
    EXPECT_EQ(db.EnumCategories(list, 1), 6);
    EXPECT_EQ(Records(list), (std::vector<std::pair<std::string, DWORD>>{{"PC|Base Unit", 1},
                                                                         {"Printer", 2},
                                                                         {"Laptop", 3},
                                                                         {"Desktop", 0x10000},
                                                                         {"Printer", 0x20000},
                                                                         {"Tablet's", tablet}}));
    CNamedIdList own;
    EXPECT_EQ(db.EnumCategories(own, 0), 3);

    // A rename reaches the database's rows only.
    db.SetCategoryName(tablet, "Tablet");
    db.SetCategoryName(3, "Notebook");
    EXPECT_EQ(db.GetCategoryName(tablet), "Tablet");
    EXPECT_EQ(db.GetCategoryName(3), "Laptop");
    EXPECT_EQ(Names("CAT"), "Desktop,Printer,Tablet");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Categories, MakesAndModelsUnderBothKindsOfParent)
{
    const DWORD desktop = db.AddCategory("Desktop", 1);
    const DWORD acme = db.AddMake(2, "Acme");  // under the Knowledge Base's Printer
    const DWORD own = db.AddMake(desktop, "Own");
    // A Knowledge Base parent is stored by its plain id, so the link holds only while that row
    // keeps its number.
    EXPECT_EQ(admin.Scalar("SELECT _CAT FROM MAKE WHERE _NAME = 'Acme'"), "2");
    EXPECT_EQ(db.GetMakeCategory(acme), 2u);
    EXPECT_EQ(db.GetMakeCategory(own), desktop);
    EXPECT_EQ(db.GetMakeCategory(1), 1u);
    EXPECT_EQ(db.GetMakeName(2), "HP");
    EXPECT_EQ(db.GetMakeName(own), "Own");

    using Records_ = std::vector<std::pair<std::string, DWORD>>;
    struct Case {
        DWORD category;
        BOOL withKb;
        Records_ records;
    };
    // Category 0 stands for all categories, and the flag puts the Knowledge Base makes in front.
    // Category 2 gives HP and Acme with the flag, Acme alone without it.
    const Case cases[] = {
        {2, 1, {{"HP", 2}, {"Acme", acme}}},
        {2, 0, {{"Acme", acme}}},
        {desktop, 1, {{"Own", own}}},
        {0, 0, {{"Acme", acme}, {"Own", own}}},
        {0, 1, {{"Dell", 1}, {"HP", 2}, {"Acme", acme}, {"Own", own}}},
    };
    for (const auto& c : cases) {
        CNamedIdList list;
        EXPECT_EQ(db.EnumMakes(c.category, list, c.withKb), int(c.records.size()));
        EXPECT_EQ(Records(list), c.records) << c.category << " " << c.withKb;
    }
    EXPECT_EQ(db.FindMake(2, "HP"), 2u);
    EXPECT_EQ(db.FindMake(2, "Acme"), acme);
    EXPECT_EQ(db.FindMake(desktop, "own"), own);
    EXPECT_EQ(db.FindMake(desktop, "HP"), 0u);  // the Knowledge Base is not asked for a database category

    const DWORD custom = db.AddModel(1, "Custom");  // under the Knowledge Base's Dell
    const DWORD own1 = db.AddModel(own, "Own 1");
    EXPECT_EQ(db.FindModel(1, "XPS"), 1u);
    EXPECT_EQ(db.FindModel(1, "Custom"), custom);
    EXPECT_EQ(db.FindModel(own, "Own 1"), own1);
    // XPS belongs to make 1, so asking under make 2 finds nothing: a model name is looked up
    // within its make.
    EXPECT_EQ(db.FindModel(2, "XPS"), 0u);
    EXPECT_EQ(db.GetModelMake(custom), 1u);
    EXPECT_EQ(db.GetModelMake(2), 2u);
    EXPECT_EQ(db.GetModelName(1), "XPS");
    CNamedIdList models;
    EXPECT_EQ(db.EnumModels(1, models, 1), 2);
    EXPECT_EQ(Records(models), (Records_{{"XPS", 1}, {"Custom", custom}}));
    db.SetModelName(own1, "Own One");
    db.SetMakeName(own, "Ours");
    EXPECT_EQ(db.GetModelName(own1), "Own One");
    EXPECT_EQ(db.GetMakeName(own), "Ours");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Categories, DeletesCascadeFromCategoryToModels)
{
    const DWORD desktop = db.AddCategory("Desktop", 1);
    const DWORD own = db.AddMake(desktop, "Own");
    db.AddModel(own, "Own 1");
    db.AddModel(own, "Own 2");
    const DWORD acme = db.AddMake(2, "Acme");
    db.AddModel(acme, "Acme 1");
    db.AddModel(1, "Custom");

    // 0 and 65535 name no row: nothing goes.
    db.DeleteCategory(0);
    // EnumMakes reads 0 as all categories; the deletes must not read it that way, or one call
    // would clear the table.
    db.DeleteMake(0);
    db.DeleteCategory(65535);
    EXPECT_EQ(Names("MAKE"), "Own,Acme");
    EXPECT_EQ(Names("MODEL"), "Own 1,Own 2,Acme 1,Custom");

    // Own goes with its category, and Own 1 and Own 2 go with Own. Acme hangs under Knowledge Base
    // category 2 and Custom under make 1, so both stay.
    db.DeleteCategory(desktop);
    EXPECT_EQ(Names("CAT"), "");
    EXPECT_EQ(Names("MAKE"), "Acme");
    EXPECT_EQ(Names("MODEL"), "Acme 1,Custom");
    // A Knowledge Base category stays, its database makes and models go.
    db.DeleteCategory(2);
    EXPECT_EQ(Names("MAKE"), "");
    EXPECT_EQ(Names("MODEL"), "Custom");
    EXPECT_EQ(db.GetCategoryName(2), "Printer");
    db.DeleteMake(1);
    EXPECT_EQ(Names("MODEL"), "");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Categories, RowsBeyond65535AreNeverAnotherRowsId)
{
    // The next insert gets 65535, the highest row number whose shifted value fits a DWORD: 65535
    // << 16 is 0xFFFF0000.
    admin.Run("ALTER TABLE CAT ALTER COLUMN _ID RESTART WITH 65535");
    const DWORD last = db.AddCategory("Last", 1);
    EXPECT_EQ(last, 0xFFFF0000u);
    EXPECT_EQ(db.GetCategoryName(last), "Last");
    EXPECT_EQ(db.FindCategory("Last"), last);
    EXPECT_EQ(db.GetCategoryType(last), 1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Row 65536 would come back as 0: refused, and taken out again.
    EXPECT_EQ(db.AddCategory("Beyond", 1), 0u);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "CAT row 65536")) << messages.All();
    EXPECT_EQ(Names("CAT"), "Last");

    // A row beyond it written by another program is found and listed by no id.
    admin.Run("INSERT INTO CAT (_ID, _NAME) OVERRIDING SYSTEM VALUE VALUES (65537, 'Far')");
    // Cut to 32 bits, 65537 << 16 would be 0x10000, the id of row 1, and 70000 << 16 that of row
    // 4464. Such rows have to be left out, or a later rename or delete by id would hit another
    // row.
    admin.Run("INSERT INTO MAKE (_ID, _NAME, _CAT) OVERRIDING SYSTEM VALUE VALUES (70000, 'FarMake', 2)");
    // Drops the message about row 65536, so that the count at the end covers just the four calls
    // below.
    messages.list.clear();
    EXPECT_EQ(db.FindCategory("Far"), 0u);
    CNamedIdList list;
    EXPECT_EQ(db.EnumCategories(list, 0), 1);
    CNamedIdList makes;
    EXPECT_EQ(db.EnumMakes(2, makes, 1), 1);  // HP only
    EXPECT_EQ(db.FindMake(2, "FarMake"), 0u);
    EXPECT_EQ(messages.list.size(), 4u) << messages.All();
}
