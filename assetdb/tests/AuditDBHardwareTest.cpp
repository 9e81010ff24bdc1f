#include "assetdb/tests/AssetDbFixture.h"
#include "assetdb/tests/ListTexts.h"

using namespace assetdbtest;

namespace {

// Empty hardware tables, then the database opened on them (so that the
// "Operating System" category is looked up on what the test sees).
class Hardware : public AssetDatabase {
protected:
    void SetUp() override
    {
        admin.Run("TRUNCATE HWCAT, HWDATA, HISTORY");
        AssetDatabase::SetUp();
    }
    // Adds a category row behind the layer's back: its _ID.
    DWORD Category(const std::string& name, DWORD parent, int icon = 0)
    {
        admin.Run("INSERT INTO HWCAT (_NAME, _PARENT, _ICON) VALUES ('" + name + "', " + std::to_string(parent) + ", " +
                  std::to_string(icon) + ")");
        return DWORD(std::stoul(admin.Scalar("SELECT max(_ID) FROM HWCAT")));
    }
    std::string History(DWORD id, const char* column)
    {
        return admin.Scalar(std::string("SELECT ") + column + " FROM HISTORY WHERE _ID = " + std::to_string(id));
    }
    // Every history row as "code key|value1|value2", in insertion order,
    // joined by ";".
    std::string HistoryRows()
    {
        return admin.Scalar("SELECT string_agg(_CODE::text || ' ' || _KEY::text || '|' || _VALUE1::text || '|' || "
                            "_VALUE2::text, ';' ORDER BY _ID) FROM HISTORY");
    }
    const CTime when{2007, 3, 5, 10, 15, 0};
};

}  // namespace

// Paths made by AddHardwareCategoryPath are walked back by name and found by
// path on the one table; a level that is missing sends the walk back to the
// top level.
TEST_F(Hardware, PathsAreBuiltAndWalkedOnOneTable)
{
    const DWORD bus = db.AddHardwareCategoryPath("Motherboard\\Bus");
    ASSERT_NE(bus, 0u) << messages.All();
    const DWORD motherboard = db.GetHardwareCategoryParent(bus);
    EXPECT_EQ(db.GetHardwareCategoryParent(motherboard), 0u);
    EXPECT_EQ(db.GetHardwareCategoryIcon(motherboard), 45);
    EXPECT_EQ(db.GetHardwareCategoryIcon(bus), 45);
    const DWORD topBus = db.AddHardwareCategory("Bus", 0, 7);
    const DWORD quoted = db.AddHardwareCategory("\"v1.2\"", motherboard, 45);
    // An existing category is answered as it is, its icon unchanged.
    EXPECT_EQ(db.AddHardwareCategory("Bus", 0, 9), topBus);
    EXPECT_EQ(db.GetHardwareCategoryIcon(topBus), 7);
    db.SetHardwareCategoryIcon(topBus, 9);
    EXPECT_EQ(db.GetHardwareCategoryIcon(topBus), 9);

    EXPECT_EQ(db.GetHardwareCategoryName(bus, 1), "Motherboard.Bus");
    EXPECT_EQ(db.GetHardwareCategoryName(bus, 0), "Bus");
    EXPECT_EQ(db.GetHardwareCategoryName(0, 1), "");
    struct Case {
        const char* path;
        DWORD id;
    };
    const Case cases[] = {
        {"Motherboard.Bus", bus},
        {"Motherboard", motherboard},
        {"motherboard.BUS", bus},  // names compare as the server compares them
        {"Nothing.Bus", topBus},
        {"Motherboard.Nothing", 0},
        {"Motherboard.\"v1.2\"", quoted},  // a quoted dot does not split
        {"Bus", topBus},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.FindHardwareCategory(c.path), c.id) << c.path;
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A deleted category is gone for the path map too: the path is built
    // again, not answered from what was learned.
    db.DeleteHardwareCategory(bus);
    EXPECT_EQ(db.FindHardwareCategory("Motherboard.Bus"), 0u);
    const DWORD again = db.AddHardwareCategoryPath("Motherboard\\Bus");
    EXPECT_NE(again, bus);
    EXPECT_EQ(db.FindHardwareCategory("Motherboard.Bus"), again);
}

