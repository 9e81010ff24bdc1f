// CDatabase: the class library's connection to an ODBC data source, over the
// ODBC layer's Connection. Statements run in auto-commit mode unless a
// transaction is open; record sets (CRecordset) are opened on it.
#pragma once

#include "mfc/CDBException.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "odbc/Call.h"
#include "odbc/Connection.h"

#include <memory>
#include <vector>

class CRecordset;

class CDatabase : public CObject {
public:
    // Options of OpenEx.
    enum DbOpenOptions {
        openExclusive = 0x0001,    // not supported: OpenEx throws
        openReadOnly = 0x0002,     // the data source is not to be changed: CanUpdate is FALSE
        useCursorLib = 0x0004,     // no cursor library here; the option is ignored
        noOdbcDialog = 0x0008,     // never let the driver show its connection dialog
        forceOdbcDialog = 0x0010,  // always show it
    };

    CDatabase();
    // Closes the connection when it is still open.
    ~CDatabase() override;
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects with an ODBC connection string ("DSN=Vexam",
    // "Driver=...;Server=...", with or without a leading "ODBC;"); a Server
    // value "host,port" names the port as SQL Server's client reads it. Unless
    // noOdbcDialog is given the driver may ask for what the string lacks,
    // in a dialog owned by the active window. TRUE when connected; FALSE when
    // the user cancelled the dialog. A connection that fails throws a
    // CDBException with the driver's diagnostics and leaves the object
    // closed, as does a call on an object that is open already.
    BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0);
    // The older form: the data source name and the rest of the connection
    // string ("ODBC;" followed by more attributes), read-only or not.
    BOOL Open(LPCTSTR lpszDSN, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE, LPCTSTR lpszConnect = _T("ODBC;"),
              BOOL bUseCursorLib = TRUE);
    // Closes the record sets still open on the connection, then the
    // connection. Nothing happens when it is closed already.
    void Close();
    BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }

    // "ODBC;" followed by the connection string the driver completed (a
    // PostgreSQL server's Server value as SQL Server's client writes a server
    // with its port, "host,port"), empty while closed.
    const CString& GetConnect() const { return m_strConnect; }
    // FALSE when opened read-only or when the data source says it is.
    BOOL CanUpdate() const { return m_bUpdatable; }

    // The time-out of the statements that the database and its record sets
    // run from now on (15 seconds unless set; 0 waits for ever).
    void SetQueryTimeout(DWORD dwSeconds) { m_dwQueryTimeout = dwSeconds; }
    // Applies the statement options (the query time-out) to a statement of
    // this connection.
    void OnSetOptions(HSTMT hstmt);

    // Transactions. BeginTrans puts the connection in manual-commit mode:
    // the statements of the database and of its record sets then take effect
    // together at CommitTrans, or not at all at Rollback, and both return
    // the connection to auto-commit. FALSE when the data source has no
    // transactions (CanTransact), when one is open already (BeginTrans) or
    // none is (CommitTrans, Rollback). A failure of the driver throws
    // CDBException; a failed commit has rolled back. Close rolls back a
    // transaction still open.
    BOOL CanTransact() const { return m_bTransactions; }
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();
    BOOL IsInTransaction() const { return m_connection && m_connection->InTransaction(); }

    // Runs one statement (or a batch) that returns no rows to read; a
    // result it does return is discarded. A searched UPDATE or DELETE that
    // touches no row succeeds. Throws CDBException on failure.
    void ExecuteSQL(LPCTSTR lpszSQL);
    // A call of the text on OdbcConnection() (see odbc/Call.h); throws
    // CDBException while closed or when the driver gives it no statement.
    std::unique_ptr<platform::odbc::Call> NewCall(LPCTSTR text);
    // Runs a call made on OdbcConnection() with the statement options of the
    // database, draining every result before its outputs are read (see
    // odbc/Call.h). Throws CDBException with every diagnostic record of the
    // run when it failed, also when the failure came only with a later
    // result.
    void RunCall(platform::odbc::Call& call);

    // The connection of the ODBC layer, for statements that the database's
    // own operations run with bound parameters; throws CDBException while
    // closed.
    platform::odbc::Connection& OdbcConnection();

    // The ODBC connection handle; SQL_NULL_HDBC while closed.
    HDBC m_hdbc;

private:
    friend class CRecordset;
    void AddRecordset(CRecordset* set);
    // Commits or rolls back through the connection; FALSE when no
    // transaction is open.
    BOOL EndTrans(void (platform::odbc::Connection::*end)());
    void RemoveRecordset(CRecordset* set);

    std::unique_ptr<platform::odbc::Connection> m_connection;
    std::vector<CRecordset*> m_openSets;
    CString m_strConnect;
    BOOL m_bUpdatable = FALSE;
    BOOL m_bTransactions = FALSE;
    DWORD m_dwQueryTimeout = 15;
};
