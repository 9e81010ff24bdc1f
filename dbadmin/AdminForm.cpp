/*
 * Runs the database tasks of the dialog over one shared connection, which OnConnect opens and
 * closes and which the other database actions need open. A typical action takes the control values
 * into the members, hands a folder and a script name to CScriptRunner, and then reads any answer
 * through a procedure call or a query. Install and upgrade pass RunCheckAccess before they change
 * anything. Upgrade alternates between running a step and reading the version back, until no step
 * exists for the version reached.
 */
#include "dbadmin/AdminForm.h"

#include "dbadmin/Resource.h"
#include "dbadmin/ScriptRunner.h"
#include "lib/PathUtils.h"
#include "mfc/AfxModule.h"
#include "odbc/SqlServerDialect.h"
#include "win/ExecutablePath.h"

#include <cstring>

using platform::odbc::DialectStatement;

namespace {

void Warn(LPCTSTR text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Marks the busy state for the lifetime of the object.
class Busy {
public:
    // Setting and clearing in constructor and destructor ends the busy state on every early return
    // of an action, and when an exception leaves it.
    explicit Busy(AdminView& view) : view_(view) { view_.SetBusy(true); }
    ~Busy() { view_.SetBusy(false); }
    // A copy's destructor would end the busy state while the action still runs.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    AdminView& view_;
};

}  // namespace

BOOL IsTraceCommandLine(LPCTSTR commandLine)
{
    // An empty string holds only its terminator at index 0, so it answers false without a length
    // check.
    return commandLine != nullptr && (commandLine[0] == 'T' || commandLine[0] == 't');
}

AdminForm::AdminForm(CIniFile& settings, AdminView& view) : m_settings(settings), m_view(view) {}

void AdminForm::LoadSettings()
{
    // The section is state kept in the settings object, and OnImport switches it to Import, so it
    // is selected again before each group of reads or writes.
    m_settings.SetSection("General");
    m_strServer = m_settings.GetString("Server", "");
    m_strScriptPath = m_settings.GetString("Script Path", platform::win::ExecutableFolder().c_str());
    m_strDatabasePath = m_settings.GetString("Database Path", "");
    m_strDatabaseName = m_settings.GetString("Database Name", "");
}

void AdminForm::StoreSettings()
{
    m_settings.SetSection("General");
    m_settings.SetString("Server", m_strServer);
    m_settings.SetString("Script Path", m_strScriptPath);
    m_settings.SetString("Database Path", m_strDatabasePath);
    m_settings.SetString("Database Name", m_strDatabaseName);
}

void AdminForm::OnConnect()
{
    if (m_database.IsOpen()) {
        m_database.Close();
    } else {
        m_strServer = m_view.GetServerText();
        CString connect;
        // The session starts in master; ReadDatabaseVersion therefore names the asset database in
        // its query.
        connect.Format("Driver=SQL Server;Server=%s;Database=master", m_strServer.GetString());
        try {
            if (m_database.OpenEx(connect)) {
                // The server as the driver names it: the first Server pair of
                // the completed connect string.
                CString rest = m_database.GetConnect();
                // Each pass cuts one pair off the front. With "DRIVER=SQL
                // Server;SERVER=HOST1;DATABASE=master" the first pass finds DRIVER, the second
                // matches SERVER without regard to case and stores HOST1. A part without '=' is
                // passed over, an empty part ends the search, and without a match the typed name
                // stays.
                while (!rest.IsEmpty()) {
                    const int end = rest.Find(';');
                    const CString pair = end < 0 ? rest : rest.Left(end);
                    rest = end < 0 ? CString() : rest.Mid(end + 1);
                    if (pair.IsEmpty())
                        break;
                    const int equals = pair.Find('=');
                    if (equals >= 0 && pair.Left(equals).CompareNoCase("Server") == 0) {
                        m_strServer = pair.Mid(equals + 1);
                        m_view.SetServerText(m_strServer);
                        break;
                    }
                }
            }
        } catch (CDBException* e) {
            // MFC throws its exceptions as pointers, and the handler that ends one must release it
            // with Delete.
            e->ReportError();
            e->Delete();
        }
    }
    // Reached after opening, closing and a failed attempt alike, so the controls follow the
    // connection's real state.
    m_view.ConnectionChanged();
}

void AdminForm::OnInstall()
{
    Busy busy(m_view);
    // Must come before the test below, which would otherwise judge the path from an earlier
    // action.
    m_view.TakeControlValues();
    if (m_strDatabasePath.IsEmpty()) {
        Warn("You must specify a remote data path.\n\nThe \"Find\" button can be used to obtain the valid server "
             "database path currently in use for the master database");
        return;
    }
    if (!RunCheckAccess())
        return;
    CScriptRunner runner(&m_database);
    runner.AddParam(m_strDatabasePath);
    runner.Run(m_strScriptPath, m_strScriptPath, "INSTALL", m_view.GetOutputList());
}

void AdminForm::OnImport()
{
    m_settings.SetSection("Import");
    char path[MAX_PATH] = "";
    // strncpy writes no terminator when the source fills the count; the zeroed array and the count
    // of MAX_PATH - 1 keep the last character null.
    std::strncpy(path, m_settings.GetString("Path", ""), MAX_PATH - 1);
    if (!m_view.BrowseForFolder("Choose folder to import from", path))
        return;
    // A folder such as C:\import is not refused but needs a Yes; \\host\share goes on without the
    // question.
    if (std::strlen(path) < 2 || path[0] != '\\' || path[1] != '\\') {
        if (AfxMessageBox(IDS_NOT_UNC_PATH, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    m_settings.SetSection("Import");
    // Stored before the final question, so the folder is remembered even when the import is then
    // declined.
    m_settings.SetString("Path", path);
    CString question;
    question.Format("Are you sure you wish to destroy any existing data in the database and replace with the "
                    "contents of the import files in %s",
                    path);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;

    // Starts only after the questions, so the dialogs above do not run in the busy state.
    Busy busy(m_view);
    m_view.TakeControlValues();
    CScriptRunner runner(&m_database);
    runner.AddParam(path);
    runner.Run(m_strScriptPath, m_strScriptPath, "IMPORT", m_view.GetOutputList());
}

void AdminForm::OnBrowseScriptPath()
{
    char path[MAX_PATH] = "";
    std::strncpy(path, m_view.GetScriptPathText(), MAX_PATH - 1);
    // Only the control changes here; the member follows when an action next calls
    // TakeControlValues.
    if (m_view.BrowseForFolder("Select Folder for database scripts", path))
        m_view.SetScriptPathText(path);
}

void AdminForm::OnFindMasterPath()
{
    m_view.TakeControlValues();
    CScriptRunner runner(&m_database);
    if (!runner.Run(m_strScriptPath, m_strScriptPath, "MasterPath", m_view.GetOutputList()))
        return;
    platform::odbc::Call call(m_database.OdbcConnection(), "{call usp_GetMasterDBPath(?)}");
    call.Out<std::string>(260);
    if (CScriptRunner::RunCall(call, m_view.GetOutputList()) == SQL_SUCCESS) {
        // The temporary string lives to the end of this statement, long enough for the CString to
        // copy it. An output without a value gives an empty path, which OnInstall refuses.
        m_strDatabasePath = call.Output<std::string>(1).value_or("").c_str();
        m_view.SetDatabasePathText(m_strDatabasePath);
    }
}

void AdminForm::OnUpgrade()
{
    Busy busy(m_view);
    m_view.TakeControlValues();
    if (!RunCheckAccess())
        return;
    // 0 is the failure value of ReadDatabaseVersion, so a database at version 0.00 cannot be told
    // from an unreadable one.
    int version = ReadDatabaseVersion();
    if (version == 0) {
        Warn("Failed to read existing database version");
        return;
    }
    CString scripts = m_strScriptPath;
    AddTrailingBackslash(scripts);
    // Each step's folder carries the version it starts from, padded to three digits: 203 looks for
    // UpGrd203\UPGRADE.VXB, 95 for UpGrd095. A missing script is the normal end of the loop.
    for (;;) {
        CString folder;
        folder.Format("%sUpGrd%3.3d", scripts.GetString(), version);
        CString script;
        script.Format("%s\\UPGRADE.VXB", folder.GetString());
        if (GetFileAttributesA(script) == INVALID_FILE_ATTRIBUTES) {
            AfxMessageBox("Database is fully up to date", MB_OK | MB_ICONINFORMATION);
            return;
        }
        CScriptRunner runner(&m_database);
        // The step's own folder comes first and the general script path second; the other actions
        // pass the script path for both.
        if (!runner.Run(folder, m_strScriptPath, "UPGRADE", m_view.GetOutputList()))
            return;
        // The version is read back, not counted up, so a step may skip numbers, such as from 203
        // to 210.
        const int next = ReadDatabaseVersion();
        if (next == 0) {
            Warn("Failed to read existing database version");
            return;
        }
        // A step that leaves the version as it was would be run again for
        // ever.
        if (next <= version) {
            CString text;
            text.Format("The upgrade in %s did not raise the database version (still %d.%2.2d)", folder.GetString(),
                        next / 100, next % 100);
            Warn(text);
            return;
        }
        version = next;
    }
}

int AdminForm::ReadDatabaseVersion()
{
    if (m_strDatabaseName.IsEmpty()) {
        Warn("You must enter a database name!");
        return 0;
    }
    CString sql;
    sql.Format("select _MAJOR,_MINOR from %s.dbo.VERSION", m_strDatabaseName.GetString());
    CScriptRunner::LogStatement(sql);
    DialectStatement statement(m_database.OdbcConnection());
    if (statement.ExecDirect(sql.GetString()) != SQL_SUCCESS)
        return 0;
    SQLSMALLINT columns = 0;
    if (SQLNumResultCols(statement.Handle(), &columns) != SQL_SUCCESS || columns != 2 ||
        !SQL_SUCCEEDED(SQLFetch(statement.Handle())))
        return 0;
    SQLINTEGER major = 0, minor = 0;
    SQLLEN majorLength = 0, minorLength = 0;
    // A null column is fetched successfully and leaves its variable at 0; only the length value
    // SQL_NULL_DATA tells it from a stored 0.
    if (!SQL_SUCCEEDED(SQLGetData(statement.Handle(), 1, SQL_C_LONG, &major, 0, &majorLength)) ||
        !SQL_SUCCEEDED(SQLGetData(statement.Handle(), 2, SQL_C_LONG, &minor, 0, &minorLength)) ||
        majorLength == SQL_NULL_DATA || minorLength == SQL_NULL_DATA)
        return 0;
    // Version 2.03 becomes 203. The minor part must stay below 100 to keep versions distinct and
    // in order: 2 and 100 would give 300, the same as 3 and 0.
    return int(major) * 100 + int(minor);
}

BOOL AdminForm::RunCheckAccess()
{
    m_view.TakeControlValues();
    {
        CScriptRunner runner(&m_database);
        if (!runner.Run(m_strScriptPath, m_strScriptPath, "CheckAccess", nullptr)) {
            Warn("Error installing CheckAccess stored procedure");
            return 0;
        }
    }
    // Every result is drained before the output is read, and an output the
    // procedure never delivered reads as none: only an answer of 0 allows.
    platform::odbc::Call call(m_database.OdbcConnection(), "{call usp_CheckAccess(?)}");
    call.Out<int>();
    const SQLRETURN rc = CScriptRunner::RunCall(call, m_view.GetOutputList());
    // Stricter than SQL_SUCCEEDED: success with information also counts as failure and denies
    // access.
    if (rc != SQL_SUCCESS) {
        Warn("Error running CheckAccess");
        return 0;
    }
    if (call.Output<int>(1).value_or(1) != 0) {
        Warn("The logged-on user must be a member of the 'sysadmin' role to execute this task");
        return 0;
    }
    return 1;
}
