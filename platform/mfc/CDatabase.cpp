#include "mfc/CDatabase.h"

#include "mfc/CRecordset.h"
#include "odbc/SqlServerDialect.h"

#include <algorithm>

namespace {

// The connection string without the "ODBC;" that the class library's
// strings may start with.
CString WithoutOdbcPrefix(LPCTSTR connect)
{
    CString text(connect);
    if (text.Left(5).CompareNoCase("ODBC;") == 0)
        text = text.Mid(5);
    return text;
}

}  // namespace

CDatabase::CDatabase() : m_hdbc(SQL_NULL_HDBC) {}

CDatabase::~CDatabase()
{
    Close();
}

BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions)
{
    if (IsOpen())
        AfxThrowDBException("The database is open already.");
    if (dwOptions & openExclusive)
        AfxThrowDBException("Exclusive access to a data source is not supported.");
    using Prompt = platform::odbc::Connection::Prompt;
    const Prompt prompt = (dwOptions & noOdbcDialog)      ? Prompt::Never
                          : (dwOptions & forceOdbcDialog) ? Prompt::Always
                                                          : Prompt::Complete;
    const CString connect = WithoutOdbcPrefix(lpszConnectString ? lpszConnectString : "");
    try {
        auto connection = std::make_unique<platform::odbc::Connection>();
        if (dwOptions & openReadOnly)
            connection->SetAttribute(SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY);
        HWND owner = GetActiveWindow();
        if (!owner)
            owner = GetDesktopWindow();
        // A server written "host,port" names its port, as SQL Server's client reads it.
        if (!platform::odbc::ConnectAsSqlServerClient(*connection, connect.GetString(), prompt, owner))
            return FALSE;
        m_bUpdatable = !(dwOptions & openReadOnly) && connection->InfoText(SQL_DATA_SOURCE_READ_ONLY) != "Y";
        SQLUSMALLINT capable = SQL_TC_NONE;
        m_bTransactions =
            SQL_SUCCEEDED(SQLGetInfo(connection->Handle(), SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr)) &&
            capable != SQL_TC_NONE;
        m_strConnect = CString("ODBC;") + platform::odbc::SqlServerCompletedConnectionString(*connection).c_str();
        m_hdbc = connection->Handle();
        m_connection = std::move(connection);
    } catch (const platform::odbc::Error& e) {
        AfxThrowDBException(e);
    }
    return TRUE;
}

BOOL CDatabase::Open(LPCTSTR lpszDSN, BOOL bExclusive, BOOL bReadOnly, LPCTSTR lpszConnect, BOOL bUseCursorLib)
{
    CString connect = WithoutOdbcPrefix(lpszConnect ? lpszConnect : "");
    // A data source given apart comes first, unless the string names one.
    if (lpszDSN && *lpszDSN) {
        CString upper = connect;
        upper.MakeUpper();
        if (upper.Left(4) != "DSN=" && upper.Find(";DSN=") < 0)
            connect = CString("DSN=") + lpszDSN + (connect.IsEmpty() ? "" : ";") + connect;
    }
    DWORD options = 0;
    if (bExclusive)
        options |= openExclusive;
    if (bReadOnly)
        options |= openReadOnly;
    if (bUseCursorLib)
        options |= useCursorLib;
    return OpenEx(connect, options);
}

void CDatabase::Close()
{
    // A record set's statement must go before the connection that owns it.
    while (!m_openSets.empty())
        m_openSets.back()->Close();
    m_connection.reset();
    m_hdbc = SQL_NULL_HDBC;
    m_strConnect.Empty();
    m_bUpdatable = FALSE;
    m_bTransactions = FALSE;
}

BOOL CDatabase::BeginTrans()
{
    if (!m_connection || !m_bTransactions || m_connection->InTransaction())
        return FALSE;
    try {
        m_connection->BeginTransaction();
    } catch (const platform::odbc::Error& e) {
        AfxThrowDBException(e);
    }
    return TRUE;
}

BOOL CDatabase::CommitTrans()
{
    return EndTrans(&platform::odbc::Connection::Commit);
}

BOOL CDatabase::Rollback()
{
    return EndTrans(&platform::odbc::Connection::Rollback);
}

BOOL CDatabase::EndTrans(void (platform::odbc::Connection::*end)())
{
    if (!IsInTransaction())
        return FALSE;
    try {
        ((*m_connection).*end)();
    } catch (const platform::odbc::Error& e) {
        AfxThrowDBException(e);
    }
    return TRUE;
}

void CDatabase::OnSetOptions(HSTMT hstmt)
{
    const SQLRETURN rc = SQLSetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT,
                                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwQueryTimeout)), 0);
    if (!SQL_SUCCEEDED(rc))
        AfxThrowDBException(rc, this, hstmt);
}

void CDatabase::ExecuteSQL(LPCTSTR lpszSQL)
{
    // A later statement of a batch can fail: the call walks every result.
    RunCall(*NewCall(lpszSQL));
}

std::unique_ptr<platform::odbc::Call> CDatabase::NewCall(LPCTSTR text)
{
    try {
        return std::make_unique<platform::odbc::Call>(OdbcConnection(), text ? text : "");
    } catch (const platform::odbc::Error& e) {
        AfxThrowDBException(e);
    }
}

void CDatabase::RunCall(platform::odbc::Call& call)
{
    OnSetOptions(call.Handle());
    try {
        call.Run();
    } catch (const platform::odbc::Error& e) {
        AfxThrowDBException(e);
    }
}

platform::odbc::Connection& CDatabase::OdbcConnection()
{
    if (!m_connection)
        AfxThrowDBException("The database is not open.");
    return *m_connection;
}

void CDatabase::AddRecordset(CRecordset* set)
{
    m_openSets.push_back(set);
}

void CDatabase::RemoveRecordset(CRecordset* set)
{
    m_openSets.erase(std::remove(m_openSets.begin(), m_openSets.end(), set), m_openSets.end());
}
