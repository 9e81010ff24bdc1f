// The Win32 window of FrmMain: creates the controls, copies FrmMain's state
// to them and turns their notifications and the two timers into FrmMain's
// event handlers.
#pragma once

#include "agent/FrmMain.h"
#include "win/Handles.h"

#include <windows.h>

#include <functional>

namespace agent {

// Control ids of FrmMain's window.
enum FrmMainControlId {
    kLabel4 = 101,
    kLabel1,
    kTxtsv,
    kLabel5,
    kCmbPollingInt,
    kLabel2,
    kChkLog,
    kCmdStartStop,
    kCmdExit,
    kLblStatus,
    kLblTime,
    kLine1,
    kLine2,
};
// Timer ids.
enum FrmMainTimerId { kTimerTime = 1, kTimerAgent = 2 };

class FrmMainWindow {
public:
    // onClosed runs when the window has been destroyed (the program ends).
    FrmMainWindow(FrmMain& form, std::function<void()> onClosed);
    ~FrmMainWindow();
    FrmMainWindow(const FrmMainWindow&) = delete;
    FrmMainWindow& operator=(const FrmMainWindow&) = delete;

    // Creates the window and its controls and runs the form's Load; null
    // when the window cannot be created.
    HWND Create(HINSTANCE instance, int show);

    HWND Handle() const { return hwnd_; }
    HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void OnCommand(int id, int code);
    // Copies the form's state to the controls (the folder box only at load,
    // since the user edits it) and sets the poll timer to its interval.
    void ShowForm(bool withFolder);

    FrmMain& form_;
    std::function<void()> onClosed_;
    HWND hwnd_ = nullptr;
    platform::win::GdiObject boldFont_;  // the title's font
    int agentTimer_ = 0;  // the interval the poll timer runs at
    bool loading_ = false;
};

}  // namespace agent
