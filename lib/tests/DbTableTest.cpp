/*
 * Checks a CDbTable both in memory and as a stored block of bytes. Rows are addressed by position,
 * column 0 holds the row's ID, and a string cell holds the number of a text in the table's own
 * pool. A deleted row stays in place until the table is packed, so positions shift at that moment;
 * FindRowByID and storing pack as well, which is why many tests look rows up by ID. The helpers
 * build tables by calls or blocks by hand, StoreBytes and LoadBytes carry them to and from bytes,
 * and the tests compare IDs, column texts and pool contents. Each test builds its own tables, so
 * no state passes between them.
 */
#include "lib/DbTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/tests/ArchiveBytes.h"
#include "mfc/CTime.h"

namespace {

// A table NAME (string), SIZE (integer), SEEN (date/time).
CDbTable MakeFiles()
{
    // The constructor supplies the ID column, so the columns added here are numbers 1, 2 and 3,
    // which the tests use as literals.
    CDbTable table("FILES");
    table.AddColumn("NAME", kColumnString);
    table.AddColumn("SIZE", kColumnInteger);
    table.AddColumn("SEEN", kColumnDateTime);
    return table;
}

// Returns the position of the new row, not its ID: in a fresh table the first call returns 0 for
// the row with ID 1.
int AddFile(CDbTable& table, const char* name, DWORD size, DWORD seen = 0)
{
    const int row = table.AddRow();
    // Add counts one use of the text, and that use now belongs to the cell. Pack gives it back
    // once the row is deleted, so a text shared by two rows has to be added twice.
    table.SetCell(row, 1, table.GetStrings().Add(name));
    table.SetCell(row, 2, size);
    table.SetCell(row, 3, seen);
    return row;
}

// Deletes a row the way a record set does: the row's texts are released by
// the next Pack.
void DeleteID(CDbTable& table, DWORD id)
{
    // The search packs first, so a position remembered from before this call may name another row
    // afterwards. That is why rows are deleted by ID when several go one after another.
    const int row = table.FindRowByID(id);
    // A fatal assertion needs a function returning void, and it leaves just this helper; the
    // calling test carries on.
    ASSERT_GE(row, 0) << id;
    table.DeleteRow(row);
}

// Reads column 0 in row order without packing. GetRowCount includes rows waiting to be packed, so
// they are listed too; a row loaded with ID 0 shows up as 0.
std::vector<DWORD> IDs(const CDbTable& table)
{
    std::vector<DWORD> ids;
    for (DWORD row = 0; row < table.GetRowCount(); ++row)
        ids.push_back(table.GetCell(row, 0));
    return ids;
}

// Resolves each cell through the pool, so the result does not depend on how the texts are
// numbered.
std::vector<std::string> Column(const CDbTable& table, WORD column)
{
    std::vector<std::string> texts;
    for (DWORD row = 0; row < table.GetRowCount(); ++row)
        texts.emplace_back(table.GetCellString(row, column).GetString());
    return texts;
}

// The texts of the pool that some holder uses.
std::vector<std::string> LiveTexts(const CDbTable& table)
{
    std::vector<std::string> texts;
    CString text;
    // The walk follows the sorted order of the texts, not the order they were added, and ends at a
    // negative position. Expected lists therefore start with "" and put "three" before "two".
    for (int p = table.GetStrings().GetFirst(text); p >= 0; p = table.GetStrings().GetNext(text, p))
        texts.emplace_back(text.GetString());
    return texts;
}

// A table block by hand: full-form pool of texts (usage 1, sorted as given),
// the columns, the stored highest ID and the cells.
std::string TableBlock(DWORD compact, const std::vector<std::string>& texts, const std::vector<DWORD>& sorted,
                       const std::vector<std::pair<std::string, WORD>>& columns, DWORD highest,
                       const std::vector<std::vector<DWORD>>& rows)
{
    BlockWriter block;
    // The compact flag appears twice: once for the table and once at the head of the pool, which
    // is a block of its own inside the table's. The number of texts follows it.
    block.Dword(compact).Dword(compact).Dword(static_cast<DWORD>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        block.Text(texts[i]);
        // Only the full form has an index entry and a usage count after each text. In that form
        // sorted needs an entry per text; in compact form it is not read and may be empty.
        if (!compact)
            block.Dword(sorted[i]).Dword(1);
    }
    block.Text("T").Word(static_cast<WORD>(columns.size()));
    for (const auto& column : columns)
        block.Text(column.first).Word(column.second);
    block.Dword(static_cast<DWORD>(rows.size())).Dword(highest);
    // Cells are written as given, without padding, so each row must supply one value per column,
    // the ID first.
    for (const auto& row : rows)
        for (DWORD cell : row)
            block.Dword(cell);
    return block.Bytes();
}

}  // namespace

