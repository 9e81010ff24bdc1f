/*
 * Runs statements along two error paths. Execute, InsertRecord, the single-cell reads and EnumIDs
 * go through Reported, which passes a database error to ReportDBError and leaves the caller a 0,
 * an empty text or an empty list; CallProc and CallProcOut go through RunProcedure, which throws
 * to its caller instead. A mistake in building a text with SqlFormat raises std::invalid_argument,
 * which Reported does not catch. CSqlTransaction makes the calls of one scope stand or fall
 * together.
 */
#include "assetdb/SqlDatabase.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"

#include <memory>

namespace {

bool IsErrorRecord(const platform::odbc::Diagnostic& record)
{
    // The first two characters of an SQLSTATE are its class, 00 success and 01 warning: 01000 is
    // passed over, 23000 counts as an error.
    return record.sqlState.compare(0, 2, "00") != 0 && record.sqlState.compare(0, 2, "01") != 0;
}

}  // namespace

CDBException* NewProcedureException(RETCODE returnCode, const std::vector<platform::odbc::Diagnostic>& records)
{
    auto* e = new CDBException(returnCode);
    const platform::odbc::Diagnostic* first = records.empty() ? nullptr : &records.front();
    // Informational records may stand ahead of the error: with states 01000, 42000 the second is
    // taken, with 01000 alone the first stays.
    for (const auto& r : records)
        if (IsErrorRecord(r)) {
            first = &r;
            break;
        }
    if (first) {
        e->m_strError = first->message.substr(0, 1023).c_str();
        e->m_strStateNativeOrigin.Format("%ld", long(first->nativeError));
    } else {
        e->m_strStateNativeOrigin = "0";
    }
    return e;
}

BOOL CSqlDatabase::Execute(LPCTSTR statement)
{
    return Reported(statement, [&] { ExecuteSQL(statement); });
}

DWORD CSqlDatabase::InsertRecord(LPCTSTR table, LPCTSTR columns, LPCTSTR values)
{
    const CString text =
        SqlFormat("{?=call usp_Insert(%s,%s,%s,?)}", {SqlQuote(table), SqlQuote(columns), SqlQuote(values)});
    DWORD id = 0;
    Reported(text, [&] {
        auto call = NewCall(text);
        // Markers count in the order they are declared: the return value is 1 and the new id 2,
        // the number Output asks for below.
        call->ReturnValue().Out<int>();
        RunCall(*call);
        // Read only once every result is drained and the run succeeded: a
        // NULL id is no row.
        id = DWORD(call->Output<int>(2).value_or(0));
    });
    return id;
}

void CSqlDatabase::CallProc(LPCTSTR procedure, LPCTSTR arguments)
{
    const bool bare = !arguments || !*arguments;
    RunProcedure(bare ? SqlFormat("{?=call %s}", {SqlName(procedure)})
                      : SqlFormat("{?=call %s(%s)}", {SqlName(procedure), SqlClause(arguments)}),
                 nullptr);
}

void CSqlDatabase::CallProcOut(LPCTSTR procedure, LPCTSTR arguments, int& out)
{
    RunProcedure(SqlFormat("{?=call %s(%s,?)}", {SqlName(procedure), SqlClause(arguments ? arguments : "")}), &out);
}

void CSqlDatabase::RunProcedure(const CString& text, int* out)
{
    auto call = NewCall(text);
    call->ReturnValue();
    if (out)
        call->Out<int>();
    // Options such as a query timeout must be on the statement before it runs.
    OnSetOptions(call->Handle());
    SQLRETURN rc = SQL_SUCCESS;
    try {
        rc = call->Run();
    } catch (const platform::odbc::Error& e) {
        throw NewProcedureException(e.ReturnCode(), e.Diagnostics());
    }
    // The errors have had their say; now the procedure's own answer, with
    // the outcome of the call (with messages or without).
    if (call->Return().value_or(0) != 0)
        throw NewProcedureException(rc, call->Diagnostics());
    // Written last, so out keeps its old value when either throw above is taken; a NULL output
    // becomes 0.
    if (out)
        *out = call->Output<int>(2).value_or(0);
}

