/*
 * Checks how a CDbTable is written to CSV and read back, by comparing the bytes of the exported
 * files and the cells that an import leaves behind. Tables are built in memory, exported to a path
 * in a test folder or filled from a file written there, and then inspected row by row. Message
 * boxes go to a recording sink that also supplies the answer, so the overwrite question and the
 * reports of bad lines can be tested unattended. The last test drives the real save dialog
 * instead: the export blocks on the test's own thread while a helper thread operates the dialog's
 * window.
 */
#include "lib/TableCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "lib/tests/ArchiveBytes.h"
#include "lib/tests/CapturedLog.h"
#include "lib/DbTable.h"
#include "testenv/TestFolder.h"
#include "mfc/CTime.h"
#include "ui/MessageBox.h"

using platform::MessageBoxRequest;
using platform::ScopedMessageBoxSink;

namespace {

// ID, NAME (string), SIZE (integer), with rows of (name, size).
CDbTable MakeTable(const std::vector<std::pair<std::string, DWORD>>& rows, const char* nameColumn = "NAME")
{
    // The name matters to one test: the log line about duplicate rows ends in VENDOR.
    CDbTable table("VENDOR");
    table.AddColumn(nameColumn, kColumnString);
    table.AddColumn("SIZE", kColumnInteger);
    for (const auto& r : rows) {
        const int row = table.AddRow();
        // A string cell holds the number that the pool returned, not the text, so the text has to
        // enter this table's own pool before the cell is set. Column 0 is left alone because
        // AddRow has already given the row its ID, 1 for the first row.
        table.SetCell(row, 1, table.GetStrings().Add(r.first.c_str()));
        table.SetCell(row, 2, r.second);
    }
    return table;
}

// Both prompts are switched off so that an export neither opens a dialog nor asks about a file
// left by the case before. The other options keep their defaults, so the result has a header, no
// ID column and commas.
CTableExportOptions FileOptions(const std::string& path)
{
    CTableExportOptions options;
    options.m_bPrompt = 0;
    options.m_bOverwritePrompt = 0;
    options.m_strFileName = path.c_str();
    return options;
}

// Records every message box and answers it.
struct Boxes {
    // The handler captures this object's address, so a Boxes must stay where it was built and live
    // as long as boxes may be shown.
    explicit Boxes(int answer = IDOK)
        : sink([this, answer](const MessageBoxRequest& r) {
              shown.push_back(r);
              return answer;
          })
    {
    }
    // Declared before the sink so that it is built first and destroyed last; the handler then has
    // a vector to append to for as long as it is installed.
    std::vector<MessageBoxRequest> shown;
    ScopedMessageBoxSink sink;
};

}  // namespace

// A line end of "\n" in the options arrives in the file as "\r\n", and text placed before it is
// kept: "|\n" gives "|\r\n". The separator is used for the header and the fields alike.
TEST(TableCsvTest, ExportWritesHeaderAndFieldsByColumnType)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "out.csv");
    struct Case {
        const char* nameColumn;
        DWORD header, idColumn;
        const char* separator;
        const char* lineEnd;
        std::string file;
    };
    const Case cases[] = {
        {"NAME", 1, 1, ",", "\n", "_ID,NAME,SIZE\r\n7,Acme,12\r\n"},
        {"NAME", 1, 0, ",", "\n", "NAME,SIZE\r\nAcme,12\r\n"},
        {"NAME", 0, 1, ",", "\n", "7,Acme,12\r\n"},
        {"NAME", 1, 0, "\t", "\n", "NAME\tSIZE\r\nAcme\t12\r\n"},
        {"NAME", 0, 0, ";", "|\n", "Acme;12|\r\n"},
        // An empty column name still takes its place, so that the header
        // lines up with the fields below it.
        {"", 1, 0, ",", "\n", ",SIZE\r\nAcme,12\r\n"},
        {"", 1, 1, ";", "\n", "_ID;;SIZE\r\n7;Acme;12\r\n"},
    };
    for (const auto& c : cases) {
        CDbTable table = MakeTable({{"Acme", 12}}, c.nameColumn);
        // Replaces the ID 1 that AddRow gave, so that the 7 in the file can come from nothing but
        // the ID cell.
        table.SetCell(0, 0, 7);
        CTableExportOptions options = FileOptions(path);
        options.m_bHeader = c.header;
        options.m_bIdColumn = c.idColumn;
        options.m_strSeparator = c.separator;
        options.m_strLineEnd = c.lineEnd;
        EXPECT_EQ(table.ExportCsv(options), 1);
        // The cases share one path, so this also shows that a shorter export leaves no tail of a
        // longer one: the first case writes 26 bytes, the second 20.
        EXPECT_EQ(testenv::ReadFile(path), c.file) << c.nameColumn << c.separator << c.header << c.idColumn;
    }
}

