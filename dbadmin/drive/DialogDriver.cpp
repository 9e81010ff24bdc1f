#include "dbadmin/drive/DialogDriver.h"

#include "mfc/CWinApp.h"

#include <commctrl.h>
#include <shlobj.h>

namespace tabrixdrive {
namespace {

std::function<void(CAdminDlg&)> pendingScript;

void CALLBACK RunPendingScript(HWND, UINT, UINT_PTR timer, DWORD)
{
    auto* dialog = dynamic_cast<CAdminDlg*>(AfxGetMainWnd());
    if (dialog == nullptr || dialog->m_hWnd == nullptr || !pendingScript)
        return;  // not shown yet: the timer fires again
    KillTimer(nullptr, timer);
    auto script = std::move(pendingScript);
    pendingScript = nullptr;
    script(*dialog);
    // A script that stopped early (a failed check) leaves the dialog open:
    // it is cancelled, so that the program still ends.
    if (dialog->m_hWnd != nullptr)
        dialog->EndDialog(IDCANCEL);
}

BOOL CALLBACK NoteBrowser(HWND window, LPARAM param)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, 14145) != nullptr) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void WhenDialogShows(std::function<void(CAdminDlg&)> script)
{
    pendingScript = std::move(script);
    SetTimer(nullptr, 0, 10, RunPendingScript);
}

void Type(CWnd& dialog, int id, const std::string& text)
{
    SetDlgItemTextA(dialog.m_hWnd, id, text.c_str());
}

std::string Text(CWnd& dialog, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
    return text;
}

void Click(CWnd& dialog, int id)
{
    SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.m_hWnd, id)));
}

bool Enabled(CWnd& dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog.m_hWnd, id)) != FALSE;
}

std::vector<std::vector<std::string>> Rows(CListCtrl& list)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back({list.GetItemText(i, 0).GetString(), list.GetItemText(i, 1).GetString(),
                        list.GetItemText(i, 2).GetString()});
    return rows;
}

FolderBrowserAnswer::FolderBrowserAnswer(std::string folder, bool ok)
{
    // Under load wine's dialog at times fails to select a folder that the
    // process's shell namespace has never resolved: resolve it once first.
    if (!folder.empty())
        ILFree(ILCreateFromPathA(folder.c_str()));
    const DWORD thread = GetCurrentThreadId();
    worker_ = std::thread([this, thread, folder, ok] {
        HWND browser = nullptr;
        for (int tries = 0; tries < 1500 && browser == nullptr; ++tries) {
            EnumThreadWindows(thread, NoteBrowser, reinterpret_cast<LPARAM>(&browser));
            if (browser == nullptr)
                Sleep(20);
        }
        if (browser == nullptr)
            return;
        // Select the folder until the tree shows it selected (the dialog may
        // still be filling its tree, or selecting its start folder). A
        // folder it never shows is not chosen: the browser is cancelled.
        HWND tree = GetDlgItem(browser, 14145);
        const std::string last = folder.substr(folder.find_last_of('\\') + 1);
        bool selected = folder.empty();
        for (int tries = 0; ok && !selected && tries < 200; ++tries) {
            SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            char text[MAX_PATH] = "";
            TVITEMA item{};
            item.mask = TVIF_TEXT;
            item.hItem = TreeView_GetSelection(tree);
            item.pszText = text;
            item.cchTextMax = sizeof text;
            selected = item.hItem != nullptr && SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) &&
                       _stricmp(text, last.c_str()) == 0;
            if (!selected)
                Sleep(50);
        }
        PostMessageA(browser, WM_COMMAND, ok && selected ? IDOK : IDCANCEL, 0);
        answered_ = !ok || selected;
    });
}

FolderBrowserAnswer::~FolderBrowserAnswer()
{
    if (worker_.joinable())
        worker_.join();
}

bool FolderBrowserAnswer::Answered()
{
    if (worker_.joinable())
        worker_.join();
    return answered_;
}

}  // namespace tabrixdrive
