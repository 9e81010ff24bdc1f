// CDialog: a dialog box made from a dialog resource of the module, modal
// (DoModal) or modeless (Create), with the class library's data exchange:
// UpdateData runs DoDataExchange, whose DDX_ calls copy values between the
// dialog's controls and the object's members in the direction asked for.
#pragma once

#include "mfc/CException.h"
#include "mfc/CWnd.h"

class CDialog;

// A failed validation during UpdateData(TRUE): the exchange stops and
// UpdateData answers FALSE.
class CUserException : public CException {};
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control of the dialog with that id (a missing control is a fault
    // of the program: it fails the exchange); it becomes the one that gets
    // the focus when a later check fails.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    // Ends the exchange after a failed check: the last prepared control gets
    // the focus and UpdateData answers FALSE.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;

private:
    HWND m_hWndLastControl = nullptr;
};

// The text of a control and a string member.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Makes the dialog's control the window of the control object (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog modally; answers the value given to EndDialog, or -1
    // when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Makes the dialog modeless (hidden unless its resource says visible);
    // FALSE when it could not be made.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog with that result; a modeless one is destroyed.
    void EndDialog(int nResult);

    // Controls to members (TRUE) or members to controls (FALSE); FALSE when
    // a check failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The result of the ended dialog.
    INT_PTR m_nModalResult = -1;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool m_modal = false;
};