// A text without quotes is written bare, after its separators are removed and its line ends turned
// into a backslash and an n. A quote in the text makes the export enclose the field and double the
// quotes inside.
TEST(TableCsvTest, TextFieldsLoseSeparatorsAndKeepQuotesInAReadableForm)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "out.csv");
    struct Case {
        const char* text;
        const char* separator;
        const char* field;
    };
    // The last case combines both rules: x;"y",z loses the semicolon, which is the separator here,
    // but keeps its comma. Its two quotes are then doubled and the whole is enclosed, giving
    // "x""y"",z".
    const Case cases[] = {
        {"a,b", ",", "ab"},
        {"line\nnext", ",", "line\\nnext"},
        {"", ";", ""},
        {"say \"hi\"", ",", "\"say \"\"hi\"\"\""},
        {"\"", ",", "\"\"\"\""},
        {"x;\"y\",z", ";", "\"x\"\"y\"\",z\""},
    };
    for (const auto& c : cases) {
        CDbTable table = MakeTable({{c.text, 5}});
        CTableExportOptions options = FileOptions(path);
        options.m_bHeader = 0;
        options.m_strSeparator = c.separator;
        EXPECT_EQ(table.ExportCsv(options), 1);
        // The 5 is the SIZE cell, so the comparison also shows that the separator between the
        // fields survives when the one inside the text is removed.
        EXPECT_EQ(testenv::ReadFile(path), std::string(c.field) + c.separator + "5\r\n") << c.text;
    }
}

// Every column type comes back from its exported file: texts with commas
// lose them and line ends read as "\\n", quotes and the other columns are as
// they were; a date/time cell returns as the same seconds, no valid time as
// no valid time.
TEST(TableCsvTest, ExportedRowsImportAsTheSameFields)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "round.csv");
    const std::vector<std::pair<std::string, DWORD>> rows = {
        {"plain", 1},          {"with, comma", 2},    {"say \"hi\", then", 3}, {"\"quoted\"", 4},
        {"two\nlines", 5},     {"", 6},               {"\"", 7},              {"end \"", 0xFFFFFFFF},
    };
    // Four values spread over eight rows by row % 4, so rows 2 and 6 have no valid time and rows 3
    // and 7 have the largest signed 32-bit time. The summer date would come back an hour off if
    // export and import treated daylight saving differently.
    const DWORD times[] = {static_cast<DWORD>(CTime(2003, 3, 5, 14, 7, 9).GetTime()),
                           static_cast<DWORD>(CTime(2010, 7, 1, 12, 0, 0).GetTime()),  // summer time
                           kNoTimeCell, 0x7FFFFFFF};
    CDbTable source = MakeTable(rows);
    source.AddColumn("WHEN", kColumnDateTime);
    for (DWORD row = 0; row < rows.size(); ++row)
        source.SetCell(row, 3, times[row % 4]);
    EXPECT_EQ(source.ExportCsvFile(path.c_str(), 1, 0, ','), 1);

    // Empty, but with the same columns in the same order as the source, because the cells are
    // compared by column number below.
    CDbTable target = MakeTable({});
    target.AddColumn("WHEN", kColumnDateTime);
    {
        Boxes boxes;
        // The second argument says that the file starts with a header line, the third that its
        // lines start with an ID. ExportCsvFile writes the IDs, unlike an export with FileOptions,
        // so both are set here.
        EXPECT_EQ(target.ImportCsv(path.c_str(), 1, 1), 1);
        EXPECT_TRUE(boxes.shown.empty());
    }
    const std::vector<std::string> expected = {"plain", "with comma", "say \"hi\" then", "\"quoted\"",
                                               "two\\nlines", "", "\"", "end \""};
    ASSERT_EQ(target.GetRowCount(), rows.size());
    for (DWORD row = 0; row < rows.size(); ++row) {
        // The target was empty, so the IDs 1 to 8 were appended in file order and ID and row index
        // differ by one.
        EXPECT_EQ(target.GetCell(row, 0), row + 1);
        EXPECT_EQ(target.GetCellString(row, 1), expected[row].c_str()) << row;
        EXPECT_EQ(target.GetCell(row, 2), rows[row].second) << row;
        EXPECT_EQ(target.GetCell(row, 3), times[row % 4]) << row;
    }
}

