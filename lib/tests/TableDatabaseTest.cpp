/*
 * Checks how CTableDatabase stores, reads, traces and locks its tables, mostly on byte strings in
 * memory. A database is stored to a string or loaded from one, and the bytes are compared with a
 * file image put together from a header and table blocks, or damaged at a known offset first.
 * Further tests watch memory use, the progress callback, the addresses of tables and the write
 * lock. Serialize takes that lock and must give it back, together with the callback, when it
 * fails, so several tests go on using the same database after an error.
 */
#include "lib/TableDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lib/tests/AllocationWatch.h"
#include "lib/tests/ArchiveBytes.h"
#include "lib/tests/CapturedLog.h"

namespace {

// Column 0 is the ID, which AddRow fills, so NAME is column 1 and SIZE column 2. The texts are
// passed as pointers and have to stay valid until this call has put them into the pool.
CDbTable MakeTable(const char* name, const std::vector<std::pair<const char*, DWORD>>& rows)
{
    CDbTable table(name);
    table.AddColumn("NAME", kColumnString);
    table.AddColumn("SIZE", kColumnInteger);
    for (const auto& r : rows) {
        const int row = table.AddRow();
        table.SetCell(row, 1, table.GetStrings().Add(r.first));
        table.SetCell(row, 2, r.second);
    }
    return table;
}

// Takes the table by value so that storing works on a copy; CurrentFile holds its tables as const.
std::string TableBytes(CDbTable table)
{
    return StoreBytes(table);
}

std::vector<std::string> Names(const CTableDatabase& db)
{
    std::vector<std::string> names;
    for (int i = 0; i < db.GetTableCount(); ++i)
        names.emplace_back(db.GetTableAt(i)->GetName().GetString());
    return names;
}

// Gives the expected image of a file in format 2.10: the header, the versions, and the tables' own
// blocks in the order of the vector.
std::string CurrentFile(const std::vector<CDbTable>& tables, WORD contentMajor = 0, WORD contentMinor = 0)
{
    std::vector<std::string> blocks;
    for (const auto& table : tables)
        blocks.push_back(TableBytes(table));
    return TableFileBytes(CTableDatabase::kHeaderText, 2, 10, contentMajor, contentMinor, blocks);
}

// A memory file that fails with a full disk once limit bytes are written.
class FullDiskFile : public CMemFile {
public:
    explicit FullDiskFile(size_t limit) : limit_(limit) {}
    void Write(const void* buffer, UINT count) override
    {
        // Checked before anything is written, so a block that would cross the limit is refused as
        // a whole and written_ counts completed writes alone.
        if (written_ + count > limit_)
            AfxThrowFileException(CFileException::diskFull);
        written_ += count;
        CMemFile::Write(buffer, count);
    }

private:
    size_t limit_;
    size_t written_ = 0;
};

struct ProgressLog {
    std::vector<std::pair<DWORD, std::string>> calls;
    // When set, each finished table makes the callback try to take the write lock of this
    // database; null leaves the callback as a plain recorder.
    CTableDatabase* db = nullptr;
    std::vector<BOOL> nestedLocks;

    // A static function because the database takes a plain function pointer. The context value
    // carries the address of the log, which must outlive the Serialize call.
    static void Record(DWORD code, DWORD_PTR value, DWORD_PTR context)
    {
        auto* self = reinterpret_cast<ProgressLog*>(context);
        // The value is a pointer to text for the title code and a number for the other codes, so
        // reading it the wrong way would follow a number as an address. The text is copied at once
        // and doesn't depend on the pointer later.
        self->calls.emplace_back(code, code == kProgressTitle ? std::string(reinterpret_cast<const char*>(value))
                                                              : std::to_string(value));
        // A writer started from inside the save (as a message handler run
        // by the callback would): it must be refused, not wait for ever.
        if (self->db && code == kProgressTableDone) {
            const BOOL locked = self->db->LockForWrite();
            self->nestedLocks.push_back(locked);
            // Gives back a lock that was granted against expectation, so that a failing test
            // doesn't leave the database locked as well.
            if (locked)
                self->db->UnlockWrite();
        }
    }
};

}  // namespace

