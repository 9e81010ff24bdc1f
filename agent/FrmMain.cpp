#include "agent/FrmMain.h"

#include "ui/MessageBox.h"

namespace agent {

const std::vector<PollingIntervalEntry>& PollingIntervals()
{
    static const std::vector<PollingIntervalEntry> entries = {
        {"5 seconds", 5},    {"10 seconds", 10},  {"15 seconds", 15},  {"30 seconds", 30},  {"60 seconds", 60},
        {"90 seconds", 90},  {"2 minutes", 120},  {"5 minutes", 300},  {"10 minutes", 600}, {"15 minutes", 900},
        {"30 minutes", 1800}, {"45 minutes", 2700}, {"1 hour", 3600},
    };
    return entries;
}

void FrmMain::Load()
{
    CmbPollingInt.clear();
    CmbPollingIntSelected = -1;
    for (const auto& entry : PollingIntervals())
        CmbPollingInt.emplace_back(entry.text, entry.seconds);

    if (!agent_.LoadAgentSettings())
        platform::ShowMessageBox("Error Retrieving Servora Mail Agent Settings. Asuming Default settings.", "",
                                 MB_OK | MB_ICONEXCLAMATION, Owner);
    txtsv = agent_.InstallFolder;

    // Selecting an entry runs the list's Click handler, as a user's choice does.
    for (size_t i = 0; i < CmbPollingInt.size(); ++i) {
        if (CmbPollingInt[i].second == agent_.PollInterval) {
            CmbPollingIntSelected = int(i);
            CmbPollingIntClick();
        }
    }
    // So does changing the box: a non-zero value read becomes 1.
    const bool check = agent_.WriteLog != 0;
    if (check != ChkLog) {
        ChkLog = check;
        ChkLogClick();
    }
    LblStatus = "Stopped...";
}

void FrmMain::CmbPollingIntClick()
{
    if (CmbPollingIntSelected >= 0 && size_t(CmbPollingIntSelected) < CmbPollingInt.size())
        agent_.PollInterval = CmbPollingInt[size_t(CmbPollingIntSelected)].second;
}

void FrmMain::ChkLogClick()
{
    agent_.WriteLog = ChkLog ? 1 : 0;
}

void FrmMain::CmdStartStopClick()
{
    agent_.InstallFolder = txtsv;
    const int16_t code = agent_.ValidateInstallation(agent_.InstallFolder);
    bool passed = MailAgent::Passed(code);
    std::string why;
    MailAgent::Hold hold = MailAgent::Hold::Held;
    if (agent_.Running) {
        agent_.Running = false;
        agent_.ReleaseInstallation();
        CmdStartStop = "Start";
        LblStatus = "Stopped...";
        TimerAgentInterval = 0;
    } else if (passed && (hold = agent_.HoldInstallation(why)) != MailAgent::Hold::Held) {
        // Another agent runs on the installation, or none can be sure it is
        // the only one: this one reads and sends nothing.
        passed = false;
        driver_.Log().Write("Couldn't start: " + why);
        platform::ShowMessageBox("Servora Email Agent couldn't start: " + why, "", MB_OK | MB_ICONEXCLAMATION, Owner);
        LblStatus = hold == MailAgent::Hold::InUse ? "Couldn't start. The installation is in use by another agent"
                                                   : "Couldn't start. The installation cannot be held";
    } else if (passed) {
        agent_.Running = true;
        CmdStartStop = "Stop";
        LblStatus = "Running...";
        TimerAgentInterval = 100;
    } else {
        driver_.Log().Write("Couldn't validate installation '" + agent_.InstallFolder + "'. Error code " +
                            std::to_string(code) + ": " + agent_.ValidationError);
        platform::ShowMessageBox("Servora Email Agent couldn't validate installation '" + agent_.InstallFolder +
                                     "' Error Code " + std::to_string(code),
                                 "", MB_OK | MB_ICONEXCLAMATION, Owner);
        LblStatus = "Couldn't validate installation. Error code " + std::to_string(code);
    }
    if (agent_.LastPoll > platform::DateTime() && passed)
        LblStatus += " Last polled: " + agent_.LastPoll.ToDefaultText();
}

bool FrmMain::ConfirmExit()
{
    return platform::ShowMessageBox("Do you wish to Exit?", "Exit", MB_YESNO | MB_ICONQUESTION, Owner) == IDYES;
}

bool FrmMain::ExitConfirmed()
{
    if (!ConfirmExit())
        return false;
    if (!agent_.SaveAgentSettings())
        platform::ShowMessageBox("Couldn't save the Servora Mail Agent settings to '" + agent_.SettingsFilePath() +
                                     "'.",
                                 "", MB_OK | MB_ICONEXCLAMATION, Owner);
    return true;
}

bool FrmMain::CmdExitClick()
{
    return ExitConfirmed();
}

bool FrmMain::QueryUnload()
{
    return ExitConfirmed();
}

void FrmMain::TimerAgentTimer()
{
    // A timer whose interval is 0 does not fire; a tick queued before the
    // timer was stopped is dropped.
    if (TimerAgentInterval == 0)
        return;
    driver_.Tick(*this);
}

void FrmMain::EndSession(bool ending)
{
    if (!ending)
        return;
    if (agent_.SaveAgentSettings())
        driver_.Log().Write("The session ends: the settings are saved to '" + agent_.SettingsFilePath() + "'");
    else
        driver_.Log().Write("The session ends: the settings could not be saved to '" + agent_.SettingsFilePath() + "'");
}

void FrmMain::TimerTimeTimer()
{
    LblTime = agent_.GetClock().Now().ToDefaultText();
}

}  // namespace agent