TEST(DbTableTest, NewTableHasOnlyTheIdColumn)
{
    CDbTable table("CAT");
    EXPECT_EQ(table.GetName(), "CAT");
    EXPECT_EQ(table.GetColumnCount(), 1);
    EXPECT_EQ(table.GetColumnName(0), "ID");
    EXPECT_EQ(table.GetColumnType(0), kColumnInteger);
    EXPECT_EQ(table.GetRowCount(), 0u);
    EXPECT_EQ(table.GetLiveRowCount(), 0u);
    EXPECT_EQ(table.FindRowByID(1), -1);
    // The pool is never empty: string 0 is the empty text from the start, which lets a zero cell
    // in a string column read as "".
    EXPECT_EQ(table.GetStrings().GetCount(), 1u);
    EXPECT_EQ(table.GetStrings().GetAt(0), "");
    EXPECT_EQ(table.FindColumn("ID"), 0);
    // Column names are matched with regard to case.
    EXPECT_EQ(table.FindColumn("id"), kNoColumn);
    EXPECT_EQ(CDbTable().GetName(), "");
}

// New IDs continue from the highest ID, and packing lowers that to the last remaining row.
// Deleting ID 3 of 1, 2, 3 gives a highest ID of 2, so 3 is handed out again; deleting ID 1
// afterwards leaves 3 on top, so the next ID is 4.
TEST(DbTableTest, IdsAscendAndAFreedTopIdIsReused)
{
    CDbTable table = MakeFiles();
    EXPECT_EQ(table.GetCell(AddFile(table, "a", 1), 0), 1u);
    EXPECT_EQ(table.GetCell(AddFile(table, "b", 2), 0), 2u);
    EXPECT_EQ(table.GetCell(AddFile(table, "c", 3), 0), 3u);

    table.DeleteRow(2);
    table.DeleteRow(2);  // already deleted: nothing changes
    EXPECT_EQ(table.GetLiveRowCount(), 2u);
    EXPECT_EQ(table.GetDeletedRowCount(), 1u);
    table.Pack();
    EXPECT_EQ(table.GetHighestID(), 2u);
    EXPECT_EQ(table.GetCell(table.AddRow(), 0), 3u);

    // An ID freed below the top stays free.
    DeleteID(table, 1);
    table.Pack();
    EXPECT_EQ(IDs(table), (std::vector<DWORD>{2, 3}));
    EXPECT_EQ(table.GetCell(table.AddRow(), 0), 4u);
}

TEST(DbTableTest, FindRowByIdPacksAndSearchesTheIdColumn)
{
    CDbTable table = MakeFiles();
    for (int i = 0; i < 300; ++i)
        AddFile(table, "x", i);
    // Deleting does not move rows, so ID n stays at position n - 1 during the whole loop. It takes
    // IDs 1, 4, ... 298, which is 100 rows; ID 300 below makes 101.
    for (DWORD id = 1; id <= 300; id += 3)
        table.DeleteRow(id - 1);
    table.DeleteRow(299);
    EXPECT_EQ(table.GetDeletedRowCount(), 101u);
    // ID 1 was deleted, so ID 2 moves from position 1 to position 0 in the pack that this search
    // starts.
    EXPECT_EQ(table.FindRowByID(2), 0);  // packs first
    EXPECT_EQ(table.GetDeletedRowCount(), 0u);
    // The range includes 0, the deleted IDs in between, and 300 to 302 above the highest one, so
    // the search is also tried where it must miss at either end.
    for (DWORD id = 0; id <= 302; ++id) {
        const int row = table.FindRowByID(id);
        const bool present = id >= 1 && id < 300 && (id - 1) % 3 != 0;
        if (present) {
            ASSERT_GE(row, 0) << id;
            EXPECT_EQ(table.GetCell(row, 0), id);
            // The size was set from i, which is one less than the ID. It shows that the other
            // cells moved together with their row.
            EXPECT_EQ(table.GetCell(row, 2), id - 1);
        } else {
            EXPECT_EQ(row, -1) << id;
        }
    }
    EXPECT_EQ(table.GetHighestID(), 299u);
}