// A field loses its double quotes only when it is enclosed in them; one
// that opens a quote and never closes it is kept whole, with the rest of
// the line that the open quote took in, so no character is lost.
TEST(TableCsvTest, ImportedFieldsLoseOnlyEnclosingQuotes)
{
    struct Case {
        const char* fields;  // after the ID
        const char* text;
        DWORD size;
    };
    // In the last case the quote after abc opens a run that takes in the comma, so abc",3 is one
    // field. Nothing is left for SIZE, which therefore reads 0.
    const Case cases[] = {
        {"plain,3", "plain", 3},
        {"\"a,b\",3", "a,b", 3},
        {"\"say \"\"hi\"\"\",3", "say \"hi\"", 3},
        {"\"\"\"\",3", "\"", 3},
        {"\"\",3", "", 3},  // an empty quoted field is an empty text
        {"\"abc", "\"abc", 0},
        {"\"abc,3", "\"abc,3", 0},
        {"\"x", "\"x", 0},
        {"abc\",3", "abc\",3", 0},  // a quote anywhere opens a quoted run
    };
    std::string file;
    // Puts an ID in front of the fields, i + 1 for case i, so that case i ends up in row i.
    for (size_t i = 0; i < std::size(cases); ++i)
        file += std::to_string(i + 1) + "," + cases[i].fields + "\r\n";
    testenv::TestFolder folder;
    const std::string path = folder.WriteFile("fields.csv", file);

    CDbTable table = MakeTable({});
    EXPECT_EQ(table.ImportCsv(path.c_str(), 0, 1), 1);
    // An open quote must end with its line. If it ran on into the next one, the lines after it
    // would be swallowed and fewer rows than cases would arrive.
    ASSERT_EQ(table.GetRowCount(), std::size(cases));
    for (DWORD row = 0; row < std::size(cases); ++row) {
        EXPECT_EQ(table.GetCellString(row, 1), cases[row].text) << cases[row].fields;
        EXPECT_EQ(table.GetCell(row, 2), cases[row].size) << cases[row].fields;
    }
}

