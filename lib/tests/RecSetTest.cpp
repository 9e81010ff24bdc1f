#include "lib/RecSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/SortedRecSet.h"
#include "lib/tests/ArchiveBytes.h"
#include "lib/tests/TableFixture.h"

namespace {

const WORD kOddType = 3;  // a column type record sets do not know

// CAT: NAME (string), TYPE (integer), WHEN (date/time), ODD (unknown type).
CDbTable CategoryTable()
{
    return BuildTable("CAT",
                      {{"NAME", kColumnString}, {"TYPE", kColumnInteger}, {"WHEN", kColumnDateTime}, {"ODD", kOddType}},
                      {
                          {"Laptop", 1, 100, 1},
                          {"O'Neil", 0, 200, 1},
                          {"o'neil", 2, 300, 1},
                          {"Server", 0xFFFFFFFF, 400, 1},
                          {"Printer", 2, 500, 1},
                          {"", 0, 600, 1},
                      });
}

struct CategoryDb {
    CategoryDb()
    {
        db.AddTable(CategoryTable());
        table = db.GetTable("CAT");
    }
    DWORD Usage(const char* text) const
    {
        const int index = table->GetStrings().Find(text);
        return index < 0 ? 0 : table->GetStrings().GetUsage(index);
    }
    CTableDatabase db;
    CDbTable* table;
};

}  // namespace

TEST(RecSetTest, QueryGrammar)
{
    struct Case {
        const char* query;
        std::vector<DWORD> ids;  // the rows walked when it opens
        const char* message;     // the box shown when it fails
    };
    const Case cases[] = {
        {"select * from CAT", {1, 2, 3, 4, 5, 6}, nullptr},
        {"SELECT * FROM cat", {1, 2, 3, 4, 5, 6}, nullptr},
        {"Select * From Cat Where Name = 'Laptop'", {1}, nullptr},
        // Strings: exact text, doubled apostrophes, byte order for < and >.
        {"select * from CAT where NAME = 'O''Neil'", {2}, nullptr},
        {"select * from CAT where NAME = 'o''neil'", {3}, nullptr},
        {"select * from CAT where NAME != 'Laptop'", {2, 3, 4, 5, 6}, nullptr},
        {"select * from CAT where NAME <> 'Laptop'", {2, 3, 4, 5, 6}, nullptr},
        {"select * from CAT where NAME < 'P'", {1, 2, 6}, nullptr},
        {"select * from CAT where NAME > 'P'", {3, 4, 5}, nullptr},
        {"select * from CAT where NAME = 'Nobody'", {}, nullptr},
        // A value that is no literal is the empty text; the rest is ignored.
        {"select * from CAT where NAME = Foo", {6}, nullptr},
        // Integers compare unsigned: the stored -1 is above every value.
        {"select * from CAT where TYPE = 2", {3, 5}, nullptr},
        {"select * from CAT where TYPE != 0", {1, 3, 4, 5}, nullptr},
        {"select * from CAT where TYPE <> 0", {1, 3, 4, 5}, nullptr},
        {"select * from CAT where TYPE < 2", {1, 2, 6}, nullptr},
        {"select * from CAT where TYPE > 1", {3, 4, 5}, nullptr},
        {"select * from CAT where TYPE > -5", {4}, nullptr},
        {"select * from CAT where TYPE = x", {2, 6}, nullptr},
        {"select * from CAT where ID > 4", {5, 6}, nullptr},
        // Dates compare as their seconds.
        {"select * from CAT where WHEN = 300", {3}, nullptr},
        {"select * from CAT where WHEN > 200 and WHEN < 500", {3, 4}, nullptr},
        {"select * from CAT where WHEN != 300 AND TYPE = 2", {5}, nullptr},
        // "where" and "and" are interchangeable; what follows the last
        // condition is ignored.
        {"select * from CAT and TYPE = 2 where NAME = 'Printer'", {5}, nullptr},
        {"select * from CAT where TYPE = 2 order by NAME", {3, 5}, nullptr},
        {"select * from CAT ignored words", {1, 2, 3, 4, 5, 6}, nullptr},
        // Faults.
        {"delete from CAT", {}, "Unsupported verb in query:\ndelete from CAT"},
        {"select *  from CAT", {}, "Unsupported verb in query:\nselect *  from CAT"},
        {"select * fro", {}, "Unsupported verb in query:\nselect * fro"},
        {"select * from  CAT", {}, "Unknown table  in query:\nselect * from  CAT"},
        {"select * from DOG", {}, "Unknown table DOG in query:\nselect * from DOG"},
        {"select * from CAT where COLOUR = 1", {},
         "Invalid filter column name 'COLOUR' in query\n'select * from CAT where COLOUR = 1'"},
        {"select * from CAT where TYPE=2", {},
         "Invalid filter column name 'TYPE=2' in query\n'select * from CAT where TYPE=2'"},
        {"select * from CAT where  NAME = 'x'", {},
         "Invalid filter column name '' in query\n'select * from CAT where  NAME = 'x''"},
        {"select * from CAT where NAME like 'x'", {},
         "Invalid operator 'like' in query\n'select * from CAT where NAME like 'x''"},
        {"select * from CAT where TYPE == 1", {}, "Invalid operator '==' in query\n'select * from CAT where TYPE == 1'"},
        {"select * from CAT where TYPE", {}, "Invalid operator '' in query\n'select * from CAT where TYPE'"},
    };
    CategoryDb fixture;
    for (const auto& c : cases) {
        RecordedBoxes boxes;
        CRecSet set(&fixture.db);
        const BOOL opened = set.Open(c.query);
        EXPECT_EQ(opened, c.message == nullptr ? 1 : 0) << c.query;
        EXPECT_EQ(set.IsOpen(), opened) << c.query;
        EXPECT_EQ(WalkIds(set), c.ids) << c.query;
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.query;
            EXPECT_EQ(boxes.shown[0].text, c.message) << c.query;
            EXPECT_EQ(boxes.shown[0].style, UINT(MB_OK | MB_ICONEXCLAMATION)) << c.query;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.query;
        }
    }
}

