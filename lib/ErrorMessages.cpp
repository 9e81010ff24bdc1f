#include "lib/ErrorMessages.h"

#include "mfc/AfxModule.h"
#include "ui/MessageBox.h"
#include "win/Handles.h"

namespace {

CString SystemErrorText(DWORD error)
{
    platform::win::LocalText text;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(text.put()), 0, nullptr);
    return CString(text ? text.get() : "");
}

CString JoinMessage(const char* text, const CString& detail)
{
    if (text == nullptr)
        return detail;
    CString message;
    message.Format("%s\n\n%s", text, detail.GetString());
    return message;
}

// The owner of a box that was given none: the program's main window, which
// is the root of the thread's active window, or its last active popup.
HWND SafeOwner(HWND owner)
{
    if (owner != nullptr)
        return owner;
    HWND active = GetActiveWindow();
    if (active == nullptr)
        return nullptr;
    HWND root = GetAncestor(active, GA_ROOTOWNER);
    return GetLastActivePopup(root != nullptr ? root : active);
}

void ShowError(HWND owner, const CString& message, const char* caption)
{
    platform::ShowMessageBox(message.GetString(), caption != nullptr ? caption : AfxGetAppName(),
                             MB_OK | MB_ICONEXCLAMATION, SafeOwner(owner));
}

const char* GetMapiErrorName(ULONG code)
{
    static const char* const names[] = {
        "Operation Succeeded",         // 0
        "User aborted",                // 1
        "MAPI Failure",                // 2
        "Logon Failure",               // 3
        "Disk Full",                   // 4
        "Insufficient Memory",         // 5
        "Access Denied",               // 6
        "Unknown Error",               // 7
        "Too Many Sessions",           // 8
        "Too Many Files",              // 9
        "Too Many Recipients",         // 10
        "Attachment not found",        // 11
        "Failed to open attachement",  // 12
        "Failed to write attachment",  // 13
        "Unknown Recipient",           // 14
        "Bad Recipient Type",          // 15
        "No Messages",                 // 16
        "Invalid Message",             // 17
        "Text too large",              // 18
        "Invalid Session",             // 19
        "Type not supported",          // 20
        "Ambiguous Recipient",         // 21
        "Message in use",              // 22
        "Network Failure",             // 23
        "Invalid edit fields",         // 24
        "Invalid Recipients",          // 25
        "Not Supported",               // 26
    };
    return code < sizeof names / sizeof names[0] ? names[code] : "Unknown Error";
}

}  // namespace

CString GetLastErrorText(const char* text)
{
    const DWORD error = GetLastError();
    return JoinMessage(text, SystemErrorText(error));
}

void ShowLastErrorMessage(HWND owner, const char* text, const char* caption)
{
    const CString message = GetLastErrorText(text);
    ShowError(owner, message, caption);
}

void MapiErrorText(ULONG code, HWND owner, const char* text, const char* caption)
{
    ShowError(owner, JoinMessage(text, GetMapiErrorName(code)), caption);
}