TEST(TableDatabaseTest, EmptyDatabaseIsExactly48Bytes)
{
    CTableDatabase db;
    WORD major = 0, minor = 0;
    db.GetFormatVersion(major, minor);
    EXPECT_EQ(major * 100 + minor, 210);
    const std::string empty = StoreBytes(db);
    // The header text takes 36 bytes. Four words follow for the format version 2.10 and the
    // content version 0.0, then a four-byte table count. The length 12 is given because the
    // literal contains zero bytes, at the first of which it would otherwise end.
    EXPECT_EQ(empty, std::string(CTableDatabase::kHeaderText) + std::string("\x02\0\x0A\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(empty.size(), 48u);
    EXPECT_EQ(db.GetArchiveSize(), 48u);

    db.SetContentVersion(4, 0);
    // Setting the content version doesn't count as a change that needs saving.
    EXPECT_EQ(db.GetChangeCount(), 0);
    EXPECT_EQ(StoreBytes(db).substr(36, 8), std::string("\x02\0\x0A\0\x04\0\0\0", 8));
}

TEST(TableDatabaseTest, SmallDatabaseReadsBackAndWritesTheSameBytes)
{
    CTableDatabase db;
    db.SetContentVersion(4, 0);
    db.AddTable(MakeTable("CAT", {{"Laptop", 1}, {"Server", 1}, {"Printer", 0}}));
    // 300 characters are more than a one-byte length can count, so the longer form of a stored
    // length is used too. The temporary string lives until the end of the whole statement, which
    // covers both calls that use its pointer.
    db.AddTable(MakeTable("MAKE", {{std::string(300, 'm').c_str(), 2}}));
    EXPECT_EQ(db.GetChangeCount() != 0, true);
    const std::string bytes = StoreBytes(db);
    EXPECT_EQ(bytes.size(), db.GetArchiveSize());
    // A completed store sets the change count back to zero, as does a completed read further down.
    EXPECT_EQ(db.GetChangeCount(), 0);
    EXPECT_EQ(bytes, CurrentFile({MakeTable("CAT", {{"Laptop", 1}, {"Server", 1}, {"Printer", 0}}),
                                  MakeTable("MAKE", {{std::string(300, 'm').c_str(), 2}})},
                                 4, 0));

    CTableDatabase read;
    LoadBytes(read, bytes);
    EXPECT_EQ(Names(read), (std::vector<std::string>{"CAT", "MAKE"}));
    WORD major = 0, minor = 0;
    read.GetContentVersion(major, minor);
    EXPECT_EQ(major * 100 + minor, 400);
    EXPECT_EQ(read.GetTable("cat")->GetCellString(2, 1), "Printer");
    EXPECT_EQ(read.GetChangeCount(), 0);
    EXPECT_EQ(StoreBytes(read), bytes);

    read.AddTable(CDbTable("NEW"));
    // The count starts at zero after the read, so one added table makes it exactly 1.
    EXPECT_EQ(read.GetChangeCount(), 1);
}

TEST(TableDatabaseTest, OlderFormatsAndTheOldHeaderRead)
{
    const std::string block = TableBytes(MakeTable("SWAPP", {{"Word", 0}}));
    struct Case {
        const char* header;
        WORD major, minor, contentMajor, contentMinor;
        int content;
    };
    // Before format 2.0 the content version reads back as the format version itself, so 1.5 gives
    // 105. From 2.0 on it has its own words, so 2.0 with 1.6 gives 106.
    const Case cases[] = {
        {CTableDatabase::kOldHeaderText, 2, 10, 3, 13, 313},
        {CTableDatabase::kHeaderText, 1, 5, 0, 0, 105},
        {CTableDatabase::kHeaderText, 1, 99, 0, 0, 199},
        {CTableDatabase::kHeaderText, 2, 0, 1, 6, 106},
        {CTableDatabase::kHeaderText, 2, 9, 4, 0, 400},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.header, 3) + " " + std::to_string(c.major * 100 + c.minor);
        CTableDatabase db;
        // The same block is used twice on purpose: without tracing, two tables of one name both
        // stay.
        LoadBytes(db, TableFileBytes(c.header, c.major, c.minor, c.contentMajor, c.contentMinor, {block, block}));
        EXPECT_EQ(Names(db), (std::vector<std::string>{"SWAPP", "SWAPP"})) << label;
        WORD major = 0, minor = 0;
        db.GetFormatVersion(major, minor);
        // The format version reports what was read, although a store writes 2.10 whatever the
        // source was.
        EXPECT_EQ(major * 100 + minor, c.major * 100 + c.minor) << label;
        db.GetContentVersion(major, minor);
        EXPECT_EQ(major * 100 + minor, c.content) << label;
        // Written back in the current layout, content version kept.
        EXPECT_EQ(StoreBytes(db), TableFileBytes(CTableDatabase::kHeaderText, 2, 10, major, minor, {block, block}))
            << label;
    }
}

TEST(TableDatabaseTest, DamagedFilesRaiseTheArchiveExceptionAndKeepWhatWasRead)
{
    const std::string file =
        CurrentFile({MakeTable("A", {{"a", 1}}), MakeTable("B", {{"b", 2}, {"bb", 3}}), MakeTable("C", {})});
    // Offset of the second table's block: 48 bytes of header, versions and count, then the block
    // of A.
    const size_t firstBlock = 48 + TableBytes(MakeTable("A", {{"a", 1}})).size();

    CTableDatabase db;
    // Cut 30 bytes into the block of B. A had been read completely and stays, and the unfinished B
    // is not left in the list.
    EXPECT_EQ(LoadFailure(db, file.substr(0, firstBlock + 30)), CArchiveException::endOfFile);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A"}));
    EXPECT_EQ(db.GetTableAt(0)->GetCellString(0, 1), "a");

    // The three cuts fall within the version words, within the current header text, and within the
    // old header text. Each is the beginning of a real table file, so it is reported as one that
    // ends too early.
    EXPECT_EQ(LoadFailure(db, file.substr(0, 40)), CArchiveException::endOfFile);
    EXPECT_EQ(LoadFailure(db, file.substr(0, 20)), CArchiveException::endOfFile);
    EXPECT_EQ(LoadFailure(db, std::string(CTableDatabase::kOldHeaderText, 30)), CArchiveException::endOfFile);

    // A file shorter than the header that is not the start of one is not a
    // table file.
    EXPECT_EQ(LoadFailure(db, "ID,NAME\r\n"), CArchiveException::badIndex);
    // Twenty correct characters followed by a wrong one: a short file must match the header for
    // its full length to count as cut off.
    EXPECT_EQ(LoadFailure(db, std::string(CTableDatabase::kHeaderText, 20) + "x"), CArchiveException::badIndex);

    // A bad header leaves the tables in memory alone.
    LoadBytes(db, file);
    std::string bad = file;
    bad[1] = 'X';
    EXPECT_EQ(LoadFailure(db, bad), CArchiveException::badIndex);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A", "B", "C"}));

    // A table count that the file cannot hold.
    EXPECT_EQ(LoadFailure(db, TableFileBytes(CTableDatabase::kHeaderText, 2, 10, 0, 0, {}).substr(0, 44) +
                                  BlockWriter().Dword(0x10000000).Bytes()),
              CArchiveException::endOfFile);
    // The file ends at byte 48 but claims 268,435,456 tables. The count is refused before the
    // tables in memory are dropped, unlike a cut inside a block, where the old tables have already
    // gone.
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A", "B", "C"}));

    // Bytes after the last table: a table count that damage lowered, or
    // anything else appended. The tables read stay.
    EXPECT_EQ(LoadFailure(db, file + '\0'), CArchiveException::badIndex);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A", "B", "C"}));
    std::string lowered = file;
    // Byte 44 is the lowest byte of the table count, which goes from 3 to 1. The blocks of B and C
    // are then left over as bytes after the last table.
    lowered[44] = 1;
    EXPECT_EQ(LoadFailure(db, lowered), CArchiveException::badIndex);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A"}));
}

// A table count that damage raised, up to what the file could hold, makes no
// more tables than there are blocks (45 000 empty tables took 12 MB).
TEST(TableDatabaseTest, ARaisedTableCountMakesOnlyTheTablesRead)
{
    // 131072 rows of two four-byte cells make about 1 MB, large enough for a raised count of
    // roughly 45,600 tables to be plausible for the file's size.
    CDbTable big("BIG");
    big.AddColumn("N", kColumnInteger);
    big.SetRowCapacity(131072);
    for (int i = 0; i < 131072; ++i)
        big.AddRow();
    std::string file = CurrentFile({big});
    const DWORD raised = static_cast<DWORD>(file.size() / 23 - 1);
    // Overwrites just the four bytes of the count, so there is still a single block behind it.
    file.replace(44, 4, BlockWriter().Dword(raised).Bytes());

    CTableDatabase db;
    AllocationWatch watch;
    // BIG is read, and the attempt to read a second table finds no more bytes.
    EXPECT_EQ(LoadFailure(db, file), CArchiveException::endOfFile);
    EXPECT_LT(watch.Peak(), 4u << 20);  // the file in memory and the table's cells
    EXPECT_EQ(Names(db), (std::vector<std::string>{"BIG"}));
}

// A process short of memory (a damaged count asked for more than there is)
// gets the class library's memory exception, which the holders catch.
TEST(TableDatabaseTest, MemoryThatRunsOutWhileReadingRaisesTheMemoryException)
{
    CDbTable big("BIG");
    big.AddColumn("N", kColumnInteger);
    for (int i = 0; i < 65536; ++i)
        big.AddRow();
    // 65536 rows of two cells take 512 KB, twice the 256 KB allowed below, while the small table
    // in front of it fits.
    const std::string file = CurrentFile({MakeTable("A", {{"a", 1}}), big, MakeTable("C", {})});

    CTableDatabase db;
    bool memory = false;
    {
        CMemFile bytes(reinterpret_cast<const BYTE*>(file.data()), static_cast<UINT>(file.size()));
        CArchive ar(&bytes, CArchive::load);
        // Created once the file, the database and the archive exist, so that the refusal strikes
        // during the reading.
        AllocationWatch watch;
        watch.RefuseAbove(256u << 10);
        try {
            db.Serialize(ar);
        } catch (CMemoryException* e) {
            // Exceptions of this class library are thrown as pointers, and the handler that
            // catches one has to release it with Delete.
            e->Delete();
            memory = true;
        }
    }
    EXPECT_TRUE(memory);
    // The table that was complete stays, and the one whose cells could not be allocated is not
    // left behind half filled.
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A"}));
}

TEST(TableDatabaseTest, FindTableIgnoresCaseOfLetters)
{
    CTableDatabase db;
    db.AddTable(CDbTable("CAT"));
    db.AddTable(CDbTable("MAKE_1"));
    EXPECT_EQ(db.FindTable("cat"), 0);
    EXPECT_EQ(db.FindTable("Make_1"), 1);
    // A name has to match in full: neither the beginning of a name nor one with a trailing space
    // finds a table.
    EXPECT_EQ(db.FindTable("MAKE_"), -1);
    EXPECT_EQ(db.FindTable("CAT "), -1);
    EXPECT_EQ(db.GetTable("model"), nullptr);
    EXPECT_EQ(db.GetTable("MAKE_1"), db.GetTableAt(1));
}

// Repeated names are compared with regard to case here, so CAT and Cat both stay, although
// FindTable would treat them as one name.
TEST(TableDatabaseTest, TraceModeDropsRepeatedNamesExactly)
{
    CapturedLog log;
    const std::string file = CurrentFile({CDbTable("CAT"), CDbTable("Cat"), CDbTable("CAT"), CDbTable("A"),
                                          CDbTable("A"), CDbTable("A")});
    CTableDatabase plain;
    LoadBytes(plain, file);
    EXPECT_EQ(plain.GetTableCount(), 6);

    CTableDatabase db;
    // Tracing has to be on before the read, because that is when the repeats are dropped.
    db.EnableTrace();
    LoadBytes(db, file);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"CAT", "Cat", "A"}));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Diagnostic database tracing mode enabled\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Removing duplicated table CAT\nRemoving duplicated table A\nRemoving duplicated table A\n"),
              std::string::npos)
        << text;

    // Many tables: the first of each name stays, and the repeats are logged
    // name by name in the order of the names' first tables.
    CapturedLog many;
    // In the file the second Z comes before the second B, yet the removal of B is logged first,
    // because the first B comes before the first Z.
    std::vector<CDbTable> tables{CDbTable("B"), CDbTable("Z")};
    // 2000 tables take turns with four names, so T0 to T3 occur 500 times each.
    for (int i = 0; i < 2000; ++i)
        tables.emplace_back(("T" + std::to_string(i % 4)).c_str());
    tables.emplace_back("Z");
    tables.emplace_back("B");
    CTableDatabase repeated;
    repeated.EnableTrace();
    LoadBytes(repeated, CurrentFile(tables));
    EXPECT_EQ(Names(repeated), (std::vector<std::string>{"B", "Z", "T0", "T1", "T2", "T3"}));
    const std::vector<std::string> lines = many.Lines();
    std::vector<std::string> removals;
    for (const auto& line : lines)
        if (line.rfind("Removing duplicated table ", 0) == 0)
            removals.push_back(line.substr(26));
    // One B, one Z and 499 repeats of each of the four T names make 1998. T0 therefore fills the
    // entries 2 to 500, and T1 starts at 501.
    ASSERT_EQ(removals.size(), 1998u);
    EXPECT_EQ(removals[0], "B");
    EXPECT_EQ(removals[1], "Z");
    EXPECT_EQ(removals[2], "T0");
    EXPECT_EQ(removals[500], "T0");
    EXPECT_EQ(removals[501], "T1");
    EXPECT_EQ(removals.back(), "T3");
}

