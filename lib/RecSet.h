// The cursor over one flat-file table of a table database. It is opened with
// a small query:
//
//   select * from TABLE [where COLUMN OP VALUE [and COLUMN OP VALUE ...]]
//
// ("where" and "and" are interchangeable; OP is =, !=, <>, < or >; a string
// VALUE is an SQL literal in apostrophes, any other a number), walks the rows
// that meet every condition in table order, finds a row by ID, reads typed
// cells and changes them under the database's write lock.
#pragma once

#include <windows.h>

#include "lib/GrowArray.h"
#include "lib/TableDatabase.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "mfc/CTime.h"

// Filter operators.
enum : DWORD {
    kFilterEqual = 0,
    kFilterLess = 1,
    kFilterGreater = 2,
    kFilterNotEqual = 3,
};

// One condition of a query.
struct CQueryFilter {
    WORD m_nColumn = 0;
    DWORD m_nOperator = kFilterEqual;
    // A string index into the table's pool for a string column (the filter
    // holds one use of it), the number for an integer or date/time column.
    DWORD m_nValue = 0;
    // The text of a string filter, so that its index can be found again when
    // the pool renumbers its strings (a table pack compacts it).
    CString m_strText;
};

// The current row before the first and after the last.
const DWORD kNoRow = 0xFFFFFFFF;

class CRecSet : public CObject {
public:
    // Opens the query when one is given; a failed open leaves the set at
    // IsEOF with no table.
    explicit CRecSet(CTableDatabase* database, const char* query = nullptr);
    ~CRecSet() override;

    CRecSet(const CRecSet&) = delete;
    CRecSet& operator=(const CRecSet&) = delete;

    // Closes an open set first. Answers 1 positioned on the first matching
    // row, or 0 after a message box naming the fault; a failed open leaves
    // the set closed, with no table, and releases every filter text that it
    // had interned.
    virtual BOOL Open(const char* query);
    // Releases the filters' string uses; the set is then at IsEOF.
    virtual void Close();

    virtual void MoveFirst();
    virtual void MoveLast();
    virtual void MoveNext();
    virtual void MovePrev();

    BOOL IsOpen() const { return m_bOpen; }
    // 1 when the current row is not below the table's row count (also before
    // the first row), and always while the set has no table or its table has
    // left the database.
    BOOL IsEOF() const;

    // 1 when the set is positioned on the row with that ID and the row meets
    // the filters; 0 and at IsEOF otherwise. May pack the table.
    BOOL FindByID(DWORD id);

    // Cells of the current row. At IsEOF, and for a column the table does
    // not have, they read as 0, "" and CTime(0).
    DWORD GetID() const { return GetInt(0); }
    DWORD GetInt(WORD column) const;
    // The pool's text of the cell, valid until the pool changes.
    const CString& GetString(WORD column) const;
    // The cell's seconds with their sign (TimeFromCell).
    CTime GetTime(WORD column) const;

    // Changes of the current row, each under the write lock. At IsEOF, for
    // a column the table does not have, when the lock is refused, and for a
    // column of the other kind (SetString writes string columns only,
    // SetInt and SetTime all others), nothing changes.
    void SetInt(WORD column, DWORD value);
    void SetString(WORD column, const char* text);
    // A moment that a 32-bit cell cannot hold is stored as no valid time
    // (CellFromTime).
    void SetTime(WORD column, CTime time);

    // Appends a row and positions the set on it, without testing the
    // filters; answers its ID, or 0 when nothing was added (the set is then
    // at IsEOF).
    DWORD AddNew();
    // Deletes the current row and moves one row on, without testing the
    // filters.
    void Delete();
    // Deletes every matching row, then packs the table.
    void DeleteAll();

    // 1 when the current row meets every filter.
    BOOL CurrentRowMatches();

    // The open table, or null.
    CDbTable* GetTable() const { return HasTable() ? m_pTable : nullptr; }
    CTableDatabase* GetDatabase() const { return m_pDatabase; }
    DWORD GetCurrentRow() const { return m_nCurrentRow; }

protected:
    // A table that is still part of the database.
    bool HasTable() const { return m_pTable != nullptr && !m_tableRef.expired(); }
    // The row index of the current row when it is a row of the table.
    bool OnRow() const { return HasTable() && m_nCurrentRow < m_pTable->GetRowCount(); }
    bool OnCell(WORD column) const;
    // Brings the string filters' indexes up to date after a pool compaction.
    void RefreshFilters();
    // The current row is live and meets the filters (RefreshFilters first).
    bool RowQualifies() const;
    void ReleaseFilters();

    CTableDatabase* m_pDatabase;
    CDbTable* m_pTable = nullptr;
    CTableRef m_tableRef;
    DWORD m_nCurrentRow = kNoRow;
    DWORD m_bOpen = 0;
    CGrowArray<CQueryFilter> m_filters;

private:
    bool Matches(const CQueryFilter& filter) const;
    // Shows the query fault and undoes the open.
    BOOL FailOpen(const CString& message);
};

// Holds the database's write lock for a scope; Held() is false when it was
// refused (the calling thread holds it already further down the stack).
class CWriteLock {
public:
    explicit CWriteLock(CTableDatabase* database)
        : m_pDatabase(database), m_bHeld(database != nullptr && database->LockForWrite())
    {
    }
    ~CWriteLock()
    {
        if (m_bHeld)
            m_pDatabase->UnlockWrite();
    }
    CWriteLock(const CWriteLock&) = delete;
    CWriteLock& operator=(const CWriteLock&) = delete;
    bool Held() const { return m_bHeld; }

private:
    CTableDatabase* m_pDatabase;
    bool m_bHeld;
};