CString CSqlDatabase::GetString(LPCTSTR table, LPCTSTR column, DWORD id)
{
    // Stays empty when the read throws, so the result alone does not tell a failed read from a
    // NULL or empty cell.
    CString value;
    ReadFirstRow(SqlFormat("select %s from %s where _ID = %d", {SqlName(column), SqlName(table), id}),
                 [&](CSqlRecSet& rs) { value = rs.GetColStr(0); });
    return value;
}

int CSqlDatabase::GetInt(LPCTSTR table, LPCTSTR column, DWORD id)
{
    int value = 0;
    ReadFirstRow(SqlFormat("select %s from %s where _ID = %d", {SqlName(column), SqlName(table), id}),
                 [&](CSqlRecSet& rs) { value = rs.GetColInt(0); });
    return value;
}

CTime CSqlDatabase::GetTime(LPCTSTR table, LPCTSTR column, DWORD id)
{
    CTime value(0);
    ReadFirstRow(SqlFormat("select %s from %s where _ID=%d", {SqlName(column), SqlName(table), id}),
                 [&](CSqlRecSet& rs) { value = rs.GetColTime(0); });
    return value;
}

int CSqlDatabase::EnumIDs(LPCTSTR table, CGrowArray<DWORD>& ids, LPCTSTR filter)
{
    ids.RemoveAll();
    const CString sql = filter && *filter
                            ? SqlFormat("select _ID from %s where %s", {SqlName(table), SqlClause(filter)})
                            : SqlFormat("select _ID from %s", {SqlName(table)});
    // An error part way leaves the ids read so far in the list; they are dropped so that a partial
    // list does not pass for the whole.
    if (!ForEachRow(sql, [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); }))
        ids.RemoveAll();
    return ids.GetSize();
}

BOOL CSqlDatabase::BindIntParameter(HSTMT statement, int number, SQLINTEGER* value, BOOL input)
{
    // ODBC keeps the address, not the number, so value must stay alive until the statement has
    // run.
    return SQLBindParameter(statement, SQLUSMALLINT(number), SQLSMALLINT(input ? SQL_PARAM_INPUT : SQL_PARAM_OUTPUT),
                            SQL_C_LONG, SQL_INTEGER, 0, 0, value, 0, nullptr) != SQL_ERROR;
}

BOOL CSqlDatabase::BindStringParameter(HSTMT statement, int number, char* buffer, int length, BOOL input)
{
    return SQLBindParameter(statement, SQLUSMALLINT(number), SQLSMALLINT(input ? SQL_PARAM_INPUT : SQL_PARAM_OUTPUT),
                            SQL_C_CHAR, SQL_CHAR, SQLULEN(length), 0, buffer, SQLLEN(length), nullptr) != SQL_ERROR;
}

void CSqlDatabase::CheckStatement(SQLRETURN rc, HSTMT statement)
{
    // The records describe the latest call on the handle, so check before making another call on
    // the statement.
    if (rc == SQL_ERROR)
        throw NewProcedureException(SQL_ERROR, platform::odbc::ReadDiagnostics(SQL_HANDLE_STMT, statement));
}

CSqlTransaction::CSqlTransaction(CDatabase& database) : m_database(database)
{
    if (!m_database.BeginTrans())
        AfxThrowDBException("The data source cannot begin a transaction.");
}

CSqlTransaction::~CSqlTransaction()
{
    if (!m_database.IsInTransaction())
        return;
    // An exception leaving a destructor would end the program, so a failed rollback stops here.
    try {
        m_database.Rollback();
    } catch (CDBException* e) {
        e->Delete();  // the connection is lost: the server has undone it
    }
}

void CSqlTransaction::Commit()
{
    m_database.CommitTrans();
}