TEST(TableDatabaseTest, TraceModeRepairsATableOnReading)
{
    // A table block with a broken string index, a text no cell uses and rows
    // out of ID order.
    const std::string block = BlockWriter()
                                  .Dword(0)
                                  .Dword(0).Dword(3)
                                  .Text("").Dword(0).Dword(1)
                                  .Text("z").Dword(1).Dword(1)
                                  .Text("unused").Dword(2).Dword(1)
                                  .Text("T").Word(2).Text("ID").Word(1).Text("NAME").Word(0)
                                  .Dword(2).Dword(2)
                                  .Dword(2).Dword(1)
                                  .Dword(1).Dword(0)
                                  .Bytes();
    CapturedLog log;
    CTableDatabase db;
    db.EnableTrace();
    LoadBytes(db, TableFileBytes(CTableDatabase::kHeaderText, 2, 10, 0, 0, {block}));
    CDbTable* table = db.GetTableAt(0);
    ASSERT_EQ(table->GetRowCount(), 2u);
    // The block lists the row with ID 2 first. After the repair the rows are in ID order and have
    // kept their texts: ID 1 the empty one, ID 2 "z".
    EXPECT_EQ(table->GetCell(0, 0), 1u);
    EXPECT_EQ(table->GetCellString(0, 1), "");
    EXPECT_EQ(table->GetCellString(1, 1), "z");
    // A text that no cell uses is dropped from the pool, so the cells must still point at the
    // right texts afterwards.
    EXPECT_EQ(table->GetStrings().Find("unused"), -1);
    EXPECT_NE(log.Text().find("Fixed corrupt String Table Index in T...Complete\n"), std::string::npos)
        << log.Text();

    // Written again, the file is consistent: a plain read finds it sound.
    CapturedLog second;
    CTableDatabase again;
    again.EnableTrace();
    LoadBytes(again, StoreBytes(db));
    EXPECT_NE(second.Text().find("No String Index errors in T...Complete\n"), std::string::npos) << second.Text();
}