// A parent chain that comes back on itself ends the walks instead of
// looping for ever.
TEST_F(Hardware, ParentCyclesEndTheWalks)
{
    const DWORD a = Category("A", 0), b = Category("B", a), c = Category("C", b), other = Category("Other", 0);
    admin.Run("UPDATE HWCAT SET _PARENT = " + std::to_string(c) + " WHERE _ID = " + std::to_string(a));
    EXPECT_EQ(db.GetHardwareCategoryName(c, 1), "A.B.C");
    EXPECT_EQ(db.GetHardwareCategoryName(a, 1), "B.C.A");
    EXPECT_TRUE(db.IsHardwareCategoryWithin(c, a));
    EXPECT_FALSE(db.IsHardwareCategoryWithin(c, other));
    const DWORD self = Category("Self", 0);
    admin.Run("UPDATE HWCAT SET _PARENT = _ID WHERE _ID = " + std::to_string(self));
    EXPECT_EQ(db.GetHardwareCategoryName(self, 1), "Self");
    EXPECT_FALSE(db.IsHardwareCategoryWithin(self, other));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Children of a parent, without the "Operating System" category; with an
// asset only those that hold its items themselves or below them.
TEST_F(Hardware, CategoriesOfAnAssetAreThoseHoldingItsItems)
{
    const DWORD os = db.AddHardwareCategoryPath("Operating System");
    const DWORD motherboard = Category("Motherboard", 0), ports = Category("Ports", 0);
    const DWORD bus = Category("Bus", motherboard), memory = Category("Memory", motherboard);
    const DWORD slots = Category("Slots", memory);
    const DWORD deep = Category("Banks", slots);

    CGrowArray<DWORD> ids;
    EXPECT_EQ(db.EnumHardwareCategories(0, 0, ids), 2);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{motherboard, ports}));
    EXPECT_EQ(db.EnumHardwareCategories(0, 0, ids), 2);  // added once each
    EXPECT_EQ(db.GetOperatingSystemCategory(), int(os));

    db.AddHardwareItem(7, deep, "Size", "512 MB");
    db.AddHardwareItem(7, os, "Family", "NT");
    db.AddHardwareItem(8, bus, "Type", "PCI");
    ids.RemoveAll();
    EXPECT_EQ(db.EnumHardwareCategories(7, motherboard, ids), 1);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{memory}));
    ids.RemoveAll();
    EXPECT_EQ(db.EnumHardwareCategories(7, 0, ids), 1);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{motherboard}));
    // What the caller had is sifted too.
    ids.RemoveAll();
    ids.Add(ports);
    EXPECT_EQ(db.EnumHardwareCategories(8, motherboard, ids), 1);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{bus}));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// The "Operating System" category is looked up once per connection, cannot
// be deleted, and a database without one sends no operating-system
// statement at all (the table renamed away would make any statement fail).
TEST_F(Hardware, OperatingSystemCategoryIsCachedKeptAndForgottenOnClose)
{
    EXPECT_EQ(db.GetOperatingSystemCategory(), -1);
    admin.Run("ALTER TABLE HWDATA RENAME TO HWDATA_AWAY");
    CStringTable keys;
    const int count = db.EnumOperatingSystemKeys(0, keys);
    admin.Run("ALTER TABLE HWDATA_AWAY RENAME TO HWDATA");
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Added while open: the next use finds it.
    const DWORD os = db.AddHardwareCategoryPath("Operating System\\Windows");
    const DWORD top = db.GetHardwareCategoryParent(os);
    EXPECT_EQ(db.GetOperatingSystemCategory(), int(top));
    db.AddHardwareItem(7, top, "Family", "NT");
    db.AddHardwareItem(7, top, "Serial", "it's 1");
    db.AddHardwareItem(8, top, "Family", "NT");
    db.AddHardwareItem(8, top, "Serial", "2");
    EXPECT_EQ(db.EnumOperatingSystemKeys(0, keys), 2);
    EXPECT_EQ(keys.GetUsage(DWORD(keys.Find("Family"))), 2u);
    CStringTable own;
    EXPECT_EQ(db.EnumOperatingSystemKeys(7, own), 2);
    EXPECT_EQ(own.GetUsage(DWORD(own.Find("Family"))), 1u);
    EXPECT_EQ(db.GetOperatingSystemValue(7, "Serial"), "it's 1");
    EXPECT_EQ(db.GetOperatingSystemValue(7, "Missing"), "");
    CNamedIdList values;
    values.Add(CNamedId("kept", 1, 0));
    EXPECT_EQ(db.EnumOperatingSystemValues("Family", values), 3);  // not emptied
    EXPECT_EQ(Records(values), (std::vector<std::string>{"NT:7", "NT:8", "kept:1"}));

    // Refused without a statement.
    admin.Run("ALTER TABLE HWCAT RENAME TO HWCAT_AWAY");
    db.DeleteHardwareCategory(top);
    admin.Run("ALTER TABLE HWCAT_AWAY RENAME TO HWCAT");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM HWCAT WHERE _ID = " + std::to_string(top)), "1");

    // Kept while open, forgotten at the close.
    admin.Run("DELETE FROM HWCAT WHERE _ID = " + std::to_string(top));
    EXPECT_EQ(db.GetOperatingSystemCategory(), int(top));
    db.Close();
    ASSERT_TRUE(db.Open("DSN=Vexam", "Admin", 4));
    EXPECT_EQ(db.GetOperatingSystemCategory(), -1);
}

