// The main dialog's window (dialog resource 102) and the About box (100).
// CAdminDlg holds the controls, exchanges them with the form's values and
// the settings, and hands the buttons to the form (AdminForm), which it
// answers as its view.
#pragma once

#include "dbadmin/AdminForm.h"
#include "dbadmin/ListCtrlEx.h"
#include "mfc/CDialog.h"
#include "mfc/CWaitCursor.h"

#include <memory>

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};

class CAdminDlg : public CDialog, public AdminView {
public:
    explicit CAdminDlg(CIniFile& settings, CWnd* pParent = nullptr);

    AdminForm& GetForm() { return m_form; }

    CListCtrlEx m_lstOutput;  // control 1008

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Enables the settings and actions while connected; the server box,
    // Connect and Close stay enabled.
    void UpdateControls();

    // AdminView
    void TakeControlValues() override { UpdateData(TRUE); }
    CString GetServerText() override { return ControlText(1000); }
    void SetServerText(const CString& text) override { SetDlgItemText(1000, text); }
    CString GetScriptPathText() override { return ControlText(1004); }
    void SetScriptPathText(const CString& text) override { SetDlgItemText(1004, text); }
    void SetDatabasePathText(const CString& text) override { SetDlgItemText(1006, text); }
    void ConnectionChanged() override;
    void SetBusy(bool busy) override;
    CListCtrlEx* GetOutputList() override { return &m_lstOutput; }
    BOOL BrowseForFolder(const char* title, char* path) override;

private:
    CString ControlText(int id);

    AdminForm m_form;
    HICON m_hIcon;
    std::unique_ptr<CWaitCursor> m_wait;  // while an action runs
};