// An ID that exists updates its row, and one above the highest ID is appended. An ID below the
// highest whose row is gone can't be inserted, and zero or negative IDs are invalid.
TEST(TableCsvTest, ImportAddsOrUpdatesRowsByIdAndReportsBadLines)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "in.csv");
    CDbTable table = MakeTable({{"one", 1}, {"two", 2}, {"three", 3}});
    // AddRow continues the numbering, so these six rows get the IDs 4 to 9, the same numbers as
    // their sizes.
    for (DWORD id = 4; id <= 9; ++id)
        table.SetCell(table.AddRow(), 2, id);
    table.DeleteRow(4);  // ID 5
    // Against a highest ID of 9, the lines go as follows: 0 is invalid, 5 was deleted, 12 is
    // appended, 2 is updated, -4 is invalid, and 13 is appended although it has no further fields.
    testenv::WriteWholeFile(path, "_ID,NAME,SIZE\r\n0,x,1\r\n5,x,1\r\n12,twelve,120\r\n2,second,22\r\n-4,neg,1\r\n13\r\n");

    Boxes boxes;
    // The import returns 1 although three lines are discarded. Its result tells whether the file
    // could be processed, and bad lines are reported by boxes in file order.
    EXPECT_EQ(table.ImportCsv(path.c_str(), 1, 1), 1);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "Invalid ID column found - discarding record!");
    EXPECT_EQ(boxes.shown[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.shown[1].text, "Cannot insert a record into packed data - discarding");
    EXPECT_EQ(boxes.shown[1].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.shown[2].text, "Invalid ID column found - discarding record!");

    EXPECT_EQ(table.GetHighestID(), 13u);
    const int twelve = table.FindRowByID(12);
    // An assertion that stops the test, because the row number is used as an index below and -1
    // would mean that the ID was not found.
    ASSERT_GE(twelve, 0);
    EXPECT_EQ(table.GetCellString(twelve, 1), "twelve");
    EXPECT_EQ(table.GetCell(twelve, 2), 120u);
    // A short line fills what it has; missing fields read as empty.
    const int thirteen = table.FindRowByID(13);
    ASSERT_GE(thirteen, 0);
    EXPECT_EQ(table.GetCellString(thirteen, 1), "");
    EXPECT_EQ(table.GetCell(thirteen, 2), 0u);
    // An update releases the text it replaces.
    EXPECT_EQ(table.GetCellString(table.FindRowByID(2), 1), "second");
    // The pool held "two" for a single cell, so its usage count has to fall from one to zero once
    // that cell refers to "second".
    EXPECT_EQ(table.GetStrings().GetUsage(table.GetStrings().Find("two")), 0u);
    EXPECT_EQ(table.FindRowByID(5), -1);
    // Nine rows less the deleted one, plus the IDs 12 and 13, make ten.
    EXPECT_EQ(table.GetLiveRowCount(), 10u);

    EXPECT_EQ(table.ImportCsv((folder / "missing.csv").c_str(), 1, 1), 0);
}

// A large import whose texts come in scrambled order, its later lines
// updating rows of earlier ones: the table is the one that the same adds and
// releases give when each text enters the pool's sorted index as it comes.
TEST(TableCsvTest, ALargeImportGivesTheTableOfOneTextAtATime)
{
    struct Line {
        DWORD id;
        std::string name;
        DWORD size;
    };
    std::vector<Line> lines;
    // 7919 and 1900 share no factor, so the first 1900 IDs get different names in scrambled order
    // (319, 638, 957 and so on). The last 600 repeat earlier names and so test the usage counts of
    // shared texts.
    for (DWORD id = 1; id <= 2500; ++id)
        lines.push_back({id, "name " + std::to_string((id * 7919) % 1900), id});
    // Takes the IDs 1, 6, 11 and so on, 500 lines in all, which repeat IDs from above and so
    // become updates. They share 80 names, and id + 1 makes the size differ from the first pass.
    for (DWORD id = 1; id <= 2500; id += 5)
        lines.push_back({id, "renamed " + std::to_string((id * 31) % 400), id + 1});
    std::string file = "_ID,NAME,SIZE\r\n";
    for (const Line& line : lines)
        file += std::to_string(line.id) + "," + line.name + "," + std::to_string(line.size) + "\r\n";
    testenv::TestFolder folder;
    const std::string path = folder.WriteFile("large.csv", file);

    CDbTable imported = MakeTable({});
    EXPECT_EQ(imported.ImportCsv(path.c_str(), 1, 1), 1);

    CDbTable expected = MakeTable({});
    CStringTable& pool = expected.GetStrings();
    // Repeats the rules of the import by hand: look up the ID, append if it is missing, otherwise
    // release the old text before the cell is given its new one.
    for (const Line& line : lines) {
        int row = expected.FindRowByID(line.id);
        if (row < 0)
            row = expected.AddRow();
        else
            pool.Remove(expected.GetCell(row, 1));
        expected.SetCell(row, 1, pool.Add(line.name.c_str()));
        expected.SetCell(row, 2, line.size);
        // Asking for a sorted entry after each line makes the pool bring its index up to date one
        // text at a time, which is the behaviour the import is measured against.
        pool.GetSortedAt(0);
    }
    ASSERT_EQ(imported.GetRowCount(), 2500u);
    EXPECT_EQ(imported.GetCellString(5, 1), ("renamed " + std::to_string((6 * 31) % 400)).c_str());
    // Comparing the stored bytes covers the string pool as well as the cells. The plain == keeps a
    // failure from printing two large binary strings.
    EXPECT_TRUE(StoreBytes(imported) == StoreBytes(expected));
}

