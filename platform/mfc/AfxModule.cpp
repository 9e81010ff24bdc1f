#include "mfc/AfxModule.h"

#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "ui/MessageBox.h"
#include "win/ExecutablePath.h"

#include <string>

// The linker's symbol for the image this code is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE AfxGetResourceHandle()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

LPCTSTR AfxGetAppName()
{
    static const std::string name = platform::win::ExecutableName();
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
