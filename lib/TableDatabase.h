// The flat-file table database: an ordered set of tables held in memory and
// written to or read from one database table file in a single pass through
// an archive. All integers of the file are little-endian:
//
//   offset 0   36 bytes  "QTB Database Table File. Do not edit" (reading
//                        also accepts the "RVF" form)
//   36         WORD      format major (2)
//   38         WORD      format minor (10)
//   40         WORD      content major   } only in files of format 2.00
//   42         WORD      content minor   } and later
//   44         DWORD     table count (a WORD before format 2.10)
//   48         the table blocks, in table order (CDbTable::Serialize)
//
// Each table lives on the heap for as long as the database holds it, so a
// table's address stays valid while other tables are added or removed; a
// holder that must notice the removal of its table keeps a CTableRef.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "lib/DbTable.h"
#include "mfc/CArchive.h"

// Progress of Serialize: code 1 with the title text ("Reading Database" or
// "Saving Database"), 2 with the table count, 3 with the index of the table
// just done, 4 with 0 at the end.
using TableProgressCallback = void (*)(DWORD code, DWORD_PTR value, DWORD_PTR context);

enum TableProgressCode : DWORD {
    kProgressTitle = 1,
    kProgressTableCount = 2,
    kProgressTableDone = 3,
    kProgressFinished = 4,
};

// A reference to a table of a database that expires when the database
// removes or replaces the table.
using CTableRef = std::weak_ptr<CDbTable>;

class CTableDatabase {
public:
    static const char kHeaderText[];     // the header written
    static const char kOldHeaderText[];  // the older header, still read
    static const UINT kHeaderLength = 36;
    static const DWORD kEmptyFileSize = 48;

    CTableDatabase() = default;
    CTableDatabase(const CTableDatabase&) = delete;
    CTableDatabase& operator=(const CTableDatabase&) = delete;
    virtual ~CTableDatabase() = default;

    void GetFormatVersion(WORD& major, WORD& minor) const;
    void GetContentVersion(WORD& major, WORD& minor) const;
    // Not counted as a change.
    void SetContentVersion(WORD major, WORD minor);

    int GetTableCount() const { return static_cast<int>(m_tables.size()); }
    CDbTable* GetTableAt(int index) const { return m_tables[index].get(); }
    // Expires when the table leaves the database.
    CTableRef GetTableRef(int index) const { return m_tables[index]; }
    // Index of the first table named name without regard to the case of
    // ASCII letters, or -1.
    int FindTable(const char* name) const;
    CDbTable* GetTable(const char* name) const;

    // Appends a copy of table (which holds no deleted rows); in trace mode
    // the copy is in rebuild mode.
    void AddTable(const CDbTable& table);
    // Destroys the table at index; later tables move down one place.
    void RemoveTable(int index);

    // The database's changes plus every table's.
    LONG GetChangeCount() const;
    DWORD GetArchiveSize() const;

    // Diagnostic mode for the rest of the database's life: reading
    // re-interns every table's strings, sorts its rows by ID, checks its
    // string index and drops tables whose names repeat.
    void EnableTrace();
    BOOL IsTracing() const { return m_bTrace; }

    // Serves the next Serialize only.
    void SetProgressCallback(TableProgressCallback callback, DWORD_PTR context);

    // Reads or writes the whole file. A bad header, a short or damaged file
    // or bytes after the last table raise CArchiveException, memory that
    // runs out while reading CMemoryException; the tables read completely
    // before the failure stay. Writing holds the write lock, which is released, and the
    // callback cleared, on every way out.
    void Serialize(CArchive& ar);
    void WriteHeader(CArchive& ar);
    // Reads the header and removes every table; Serialize then adds the
    // tables one by one as it reads their blocks.
    void ReadHeader(CArchive& ar);

    // Takes the write lock, waiting while another thread holds it (the
    // waiting thread keeps dispatching its window messages and yields the
    // processor between tests). Answers 1 once held, or 0 at once when the
    // calling thread holds it already: a writer started from a message
    // handler while its own thread is inside a change or a save further
    // down the stack could never be served, so it is refused instead and
    // must not make its change.
    BOOL LockForWrite();
    // Releases the lock held by LockForWrite; without a holder nothing
    // happens.
    void UnlockWrite();
    // 1 while a writer holds the lock.
    BOOL IsWriteLocked() const { return m_nWriteLock != 0; }

protected:
    // Tables serialize in order; a failure drops the table it happened in
    // and those not yet read.
    void SerializeTables(CArchive& ar);
    void RemoveDuplicateTables();
    void ReportProgress(DWORD code, DWORD_PTR value);

    std::vector<std::shared_ptr<CDbTable>> m_tables;
    WORD m_nFormatMajor = 2;
    WORD m_nFormatMinor = 10;
    WORD m_nContentMajor = 0;
    WORD m_nContentMinor = 0;
    LONG m_nChanges = 0;
    DWORD m_bTrace = 0;
    TableProgressCallback m_pfnProgress = nullptr;
    DWORD_PTR m_nProgressContext = 0;
    volatile LONG m_nWriteLock = 0;
    volatile DWORD m_nWriteOwner = 0;  // thread that holds the lock
    DWORD m_nTablesToRead = 0;         // the table count of the header read
};
