/*
 * Checks attribute types and pick lists by writing through `db` and reading back, either through
 * `db` itself or as plain SQL through `admin`. The fixture empties the tables involved before a
 * test starts, so counts and generated labels depend only on what that test adds. A type refers to
 * its pick list, and stored data refers to its type, by name and not by ID, which is what the
 * rename and delete tests turn on. `messages.list` gathers reported errors and must stay empty
 * unless a test provokes a failure.
 */
#include "assetdb/FieldDef.h"
#include "assetdb/tests/AssetDbFixture.h"

using namespace assetdbtest;

namespace {

class AttributeTypes : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        // Whole-table counts, such as the "0" expected of ATTRTYPE after a delete, hold only if no
        // rows are left from elsewhere.
        for (const char* table : {"ATTRTYPE", "PICKTYPE", "PICKDATA", "ATTRDATA"})
            admin.Run(std::string("DELETE FROM ") + table);
    }
    // Keeps the order of the list, so a comparison with a vector also checks the order in which
    // the items were read.
    std::vector<std::string> Entries(const CFieldDef& definition)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < definition.m_PickList.GetSize(); ++i)
            entries.push_back(definition.m_PickList.GetAt(i)->GetString());
        return entries;
    }
};

}  // namespace

TEST_F(AttributeTypes, NewTypesAreNumberedPerOwner)
{
    // Owner 6 has "(2)" but not the plain label, and owner 7 has only the plain one. Numbering
    // must look at one owner's labels at a time and cope with a gap.
    admin.Run("INSERT INTO ATTRTYPE (_LABEL, _OWNER) VALUES ('New Type', 5), ('New Type (2)', 5),"
              " ('New Type (2)', 6), ('New Type', 7)");
    struct Case {
        DWORD owner;
        const char* label;
    };
    // The order matters, since each case adds a row that the next one sees. For owner 6 the first
    // call fills the free "New Type"; the second finds both that and "(2)" taken and moves on to
    // "(3)".
    const Case cases[] = {
        {5, "New Type (3)"}, {6, "New Type"}, {6, "New Type (3)"}, {8, "New Type"}, {8, "New Type (2)"}};
    for (const auto& c : cases) {
        const DWORD id = db.AddAttributeType(c.owner);
        ASSERT_NE(id, 0u);
        CFieldDef read;
        // These values differ from those of a new type, so a field that the read skipped would
        // show up below.
        read.m_nType = 3;
        read.m_strMin = "stale";
        read.m_bMandatory = 1;
        ASSERT_TRUE(db.GetAttributeType(id, read));
        EXPECT_EQ(read.m_strLabel, c.label) << c.owner;
        EXPECT_EQ(read.m_nOwner, int(c.owner));
        EXPECT_EQ(read.m_nType, 0);
        EXPECT_EQ(read.m_bMandatory, 0);
        EXPECT_EQ(read.m_strMin, "");
        EXPECT_EQ(read.m_strMax, "");
        EXPECT_EQ(db.FindAttributeType(c.owner, c.label), id);
    }
    CGrowArray<DWORD> ids;
    ids.Add(77);  // appended to
    // Two inserted rows, the one added by the first case and the 77 already in the array make 4:
    // the result is the size of the array, not the number of types found.
    EXPECT_EQ(db.EnumAttributeTypes(5, ids), 4);
    EXPECT_EQ(db.FindAttributeType(9, "New Type"), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeTypes, EveryColumnRoundTripsAndAMissingRowChangesNothing)
{
    const DWORD id = db.AddAttributeType(1);
    // The apostrophes here and in m_strMin would end an SQL literal early if they were not escaped
    // on the way in.
    CFieldDef written("Owner's name");
    written.SetOwner(1);
    written.m_nType = CFieldDef::kRegKey;
    written.m_bMandatory = 1;
    written.m_strMin = "Software\\O'Brien";
    written.m_strMax = "Item";
    EXPECT_TRUE(db.SetAttributeType(id, written));
    CFieldDef read;
    ASSERT_TRUE(db.GetAttributeType(id, read));
    EXPECT_EQ(read.GetLabel(), "Owner's name");
    EXPECT_EQ(read.GetType(), CFieldDef::kRegKey);
    EXPECT_EQ(read.IsMandatory(), 1);
    // A registry type has no fields of its own for key and item: they come back from m_strMin and
    // m_strMax.
    EXPECT_EQ(read.GetRegKey(), "Software\\O'Brien");
    EXPECT_EQ(read.GetRegItem(), "Item");
    EXPECT_EQ(db.GetAttributeTypeLabel(id), "Owner's name");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // The failed read reports one message and leaves `read` as the earlier call filled it.
    EXPECT_FALSE(db.GetAttributeType(id + 100, read));
    EXPECT_EQ(read.GetLabel(), "Owner's name");
    EXPECT_EQ(messages.list.size(), 1u);
    // With the column renamed the update fails in the server, which adds the second message. The
    // name must be put back, as the table outlives this test.
    admin.Run("ALTER TABLE ATTRTYPE RENAME COLUMN _MAX TO _GONE");
    EXPECT_FALSE(db.SetAttributeType(id, written));
    admin.Run("ALTER TABLE ATTRTYPE RENAME COLUMN _GONE TO _MAX");
    EXPECT_EQ(messages.list.size(), 2u);
}

TEST_F(AttributeTypes, APicklistIsBoundByName)
{
    const DWORD colours = db.AddPickList("Colours");
    for (const char* text : {"red", "green", "O'Range"})
        ASSERT_NE(db.AddPickListItem(colours, text), 0u);
    const DWORD sizes = db.AddPickList("Sizes");
    db.AddPickListItem(sizes, "S");

    const DWORD id = db.AddAttributeType(1);
    CFieldDef type("Colour");
    type.m_nType = CFieldDef::kPicklist;
    type.m_strMin = "colours";  // as the database compares names
    db.SetAttributeType(id, type);

    CFieldDef read;
    // Replaced, not extended, once a list of the type's name is found; compare the two cases
    // further down where no list is read.
    read.m_PickList.Add("left over");
    ASSERT_TRUE(db.GetAttributeType(id, read));
    EXPECT_EQ(Entries(read), (std::vector<std::string>{"red", "green", "O'Range"}));

    // Renamed, the list no longer answers to the type: its entries stay.
    db.SetPickListName(colours, "Colors");
    EXPECT_EQ(db.GetPickListName(colours), "Colors");
    CFieldDef unbound;
    unbound.m_PickList.Add("mine");
    ASSERT_TRUE(db.GetAttributeType(id, unbound));
    EXPECT_EQ(unbound.m_strMin, "colours");
    EXPECT_EQ(Entries(unbound), (std::vector<std::string>{"mine"}));
    // Another type keeps the caller's entries too.
    CFieldDef text;
    text.m_PickList.Add("mine");
    // A default-constructed definition is not a pick list type, so the read has no reason to touch
    // m_PickList.
    db.SetAttributeType(id, CFieldDef("Plain"));
    db.GetAttributeType(id, text);
    EXPECT_EQ(Entries(text), (std::vector<std::string>{"mine"}));

    CGrowArray<DWORD> lists;
    EXPECT_EQ(db.EnumPickLists(lists), 2);
    // The lookup ignores case as well, while the old name of the renamed list finds nothing.
    EXPECT_EQ(db.FindPickList("SIZES"), sizes);
    EXPECT_EQ(db.FindPickList("Colours"), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeTypes, DeletesKeepWhatNamesThem)
{
    const DWORD list = db.AddPickList("Colours");
    const DWORD red = db.AddPickListItem(list, "red");
    const DWORD blue = db.AddPickListItem(list, "blue");
    // Changing the text keeps the item's ID, so `blue` is still the one left after `red` is
    // deleted.
    db.SetPickListItemText(blue, "navy");
    EXPECT_EQ(db.GetPickListItemText(blue), "navy");
    db.DeletePickListItem(red);
    CGrowArray<DWORD> items;
    items.Add(77);  // emptied first
    EXPECT_EQ(db.EnumPickListItems(list, items), 1);
    EXPECT_EQ(*items.GetAt(0), blue);

    const DWORD id = db.AddAttributeType(1);
    CFieldDef type("Colour");
    type.m_nType = CFieldDef::kPicklist;
    type.m_strMin = "Colours";
    db.SetAttributeType(id, type);
    admin.Run("INSERT INTO ATTRDATA (_ASSET, _LABEL, _DATA) VALUES (7, 'Colour', 'navy')");

    // Takes the remaining item with it, but the type goes on naming "Colours" although no such
    // list exists.
    db.DeletePickList(list);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM PICKDATA"), "0");
    CFieldDef read;
    db.GetAttributeType(id, read);
    EXPECT_EQ(read.GetPickListName(), "Colours");
    db.DeleteAttributeType(id);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM ATTRTYPE"), "0");
    // Stored values hang on the label alone, so they outlive the type that described them.
    EXPECT_EQ(admin.Scalar("SELECT _DATA FROM ATTRDATA WHERE _LABEL = 'Colour'"), "navy");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}
