// CScriptRunner: runs one command script of the administration tool's script
// folder against the dialog's open connection. The script "<folder>\<section>.VXB"
// is read line by line; %1, %2, ... are replaced by the values added with
// AddParam; each line is a comment (empty or beginning with ":") or one of
//
//   InstallSP,<database>,<procedure>   use the database, drop the procedure,
//                                      run "<sql folder>\<database>_<procedure>.sql"
//   ExecFile,<database>,<file>         run "<script folder>\<file>" in the database
//   ExecSP,<database>,<procedure>[,<arguments>]
//                                      use the database, call the procedure with
//                                      the arguments as quoted texts
//
// A SQL file runs as one batch: {call sp_executesql(N'<file>')}. Every
// statement and every server message goes to the trace log; the server's
// messages are listed in the output list (three columns: message, state,
// native error). The run stops at the first statement that fails.
#pragma once

#include "dbadmin/ListCtrlEx.h"
#include "lib/GrowArray.h"
#include "mfc/CDatabase.h"
#include "mfc/CStdioFile.h"
#include "odbc/Call.h"
#include "odbc/SqlServerDialect.h"

#include <vector>

class CScriptRunner : public CStdioFile {
public:
    explicit CScriptRunner(CDatabase* pDatabase);

    // Appends a value: value i replaces %i+1.
    void AddParam(LPCTSTR text);

    // Runs section from scriptFolder (SQL files of InstallSP from sqlFolder);
    // list may be null. TRUE when the run did not end in an error.
    BOOL Run(LPCTSTR scriptFolder, LPCTSTR sqlFolder, LPCTSTR section, CListCtrlEx* list);

    // One statement on a new statement handle; the ODBC return code of the
    // statement and all its results (an error of any result is the code).
    SQLRETURN Execute(LPCTSTR statement, CListCtrlEx* list);
    // "{call <procedure>(<arguments as quoted texts>)}".
    SQLRETURN CallProc(LPCTSTR procedure, LPCTSTR arguments, CListCtrlEx* list);
    // The file as one batch in the database; -1 when the file does not open.
    SQLRETURN ExecFile(LPCTSTR database, LPCTSTR path, CListCtrlEx* list);

    // Lists the statement's diagnostic records (nothing without a list);
    // each is written to the trace log.
    static void ReportDiagnostics(platform::odbc::DialectStatement& statement, CListCtrlEx* list);
    static void ReportDiagnostics(const std::vector<platform::odbc::Diagnostic>& records, CListCtrlEx* list);
    // Runs a call (every result drained before its outputs are read) and
    // lists its records unless it answered SQL_SUCCESS; answers its code.
    static SQLRETURN RunCall(platform::odbc::Call& call, CListCtrlEx* list);
    // Reports the records of an execution that answered rc (unless it was
    // SQL_SUCCESS), then walks and reports every further result, also past
    // one that failed. Answers rc, or the code of the first later result that
    // failed.
    static SQLRETURN DrainResults(platform::odbc::DialectStatement& statement, SQLRETURN rc, CListCtrlEx* list);
    // Cuts the [vendor][driver] prefixes out of message; 0 for the notices
    // that are not shown (the database context change, the deferred name
    // resolution of a procedure), else 1.
    static BOOL IsReportable(CString& message);
    // "EXECUTE : <statement>" on one line of the trace log.
    static void LogStatement(LPCTSTR statement);

private:
    // Runs one command line; answers FALSE for a command that is none of
    // the three (the run ends at once), with the code of its last statement
    // in code.
    BOOL RunCommand(const CString& command, CString& fields, const CString& scriptFolder, const CString& sqlFolder,
                    CListCtrlEx* list, SQLRETURN& code);

    CDatabase* m_pDatabase;
    CGrowArray<CString> m_params;
};
