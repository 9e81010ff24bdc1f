// FrmMain's behaviour apart from its window: the state of its controls and
// its event handlers. The window code copies the state to its controls and
// calls the handlers; tests call them directly or through the window.
#pragma once

#include "agent/MailAgent.h"
#include "agent/PollDriver.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace agent {

struct PollingIntervalEntry {
    const char* text;
    int32_t seconds;
};
// The entries of CmbPollingInt, in list order.
const std::vector<PollingIntervalEntry>& PollingIntervals();

class FrmMain : public PollWindow {
public:
    FrmMain(MailAgent& agent, PollDriver& driver) : agent_(agent), driver_(driver) {}

    // The controls as they stand.
    std::string txtsv;
    std::vector<std::pair<std::string, int32_t>> CmbPollingInt;  // entry text, item value
    int CmbPollingIntSelected = -1;                              // -1: none
    bool ChkLog = false;
    std::string CmdStartStop = "Start";
    std::string LblStatus = "Ready...";
    std::string LblTime = "...Time";
    int TimerAgentInterval = 0;  // milliseconds; 0: off
    HWND Owner = nullptr;        // owner of the message boxes

    // Event handlers.
    void Load();
    void CmbPollingIntClick();
    void ChkLogClick();
    void CmdStartStopClick();
    // Both ask "Do you wish to Exit?"; true when the answer was Yes and the
    // settings file has been written: the program ends.
    bool CmdExitClick();
    bool QueryUnload();
    void TimerAgentTimer();
    void TimerTimeTimer();
    // The session ends (logoff, shutdown): nobody can answer a box now, so
    // the settings file is written without asking. Nothing happens when
    // ending is false (the end was called off).
    void EndSession(bool ending);

    // Modal Yes/No box; true for Yes.
    bool ConfirmExit();

    // PollWindow
    void SetTimerAgentInterval(int milliseconds) override { TimerAgentInterval = milliseconds; }
    void SetStatus(const std::string& text) override { LblStatus = text; }
    std::string Status() const override { return LblStatus; }

private:
    bool ExitConfirmed();

    MailAgent& agent_;
    PollDriver& driver_;
};

}  // namespace agent