TEST(TableDatabaseTest, TablesKeepTheirAddressWhileOthersComeAndGo)
{
    CTableDatabase db;
    db.AddTable(MakeTable("FIRST", {{"one", 1}}));
    db.AddTable(MakeTable("SECOND", {{"two", 2}}));
    // Plain pointers held across the additions and the removal below; they stay usable because the
    // list can grow without moving the tables themselves.
    CDbTable* first = db.GetTableAt(0);
    CDbTable* second = db.GetTableAt(1);
    CTableRef firstRef = db.GetTableRef(0);
    for (int i = 0; i < 100; ++i)
        db.AddTable(CDbTable("MORE"));
    EXPECT_EQ(db.GetTableAt(0), first);
    EXPECT_EQ(first->GetCellString(0, 1), "one");

    // Removing a table ends its life, which the reference reports as expired, and moves the later
    // ones down an index: SECOND goes from 1 to 0 at its old address.
    db.RemoveTable(0);
    EXPECT_TRUE(firstRef.expired());
    EXPECT_EQ(db.GetTableAt(0), second);
    EXPECT_EQ(second->GetCellString(0, 1), "two");
    EXPECT_FALSE(db.GetTableRef(0).expired());
    // An index past the end and a negative one are both ignored. Of the 102 tables added, one has
    // been removed, which leaves 101.
    db.RemoveTable(500);
    db.RemoveTable(-1);
    EXPECT_EQ(db.GetTableCount(), 101);

    // Reading a file replaces every table.
    CTableRef secondRef = db.GetTableRef(0);
    LoadBytes(db, CurrentFile({CDbTable("X")}));
    EXPECT_TRUE(secondRef.expired());
}