// The one-record cache answers the four getters with one statement, holds
// the uncut key and value of a new item, and every write empties it.
TEST_F(Hardware, ItemCacheAndItsWrites)
{
    const DWORD category = Category("Memory", 0), other = Category("Bus", 0);
    const std::string key(300, 'k'), value = "it's " + std::string(1500, 'v');
    const DWORD item = db.AddHardwareItem(7, category, key.c_str(), value.c_str());
    ASSERT_NE(item, 0u) << messages.All();
    EXPECT_EQ(
        admin.Scalar("SELECT length(_KEY) || ',' || length(_VALUE) FROM HWDATA WHERE _ID = " + std::to_string(item)),
        "256,1024");
    EXPECT_EQ(db.GetHardwareItemKey(item), key.c_str());  // from the cache, uncut
    EXPECT_EQ(db.GetHardwareItemValue(item), value.c_str());

    // A change behind the layer's back is not seen while the row is cached.
    admin.Run("UPDATE HWDATA SET _ASSET = 9 WHERE _ID = " + std::to_string(item));
    EXPECT_EQ(db.GetHardwareItemAsset(item), 7u);
    db.SetHardwareItemKey(item, "Size");
    EXPECT_EQ(db.GetHardwareItemKey(item), "Size");
    EXPECT_EQ(db.GetHardwareItemAsset(item), 9u);
    EXPECT_EQ(db.GetHardwareItemValue(item), value.substr(0, 1024).c_str());
    db.SetHardwareItemCategory(item, other);
    EXPECT_EQ(db.GetHardwareItemCategory(item), other);
    db.SetHardwareItemValue(item, "2048 MB", 0, when);
    EXPECT_EQ(db.GetHardwareItemValue(item), "2048 MB");

    // An item without a row answers nothing, and leaves nothing cached.
    EXPECT_EQ(db.GetHardwareItemKey(item + 1000), "");
    EXPECT_EQ(db.GetHardwareItemAsset(0), 0u);
    db.DeleteHardwareItem(item);
    EXPECT_EQ(db.GetHardwareItemKey(item), "");
    EXPECT_EQ(db.GetHardwareItemKey(0), "");
    const DWORD second = db.AddHardwareItem(7, category, "Type", "PCI");
    db.DeleteAssetHardware(7);
    EXPECT_EQ(db.GetHardwareItemValue(second), "");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// A changed value is recorded under the category's own name; nothing is
// recorded for a change that was not stored.
TEST_F(Hardware, ValueChangesWriteHistoryOnlyWhenStored)
{
    const DWORD motherboard = Category("Motherboard", 0), memory = Category("Memory", motherboard);
    const DWORD item = db.AddHardwareItem(7, memory, "Size", "1024 MB");
    const DWORD history = db.SetHardwareItemValue(item, "2048 MB", 1, when);
    ASSERT_NE(history, 0u) << messages.All();
    EXPECT_EQ(History(history, "_ASSET"), "7");
    EXPECT_EQ(History(history, "_CODE"), std::to_string((4 << 16) | 15));
    EXPECT_EQ(History(history, "_KEY || '|' || _VALUE1 || '|' || _VALUE2"), "Memory|1024 MB|2048 MB");
    EXPECT_EQ(History(history, "to_char(_DATE, 'YYYY-MM-DD HH24:MI:SS')"), "2007-03-05 10:15:00");
    // The same value again is a change recorded; without the flag none is.
    EXPECT_NE(db.SetHardwareItemValue(item, "2048 MB", 1, when), 0u);
    EXPECT_EQ(db.SetHardwareItemValue(item, "4096 MB", 0, when), 0u);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM HISTORY"), "2");

    // An update the server refuses, and an item without a row, store
    // nothing and so record nothing.
    admin.Run("ALTER TABLE HWDATA ADD CONSTRAINT HWDATA_REFUSE CHECK (_VALUE <> 'refused')");
    const DWORD refused = db.SetHardwareItemValue(item, "refused", 1, when);
    admin.Run("ALTER TABLE HWDATA DROP CONSTRAINT HWDATA_REFUSE");
    EXPECT_EQ(refused, 0u);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "update HWDATA set _VALUE='refused'")) << messages.All();
    EXPECT_EQ(db.GetHardwareItemValue(item), "4096 MB");
    EXPECT_EQ(db.SetHardwareItemValue(item + 1000, "8 GB", 1, when), 0u);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM HISTORY"), "2");
}