// The exported rows had the IDs 1 and 2, and the target already has a row with ID 1. Without an ID
// column that row must not be updated; the lines are added after it as IDs 2 and 3.
TEST(TableCsvTest, ImportWithoutIdsAppendsEachLine)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "noid.csv");
    CDbTable source = MakeTable({{"a", 1}, {"b", 2}});
    CTableExportOptions options = FileOptions(path);
    EXPECT_EQ(source.ExportCsv(options), 1);

    CDbTable target = MakeTable({{"existing", 9}});
    EXPECT_EQ(target.ImportCsv(path.c_str(), 1, 0), 1);
    ASSERT_EQ(target.GetRowCount(), 3u);
    EXPECT_EQ(target.GetCell(1, 0), 2u);
    EXPECT_EQ(target.GetCellString(1, 1), "a");
    EXPECT_EQ(target.GetCell(2, 2), 2u);
}

TEST(TableCsvTest, ImportWithoutIdsReportsALineThatGetsNoId)
{
    // A damaged file gave a row the highest possible ID.
    CDbTable top = MakeTable({{"existing", 9}});
    // The largest DWORD: adding one would wrap to 0, which is not a valid ID, so no next ID
    // exists.
    top.SetCell(0, 0, 0xFFFFFFFF);
    CDbTable target;
    // Storing and loading gives the target its rows and IDs from file bytes, as a damaged file
    // would.
    LoadBytes(target, StoreBytes(top));
    testenv::TestFolder folder;
    const std::string path = folder.WriteFile("noid.csv", "NAME,SIZE\r\n1,a,1\r\n");
    Boxes boxes;
    // As with bad IDs, a line that can't be inserted is reported and dropped, and the import still
    // returns 1.
    EXPECT_EQ(target.ImportCsv(path.c_str(), 1, 0), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Cannot insert a record into packed data - discarding");
    EXPECT_EQ(target.GetRowCount(), 1u);
    EXPECT_EQ(target.GetCellString(0, 1), "existing");
}

TEST(TableCsvTest, DatesTravelAsLocalTimeTextAndAMissingOneIsMinusOne)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "dates.csv");
    CDbTable table("SEEN");
    table.AddColumn("WHEN", kColumnDateTime);
    const DWORD seconds = static_cast<DWORD>(CTime(2003, 3, 5, 14, 7, 9).GetTime());
    // The third line is out of range and rolls over rather than being refused: 30 February 2003 is
    // 2 March, and hour 25 carries it to 01:00 on 3 March. The second line has an empty field and
    // the fourth has no field; both give a cell without a valid time.
    testenv::WriteWholeFile(path, "1,2003-03-05 14:07:09\r\n2,\r\n3,2003-02-30 25:00:00\r\n4\r\n");
    EXPECT_EQ(table.ImportCsv(path.c_str(), 0, 1), 1);
    ASSERT_EQ(table.GetRowCount(), 4u);
    EXPECT_EQ(table.GetCell(0, 1), seconds);
    EXPECT_EQ(table.GetCell(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(table.GetCell(2, 1), static_cast<DWORD>(CTime(2003, 3, 3, 1, 0, 0).GetTime()));
    EXPECT_EQ(table.GetCell(3, 1), 0xFFFFFFFFu);

    // The export asks before it replaces the file.
    {
        Boxes yes(IDYES);
        EXPECT_EQ(table.ExportCsvFile(path.c_str(), 0, 0, ','), 1);
        ASSERT_EQ(yes.shown.size(), 1u);
    }
    const std::string written = testenv::ReadFile(path);
    // 23 characters are the first line in full: the ID, the comma, 19 characters of date and time,
    // and the line end.
    EXPECT_EQ(written.substr(0, 23), "1,2003-03-05 14:07:09\r\n");
    // A cell without a valid time is written as zeros. The line end in front of the 2 ties the
    // match to the start of a line.
    EXPECT_NE(written.find("\r\n2,0000-00-00 00:00:00\r\n"), std::string::npos) << written;

    CDbTable again("SEEN");
    again.AddColumn("WHEN", kColumnDateTime);
    EXPECT_EQ(again.ImportCsv(path.c_str(), 0, 1), 1);
    // The zeros must read back as no valid time, and the rolled-over date must match because the
    // export wrote it from the stored seconds.
    for (DWORD row = 0; row < 4; ++row)
        EXPECT_EQ(again.GetCell(row, 1), table.GetCell(row, 1)) << row;
}

TEST(TableCsvTest, ExistingFileIsReplacedOnlyAfterYes)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "exists.csv");
    testenv::WriteWholeFile(path, "old");
    CDbTable table = MakeTable({{"new", 1}});
    CTableExportOptions options = FileOptions(path);
    options.m_bOverwritePrompt = 1;
    {
        Boxes no(IDNO);
        // Answering no makes the export return 0 before the file is touched, so the old content is
        // still there.
        EXPECT_EQ(table.ExportCsv(options), 0);
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(no.shown[0].text, "File already exists\n" + path + "\n\nDo you wish to overwrite?");
        EXPECT_EQ(no.shown[0].style, UINT(MB_YESNO | MB_ICONEXCLAMATION));
        EXPECT_EQ(testenv::ReadFile(path), "old");
    }
    {
        Boxes yes(IDYES);
        EXPECT_EQ(table.ExportCsv(options), 1);
        EXPECT_EQ(testenv::ReadFile(path), "NAME,SIZE\r\nnew,1\r\n");
    }
    {
        // No question for a file that is not there; a file that cannot be
        // created fails.
        Boxes none;
        options.m_strFileName = (folder / "fresh.csv").c_str();
        EXPECT_EQ(table.ExportCsv(options), 1);
        // The folders in this path don't exist. The export doesn't create them, and the failure
        // shows in the return value without a box.
        options.m_strFileName = (folder / "no\\such\\folder.csv").c_str();
        EXPECT_EQ(table.ExportCsv(options), 0);
        EXPECT_TRUE(none.shown.empty());
    }
}

