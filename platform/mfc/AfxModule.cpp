#include "mfc/AfxModule.h"

#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "ui/MessageBox.h"

#include <string>

// The linker's symbol for the image this code is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE AfxGetResourceHandle()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

LPCTSTR AfxGetAppName()
{
    static const std::string name = [] {
        char path[MAX_PATH] = "";
        DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string full(path, length < MAX_PATH ? length : 0);
        std::string::size_type slash = full.find_last_of("\\/:");
        std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
        std::string::size_type dot = base.rfind('.');
        if (dot != std::string::npos && dot > 0)
            base.erase(dot);
        return base;
    }();
    return name.c_str();
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    // Owned by the program's main window (or the thread's active one), so
    // the box is modal to it.
    const CWnd* main = AfxGetMainWnd();
    const HWND owner = main != nullptr && main->m_hWnd != nullptr ? main->m_hWnd : GetActiveWindow();
    return platform::ShowMessageBox(text ? text : "", AfxGetAppName(), type, owner);
}

int AfxMessageBox(UINT promptId, UINT type, UINT)
{
    CString text;
    text.LoadString(promptId);
    return AfxMessageBox(text, type);
}