TEST(DbTableTest, PackReleasesTheTextsOfDeletedRowsOnly)
{
    CDbTable table = MakeFiles();
    AddFile(table, "keep", 1);
    AddFile(table, "gone", 2);
    AddFile(table, "shared", 3);
    AddFile(table, "shared", 4);
    DeleteID(table, 2);
    // One of the two uses of "shared" is released here, the other still belongs to row 4, so the
    // text must stay while "gone" disappears.
    DeleteID(table, 3);
    table.Pack();
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"keep", "shared"}));
    EXPECT_EQ(LiveTexts(table), (std::vector<std::string>{"", "keep", "shared"}));
    EXPECT_EQ(table.GetStrings().Find("gone"), -1);

    // Rows whose texts are all empty: "" stays string 0.
    CDbTable empty = MakeFiles();
    // A new row's string cell is 0, so these rows refer to string 0 without any call to Add.
    // Releasing them must not remove that text from the pool.
    empty.AddRow();
    empty.AddRow();
    empty.DeleteAllRows();
    EXPECT_EQ(empty.GetRowCount(), 0u);
    EXPECT_EQ(empty.GetStrings().GetCount(), 1u);
    EXPECT_EQ(empty.GetStrings().GetAt(0), "");
    // With all rows gone the numbering starts again at 1.
    EXPECT_EQ(empty.GetCell(empty.AddRow(), 0), 1u);
}

