#include "dbadmin/ScriptRunner.h"

#include "lib/ErrorMessages.h"
#include "lib/LogFile.h"
#include "lib/PathUtils.h"
#include "lib/TextUtils.h"
#include "mfc/AfxModule.h"

#include <optional>
#include <vector>

using platform::odbc::DialectStatement;

namespace {

// Opens a file for reading; on failure shows "Failed to open <path>" with the
// system's reason.
bool OpenOrReport(CFile& file, LPCTSTR path, UINT flags)
{
    CFileException error;
    if (file.Open(path, flags, &error))
        return true;
    SetLastError(DWORD(error.m_lOsError));
    CString text;
    text.Format("Failed to open %s", path);
    ShowLastErrorMessage(nullptr, text, nullptr);
    return false;
}

bool Failed(SQLRETURN code)
{
    return code < 0;  // SQL_ERROR, SQL_INVALID_HANDLE
}

}  // namespace

CScriptRunner::CScriptRunner(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

void CScriptRunner::AddParam(LPCTSTR text)
{
    m_params.Add(CString(text));
}

BOOL CScriptRunner::Run(LPCTSTR scriptFolder, LPCTSTR sqlFolder, LPCTSTR section, CListCtrlEx* list)
{
    if (list != nullptr) {
        list->DeleteAllItems();
        list->DeleteAllColumns();
        list->InsertColumn(0, "Message", LVCFMT_LEFT);
        list->InsertColumn(1, "ODBC State", LVCFMT_LEFT);
        list->InsertColumn(2, "Native Error No", LVCFMT_LEFT);
    }
    CString folder = scriptFolder;
    AddTrailingBackslash(folder);
    CString sql = sqlFolder;
    AddTrailingBackslash(sql);
    CString fileName;
    fileName.Format("%s%s.VXB", folder.GetString(), section);
    if (!OpenOrReport(*this, fileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        return FALSE;

    SQLRETURN code = SQL_SUCCESS;
    int lineNumber = 0;
    CString line;
    while (ReadString(line)) {
        ++lineNumber;
        for (int i = 0; i < m_params.GetSize(); ++i) {
            CString marker;
            marker.Format("%%%d", i + 1);
            line.Replace(marker, *m_params.GetAt(i));
        }
        CString command = ExtractToken(line, ',', 1, 1, 0);
        if (command.IsEmpty() || command[0] == ':')
            continue;
        if (!RunCommand(command, line, folder, sql, list, code)) {
            Close();
            CString text;
            text.Format("Error reading batch file\n\nInvalid command '%s'", command.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (Failed(code))
            break;
    }
    Close();

    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) {
        if (list != nullptr) {
            CString text;
            text.Format("Successfully processed %s", fileName.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        }
    } else {
        CString text;
        text.Format("Error processing %s\n\nSQL Error code %d on Line %d", fileName.GetString(), int(code), lineNumber);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return !Failed(code);
}

BOOL CScriptRunner::RunCommand(const CString& command, CString& fields, const CString& scriptFolder,
                               const CString& sqlFolder, CListCtrlEx* list, SQLRETURN& code)
{
    if (command.CompareNoCase("InstallSP") == 0) {
        const CString database = ExtractToken(fields, ',', 1, 1, 0);
        CString procedure = fields;
        procedure.TrimRight();
        CString path;
        path.Format("%s%s_%s.sql", sqlFolder.GetString(), database.GetString(), procedure.GetString());
        // The procedure is dropped only once its file is known to open, so a
        // missing file leaves the installed procedure in place.
        CFile probe;
        if (!OpenOrReport(probe, path, CFile::modeRead | CFile::shareDenyWrite)) {
            code = SQL_ERROR;
            return TRUE;
        }
        probe.Close();
        CString use;
        use.Format("use %s", database.GetString());
        code = Execute(use, list);
        if (Failed(code))
            return TRUE;
        CString drop;
        drop.Format("drop procedure %s", procedure.GetString());
        Execute(drop, nullptr);  // a procedure not there yet is no error
        code = ExecFile(database, path, list);
        return TRUE;
    }
    if (command.CompareNoCase("ExecFile") == 0) {
        const CString database = ExtractToken(fields, ',', 1, 1, 0);
        CString file = fields;
        file.TrimRight();
        code = ExecFile(database, scriptFolder + file, list);
        return TRUE;
    }
    if (command.CompareNoCase("ExecSP") == 0) {
        const CString database = ExtractToken(fields, ',', 1, 1, 0);
        const CString procedure = ExtractToken(fields, ',', 1, 1, 0);
        CString use;
        use.Format("use %s", database.GetString());
        code = Execute(use, list);
        if (Failed(code))
            return TRUE;
        code = CallProc(procedure, fields, list);
        return TRUE;
    }
    return FALSE;
}

SQLRETURN CScriptRunner::Execute(LPCTSTR statement, CListCtrlEx* list)
{
    std::optional<DialectStatement> handle;
    try {
        handle.emplace(m_pDatabase->OdbcConnection());
        LogStatement(statement);
        const SQLRETURN rc = handle->ExecDirect(statement);
        return DrainResults(*handle, rc, list);
    } catch (const platform::odbc::Error& e) {
        // No statement on a connection that has gone (a "use" that could
        // not reconnect): the statement fails with the reason listed.
        if (!handle)
            LogStatement(statement);
        ReportDiagnostics(e.Diagnostics(), list);
        return Failed(e.ReturnCode()) ? e.ReturnCode() : SQLRETURN(SQL_ERROR);
    }
}

SQLRETURN CScriptRunner::DrainResults(DialectStatement& statement, SQLRETURN rc, CListCtrlEx* list)
{
    if (rc != SQL_SUCCESS)
        ReportDiagnostics(statement, list);
    if (rc == SQL_INVALID_HANDLE)
        return rc;
    // Every result of a batch or procedure: a later statement's messages and
    // errors come with its own result, also after a result that failed, since
    // a server may go on with the batch after an error. The first failure is
    // the answer.
    for (int failedInARow = 0; failedInARow < platform::odbc::kMaxFailedDrainSteps;) {
        const SQLRETURN more = statement.MoreResults();
        if (more == SQL_NO_DATA || more == SQL_INVALID_HANDLE)
            break;
        if (more != SQL_SUCCESS)
            ReportDiagnostics(statement, list);
        if (more == SQL_SUCCESS || more == SQL_SUCCESS_WITH_INFO) {
            failedInARow = 0;
            continue;
        }
        if (!Failed(rc))
            rc = Failed(more) ? more : SQL_ERROR;
        if (more != SQL_ERROR)
            break;  // no further step can be trusted
        ++failedInARow;
    }
    return rc;
}

SQLRETURN CScriptRunner::CallProc(LPCTSTR procedure, LPCTSTR arguments, CListCtrlEx* list)
{
    CString text;
    text.Format("{call %s", procedure);
    CString rest = arguments != nullptr ? arguments : "";
    if (!rest.IsEmpty()) {
        text += "(";
        bool first = true;
        while (!rest.IsEmpty()) {
            const CString argument = ExtractToken(rest, ',', 1, 1, 0);
            if (!first)
                text += ",";
            text += QuoteSqlString(argument, 0);
            first = false;
        }
        text += ")";
    }
    text += "}";
    return Execute(text, list);
}

SQLRETURN CScriptRunner::ExecFile(LPCTSTR database, LPCTSTR path, CListCtrlEx* list)
{
    CString content;
    {
        CStdioFile file;
        if (!OpenOrReport(file, path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
            return SQL_ERROR;
        CString line;
        bool first = true;
        while (file.ReadString(line)) {
            if (!first)
                content += "\n";
            content += line;
            first = false;
        }
    }
    CString use;
    use.Format("use %s", database);
    const SQLRETURN used = Execute(use, list);
    if (Failed(used))
        return used;
    CString call;
    call.Format("sp_executesql(N%s)", QuoteSqlString(content, 0).GetString());
    return CallProc(call, nullptr, list);
}

void CScriptRunner::ReportDiagnostics(DialectStatement& statement, CListCtrlEx* list)
{
    if (list != nullptr)
        ReportDiagnostics(statement.Diagnostics(), list);
}

void CScriptRunner::ReportDiagnostics(const std::vector<platform::odbc::Diagnostic>& records, CListCtrlEx* list)
{
    if (list == nullptr)
        return;
    CLogFile log(CLogFile::kProgramLog);
    for (const auto& record : records) {
        CString message = record.message.substr(0, 1023).c_str();
        if (IsReportable(message)) {
            const int row = list->InsertItem(list->GetItemCount(), message);
            list->SetItemText(row, 1, record.sqlState.substr(0, 5).c_str());
            CString native;
            native.Format("%d", int(record.nativeError));
            list->SetItemText(row, 2, native);
        }
        log.Write(CString("SQL MSG : ") + message, TRUE, TRUE);
    }
    list->AutoSizeColumns(1);
}

SQLRETURN CScriptRunner::RunCall(platform::odbc::Call& call, CListCtrlEx* list)
{
    LogStatement(call.Text().c_str());
    try {
        const SQLRETURN rc = call.Run();
        if (rc != SQL_SUCCESS)
            ReportDiagnostics(call.Diagnostics(), list);
        return rc;
    } catch (const platform::odbc::Error& e) {
        ReportDiagnostics(e.Diagnostics(), list);
        return e.ReturnCode();
    }
}

BOOL CScriptRunner::IsReportable(CString& message)
{
    for (;;) {
        const int open = message.Find('[');
        if (open < 0)
            break;
        const int close = message.Find(']', open);
        if (close < 0)
            break;
        message = message.Left(open) + message.Mid(close + 1);
    }
    return message.Find("Changed database context to") < 0 &&
           message.Find("The stored procedure will still be created") < 0;
}

void CScriptRunner::LogStatement(LPCTSTR statement)
{
    CString line = CString("EXECUTE : ") + statement;
    line.Replace("\r", "\\r");
    line.Replace("\n", "\\n");
    CLogFile log(CLogFile::kProgramLog);
    log.Write(line, TRUE, TRUE);
}