TEST(TableDatabaseTest, AddTableStoresAPackedCopy)
{
    CDbTable table = MakeTable("T", {{"a", 1}, {"b", 2}});
    // The row is deleted but not yet packed away, which is the state in which AddTable receives
    // the table.
    table.DeleteRow(0);
    CTableDatabase db;
    db.AddTable(table);
    CDbTable* copy = db.GetTableAt(0);
    EXPECT_EQ(copy->GetRowCount(), 1u);
    EXPECT_EQ(copy->GetStrings().Find("a"), -1);
    EXPECT_FALSE(copy->IsRebuilding());
    // Row 1 is still row 1 here, so the adding has not packed the caller's table. In the copy the
    // same row is row 0, and its size doesn't follow the change.
    table.SetCell(1, 2, 99);
    EXPECT_EQ(copy->GetCell(0, 2), 2u);

    // Tracing reaches the tables already in the database as well as those added later.
    db.EnableTrace();
    EXPECT_TRUE(copy->IsRebuilding());
    db.AddTable(table);
    EXPECT_TRUE(db.GetTableAt(1)->IsRebuilding());
}

TEST(TableDatabaseTest, ProgressIsReportedForOneSerializeOnly)
{
    CTableDatabase db;
    db.AddTable(CDbTable("A"));
    db.AddTable(CDbTable("B"));
    ProgressLog progress;
    db.SetProgressCallback(&ProgressLog::Record, reinterpret_cast<DWORD_PTR>(&progress));
    const std::string bytes = StoreBytes(db);
    using Call = std::pair<DWORD, std::string>;
    // The order is the title, the number of tables, one call with the index of each finished
    // table, and a closing call with 0.
    EXPECT_EQ(progress.calls,
              (std::vector<Call>{{1, "Saving Database"}, {2, "2"}, {3, "0"}, {3, "1"}, {4, "0"}}));
    // The callback was dropped at the end of the first store, so the second one reports nothing. A
    // caller who wants progress has to set it again before each Serialize.
    progress.calls.clear();
    StoreBytes(db);
    EXPECT_TRUE(progress.calls.empty());

    db.SetProgressCallback(&ProgressLog::Record, reinterpret_cast<DWORD_PTR>(&progress));
    LoadBytes(db, bytes);
    EXPECT_EQ(progress.calls,
              (std::vector<Call>{{1, "Reading Database"}, {2, "2"}, {3, "0"}, {3, "1"}, {4, "0"}}));
}

