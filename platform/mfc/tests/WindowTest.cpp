// The window classes on real windows, headless under wine: a dialog made
// from a resource, its data exchange, message routing with the reflection of
// notifications to the control's object, and the application object.
#include "mfc/CDialog.h"
#include "mfc/CListCtrl.h"
#include "mfc/CWinApp.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

namespace {

// A list view that takes the notifications it sends its parent.
class ReflectingList : public CListCtrl {
public:
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != NM_DBLCLK)
            return FALSE;
        ++reflected;
        *pResult = 7;
        return TRUE;
    }
    void OnLButtonDown(UINT, CPoint point) override { clicks.push_back(point.x); }
    int reflected = 0;
    std::vector<LONG> clicks;
};

class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(200) {}
    BOOL OnInitDialog() override
    {
        ++initialised;
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 11 && HIWORD(wParam) == BN_CLICKED) {
            ++pressed;
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (reinterpret_cast<NMHDR*>(lParam)->code == UINT(NM_DBLCLK))
            ++notified;  // the list's own notifications come here too
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 12, list);
        DDX_Text(pDX, 10, text);
        if (withMissingControl)
            DDX_Text(pDX, 99, text);
    }

    ReflectingList list;
    CString text = "first";
    bool withMissingControl = false;
    int initialised = 0, pressed = 0, notified = 0;
};

void Click(CWnd& dialog, int id)
{
    SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog.m_hWnd, id)));
}

}  // namespace

TEST(CDialogWindow, ExchangesDataAndRoutesMessages)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(200));
    EXPECT_EQ(dialog.initialised, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
    EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CDialog");

    // Members to controls at initialisation, controls to members on demand.
    char shown[32] = "";
    GetDlgItemTextA(dialog.m_hWnd, 10, shown, sizeof shown);
    EXPECT_STREQ(shown, "first");
    SetDlgItemTextA(dialog.m_hWnd, 10, "typed");
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.text, "typed");

    // The list view became the list object's: its messages reach it, and
    // what it does not handle goes on to the control.
    EXPECT_EQ(dialog.list.m_hWnd, GetDlgItem(dialog.m_hWnd, 12));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.list.m_hWnd), &dialog.list);
    EXPECT_EQ(dialog.list.InsertColumn(0, "Column"), 0);
    EXPECT_EQ(dialog.list.InsertItem(0, "an item"), 0);
    EXPECT_TRUE(dialog.list.SetItemText(0, 0, "the item"));
    EXPECT_STREQ(dialog.list.GetItemText(0, 0), "the item");
    SendMessageA(dialog.list.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(dialog.list.clicks, std::vector<LONG>{5});

    // A command goes to the dialog; a notification is offered back to the
    // control that sent it first.
    Click(dialog, 11);
    EXPECT_EQ(dialog.pressed, 1);
    NMHDR header{dialog.list.m_hWnd, 12, UINT(NM_DBLCLK)};
    EXPECT_EQ(SendMessageA(dialog.m_hWnd, WM_NOTIFY, 12, LPARAM(&header)), 7);
    EXPECT_EQ(dialog.list.reflected, 1);
    EXPECT_EQ(dialog.notified, 1);

    // A control that the exchange names but the dialog lacks fails it.
    dialog.withMissingControl = true;
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    dialog.withMissingControl = false;

    // OK takes the values and ends a modeless dialog by destroying it.
    SetDlgItemTextA(dialog.m_hWnd, 10, "last");
    const HWND list = dialog.list.m_hWnd;
    Click(dialog, IDOK);
    EXPECT_EQ(dialog.m_nModalResult, IDOK);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.list.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_STREQ(dialog.text, "last");
}

TestDialog* running = nullptr;

// Cancels the running modal dialog from inside its message loop.
void CALLBACK CancelRunningDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (running->m_hWnd == nullptr)
        return;
    KillTimer(nullptr, timer);
    SetDlgItemTextA(running->m_hWnd, 10, "not taken");
    Click(*running, IDCANCEL);
}

TEST(CDialogWindow, ModalDialogEndsWithTheButtonsResult)
{
    TestDialog dialog;
    running = &dialog;
    SetTimer(nullptr, 0, 10, CancelRunningDialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.initialised, 1);
    EXPECT_STREQ(dialog.text, "first");  // Cancel takes no values
    EXPECT_EQ(dialog.m_hWnd, nullptr);

    EXPECT_EQ(CDialog(999).DoModal(), -1);  // no such resource
}

TEST(CWinAppObject, RunsInitInstanceThenExitInstance)
{
    class App : public CWinApp {
    public:
        BOOL InitInstance() override
        {
            line = m_lpCmdLine;
            return FALSE;
        }
        int ExitInstance() override { return 3; }
        std::string line;
    };
    App app;
    EXPECT_EQ(AfxGetApp(), &app);
    char commandLine[] = "T x";
    EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE), 3);
    EXPECT_EQ(app.line, "T x");
    EXPECT_TRUE(app.Enable3dControls());
    EXPECT_EQ(app.LoadIcon(1), nullptr);  // the test program carries no icon
}
