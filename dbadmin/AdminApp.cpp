#include "dbadmin/AdminApp.h"

#include "dbadmin/AdminDlg.h"
#include "mfc/AfxModule.h"

// The settings are written by the application object itself (not by the
// store's destructor), so that a failure can be shown.
CAdminApp::CAdminApp(const char* iniPath) : m_settings(iniPath, CIniFile::kNoSave) {}

CAdminApp::~CAdminApp()
{
    try {
        m_settings.Save();
    } catch (CException* e) {
        char reason[512] = "";
        e->GetErrorMessage(reason, sizeof reason);
        e->Delete();
        CString text;
        text.Format("The settings could not be saved to %s.\n\n%s", m_settings.GetPath().GetString(), reason);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

BOOL CAdminApp::InitInstance()
{
    Enable3dControls();
    if (IsTraceCommandLine(m_lpCmdLine)) {
        m_pTraceLog = std::make_unique<CLogFile>(CLogFile::kProgramLog);
        m_pTraceLog->Open(nullptr);
    }
    CAdminDlg dlg(m_settings);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The dialog has ended: no message loop, the program ends.
    return FALSE;
}

int CAdminApp::ExitInstance()
{
    m_pTraceLog.reset();
    return CWinApp::ExitInstance();
}
