// CWinApp: the program's application object. The program defines exactly
// one (a global object); its WinMain calls AfxWinMain, which hands it the
// instance and command line and runs InitInstance, then the message loop
// (Run) or, when InitInstance answers FALSE, ExitInstance at once. The exit
// code is what ExitInstance answers.
#pragma once

#include "mfc/CWnd.h"

class CWinApp : public CObject {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The message loop until WM_QUIT, then ExitInstance.
    virtual int Run();
    virtual int ExitInstance();

    // An icon of the program's resources.
    HICON LoadIcon(UINT nIDResource) const;
    // The 3D look of dialog controls: the system draws them so; nothing to do.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;  // the command line after the program's name
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;  // the window that owns the program's boxes
    LPCTSTR m_pszAppName;        // the program's name
};

// The program's application object; null before it is made.
CWinApp* AfxGetApp();
// Its main window, or null.
CWnd* AfxGetMainWnd();

// Runs the application object (with the common controls registered).
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