TEST(DbTableTest, ColumnsAddedOrRemovedKeepEveryOtherCell)
{
    CDbTable table = MakeFiles();
    AddFile(table, "a", 10, 1000);
    AddFile(table, "b", 20, 2000);
    // AddColumn returns the new number of columns, 5, while the new column itself has index 4.
    // Existing rows get 0 in it.
    EXPECT_EQ(table.AddColumn("EXTRA", kColumnInteger), 5);
    EXPECT_EQ(table.GetCell(0, 4), 0u);
    EXPECT_EQ(table.GetCell(1, 4), 0u);
    table.SetCell(1, 4, 99);
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.GetCell(1, 3), 2000u);

    // The cells behind the removed column move one place left in every row: SIZE goes from 2 to 1,
    // SEEN from 3 to 2 and EXTRA from 4 to 3, where the 99 is found below.
    table.RemoveColumn(1);  // NAME, with rows
    EXPECT_EQ(table.GetColumnCount(), 4);
    EXPECT_EQ(table.GetColumnName(1), "SIZE");
    EXPECT_EQ(IDs(table), (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(table.GetCell(0, 1), 10u);
    EXPECT_EQ(table.GetCell(1, 1), 20u);
    EXPECT_EQ(table.GetCell(0, 2), 1000u);
    EXPECT_EQ(table.GetCell(1, 3), 99u);
    // The removed column's texts are no longer used.
    EXPECT_EQ(LiveTexts(table), (std::vector<std::string>{""}));
    EXPECT_EQ(table.GetCell(table.AddRow(), 0), 3u);

    // Both calls are ignored: column 0 cannot be removed, and 9 is past the last column.
    table.RemoveColumn(0);  // the ID column stays
    table.RemoveColumn(9);
    EXPECT_EQ(table.GetColumnCount(), 4);
    EXPECT_EQ(table.GetColumnName(0), "ID");
}

// Rows are equal when all cells except the ID match. Rows 3, 5 and 6 repeat earlier ones; row 4
// differs in size and row 7 in the case of its name, so IDs 1, 2, 4 and 7 remain. The call also
// packs, leaving no deleted rows behind.
TEST(DbTableTest, RemoveDuplicatesKeepsTheFirstOfEqualRows)
{
    CDbTable table = MakeFiles();
    AddFile(table, "a", 1);
    AddFile(table, "b", 1);
    AddFile(table, "a", 1);  // duplicate of 1
    AddFile(table, "a", 2);
    AddFile(table, "b", 1);  // duplicate of 2
    AddFile(table, "a", 1);  // duplicate of 1
    AddFile(table, "A", 1);
    EXPECT_EQ(table.RemoveDuplicates(), 3);
    EXPECT_EQ(IDs(table), (std::vector<DWORD>{1, 2, 4, 7}));
    EXPECT_EQ(table.GetDeletedRowCount(), 0u);
    EXPECT_EQ(table.RemoveDuplicates(), 0);
}

TEST(DbTableTest, CopyIsPackedAndIndependent)
{
    CDbTable table = MakeFiles();
    table.SetCompact(1);
    AddFile(table, "a", 1);
    AddFile(table, "b", 2);
    table.DeleteRow(0);
    // The copy takes just the live row and has room for exactly that one, while the source keeps
    // both rows, the deleted one included.
    CDbTable copy(table);
    EXPECT_EQ(copy.GetName(), "FILES");
    EXPECT_EQ(copy.GetRowCount(), 1u);
    EXPECT_EQ(copy.GetRowCapacity(), 1u);
    EXPECT_EQ(Column(copy, 1), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(copy.IsCompact());
    EXPECT_EQ(table.GetRowCount(), 2u);
    // A write to the copy must not reach the source, whose "b" is still at position 1 with size 2.
    copy.SetCell(0, 2, 77);
    EXPECT_EQ(table.GetCell(1, 2), 2u);
}

// Storing sets the count back to zero, and a table just loaded starts at zero, although loading
// fills in columns and rows.
TEST(DbTableTest, ChangeCountTracksModificationsUntilSerialize)
{
    CDbTable table = MakeFiles();
    EXPECT_NE(table.GetChangeCount(), 0);  // the columns
    StoreBytes(table);
    EXPECT_EQ(table.GetChangeCount(), 0);
    table.SetCell(table.AddRow(), 2, 5);
    EXPECT_NE(table.GetChangeCount(), 0);
    CDbTable read;
    LoadBytes(read, StoreBytes(table));
    EXPECT_EQ(read.GetChangeCount(), 0);
}

TEST(DbTableTest, BlockIsLaidOutAndReadsBackByteForByte)
{
    CDbTable table = MakeFiles();
    const DWORD seen = static_cast<DWORD>(CTime(2003, 3, 5, 14, 7, 9).GetTime());
    AddFile(table, "alpha", 12, seen);
    AddFile(table, "beta", 0xFFFFFFFF, 0);
    AddFile(table, "alpha", 3, 1);
    const std::string bytes = StoreBytes(table);
    EXPECT_EQ(bytes.size(), table.GetArchiveSize());
    // The pool's bytes come from the pool itself, so the expected block fixes the table's own part
    // around them and the place where the pool goes.
    const std::string pool = StoreBytes(table.GetStrings());
    // After the pool come the name, the column count including ID, a name and type for each
    // column, the row count, the highest ID and the cells by row. "alpha" is string 1 and "beta"
    // string 2, so the third row is 3, 1, 3, 1: ID, string number, size and time.
    const std::string expected = BlockWriter()
                                     .Dword(0)
                                     .Raw(pool)
                                     .Text("FILES")
                                     .Word(4)
                                     .Text("ID").Word(1)
                                     .Text("NAME").Word(0)
                                     .Text("SIZE").Word(1)
                                     .Text("SEEN").Word(2)
                                     .Dword(3).Dword(3)
                                     .Dword(1).Dword(1).Dword(12).Dword(seen)
                                     .Dword(2).Dword(2).Dword(0xFFFFFFFF).Dword(0)
                                     .Dword(3).Dword(1).Dword(3).Dword(1)
                                     .Bytes();
    EXPECT_EQ(bytes, expected);

    CDbTable read;
    LoadBytes(read, bytes);
    EXPECT_EQ(read.GetName(), "FILES");
    ASSERT_EQ(read.GetColumnCount(), 4);
    EXPECT_EQ(read.GetColumnName(3), "SEEN");
    EXPECT_EQ(read.GetColumnType(3), kColumnDateTime);
    EXPECT_EQ(Column(read, 1), (std::vector<std::string>{"alpha", "beta", "alpha"}));
    EXPECT_EQ(read.GetCell(1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(CTime(static_cast<LONG>(read.GetCell(0, 3))).GetHour(), 14);
    EXPECT_EQ(read.GetHighestID(), 3u);
    // Storing what was read gives the same bytes, so string numbers and row order survive the
    // round trip.
    EXPECT_EQ(StoreBytes(read), bytes);
}

TEST(DbTableTest, WritingPacksFirst)
{
    CDbTable table = MakeFiles();
    AddFile(table, "a", 1);
    AddFile(table, "b", 2);
    // No Pack is called here; storing has to drop the row and its text "b" by itself.
    table.DeleteRow(1);
    CDbTable read;
    LoadBytes(read, StoreBytes(table));
    EXPECT_EQ(IDs(read), (std::vector<DWORD>{1}));
    EXPECT_EQ(LiveTexts(read), (std::vector<std::string>{"", "a"}));
}

TEST(DbTableTest, HighestIdComesFromTheRowsAndIdZeroRowsCountAsDeleted)
{
    const std::vector<std::pair<std::string, WORD>> columns = {{"ID", 1}, {"N", 1}};
    CDbTable table;
    // The stored highest ID is 0 although the rows reach 5. The larger value from the rows must
    // win, or the next row would repeat an existing ID.
    LoadBytes(table, TableBlock(0, {""}, {0}, columns, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    EXPECT_EQ(table.GetHighestID(), 5u);
    EXPECT_EQ(table.GetCell(table.AddRow(), 0), 6u);

    CDbTable holes;
    LoadBytes(holes, TableBlock(0, {""}, {0}, columns, 9, {{1, 10}, {0, 20}, {3, 30}, {0, 40}, {5, 50}}));
    EXPECT_EQ(holes.GetLiveRowCount(), 3u);
    // This search packs the two rows with ID 0 away, so the list of IDs below no longer has them.
    const int row = holes.FindRowByID(5);
    ASSERT_GE(row, 0);
    EXPECT_EQ(holes.GetCell(row, 1), 50u);
    EXPECT_EQ(IDs(holes), (std::vector<DWORD>{1, 3, 5}));
}

// The ID search relies on ascending IDs.
TEST(DbTableTest, RowsStoredOutOfIdOrderAreSortedById)
{
    const std::vector<std::pair<std::string, WORD>> columns = {{"ID", 1}, {"N", 1}};
    CDbTable unordered;
    LoadBytes(unordered, TableBlock(0, {""}, {0}, columns, 9, {{3, 30}, {1, 10}, {0, 20}, {5, 50}, {2, 40}}));
    // Nothing has been packed yet, so the row with ID 0 is still there and sorts to the front.
    EXPECT_EQ(IDs(unordered), (std::vector<DWORD>{0, 1, 2, 3, 5}));
    for (const auto& [id, value] : std::vector<std::pair<DWORD, DWORD>>{{1, 10}, {2, 40}, {3, 30}, {5, 50}}) {
        const int found = unordered.FindRowByID(id);
        ASSERT_GE(found, 0) << id;
        EXPECT_EQ(unordered.GetCell(found, 1), value) << id;
    }
    // The row with ID 0 is packed away by now, leaving 1, 2, 3 and 5 at positions 0 to 3. The new
    // row has a higher ID and so is found at 4.
    EXPECT_EQ(unordered.FindRowByID(unordered.GetCell(unordered.AddRow(), 0)), 4);
}

// A row stored with the highest possible ID leaves no ID for a new row: the
// next would wrap to 0 (a deleted row) and then repeat the IDs from 1.
TEST(DbTableTest, NoRowIsAddedAboveTheHighestPossibleId)
{
    const std::vector<std::pair<std::string, WORD>> columns = {{"ID", 1}, {"N", 1}};
    CDbTable table;
    LoadBytes(table, TableBlock(0, {""}, {0}, columns, 0, {{1, 10}, {0xFFFFFFFF, 20}}));
    EXPECT_EQ(table.GetHighestID(), 0xFFFFFFFFu);
    // The refused call returns -1 and leaves the table as it was: same rows, and a change count
    // still at zero.
    EXPECT_EQ(table.AddRow(), -1);
    EXPECT_EQ(IDs(table), (std::vector<DWORD>{1, 0xFFFFFFFF}));
    EXPECT_EQ(table.GetChangeCount(), 0);
    EXPECT_EQ(table.FindRowByID(0xFFFFFFFF), 1);
}

// A compact block stores no usage counts: the table counts its cells, so
// that packing keeps every text that a row still uses.
TEST(DbTableTest, CompactBlockReadAndPackedKeepsItsTexts)
{
    CDbTable table = MakeFiles();
    table.SetCompact(1);
    AddFile(table, "one", 1);
    AddFile(table, "two", 2);
    AddFile(table, "three", 3);
    AddFile(table, "two", 4);
    CDbTable read;
    LoadBytes(read, StoreBytes(table));
    EXPECT_TRUE(read.IsCompact());
    // Row 1 held the one use of "one", so that text goes. "two" must have been counted twice on
    // loading, once for each of rows 2 and 4.
    DeleteID(read, 1);
    read.Pack();
    EXPECT_EQ(Column(read, 1), (std::vector<std::string>{"two", "three", "two"}));
    EXPECT_EQ(LiveTexts(read), (std::vector<std::string>{"", "three", "two"}));
    // This releases the first use of "two"; with a count of just one the text of row 4 would be
    // lost here.
    DeleteID(read, 2);
    read.Pack();
    EXPECT_EQ(Column(read, 1), (std::vector<std::string>{"three", "two"}));
}

TEST(DbTableTest, DamagedBlocksReadSafely)
{
    const std::vector<std::pair<std::string, WORD>> columns = {{"ID", 1}, {"NAME", 0}};
    // A cell naming a string past the pool reads as "" and survives a pack.
    CDbTable table;
    // The pool has strings 0 and 1, so the cells 40 and 0xFFFFFFFF name nothing. Packing must not
    // try to release a use for them either.
    LoadBytes(table, TableBlock(0, {"", "a"}, {0, 1}, columns, 3, {{1, 1}, {2, 40}, {3, 0xFFFFFFFF}}));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"a", "", ""}));
    DeleteID(table, 1);
    table.Pack();
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"", ""}));

    // The same in rebuild mode.
    CDbTable rebuilt;
    // The mode has to be set before loading, because it changes how the block is read.
    rebuilt.SetRebuild();
    LoadBytes(rebuilt, TableBlock(0, {"", "a"}, {0, 1}, columns, 3, {{1, 1}, {2, 40}}));
    EXPECT_EQ(Column(rebuilt, 1), (std::vector<std::string>{"a", ""}));

    // Short blocks and impossible sizes raise the archive exception.
    const std::string whole = TableBlock(0, {""}, {0}, columns, 2, {{1, 0}, {2, 0}});
    CDbTable damaged;
    // A cut at 2 bytes ends inside the first DWORD and one 3 bytes short ends inside the last
    // cell, so both the start and the end of the block are tried.
    for (size_t cut : {size_t(2), size_t(20), whole.size() - 3})
        EXPECT_EQ(LoadFailure(damaged, whole.substr(0, cut)), CArchiveException::endOfFile) << cut;
    // After a failed load the table holds no rows, not the part that had been read.
    EXPECT_EQ(damaged.GetRowCount(), 0u);
    const std::string noRows = TableBlock(0, {""}, {0}, columns, 0, {});
    // The last 8 bytes are the row count and the highest ID. 0x40000000 rows of two 4-byte cells
    // need 0x200000000 bytes, which is 0 when cut to 32 bits, so the size cannot be judged by a
    // 32-bit product.
    EXPECT_EQ(LoadFailure(damaged, noRows.substr(0, noRows.size() - 8) +
                                       BlockWriter().Dword(0x40000000).Dword(0).Bytes()),
              CArchiveException::endOfFile);
    // Without any column there is no ID column, which is reported as a bad index, not as an early
    // end.
    EXPECT_EQ(LoadFailure(damaged, TableBlock(0, {""}, {0}, {}, 0, {{}})), CArchiveException::badIndex);
}

