#include "dbadmin/AdminDlg.h"

#include "dbadmin/Resource.h"
#include "lib/FolderBrowser.h"
#include "mfc/AfxModule.h"
#include "mfc/CWinApp.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAdminDlg::CAdminDlg(CIniFile& settings, CWnd* pParent)
    : CDialog(IDD_ADMIN_DIALOG, pParent), m_form(settings, *this),
      m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr)
{
    if (m_hIcon == nullptr)
        m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

void CAdminDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        m_form.LoadSettings();
    DDX_Control(pDX, IDC_OUTPUT, m_lstOutput);
    DDX_Text(pDX, IDC_SCRIPT_PATH, m_form.m_strScriptPath);
    DDX_Text(pDX, IDC_SERVER, m_form.m_strServer);
    DDX_Text(pDX, IDC_DATABASE_PATH, m_form.m_strDatabasePath);
    DDX_Text(pDX, IDC_DATABASE_NAME, m_form.m_strDatabaseName);
    if (pDX->m_bSaveAndValidate)
        m_form.StoreSettings();
}

BOOL CAdminDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    UpdateControls();
    return TRUE;
}

void CAdminDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CAdminDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR CAdminDlg::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

BOOL CAdminDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_CONNECT:
            m_form.OnConnect();
            return TRUE;
        case IDC_INSTALL:
            m_form.OnInstall();
            return TRUE;
        case IDC_IMPORT:
            m_form.OnImport();
            return TRUE;
        case IDC_BROWSE:
            m_form.OnBrowseScriptPath();
            return TRUE;
        case IDC_FIND:
            m_form.OnFindMasterPath();
            return TRUE;
        case IDC_UPGRADE:
            m_form.OnUpgrade();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAdminDlg::UpdateControls()
{
    const BOOL connected = m_form.IsConnected();
    for (int id : {IDC_SCRIPT_PATH, IDC_BROWSE, IDC_DATABASE_PATH, IDC_FIND, IDC_DATABASE_NAME, IDC_INSTALL, IDC_IMPORT,
                   IDC_UPGRADE, IDC_OUTPUT})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), connected);
}

CString CAdminDlg::ControlText(int id)
{
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    return text;
}

void CAdminDlg::ConnectionChanged()
{
    SetDlgItemText(IDC_CONNECT, m_form.IsConnected() ? "Disconnect" : "Connect");
    UpdateControls();
}

void CAdminDlg::SetBusy(bool busy)
{
    for (int id : {IDC_CONNECT, IDC_INSTALL, IDC_IMPORT, IDC_UPGRADE, IDOK})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), !busy);
    if (busy)
        m_wait = std::make_unique<CWaitCursor>();
    else
        m_wait.reset();
}

BOOL CAdminDlg::BrowseForFolder(const char* title, char* path)
{
    return ::BrowseForFolder(m_hWnd, title, path);
}