TEST(TableDatabaseTest, FailedSaveOrReadReleasesTheLockAndTheCallback)
{
    CTableDatabase db;
    CDbTable big = MakeTable("BIG", {});
    // 2000 rows of three four-byte cells take 24,000 bytes, far more than the 5000 the file
    // accepts.
    for (int i = 0; i < 2000; ++i) {
        const int row = big.AddRow();
        big.SetCell(row, 2, i);
    }
    db.AddTable(big);
    ProgressLog progress;
    db.SetProgressCallback(&ProgressLog::Record, reinterpret_cast<DWORD_PTR>(&progress));

    FullDiskFile file(5000);
    bool failed = false;
    {
        CArchive ar(&file, CArchive::store);
        // The archive buffers its output, so the full disk can show up during Serialize or when
        // Close writes the rest. Both calls are inside the try.
        try {
            db.Serialize(ar);
            ar.Close();
        } catch (CFileException* e) {
            failed = e->m_cause == CFileException::diskFull;
            e->Delete();
            // Abort lets the archive go without flushing. Otherwise its destructor would write the
            // rest to the file that has just failed.
            ar.Abort();
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(db.IsWriteLocked());
    EXPECT_NE(db.GetChangeCount(), 0);  // still to be saved
    progress.calls.clear();
    // This store would fail or hang if the failed one had left the lock held, and it reports no
    // progress because the callback was dropped too.
    EXPECT_EQ(StoreBytes(db).size(), db.GetArchiveSize());
    EXPECT_TRUE(progress.calls.empty());

    db.SetProgressCallback(&ProgressLog::Record, reinterpret_cast<DWORD_PTR>(&progress));
    // 100 bytes hold the 48 in front of the tables and 52 of the block, so the read fails inside
    // the table, after its lock and callback are in use.
    EXPECT_EQ(LoadFailure(db, CurrentFile({big}).substr(0, 100)), CArchiveException::endOfFile);
    progress.calls.clear();
    LoadBytes(db, CurrentFile({big}));
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_FALSE(db.IsWriteLocked());
}

TEST(TableDatabaseTest, AWriterNestedOnItsOwnThreadIsRefused)
{
    CapturedLog log;
    CTableDatabase db;
    ASSERT_EQ(db.LockForWrite(), 1);
    // The holder is this thread itself, so waiting for the lock could not end. The second request
    // returns 0 at once.
    EXPECT_EQ(db.LockForWrite(), 0);
    // A save while this thread is inside a change fails instead of hanging.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        int cause = -1;
        try {
            db.Serialize(ar);
        } catch (CArchiveException* e) {
            // Copied before Delete, since the exception object is gone after it.
            cause = e->m_cause;
            e->Delete();
        }
        ar.Abort();
        EXPECT_EQ(cause, CArchiveException::genericException);
    }
    // The refused request and the refused save have not released the lock that the first call
    // took.
    EXPECT_TRUE(db.IsWriteLocked());
    db.UnlockWrite();
    EXPECT_FALSE(db.IsWriteLocked());
    db.UnlockWrite();  // no holder: nothing happens
    // The surplus unlock must not upset the lock, which can be taken again as usual.
    EXPECT_EQ(db.LockForWrite(), 1);
    db.UnlockWrite();

    // The same from a progress callback during a save.
    db.AddTable(CDbTable("A"));
    ProgressLog progress;
    progress.db = &db;
    db.SetProgressCallback(&ProgressLog::Record, reinterpret_cast<DWORD_PTR>(&progress));
    StoreBytes(db);
    // One table means one finished-table call, and so one attempt, which was answered with 0.
    EXPECT_EQ(progress.nestedLocks, (std::vector<BOOL>{0}));
    EXPECT_FALSE(db.IsWriteLocked());
    EXPECT_NE(log.Text().find("DB write access refused"), std::string::npos);
}

namespace {

// The window procedure counts the test's message and signals the event whose handle came with it,
// which is how the thread holding the lock learns that the waiting thread still dispatches
// messages.
struct WaitWindow {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP) {
            ++dispatched;
            SetEvent(reinterpret_cast<HANDLE>(lParam));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static int dispatched;
};
int WaitWindow::dispatched = 0;

}  // namespace

TEST(TableDatabaseTest, ASecondWriterWaitsDispatchingMessagesUntilUnlock)
{
    CapturedLog log;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &WaitWindow::Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TableDatabaseWaitTest";
    RegisterClassA(&windowClass);
    // A message-only window: it isn't shown, but it has a place in this thread's message queue
    // like others.
    HWND window = CreateWindowA("TableDatabaseWaitTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);

    CTableDatabase db;
    // Both events are manual-reset and start unsignalled, so a signal that comes before the wait
    // for it is not lost.
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE dispatched = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    volatile LONG released = 0;
    std::thread holder([&] {
        db.LockForWrite();
        SetEvent(held);
        // Hold the lock until the waiting thread has dispatched a message.
        WaitForSingleObject(dispatched, 10000);
        // Set before the unlock, so a waiting thread that gets the lock has to find 1 here.
        // Finding 0 would mean that two writers were inside at once.
        InterlockedExchange(&released, 1);
        db.UnlockWrite();
    });
    // Without this wait the main thread could take the lock first, and there would be nothing to
    // wait for.
    WaitForSingleObject(held, 10000);
    WaitWindow::dispatched = 0;
    // Posted before the lock is requested, so it lies in the queue until LockForWrite dispatches
    // it while waiting. That signals the holder, which unlocks, and the request succeeds. If
    // nothing were dispatched, the holder would give up after ten seconds and the count below
    // would be 0, so the test fails rather than hangs.
    PostMessageA(window, WM_APP, 0, reinterpret_cast<LPARAM>(dispatched));
    EXPECT_EQ(db.LockForWrite(), 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(WaitWindow::dispatched, 1);
    db.UnlockWrite();
    // The holder uses the database and the events by reference, so it has to end before they are
    // closed or destroyed.
    holder.join();

    EXPECT_NE(log.Text().find("waiting for DB write access...ok\n"), std::string::npos) << log.Text();
    // The window goes first, because a class can't be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassA("TableDatabaseWaitTest", GetModuleHandleA(nullptr));
    CloseHandle(held);
    CloseHandle(dispatched);
}