TEST(DbTableTest, EmptyTextStoredWithTheTopUsageCountStaysString0)
{
    // The empty text stored with 0xFFFFFFFF uses; a record set's filter on it
    // takes one use and gives it back.
    const std::string block = BlockWriter()
                                  .Dword(0).Dword(0).Dword(3)
                                  .Text("").Dword(0).Dword(0xFFFFFFFF)
                                  .Text("a").Dword(1).Dword(1)
                                  .Text("b").Dword(2).Dword(1)
                                  .Text("T").Word(2).Text("ID").Word(kColumnInteger).Text("NAME").Word(kColumnString)
                                  .Dword(3).Dword(3)
                                  .Dword(1).Dword(0).Dword(2).Dword(1).Dword(3).Dword(2)
                                  .Bytes();
    CDbTable table;
    LoadBytes(table, block);
    // One more use on top of 0xFFFFFFFF would wrap to 0 in a DWORD, and string 0 would then look
    // unused. Its slot must not go to another text when the pack below drops "a".
    table.GetStrings().Remove(table.GetStrings().Add(""));
    DeleteID(table, 2);
    table.Pack();
    EXPECT_EQ(table.GetStrings().GetAt(0), "");
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"", "b"}));
    // The new row's cell is 0, so it reads as "" only while string 0 is still the empty text.
    EXPECT_EQ(table.GetCellString(table.AddRow(), 1), "");
}

