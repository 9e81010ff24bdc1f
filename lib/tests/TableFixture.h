// Fixtures of the record set and Knowledge Base tests: tables built from
// rows of values, database files written to disk, the rows a record set
// walks, and a recorder that answers every message box.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/DbTable.h"
#include "lib/RecSet.h"
#include "lib/TableDatabase.h"
#include "ui/MessageBox.h"

// One cell: a number, or a text for a string column.
struct CellValue {
    CellValue(DWORD n) : number(n) {}
    CellValue(int n) : number(static_cast<DWORD>(n)) {}
    CellValue(unsigned n) : number(n) {}
    CellValue(const char* t) : isText(true), text(t) {}
    bool isText = false;
    DWORD number = 0;
    std::string text;
};

using TableRow = std::vector<CellValue>;

struct ColumnSpec {
    const char* name;
    WORD type;
};

// A table of the columns (after the ID) and rows; row i gets ID i + 1. The
// rows whose IDs are listed in deleted are then deleted and the table packed,
// leaving gaps in the IDs.
CDbTable BuildTable(const char* name, const std::vector<ColumnSpec>& columns, const std::vector<TableRow>& rows,
                    const std::vector<DWORD>& deleted = {});

// Writes the database as a database table file.
void WriteDatabaseFile(CTableDatabase& db, const std::string& path);

// Writes a Knowledge Base file of that content version holding the tables;
// answers its bytes.
std::string WriteKnowledgeBaseFile(const std::string& path, WORD major, WORD minor,
                                   const std::vector<CDbTable>& tables);

// The columns after the ID of a Knowledge Base's SYSFILE: NAME, APP, SIZE,
// SIZEMAX, CRC, FDATE, BITS, FLAGS.
std::vector<ColumnSpec> SysFileColumns();

// The IDs a record set walks from its current row on, forward or backward.
std::vector<DWORD> WalkIds(CRecSet& set, bool backward = false);
// Column values of the rows walked from the current row on.
std::vector<DWORD> WalkInts(CRecSet& set, WORD column, bool backward = false);
std::vector<std::string> WalkTexts(CRecSet& set, WORD column);

// Every table name of a database, in order.
std::vector<std::string> TableNames(const CTableDatabase& db);

// Records every message box while it lives. Yes/No questions are answered
// Yes and other boxes OK, unless an answer function says otherwise; a hook
// runs for every box before it is answered.
class RecordedBoxes {
public:
    RecordedBoxes();
    std::vector<platform::MessageBoxRequest> shown;
    std::function<int(const platform::MessageBoxRequest&)> answer;
    std::function<void(const platform::MessageBoxRequest&)> hook;
    // The texts of the boxes shown.
    std::vector<std::string> Texts() const;

private:
    platform::ScopedMessageBoxSink sink_;
};