TEST(TableCsvTest, DuplicateRemovalAndDeletedRowsBeforeExport)
{
    // Created before the exports so that it is in place when the duplicate removal writes its
    // line.
    CapturedLog log;
    testenv::TestFolder folder;
    const std::string path = (folder / "dups.csv");
    CDbTable table = MakeTable({{"a", 1}, {"b", 2}, {"a", 1}, {"gone", 3}});
    table.DeleteRow(3);
    EXPECT_EQ(table.ExportCsvFile(path.c_str(), 0, 0, ','), 1);
    // The deleted row is left out without further options, while the repeated row stays, because
    // removing duplicates has to be asked for.
    EXPECT_EQ(testenv::ReadFile(path), "1,a,1\r\n2,b,2\r\n3,a,1\r\n");

    CTableExportOptions options = FileOptions(path);
    options.m_bRemoveDuplicates = 1;
    options.m_bHeader = 0;
    EXPECT_EQ(table.ExportCsv(options), 1);
    EXPECT_EQ(testenv::ReadFile(path), "a,1\r\nb,2\r\n");
    // Duplicates are removed from the table itself and not just from the file. The rows with IDs 1
    // and 3 counted as equal, so the ID takes no part in the comparison.
    EXPECT_EQ(table.GetRowCount(), 2u);
    EXPECT_NE(log.Text().find("Found 1 duplicate rows in VENDOR"), std::string::npos) << log.Text();
}