TEST(DbTableTest, APoolThatRepeatsATextOrLacksTheEmptyTextIsRebuiltFromTheCells)
{
    const std::vector<std::pair<std::string, WORD>> columns = {{"ID", 1}, {"NAME", 0}};
    // One damaged pool and what must be read from it. An empty sorted list marks a compact block,
    // cells holds the string number for each row, and read holds the text expected in that row.
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<DWORD> sorted;
        std::vector<DWORD> cells;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"a text twice", {"", "a", "a"}, {0, 1, 2}, {1, 2, 0}, {"a", "a", ""}},
        // A zero byte ends a text: the second slot is the empty text again.
        {"a text that ends at a zero byte",
         {"", std::string("\0\0\0\x01", 4), "b"},
         {1, 0, 2},
         {1, 2, 0},
         {"", "b", ""}},
        {"string 0 not the empty text", {"x", ""}, {1, 0}, {0, 1, 1}, {"x", "", ""}},
        // In compact form the cells after a repeated text still name the
        // texts stored for them.
        {"compact: a text twice", {"", "a", "a", "b"}, {}, {2, 3, 1}, {"a", "b", "a"}},
        {"compact: texts equal in their first 4096 characters",
         {"", std::string(4096, 'x') + "1", std::string(4096, 'x') + "2", "b"},
         {},
         {3, 1, 2},
         {"b", std::string(4096, 'x'), std::string(4096, 'x')}},
    };
    // Each case has three cells, giving rows with IDs 1 to 3, which matches the highest ID of 3
    // passed below.
    for (const auto& c : cases) {
        std::vector<std::vector<DWORD>> rows;
        for (size_t i = 0; i < c.cells.size(); ++i)
            rows.push_back({static_cast<DWORD>(i + 1), c.cells[i]});
        CDbTable table;
        LoadBytes(table, TableBlock(c.sorted.empty() ? 1 : 0, c.texts, c.sorted, columns, 3, rows));
        EXPECT_EQ(Column(table, 1), c.read) << c.what;
        const CStringTable& pool = table.GetStrings();
        EXPECT_EQ(pool.GetAt(0), "") << c.what;
        EXPECT_FALSE(pool.HasRepeatedTexts()) << c.what;
        // Each text has one slot, used by every cell that holds it.
        for (DWORD row = 0; row < table.GetRowCount(); ++row) {
            const CString text = table.GetCellString(row, 1);
            // The cell must name the same slot that a search for its text finds. With two slots
            // for one text, one of the cells would differ.
            EXPECT_EQ(table.GetCell(row, 1), static_cast<DWORD>(pool.Find(text))) << c.what << " " << row;
            // The count is compared for non-empty texts, since the pool holds string 0 whether or
            // not a cell uses it.
            if (!text.IsEmpty()) {
                EXPECT_EQ(pool.GetUsage(table.GetCell(row, 1)),
                          static_cast<DWORD>(std::count(c.read.begin(), c.read.end(), std::string(text))))
                    << c.what;
            }
        }
        EXPECT_EQ(table.GetCellString(table.AddRow(), 1), "") << c.what;
    }
}

