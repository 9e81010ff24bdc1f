#include "agent/FrmMainWindow.h"

#include <vector>

namespace agent {
namespace {

const char kWindowClass[] = "ServoraMailAgentFrmMain";

std::string WindowText(HWND hwnd)
{
    const int n = GetWindowTextLengthA(hwnd);
    std::vector<char> text(size_t(n) + 1);
    GetWindowTextA(hwnd, text.data(), n + 1);
    return text.data();
}

void SetText(HWND hwnd, const std::string& text)
{
    if (WindowText(hwnd) != text)
        SetWindowTextA(hwnd, text.c_str());
}

}  // namespace

FrmMainWindow::FrmMainWindow(FrmMain& form, std::function<void()> onClosed)
    : form_(form), onClosed_(std::move(onClosed))
{
}

FrmMainWindow::~FrmMainWindow()
{
    if (hwnd_) {
        onClosed_ = nullptr;
        DestroyWindow(hwnd_);
    }
}

HWND FrmMainWindow::Create(HINSTANCE instance, int show)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT r{0, 0, 360, 250};
    AdjustWindowRect(&r, style, FALSE);
    hwnd_ = CreateWindowExA(0, kWindowClass, "Servora Mail Agent", style, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!hwnd_)
        return nullptr;
    CreateControls();
    form_.Owner = hwnd_;
    SetTimer(hwnd_, kTimerTime, 100, nullptr);

    loading_ = true;
    form_.Load();
    ShowForm(true);
    loading_ = false;
    ShowWindow(hwnd_, show);
    UpdateWindow(hwnd_);
    return hwnd_;
}

void FrmMainWindow::CreateControls()
{
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE));
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA bold{};
    GetObjectA(font, sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    bold.lfHeight = bold.lfHeight * 3 / 2;
    boldFont_.reset(CreateFontIndirectA(&bold));

    struct Spec {
        int id;
        const char* cls;
        const char* text;
        DWORD style;
        int x, y, w, h;
    };
    const Spec specs[] = {
        {kLabel4, "STATIC", "Servora Mail Agent", SS_LEFT, 12, 10, 330, 24},
        {kLine1, "STATIC", "", SS_ETCHEDHORZ, 12, 40, 336, 2},
        {kLabel1, "STATIC", "Servora Instalation:", SS_LEFTNOWORDWRAP, 12, 54, 124, 16},
        {kTxtsv, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 52, 208, 20},
        {kLabel5, "STATIC", "Polling Interval:", SS_LEFTNOWORDWRAP, 12, 84, 124, 16},
        {kCmbPollingInt, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 140, 80, 120, 300},
        {kLabel2, "STATIC", "Write Log File:", SS_LEFTNOWORDWRAP, 12, 112, 124, 16},
        {kChkLog, "BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, 140, 110, 20, 18},
        {kCmdStartStop, "BUTTON", "Start", BS_PUSHBUTTON | WS_TABSTOP, 140, 140, 100, 26},
        {kCmdExit, "BUTTON", "Exit", BS_PUSHBUTTON | WS_TABSTOP, 248, 140, 100, 26},
        {kLine2, "STATIC", "", SS_ETCHEDHORZ, 12, 178, 336, 2},
        {kLblStatus, "STATIC", "Ready...", SS_LEFTNOWORDWRAP, 12, 188, 336, 32},
        {kLblTime, "STATIC", "...Time", SS_LEFT, 12, 224, 336, 16},
    };
    for (const Spec& s : specs) {
        HWND control = CreateWindowExA(s.id == kTxtsv ? WS_EX_CLIENTEDGE : 0, s.cls, s.text,
                                       WS_CHILD | WS_VISIBLE | s.style, s.x, s.y, s.w, s.h, hwnd_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(s.id)), instance, nullptr);
        SendMessageA(control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(s.id == kLabel4 && boldFont_ ? boldFont_.get() : font), FALSE);
    }
}

void FrmMainWindow::ShowForm(bool withFolder)
{
    if (withFolder) {
        SetText(Control(kTxtsv), form_.txtsv);
        HWND combo = Control(kCmbPollingInt);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const auto& [text, seconds] : form_.CmbPollingInt) {
            const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(seconds));
        }
    }
    SendMessageA(Control(kCmbPollingInt), CB_SETCURSEL, WPARAM(form_.CmbPollingIntSelected), 0);
    SendMessageA(Control(kChkLog), BM_SETCHECK, form_.ChkLog ? BST_CHECKED : BST_UNCHECKED, 0);
    SetText(Control(kCmdStartStop), form_.CmdStartStop);
    SetText(Control(kLblStatus), form_.LblStatus);
    SetText(Control(kLblTime), form_.LblTime);

    if (form_.TimerAgentInterval != agentTimer_) {
        if (form_.TimerAgentInterval > 0)
            SetTimer(hwnd_, kTimerAgent, UINT(form_.TimerAgentInterval), nullptr);
        else
            KillTimer(hwnd_, kTimerAgent);
        agentTimer_ = form_.TimerAgentInterval;
    }
}

void FrmMainWindow::OnCommand(int id, int code)
{
    switch (id) {
    case kTxtsv:
        if (code == EN_CHANGE && !loading_)
            form_.txtsv = WindowText(Control(kTxtsv));
        return;
    case kCmbPollingInt:
        if (code == CBN_SELCHANGE) {
            form_.CmbPollingIntSelected = int(SendMessageA(Control(kCmbPollingInt), CB_GETCURSEL, 0, 0));
            form_.CmbPollingIntClick();
        }
        return;
    case kChkLog:
        if (code == BN_CLICKED) {
            form_.ChkLog = SendMessageA(Control(kChkLog), BM_GETCHECK, 0, 0) == BST_CHECKED;
            form_.ChkLogClick();
        }
        return;
    case kCmdStartStop:
        if (code == BN_CLICKED) {
            form_.txtsv = WindowText(Control(kTxtsv));
            form_.CmdStartStopClick();
            ShowForm(false);
        }
        return;
    case kCmdExit:
        if (code == BN_CLICKED && form_.CmdExitClick())
            DestroyWindow(hwnd_);
        return;
    default:
        return;
    }
}

LRESULT FrmMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kTimerAgent) {
            form_.TimerAgentTimer();
            ShowForm(false);
        } else if (wParam == kTimerTime) {
            form_.TimerTimeTimer();
            SetText(Control(kLblTime), form_.LblTime);
        }
        return 0;
    case WM_CLOSE:
        if (form_.QueryUnload())
            DestroyWindow(hwnd_);
        return 0;
    // Logoff and shutdown are never refused; the settings are saved when the
    // session really ends, since the process may go right after.
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        form_.EndSession(wParam != FALSE);
        return 0;
    case WM_DESTROY: {
        KillTimer(hwnd_, kTimerTime);
        KillTimer(hwnd_, kTimerAgent);
        hwnd_ = nullptr;
        if (onClosed_)
            onClosed_();
        return 0;
    }
    default:
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

LRESULT CALLBACK FrmMainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<FrmMainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<FrmMainWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->hwnd_)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const LRESULT result = self->OnMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return result;
}

}  // namespace agent