TEST(TableCsvTest, OptionsStoreEveryFieldButDuplicateRemoval)
{
    CTableExportOptions options;
    EXPECT_EQ(options.m_bHeader, 1u);
    EXPECT_EQ(options.m_bIdColumn, 0u);
    EXPECT_EQ(options.m_strSeparator, ",");
    EXPECT_EQ(options.m_strLineEnd, "\n");
    EXPECT_EQ(options.m_bPrompt, 1u);
    EXPECT_EQ(options.m_bOverwritePrompt, 1u);

    options.m_nFirstValue = 3;
    options.m_strFirstText = "t";
    options.m_bIdColumn = 1;
    options.m_bRemoveDuplicates = 1;
    options.m_strSeparator = ";";
    options.m_strFileName = "f.csv";
    options.m_bOverwritePrompt = 0;
    // The stream holds the fields in this order: first value, first text, header, ID column,
    // separator, line end, prompt, file name and overwrite prompt. A change of order or size would
    // make options stored earlier unreadable.
    const std::string bytes = StoreBytes(options);
    EXPECT_EQ(bytes, BlockWriter()
                         .Dword(3).Text("t").Dword(1).Dword(1).Text(";").Text("\n").Dword(1).Text("f.csv").Dword(0)
                         .Bytes());

    CTableExportOptions read;
    LoadBytes(read, bytes);
    // The loaded options differ in the duplicate flag alone, which is not in the stream and so
    // keeps its default. Setting it makes both equal, which shows that the comparison includes it.
    EXPECT_NE(read, options);
    read.m_bRemoveDuplicates = 1;
    EXPECT_EQ(read, options);
    CTableExportOptions copy;
    copy = options;
    EXPECT_EQ(copy, options);
    copy.m_strLineEnd = "\r\n";
    EXPECT_NE(copy, options);
}

namespace {

// The first dialog window of this process, waited for up to ten seconds.
HWND WaitForDialog()
{
    struct Search {
        HWND found = nullptr;
        // EnumWindows takes a plain function pointer, so the visitor is static and gets its Search
        // through the context value.
        static BOOL CALLBACK Visit(HWND window, LPARAM context)
        {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            // Visible once it has initialised its controls.
            if (process == GetCurrentProcessId() && std::string(name) == "#32770" && IsWindowVisible(window)) {
                reinterpret_cast<Search*>(context)->found = window;
                // FALSE ends the enumeration at the first match; TRUE goes on to the next window.
                return FALSE;
            }
            return TRUE;
        }
    };
    for (int i = 0; i < 1000; ++i) {
        Search search;
        EnumWindows(&Search::Visit, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(10);
    }
    return nullptr;
}

}  // namespace

// The save dialog: a chosen path is written, a cancelled dialog writes
// nothing and counts as done.
TEST(TableCsvTest, PromptAsksForTheFileWithTheSaveDialog)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "chosen.csv");
    CDbTable table = MakeTable({{"a", 1}});
    // The default options leave the prompt on, so ExportCsv opens the save dialog with this path
    // as its initial name.
    CTableExportOptions options;
    options.m_strFileName = path.c_str();

    // The export doesn't return until the dialog closes, so the thread that closes it has to be
    // started first. Posting the command leaves it to the dialog's own thread to handle.
    std::thread cancel([] {
        HWND dialog = WaitForDialog();
        if (dialog)
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(table.ExportCsv(options), 1);
    cancel.join();
    EXPECT_FALSE(testenv::FileExists(path));

    // Another name typed into the dialog gets the default extension.
    const std::string typed = (folder / "picked");
    std::thread accept([&typed] {
        HWND dialog = WaitForDialog();
        if (!dialog)
            return;
        // The file name box (a combo box, or an edit box in the older
        // layout) shows the initial name once the dialog is ready.
        const int nameControls[] = {0x47C, 0x480};
        for (int i = 0; i < 1000; ++i) {
            for (int control : nameControls) {
                char shown[MAX_PATH] = "";
                // The result is the number of characters read, so it is 0 for a control that
                // doesn't exist or is still empty. Typing before the initial name has arrived
                // could have the new name overwritten.
                if (GetDlgItemTextA(dialog, control, shown, sizeof shown) > 0) {
                    SetDlgItemTextA(dialog, control, typed.c_str());
                    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                    return;
                }
            }
            Sleep(10);
        }
        // If no name ever shows up, the dialog is cancelled so that the export returns and the
        // checks below fail instead of the test hanging.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(table.ExportCsv(options), 1);
    // The thread refers to typed, so it must end before that string goes out of scope.
    accept.join();
    EXPECT_FALSE(testenv::FileExists(path));
    EXPECT_EQ(testenv::ReadFile(typed + ".CSV"), "NAME,SIZE\r\na,1\r\n");
}