TEST(RecSetTest, UnknownColumnTypeReportsAtEveryRowTested)
{
    CategoryDb fixture;
    RecordedBoxes boxes;
    CRecSet set(&fixture.db, "select * from CAT where ODD = 1");
    EXPECT_TRUE(set.IsOpen());
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>(6, "Invalid Column type in CRecSet::CurrentRowMatches"));
    EXPECT_EQ(boxes.shown[0].style, UINT(MB_OK));
}

TEST(RecSetTest, StringFiltersHoldOneUseUntilClose)
{
    CategoryDb fixture;
    RecordedBoxes boxes;
    EXPECT_EQ(fixture.Usage("Laptop"), 1u);
    {
        CRecSet set(&fixture.db, "select * from CAT where NAME = 'Laptop' and NAME != 'Zebra'");
        EXPECT_EQ(fixture.Usage("Laptop"), 2u);
        EXPECT_EQ(fixture.Usage("Zebra"), 1u);
        // Opening again releases the first query's uses.
        EXPECT_TRUE(set.Open("select * from CAT where NAME = 'Laptop'"));
        EXPECT_EQ(fixture.Usage("Laptop"), 2u);
        EXPECT_EQ(fixture.Usage("Zebra"), 0u);
        set.Close();
        EXPECT_EQ(fixture.Usage("Laptop"), 1u);
        set.Close();
        EXPECT_EQ(fixture.Usage("Laptop"), 1u);

        EXPECT_TRUE(set.Open("select * from CAT where NAME = 'Laptop'"));
    }
    // Destroyed while open.
    EXPECT_EQ(fixture.Usage("Laptop"), 1u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(RecSetTest, FailedOpenReleasesItsFiltersAndLeavesNoTable)
{
    CategoryDb fixture;
    RecordedBoxes boxes;
    CRecSet set(&fixture.db, "select * from CAT where NAME = 'Laptop' and NAME = 'Yak' and COLOUR = 1");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(fixture.Usage("Laptop"), 1u);
    EXPECT_EQ(fixture.Usage("Yak"), 0u);
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(set.GetTable(), nullptr);

    // Everything on the failed set is harmless.
    EXPECT_TRUE(set.IsEOF());
    set.MoveFirst();
    set.MoveLast();
    set.MovePrev();
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_FALSE(set.FindByID(1));
    EXPECT_EQ(set.GetID(), 0u);
    EXPECT_EQ(set.GetString(1), "");
    EXPECT_EQ(set.AddNew(), 0u);
    set.SetInt(2, 7);
    set.SetString(1, "x");
    set.Delete();
    set.DeleteAll();
    EXPECT_FALSE(set.CurrentRowMatches());
    EXPECT_EQ(fixture.table->GetRowCount(), 6u);

    // A set opened on a table fails its next open the same way.
    ASSERT_TRUE(set.Open("select * from CAT where NAME = 'Laptop'"));
    EXPECT_FALSE(set.Open("select * from DOG"));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(fixture.Usage("Laptop"), 1u);

    CRecSet noDatabase(nullptr, "select * from CAT");
    EXPECT_TRUE(noDatabase.IsEOF());
}

TEST(RecSetTest, MovesSkipDeletedAndUnmatchedRows)
{
    CategoryDb fixture;
    fixture.table->DeleteRow(5);  // ID 6
    fixture.table->DeleteRow(4);  // ID 5
    CRecSet set(&fixture.db, "select * from CAT where TYPE != 1");
    EXPECT_EQ(set.GetID(), 2u);
    set.MoveLast();
    EXPECT_EQ(WalkIds(set, true), (std::vector<DWORD>{4, 3, 2}));
    // Stepping back from the first row is past the end too.
    set.MoveFirst();
    set.MovePrev();
    EXPECT_TRUE(set.IsEOF());

    // FindByID: a row that fails the filters is not found.
    EXPECT_TRUE(set.FindByID(3));
    EXPECT_EQ(set.GetString(1), "o'neil");
    EXPECT_TRUE(set.FindByID(3));
    EXPECT_FALSE(set.FindByID(1));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_FALSE(set.FindByID(6));
    EXPECT_FALSE(set.FindByID(0));
    EXPECT_TRUE(set.IsEOF());
    // FindByID packed the table; the walk is the same.
    EXPECT_EQ(fixture.table->GetDeletedRowCount(), 0u);
    set.MoveFirst();
    EXPECT_EQ(WalkIds(set), (std::vector<DWORD>{2, 3, 4}));
}

TEST(RecSetTest, ChangesAddSetAndDelete)
{
    CategoryDb fixture;
    CRecSet set(&fixture.db, "select * from CAT where TYPE = 2");

    // A new row is not tested against the filters.
    EXPECT_EQ(set.AddNew(), 7u);
    EXPECT_EQ(set.GetID(), 7u);
    set.SetString(1, "Laptop");
    set.SetTime(3, CTime(2001, 2, 3, 4, 5, 6));
    EXPECT_EQ(set.GetTime(3), CTime(2001, 2, 3, 4, 5, 6));
    EXPECT_EQ(fixture.Usage("Laptop"), 2u);
    // Replacing a text releases the old one's use.
    set.SetString(1, set.GetString(1));
    EXPECT_EQ(fixture.Usage("Laptop"), 2u);
    set.SetString(1, "Tablet");
    EXPECT_EQ(fixture.Usage("Laptop"), 1u);
    EXPECT_EQ(fixture.Usage("Tablet"), 1u);
    set.SetInt(2, 2);
    EXPECT_EQ(fixture.table->GetCell(6, 2), 2u);

    // Delete moves on one row without testing the filters.
    set.MoveFirst();
    EXPECT_EQ(set.GetID(), 3u);
    set.Delete();
    EXPECT_EQ(set.GetID(), 4u);
    set.MoveFirst();
    EXPECT_EQ(WalkIds(set), (std::vector<DWORD>{5, 7}));

    // DeleteAll removes the matching rows only, and packs.
    set.DeleteAll();
    EXPECT_EQ(fixture.table->GetRowCount(), 4u);
    EXPECT_EQ(fixture.table->GetDeletedRowCount(), 0u);
    EXPECT_EQ(fixture.Usage("Tablet"), 0u);
    CRecSet all(&fixture.db, "select * from CAT");
    EXPECT_EQ(WalkIds(all), (std::vector<DWORD>{1, 2, 4, 6}));
}

// A date/time cell is a signed 32-bit time: -1 (the import's "no valid
// time") and the times before 1970 read back as such, not as dates in 2106;
// a moment that such a time cannot hold is stored as no valid time.
TEST(RecSetTest, TimeCellsHoldSignedSeconds)
{
    CategoryDb fixture;
    CRecSet set(&fixture.db, "select * from CAT");
    const WORD when = 3;
    const int row = fixture.table->FindRowByID(set.GetID());

    struct Read {
        DWORD cell;
        __time64_t seconds;
    };
    const Read reads[] = {
        {0, 0}, {1049550429, 1049550429}, {0x7FFFFFFF, 0x7FFFFFFF}, {0xFFFFFFFF, -1},
        {0xFFFEAE80, -86400}, {0x80000000, -0x80000000LL},
    };
    for (const auto& c : reads) {
        fixture.table->SetCell(row, when, c.cell);
        EXPECT_EQ(set.GetTime(when).GetTime(), c.seconds) << c.cell;
    }

    struct Write {
        __time64_t seconds;
        DWORD cell;
    };
    const Write writes[] = {
        {1049550429, 1049550429}, {-1, 0xFFFFFFFF}, {-86400, 0xFFFEAE80}, {0x7FFFFFFF, 0x7FFFFFFF},
        {0x80000000LL, 0xFFFFFFFF}, {0x100000000LL, 0xFFFFFFFF}, {-0x80000001LL, 0xFFFFFFFF},
    };
    for (const auto& c : writes) {
        set.SetTime(when, CTime(c.seconds));
        EXPECT_EQ(fixture.table->GetCell(row, when), c.cell) << c.seconds;
    }
}

// The upgrades of a Knowledge Base whose column types damage changed write
// numbers and texts into columns of the other kind.
TEST(RecSetTest, SetsChangeOnlyColumnsOfTheirKind)
{
    CategoryDb fixture;
    CRecSet set(&fixture.db, "select * from CAT where NAME = 'Laptop'");
    ASSERT_EQ(set.GetInt(2), 1u);
    const DWORD laptop = set.GetInt(1);
    ASSERT_EQ(laptop, 1u);  // TYPE holds the index of the text Laptop

    set.SetString(2, "x");
    set.SetInt(1, 5);
    set.SetTime(1, CTime(7));
    EXPECT_EQ(set.GetInt(2), 1u);
    EXPECT_EQ(set.GetString(1), "Laptop");
    EXPECT_EQ(fixture.Usage("Laptop"), 2u);  // the row and the filter
    EXPECT_EQ(fixture.Usage("x"), 0u);
    set.Close();
    fixture.table->DeleteRow(fixture.table->FindRowByID(2));
    fixture.table->Pack();
    EXPECT_EQ(fixture.table->GetCellString(0, 1), "Laptop");
}

TEST(RecSetTest, AddNewAddsNothingWhenNoIdIsLeft)
{
    // A damaged file gave a row the highest possible ID.
    CDbTable top = BuildTable("TOP", {{"NAME", kColumnString}}, {{"a"}});
    top.SetCell(0, 0, 0xFFFFFFFF);
    CDbTable read;
    LoadBytes(read, StoreBytes(top));
    CTableDatabase db;
    db.AddTable(read);
    CRecSet set(&db, "select * from TOP");
    EXPECT_EQ(set.AddNew(), 0u);
    EXPECT_TRUE(set.IsEOF());
    set.SetString(1, "x");
    const CDbTable& table = *db.GetTable("TOP");
    EXPECT_EQ(table.GetRowCount(), 1u);
    EXPECT_EQ(table.GetCellString(0, 1), "a");
}

TEST(RecSetTest, NoChangeWhileTheWriteLockIsHeldFurtherDown)
{
    CategoryDb fixture;
    CRecSet set(&fixture.db, "select * from CAT");
    ASSERT_TRUE(fixture.db.LockForWrite());
    EXPECT_EQ(set.AddNew(), 0u);
    set.SetInt(2, 99);
    set.SetString(1, "Changed");
    set.Delete();
    fixture.db.UnlockWrite();
    EXPECT_EQ(fixture.table->GetRowCount(), 6u);
    EXPECT_EQ(fixture.table->GetCell(0, 2), 1u);
    EXPECT_EQ(fixture.table->GetCellString(0, 1), "Laptop");
    EXPECT_EQ(fixture.table->GetDeletedRowCount(), 0u);
}

TEST(RecSetTest, StringFilterFollowsItsTextWhenThePackRenumbersThePool)
{
    CTableDatabase db;
    db.AddTable(BuildTable("T", {{"NAME", kColumnString}}, {{"a"}, {"b"}, {"c"}}));
    CRecSet set(&db, "select * from T where NAME = 'b'");
    EXPECT_EQ(WalkIds(set), std::vector<DWORD>{2});
    {
        CRecSet other(&db, "select * from T where NAME = 'a'");
        other.Delete();
    }
    // FindByID packs the table: "a" leaves the pool and the others move down.
    EXPECT_FALSE(set.FindByID(1));
    set.MoveFirst();
    EXPECT_EQ(WalkIds(set), std::vector<DWORD>{2});
    EXPECT_TRUE(set.FindByID(2));
    EXPECT_FALSE(set.FindByID(3));
    set.Close();
    CDbTable* table = db.GetTable("T");
    EXPECT_EQ(table->GetStrings().GetUsage(table->GetStrings().Find("b")), 1u);
}

TEST(RecSetTest, TableThatLeavesTheDatabaseLeavesTheSetAtEnd)
{
    CategoryDb fixture;
    CRecSet set(&fixture.db, "select * from CAT where NAME = 'Laptop'");
    EXPECT_FALSE(set.IsEOF());
    fixture.db.RemoveTable(0);
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(set.GetTable(), nullptr);
    set.MoveFirst();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_FALSE(set.FindByID(1));
    EXPECT_EQ(set.AddNew(), 0u);
    set.Close();
}

TEST(RecSetTest, LibraryObjectsAnswerTheObjectBasesRunTimeClass)
{
    CTableDatabase db;
    const CStringTable strings;
    const CDbTable table("CAT");
    const CRecSet set(&db);
    const CSortedRecSet sorted(&db);
    const CObject* const objects[] = {&strings, &table, &set, &sorted};
    for (const CObject* object : objects)
        EXPECT_EQ(object->GetRuntimeClass(), RUNTIME_CLASS(CObject));
}