// The qualified item list of an asset, and the comparison of two such
// lists into history rows: changes and deletions in the old order, then
// additions.
TEST_F(Hardware, QualifiedItemsAndTheirChanges)
{
    const DWORD bus = db.AddHardwareCategoryPath("Motherboard\\Bus");
    db.AddHardwareItem(7, bus, "Type", "PCI");
    db.AddHardwareItem(7, bus, "v1.2.x", "dotted key");
    db.AddHardwareItem(8, bus, "Type", "ISA");
    CGrowArray<CNameValuePair> items;
    items.Add(CNameValuePair("old", "x", "y"));
    ASSERT_EQ(db.GetAssetHardwareItems(7, items), 2);  // emptied first
    const int type = items.FindName("Motherboard.Bus.Type");
    ASSERT_GE(type, 0);
    EXPECT_EQ(items.GetAt(type)->GetValue(), "PCI");
    EXPECT_GE(items.FindName("Motherboard.Bus.v1.2.x"), 0);

    CGrowArray<CNameValuePair> empty, before, after;
    before.Add(CNameValuePair("A", "x", "1"));
    before.Add(CNameValuePair("A", "y", "2"));
    before.Add(CNameValuePair("A", "w", "gone"));
    after.Add(CNameValuePair("A", "z", "4"));
    after.Add(CNameValuePair("A", "y", "3"));
    after.Add(CNameValuePair("A", "x", "1"));
    after.Add(CNameValuePair("A", "W", "case"));  // another letter case is another name
    db.RecordHardwareChanges(7, empty, after, when);
    db.RecordHardwareChanges(7, before, empty, when);
    EXPECT_EQ(HistoryRows(), "");
    db.RecordHardwareChanges(7, before, after, when);
    const std::string changed = std::to_string((4 << 16) | 15), deleted = std::to_string((2 << 16) | 15),
                      added = std::to_string((1 << 16) | 15);
    EXPECT_EQ(HistoryRows(),
              changed + " A.y|2|3;" + deleted + " A.w|gone|;" + added + " A.z|4|;" + added + " A.W|case|");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Keys, values, item lists and the item lookup by path.
TEST_F(Hardware, KeysValuesAndItemLookups)
{
    const DWORD network = db.AddHardwareCategoryPath("Network"), memory = db.AddHardwareCategoryPath("Memory");
    EXPECT_EQ(memory, 0u);  // not a known top level
    const DWORD adapter = db.AddHardwareCategoryPath("Network\\Adapter");
    const DWORD user7 = db.AddHardwareItem(7, network, "User Name", "O'Neil");
    const DWORD mac7 = db.AddHardwareItem(7, adapter, "MAC", "00-11");
    const DWORD user8 = db.AddHardwareItem(8, network, "User Name", "Smith");
    db.AddHardwareItem(8, adapter, "User Name", "adapter's");

    CStringTable keys;
    keys.Add("User Name");
    EXPECT_EQ(db.EnumHardwareKeys(0, network, keys), 1);  // not emptied: one slot used twice
    EXPECT_EQ(keys.GetUsage(0), 2u);
    EXPECT_EQ(db.EnumHardwareKeys(7, adapter, keys), 2);

    CNamedIdList values;
    values.Add(CNamedId("gone", 1, 0));
    EXPECT_EQ(db.EnumHardwareValues(network, "User Name", values), 2);  // emptied first
    EXPECT_EQ(Records(values), (std::vector<std::string>{"O'Neil:7", "Smith:8"}));

    struct Case {
        DWORD asset, category;
        std::vector<DWORD> ids;
    };
    const Case cases[] = {
        {7, 0, {user7, mac7}},
        {0, network, {user7, user8}},
        {7, adapter, {mac7}},
    };
    for (const auto& c : cases) {
        CGrowArray<DWORD> ids;
        db.EnumHardwareItems(c.asset, c.category, ids);
        EXPECT_EQ(Sorted(Ids(ids)), Sorted(c.ids)) << c.asset << "/" << c.category;
    }
    CGrowArray<DWORD> all;
    EXPECT_EQ(db.EnumHardwareItems(0, 0, all), 4);

    EXPECT_EQ(db.FindHardwareItem(7, "Network.Adapter", "MAC"), mac7);
    EXPECT_EQ(db.FindHardwareItem(7, "Network", "MAC"), 0u);
    EXPECT_EQ(db.FindHardwareItem(7, nullptr, "MAC"), mac7);
    EXPECT_EQ(db.FindHardwareItem(8, "Network", "user name"), user8);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}
