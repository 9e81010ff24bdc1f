/*
 * Checks how field values of assets are stored, recorded in the history and queried. A field name
 * leads either to a column of ASSET, for the built-in names, or to ATTRDATA rows with that label,
 * and the tests compare both routes. Most set-up goes through `db`, while `admin` inserts raw rows
 * and reads the tables directly, so a result is not judged only by the code that produced it. The
 * fixture starts each test with two assets, pc1 and pc2, and emptied tables.
 */
#include "assetdb/tests/AssetDbFixture.h"
#include "assetdb/tests/ListTexts.h"
#include "lib/LocaleDate.h"

#include <algorithm>
#include <map>
#include <set>

using namespace assetdbtest;

namespace {

std::vector<std::string> Texts(const CStringTable& table)
{
    std::vector<std::string> texts;
    for (DWORD i = 0; i < table.GetCount(); ++i)
        texts.push_back(table.GetAt(i).GetString());
    return texts;
}

// Drops order and duplicates, for results whose order the tests do not rely on. Duplicates are
// caught by also checking the returned count.
std::set<std::string> TextSet(const CStringTable& table)
{
    const auto texts = Texts(table);
    return std::set<std::string>(texts.begin(), texts.end());
}

// In the order in which EnumAssetFieldNames must put them, ahead of the attribute labels.
const char* const kBuiltIns[] = {"Category", "Make", "Model", "Serial Number"};

class AttributeValues : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        // Emptied before the two assets are added, so that they are the only rows in ASSET and the
        // history counts start from zero.
        for (const char* table : {"ASSET", "ATTRDATA", "ATTRTYPE", "HISTORY", "CAT", "LOCDATA"})
            admin.Run(std::string("DELETE FROM ") + table);
        pc1 = db.AddAsset("PC1", 0, 0, when);
        pc2 = db.AddAsset("PC2", 0, 0, when);
    }
    void TearDown() override
    {
        // NothingStoredMeansNoHistoryAndAnswerZero leaves this trigger behind, and it would refuse
        // updates of ASSET in the tests that follow. The others never create it, hence IF EXISTS.
        admin.Run("DROP TRIGGER IF EXISTS refuse_update ON ASSET");
        AssetDatabase::TearDown();
    }
    // `column` goes into the SELECT as it stands, so an expression such as a coalesce works too.
    std::string Column(DWORD asset, const char* column)
    {
        return admin.Scalar(std::string("SELECT ") + column + " FROM ASSET WHERE _ID = " + std::to_string(asset));
    }
    // Stores a row without going through `db`, hence without history. Both texts are placed in the
    // SQL unescaped and must contain no apostrophe.
    void Attribute(DWORD asset, const char* label, const char* data)
    {
        admin.Run("INSERT INTO ATTRDATA (_ASSET, _LABEL, _DATA) VALUES (" + std::to_string(asset) + ", '" + label +
                  "', '" + data + "')");
    }

    const CTime when{2007, 3, 5, 10, 15, 5};
    DWORD pc1 = 0, pc2 = 0;
};

}  // namespace

