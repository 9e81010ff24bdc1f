// The main dialog's values and actions apart from its window: connect and
// disconnect, find the master database path, install, import and upgrade the
// asset database, and the access check before install and upgrade. The
// window (CAdminDlg) holds the controls and answers the form through
// AdminView; tests drive the form with a view of their own.
#pragma once

#include "dbadmin/ListCtrlEx.h"
#include "lib/IniFile.h"
#include "mfc/CDatabase.h"

// What the form needs of its window.
class AdminView {
public:
    virtual ~AdminView() = default;
    // The controls' values into the form's members and the settings (the
    // dialog's UpdateData(TRUE)).
    virtual void TakeControlValues() = 0;
    // The server box (control 1000), the script path box (1004) and the
    // database path box (1006).
    virtual CString GetServerText() = 0;
    virtual void SetServerText(const CString& text) = 0;
    virtual CString GetScriptPathText() = 0;
    virtual void SetScriptPathText(const CString& text) = 0;
    virtual void SetDatabasePathText(const CString& text) = 0;
    // The connection opened or closed: the enabled controls and the Connect
    // button's caption follow it.
    virtual void ConnectionChanged() = 0;
    // An action runs: the wait cursor and the action buttons disabled, or
    // the end of it.
    virtual void SetBusy(bool busy) = 0;
    // The output list, or null.
    virtual CListCtrlEx* GetOutputList() = 0;
    // The folder browser (BrowseForFolder): TRUE with the chosen folder in
    // path (MAX_PATH characters), FALSE when cancelled.
    virtual BOOL BrowseForFolder(const char* title, char* path) = 0;
};

class AdminForm {
public:
    AdminForm(CIniFile& settings, AdminView& view);

    // Section General of the settings into the four members (defaults: the
    // executable's folder for the script path, else empty), and back.
    void LoadSettings();
    void StoreSettings();

    void OnConnect();
    void OnInstall();
    void OnImport();
    void OnBrowseScriptPath();
    void OnFindMasterPath();
    void OnUpgrade();

    // _MAJOR * 100 + _MINOR of the named database's VERSION; 0 when it
    // cannot be read (a warning for an empty name).
    int ReadDatabaseVersion();
    // 1 when the logged-on login may install and upgrade: usp_CheckAccess
    // answered 0; else 0 after a warning.
    BOOL RunCheckAccess();

    BOOL IsConnected() const { return m_database.IsOpen(); }
    CDatabase& GetDatabase() { return m_database; }

    CString m_strScriptPath;    // control 1004
    CString m_strServer;        // control 1000
    CString m_strDatabasePath;  // control 1006
    CString m_strDatabaseName;  // control 1010

private:
    CIniFile& m_settings;
    AdminView& m_view;
    CDatabase m_database;
};

// Whether a command line turns tracing on: its first character is T or t.
BOOL IsTraceCommandLine(LPCTSTR commandLine);
