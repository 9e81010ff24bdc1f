// One table of the flat-file table database: a named grid of 32-bit cells
// held wholly in memory. Column 0 is the ID column; live rows have unique IDs
// that ascend with the row index, a deleted row has ID 0 and stays in place
// until Pack. Text cells are indexes into the table's own string pool;
// integer cells hold the value; date/time cells hold seconds since
// 1 January 1970 as a signed 32-bit time, -1 for "no valid time".
#pragma once

#include <windows.h>

#include <vector>

#include "lib/StringTable.h"
#include "mfc/CArchive.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "mfc/CTime.h"

class CTableExportOptions;

// Column types.
const WORD kColumnString = 0;
const WORD kColumnInteger = 1;
const WORD kColumnDateTime = 2;

// A date/time cell that holds no valid time.
const DWORD kNoTimeCell = 0xFFFFFFFF;

// The moment a date/time cell holds: its seconds read with their sign, so
// -1 and the times before 1970 stay what they are.
inline CTime TimeFromCell(DWORD cell)
{
    return CTime(static_cast<__time64_t>(static_cast<LONG>(cell)));
}

// The cell of a moment; one that a signed 32-bit time cannot hold (after
// January 2038, or before December 1901) is no valid time.
inline DWORD CellFromTime(CTime time)
{
    const __time64_t seconds = time.GetTime();
    if (seconds < -0x7FFFFFFFLL - 1 || seconds > 0x7FFFFFFFLL)
        return kNoTimeCell;
    return static_cast<DWORD>(static_cast<LONG>(seconds));
}

// FindColumn's answer for a name that is not there.
const WORD kNoColumn = 0xFFFF;

class CDbTable : public CObject {
public:
    // One column "ID" of type integer, no rows, "" as string 0.
    explicit CDbTable(const char* name = nullptr);
    // Copies name, columns, rows, highest ID, pool, change count and compact
    // flag; a copy holds no deleted rows (it is packed at once).
    CDbTable(const CDbTable& other);
    CDbTable& operator=(const CDbTable& other);
    ~CDbTable() override;

    // Frees columns, cells and pool; the pool holds "" again.
    void Clear();

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    DWORD GetHighestID() const { return m_nHighestID; }

    // Appends a column; every row gets 0 in it. Answers the new column count.
    WORD AddColumn(const char* name, WORD type);
    // Removes a column and its cells from every row, releasing the texts of
    // a string column. Column 0 (the ID) and columns that are not there are
    // left alone.
    void RemoveColumn(WORD column);
    WORD GetColumnCount() const { return m_nColumns; }
    const CString& GetColumnName(WORD column) const { return m_columnNames[column]; }
    WORD GetColumnType(WORD column) const { return m_columnTypes[column]; }
    // Exact, case-sensitive; kNoColumn when absent.
    WORD FindColumn(const char* name) const;

    // Appends a row with ID highest ID + 1 and 0 in every other cell; answers
    // its row index, or -1 (and adds nothing) when the highest ID is
    // 0xFFFFFFFF.
    int AddRow();
    // Marks a live row deleted (ID 0) until the next Pack.
    void DeleteRow(int row);
    // Deletes every row and packs.
    void DeleteAllRows();

    DWORD GetCell(int row, WORD column) const { return m_cells[static_cast<size_t>(row) * m_nColumns + column]; }
    void SetCell(int row, WORD column, DWORD value);
    // The text of a string cell ("" for an index the pool does not hold, and
    // for cells of other column types).
    CString GetCellString(int row, WORD column) const;

    // Packs when rows are deleted, then a binary search on the ID column;
    // -1 when absent.
    int FindRowByID(DWORD id);

    // Rows present, deleted ones included, and the deleted ones.
    DWORD GetRowCount() const { return m_nRows; }
    DWORD GetDeletedRowCount() const { return m_nDeleted; }
    DWORD GetLiveRowCount() const { return m_nRows - m_nDeleted; }
    DWORD GetRowCapacity() const { return m_nCapacity; }
    LONG GetChangeCount() const { return m_nChanges; }

    // Removes the deleted rows and the strings only they used.
    void Pack();
    // Deletes every live row whose cells after the ID equal those of an
    // earlier live row, then packs; answers the number deleted.
    int RemoveDuplicates();
    // n == 0 grows by max(10, capacity / 10); otherwise to n when larger.
    void SetRowCapacity(DWORD n);

    // Rebuild mode for loading (re-intern the strings, sort by ID); it also
    // switches the pool's validate mode on.
    void SetRebuild();
    BOOL IsRebuilding() const { return m_bRebuild; }
    void SetCompact(BOOL compact) { m_bCompact = compact ? 1 : 0; }
    BOOL IsCompact() const { return m_bCompact; }

    // The table's string pool. Holders of a string index (cells, filters)
    // keep its usage count.
    CStringTable& GetStrings() { return m_strings; }
    const CStringTable& GetStrings() const { return m_strings; }

    // Empties out, then adds the column's text of every live row.
    void CollectColumnStrings(WORD column, CStringTable& out) const;

    // Bytes that Serialize writes.
    DWORD GetArchiveSize() const;

    // Writes (after a Pack) or reads the table block. A short or malformed
    // block raises CArchiveException. After reading, the pool's usage counts
    // are those of the cells, a cell that names no string of the pool holds
    // the empty text, a pool that held a text twice or not the empty text
    // first has been rebuilt from the cells, and rows stored out of ID
    // order have been sorted by ID.
    void Serialize(CArchive& ar) override;

    // CSV export and import (TableCsv.cpp).
    BOOL ExportCsv(CTableExportOptions& options);
    BOOL ExportCsvFile(const char* fileName, BOOL header, BOOL removeDuplicates, char separator);
    BOOL ImportCsv(const char* fileName, BOOL skipFirstLine, BOOL idColumn);

private:
    size_t CellIndex(int row, WORD column) const { return static_cast<size_t>(row) * m_nColumns + column; }
    // Sets the pool's usage from the string cells (after a read).
    void RecountStrings();
    // Re-interns every string cell into a fresh pool (rebuild mode).
    void ReinternStrings();
    void SortRowsByID();
    bool LiveIdsAscend() const;
    void ReadCells(CArchive& ar);
    void WriteCells(CArchive& ar) const;
    // Row appended by ImportCsv with a given ID above the highest.
    int AddRowWithID(DWORD id);

    CString m_strName;
    WORD m_nColumns = 0;
    std::vector<CString> m_columnNames;
    std::vector<WORD> m_columnTypes;
    DWORD m_nRows = 0;
    DWORD m_nDeleted = 0;
    DWORD m_nCapacity = 0;
    std::vector<DWORD> m_cells;  // m_nCapacity rows of m_nColumns cells
    DWORD m_nHighestID = 0;
    LONG m_nChanges = 0;
    CStringTable m_strings;
    DWORD m_bCompact = 0;
    DWORD m_bRebuild = 0;
};