TEST(DbTableTest, RebuildingReadReinternsStringsAndSortsRows)
{
    const std::vector<std::pair<std::string, WORD>> columns = {{"ID", 1}, {"NAME", 0}, {"N", 1}};
    // Unused texts, a text listed at two slots, rows out of ID order.
    const std::string block = TableBlock(0, {"", "x", "unused", "y", "x"}, {0, 2, 1, 4, 3}, columns, 0,
                                         {{3, 1, 30}, {1, 3, 10}, {2, 4, 20}});
    CDbTable table;
    table.SetRebuild();
    LoadBytes(table, block);
    EXPECT_EQ(IDs(table), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"y", "x", "x"}));
    EXPECT_EQ(table.GetCell(0, 2), 10u);
    // "", "x" and "y" remain: the unused text is dropped and the two slots of "x" become one with
    // two uses.
    EXPECT_EQ(table.GetStrings().GetCount(), 3u);
    EXPECT_EQ(LiveTexts(table), (std::vector<std::string>{"", "x", "y"}));
    EXPECT_EQ(table.GetStrings().GetUsage(table.GetStrings().Find("x")), 2u);
    EXPECT_EQ(table.GetHighestID(), 3u);
}

// Rows whose texts come in scrambled order, some repeated: a table whose
// pool merged each text into its sorted index as it came (a positional read
// after each add) and one whose pool let them wait hold the same block, also
// after deleted rows are packed away; and a rebuilding read, which
// re-interns every text of the file in one run, gives the block it read.
TEST(DbTableTest, TablesBuiltFromARunOfAddsMatchOneTextAtATime)
{
    // Packing (with deleted rows) comes before anything else reads the
    // pool's index, even a copy of the table.
    auto blockOf = [](bool oneAtATime, bool pack) {
        CDbTable table = MakeFiles();
        for (DWORD i = 0; i < 3000; ++i) {
            // 7919 and 3000 have no common factor, so the remainders run through 0 to 2999 once
            // each in mixed order. Halving them gives 1500 names used twice: i = 0, 1, 2 yield
            // file0, file959 and file419.
            AddFile(table, ("file" + std::to_string((i * 7919) % 3000 / 2) + ".dll").c_str(), i);
            if (oneAtATime)
                table.GetStrings().GetSortedAt(0);
        }
        if (pack) {
            // Takes rows 2, 5, ... 2999, a third of the table, before a single pack, so the
            // positions stay valid throughout the loop.
            for (DWORD row = 2; row < 3000; row += 3)
                table.DeleteRow(static_cast<int>(row));
            table.Pack();
        }
        return StoreBytes(table);
    };
    const std::string written = blockOf(true, false);
    // Compared as a plain truth value, so a mismatch does not print two whole blocks.
    EXPECT_TRUE(blockOf(false, false) == written);
    EXPECT_TRUE(blockOf(false, true) == blockOf(true, true));

    CDbTable rebuilt;
    rebuilt.SetRebuild();
    LoadBytes(rebuilt, written);
    // The cells contain string numbers, so equal bytes also mean that the rebuilt pool gave every
    // text the number it had before.
    EXPECT_TRUE(StoreBytes(rebuilt) == written);
}

TEST(DbTableTest, CollectColumnStringsCountsLiveRowsPerText)
{
    CDbTable table = MakeFiles();
    AddFile(table, "a", 1);
    AddFile(table, "b", 1);
    AddFile(table, "a", 1);
    AddFile(table, "c", 1);
    // The row is deleted but not packed, so its text "c" is still in the table's pool; the
    // collection has to skip the row itself.
    table.DeleteRow(3);
    CStringTable out;
    out.Add("stale");
    // The target is emptied first, which removes "stale". It numbers its texts on its own, so they
    // are looked up by text below and not by the table's cell values.
    table.CollectColumnStrings(1, out);
    EXPECT_EQ(out.Find("stale"), -1);
    EXPECT_EQ(out.GetUsage(out.Find("a")), 2u);
    EXPECT_EQ(out.GetUsage(out.Find("b")), 1u);
    EXPECT_EQ(out.Find("c"), -1);
}