TEST_F(AttributeValues, BuiltInFieldsAreAssetColumnsWithTheirHistoryClasses)
{
    // Differs from the built-in "Category" only by case, so the last case below must reach this
    // row and not the _CAT column.
    Attribute(pc1, "category", "lower-case label");
    struct Case {
        const char* field;
        const char* column;  // null: an attribute
        int historyClass;
    };
    const Case cases[] = {
        {"Category", "_CAT", 22},        {"Make", "_MAKE", 23},    {"Model", "_MODEL", 24},
        {"Serial Number", "_SERIAL", 4}, {"category", nullptr, 4},  // names compare with case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The apostrophe makes each write and each read-back pass through SQL quoting.
        const std::string value = std::string("O'") + c.field;
        EXPECT_EQ(db.SetAssetFieldValue(pc1, c.field, value.c_str(), 1, when), 1);
        if (c.column) {
            EXPECT_EQ(Column(pc1, c.column), value);
        } else {
            EXPECT_EQ(admin.Scalar("SELECT _DATA FROM ATTRDATA WHERE _LABEL = 'category'"), value);
        }
        // No case expects -1, so a class that was never filled in would fail the comparison.
        int historyClass = -1;
        EXPECT_EQ(db.GetAssetFieldValue(pc1, c.field, &historyClass).GetString(), value);
        EXPECT_EQ(historyClass, c.historyClass);
    }
    // An entry reads operation/class, key, then old>new. A column without a value is recorded as
    // <NULL>, whereas the attribute had a row and shows its old text.
    EXPECT_EQ(admin.HistoryOf(pc1),
              "4/22 Category <NULL>>O'Category; 4/23 Make <NULL>>O'Make; 4/24 Model <NULL>>O'Model; "
              "4/4 Serial Number <NULL>>O'Serial Number; "
              "4/4 category lower-case label>O'category");
    // The updates must be limited to the one asset; pc2 still has no category.
    EXPECT_EQ(Column(pc2, "coalesce(_CAT, '')"), "");

    // The same value again writes no history; an emptied one writes <NULL>.
    db.SetAssetFieldValue(pc1, "Make", "O'Make", 1, when);
    db.SetAssetFieldValue(pc1, "Model", "", 1, when);
    db.SetAssetFieldValue(pc1, "Serial Number", "S2", 0, when);
    // Five entries from the loop and one for the emptied Model. Make was unchanged, and the Serial
    // Number was written with a 0 as the fourth argument, which turns recording off.
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM HISTORY"), "6");
    EXPECT_EQ(admin.Scalar("SELECT _VALUE1 || '>' || _VALUE2 FROM HISTORY ORDER BY _ID DESC LIMIT 1"),
              "O'Model><NULL>");
    EXPECT_EQ(db.GetAssetFieldValue(pc1, "Serial Number", nullptr), "S2");  // the cache was emptied
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeValues, TheCategorySetsStatusBitFourForTypeZero)
{
    db.AddCategory("Printer", 0);
    db.AddCategory("Server", 1);
    struct Case {
        const char* category;
        BOOL bit4;
    };
    // Run in this order on one asset, the cases both set and clear the bit: "Server" clears what
    // "Printer" set, and "printer" sets it again, as category names match without case. A name
    // with no category row clears it too.
    const Case cases[] = {{"Printer", 1}, {"Server", 0}, {"printer", 1}, {"Nowhere", 0}, {"", 0}};
    for (const auto& c : cases) {
        db.SetAssetFieldValue(pc1, "Category", c.category, 0, when);
        EXPECT_EQ(db.TestAssetStatus(pc1, 4), c.bit4) << c.category;
    }
    EXPECT_TRUE(db.TestAssetStatus(pc1, 2));  // the other bits stay
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeValues, NothingStoredMeansNoHistoryAndAnswerZero)
{
    // Type 0 would set status bit 4, so the refused update further down has something to leave
    // undone.
    db.AddCategory("Printer", 0);
    // No row for the label: none is made, and nothing is recorded.
    EXPECT_EQ(db.SetAssetFieldValue(pc1, "Owner", "Smith", 1, when), 0);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM ATTRDATA"), "0");
    // No such asset.
    EXPECT_EQ(db.SetAssetFieldValue(pc2 + 100, "Make", "Acme", 1, when), 0);
    // Deleting where no row matches also answers 0 and leaves no trace.
    EXPECT_EQ(db.DeleteAttributeValue(pc1, "Owner", 1, when), 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // An update that fails leaves the status bit and the history alone.
    admin.Run("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"
              " LANGUAGE plpgsql");
    // Raises an exception on any update of ASSET, while reads and other tables go on working, so
    // the state after the failure can still be examined.
    admin.Run("CREATE TRIGGER refuse_update BEFORE UPDATE ON ASSET FOR EACH ROW EXECUTE FUNCTION refuse()");
    EXPECT_EQ(db.SetAssetFieldValue(pc1, "Category", "Printer", 1, when), 0);
    EXPECT_EQ(messages.list.size(), 1u) << messages.All();
    EXPECT_FALSE(db.TestAssetStatus(pc1, 4));
    EXPECT_EQ(db.GetAssetFieldValue(pc1, "Category", nullptr), "");

    // A failed insert records nothing either.
    admin.Run("ALTER TABLE ATTRDATA RENAME COLUMN _DATA TO _GONE");
    // An insert that fails answers 0 in place of an ID.
    EXPECT_EQ(db.AddAttributeValue(pc1, "Owner", "Smith", 1, when), 0u);
    admin.Run("ALTER TABLE ATTRDATA RENAME COLUMN _GONE TO _DATA");
    EXPECT_EQ(messages.list.size(), 2u) << messages.All();
    // Joined so that one comparison covers both assets, including the ID that never existed.
    EXPECT_EQ(admin.HistoryOf(pc1) + admin.HistoryOf(pc2 + 100), "");
}

TEST_F(AttributeValues, AddedValuesAreDeletedTogether)
{
    EXPECT_NE(db.AddAttributeValue(pc1, "Owner", "Smith", 1, when), 0u);
    // Recording is off for Jones, which is why the history below has no entry for it.
    EXPECT_NE(db.AddAttributeValue(pc1, "Owner", "Jones", 0, when), 0u);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM ATTRDATA WHERE _LABEL = 'Owner'"), "2");
    EXPECT_EQ(db.GetAttributeValue(pc1, "Owner"), "Smith");  // the first the server gives
    EXPECT_EQ(db.GetAttributeValue(pc2, "Owner"), "");
    // Both rows change, yet the history gets a single entry, with the first row's "Smith" as the
    // old value.
    EXPECT_EQ(db.SetAssetFieldValue(pc1, "Owner", "Brown", 1, when), 1);  // every row of the label
    EXPECT_EQ(admin.Scalar("SELECT string_agg(_DATA, ',') FROM ATTRDATA"), "Brown,Brown");
    EXPECT_EQ(db.DeleteAttributeValue(pc1, "Owner", 1, when), 1);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM ATTRDATA"), "0");
    // Operation 1 is the add, 4 the change and 2 the delete. The delete is also one entry for two
    // rows, and names no value.
    EXPECT_EQ(admin.HistoryOf(pc1), "1/4 Owner Smith>; 4/4 Owner Smith>Brown; 2/4 Owner >");

    // SetAttributeValue keeps one row and records nothing.
    db.SetAttributeValue(pc2, "Room", "12");
    // Replaces the 12; a second row would make the aggregate hold two texts.
    db.SetAttributeValue(pc2, "Room", "14");
    EXPECT_EQ(admin.Scalar("SELECT string_agg(_DATA, ',') FROM ATTRDATA"), "14");
    EXPECT_EQ(admin.HistoryOf(pc2), "");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeValues, FieldNamesAndLabels)
{
    // Owner 1 has the label "Owner" twice and "Hidden" belongs to owner 2, which is what the label
    // counts below depend on.
    admin.Run("INSERT INTO ATTRTYPE (_LABEL, _OWNER) VALUES ('Owner', 1), ('Room', 1), ('Hidden', 2), ('Owner', 1)");
    Attribute(pc1, "Owner", "Smith");
    Attribute(pc1, "Hidden", "x");
    Attribute(pc1, "Orphan", "no type");
    Attribute(pc2, "Room", "12");

    CStringTable names;
    names.Add("stale");  // emptied first
    // Four built-in names plus Owner, Hidden and Orphan. The labels come from the stored rows, so
    // neither another owner nor a missing type keeps one out.
    EXPECT_EQ(db.EnumAssetFieldNames(pc1, names, 0), 7);
    auto texts = Texts(names);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              std::vector<std::string>(std::begin(kBuiltIns), std::end(kBuiltIns)));
    EXPECT_EQ(std::set<std::string>(texts.begin() + 4, texts.end()),
              (std::set<std::string>{"Owner", "Hidden", "Orphan"}));
    // With 1 as the last argument the built-in names are left out: 7 becomes 3.
    EXPECT_EQ(db.EnumAssetFieldNames(pc1, names, 1), 3);
    // Asset 0 stands for all assets, so Room from pc2 joins the three labels of pc1.
    EXPECT_EQ(db.EnumAssetFieldNames(0, names, 1), 4);
    const DWORD bare = db.AddAsset("PC3", 0, 0, when);
    EXPECT_EQ(db.EnumAssetFieldNames(bare, names, 0), 4);

    // The labels of owner 1's types, and an asset's values of them.
    CStringTable labels;
    // The doubled "Owner" counts once and "Hidden" is left out.
    EXPECT_EQ(db.EnumAttributeLabels(0, labels), 2);
    EXPECT_EQ(TextSet(labels), (std::set<std::string>{"Owner", "Room"}));
    CStringTable ofPc1;
    // Of pc1's three labels only "Owner" has a type of owner 1; "Hidden" has another owner and
    // "Orphan" no type at all.
    EXPECT_EQ(db.EnumAttributeLabels(pc1, ofPc1), 1);
    EXPECT_EQ(Texts(ofPc1), std::vector<std::string>{"Owner"});
    Attribute(pc2, "Owner", "Smith");
    Attribute(pc2, "Owner", "Jones");
    CStringTable values;
    // Three rows hold a value, but Smith on pc1 and on pc2 is one text.
    EXPECT_EQ(db.EnumAttributeValues("Owner", values), 2);
    EXPECT_EQ(TextSet(values), (std::set<std::string>{"Smith", "Jones"}));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeValues, TheGridOfOneFieldOverEveryAsset)
{
    const DWORD site = db.AddLocation("Site X", 0, 0, nullptr);
    const DWORD room = db.AddLocation("Room 1", site, 0, nullptr);
    db.SetAssetLocation(pc1, room, 0, when);
    const DWORD lost = db.AddAsset("PC3", 0, 0, when);
    // No location has this ID. The asset must still appear in the Location grid, with an empty
    // text.
    admin.Run("UPDATE ASSET SET _LOCATION = 99999 WHERE _ID = " + std::to_string(lost));
    db.SetAssetFieldValue(pc2, "Serial Number", "S'2", 0, when);
    Attribute(pc2, "Owner", "Smith");
    const CTime later(2008, 1, 2, 3, 4, 59);
    // The Audit Date grid reads entries of operation 4, class 3. pc1 gets two so that the later
    // one has to win.
    db.AddHistory(pc1, when, 4, 3, "", nullptr, nullptr, nullptr);
    db.AddHistory(pc1, later, 4, 3, "", nullptr, nullptr, nullptr);
    db.AddHistory(pc2, when, 4, 3, "", nullptr, nullptr, nullptr);

    auto grid = [&](const char* field) {
        CNamedIdList list;
        list.Add(CNamedId("stale", 1, 0));  // emptied first
        const int count = db.EnumAssetFieldValues(field, list);
        std::map<DWORD, std::string> byAsset;
        for (int i = 0; i < list.GetSize(); ++i) {
            // The qualified name takes the GetAt of the base array, which yields a pointer to the
            // whole entry with its ID and data.
            const CNamedId* r = list.CGrowArray<CNamedId>::GetAt(i);
            EXPECT_EQ(r->GetData(), 0u);
            byAsset[r->GetId()] = r->GetName().GetString();
        }
        // The map holds one entry per asset, so a count larger than its size would mean an asset
        // was listed twice.
        EXPECT_EQ(size_t(count), byAsset.size()) << field;
        return byAsset;
    };
    using Grid = std::map<DWORD, std::string>;
    EXPECT_EQ(grid("Location"), (Grid{{pc1, "Site X\\Room 1"}, {pc2, ""}, {lost, ""}}));
    // PC3 has no audit entry and gets no row here, unlike in the two column-based grids, where it
    // appears with an empty text.
    EXPECT_EQ(grid("Audit Date"),
              (Grid{{pc1, FormatDateTime(later, 0).GetString()}, {pc2, FormatDateTime(when, 0).GetString()}}));
    EXPECT_EQ(grid("Serial Number"), (Grid{{pc1, ""}, {pc2, "S'2"}, {lost, ""}}));
    EXPECT_EQ(grid("Owner"), (Grid{{pc2, "Smith"}}));
    EXPECT_EQ(grid("owner"), (Grid{{pc2, "Smith"}}));  // a label as the database compares it
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(AttributeValues, QueriesOverASetOfAssets)
{
    const DWORD bare = db.AddAsset("PC3", 0, 0, when);
    Attribute(pc1, "Owner", "Smith");
    Attribute(pc2, "Owner", "smith");
    Attribute(pc2, "Room", "12");
    db.SetAssetFieldValue(pc1, "Make", "Acme", 0, when);
    db.SetAssetFieldValue(pc2, "Make", "ACME", 0, when);

    // Left empty on purpose: an empty set asks about all assets.
    CGrowArray<DWORD> every, onlyPc2, onlyBare;
    onlyPc2.Add(pc2);
    onlyBare.Add(bare);
    struct Case {
        const CGrowArray<DWORD>* assets;
        std::set<std::string> names;
        std::set<std::string> owners;
        std::vector<DWORD> smiths, acmes;
    };
    const std::set<std::string> builtIns(std::begin(kBuiltIns), std::end(kBuiltIns));
    auto with = [&](std::set<std::string> more) {
        more.insert(builtIns.begin(), builtIns.end());
        return more;
    };
    // "Smith" and "smith" stay two values when listed, but a search for "Smith" finds the owners
    // of both. The IDs are written in ascending order because the results are sorted before the
    // comparison.
    const Case cases[] = {
        {&every, with({"Owner", "Room"}), {"Smith", "smith"}, {pc1, pc2}, {pc1, pc2}},
        {&onlyPc2, with({"Owner", "Room"}), {"smith"}, {pc2}, {pc2}},
        {&onlyBare, builtIns, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assets->GetSize() ? std::to_string(*c.assets->GetAt(0)) : "every asset");
        CStringTable names, owners, makes;
        EXPECT_EQ(db.QueryAssetFieldNames(*c.assets, names), int(c.names.size()));
        EXPECT_EQ(TextSet(names), c.names);
        db.QueryAssetFieldValues(*c.assets, "Owner", owners);
        EXPECT_EQ(TextSet(owners), c.owners);
        CGrowArray<DWORD> smiths, acmes;
        smiths.Add(77);  // appended to
        // The added 1 is the 77 already in the array, which is taken off the front again before
        // the IDs are compared.
        EXPECT_EQ(db.FindAssetsByFieldValue(*c.assets, "Owner", "Smith", smiths), int(c.smiths.size()) + 1);
        std::vector<DWORD> found = Ids(smiths);
        found.erase(found.begin());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.smiths);
        db.FindAssetsByFieldValue(*c.assets, "Make", "acme", acmes);
        found = Ids(acmes);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.acmes);
    }
    // A built-in field still reads ASSET for an asset without attributes.
    CStringTable makes;
    // The column is read for the asset even if nothing is in it, giving one empty text, where
    // "Owner" gave no value at all for the same asset.
    db.QueryAssetFieldValues(onlyBare, "Make", makes);
    EXPECT_EQ(Texts(makes), std::vector<std::string>{""});
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}
