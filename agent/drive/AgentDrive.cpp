// ServoraAgentDrive.exe: runs the mail agent's real window without a user,
// as a user would drive it: type the installation folder, click Start, wait
// for one poll, click Exit and answer Yes. It prints every message box, the
// status line after each step, what each step of the poll did and the
// settings file it left. Exit code 0 when the agent started and every step
// of the poll did its work; the agent's log file svmailagent_log.txt is
// written beside this program, as the agent writes its own.
//
// Usage: ServoraAgentDrive INSTALLFOLDER
// svmailagent.ini is read and written beside this program, as the agent does.
#include "agent/Clock.h"
#include "agent/FrmMainWindow.h"
#include "agent/PollJobs.h"
#include "com/Automation.h"
#include "ui/MessageBox.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

class PrintingListener : public agent::PollListener {
public:
    void PollStarted(platform::DateTime when) override
    {
        std::printf("poll started at %s\n", when.ToDefaultText().c_str());
    }
    void StepDone(const char* step, const std::string& summary) override
    {
        std::printf("  %-22s done%s%s\n", step, summary.empty() ? "" : ": ", summary.c_str());
    }
    void StepNotPlugged(const char* step) override { std::printf("  %-22s not part of this build, left out\n", step); }
    void StepFailed(const char* step, const std::string& error) override
    {
        std::printf("  %-22s failed: %s\n", step, error.c_str());
    }
    void StepNotRun(const char* step, const std::string& reason) override
    {
        std::printf("  %-22s not run: %s\n", step, reason.c_str());
    }
    void StepNote(const char* step, const std::string& note) override
    {
        std::printf("  %-22s %s\n", step, note.c_str());
    }
    void PollEnded(bool completed) override
    {
        std::printf("poll %s\n", completed ? "completed" : "ended with failures");
        ended = true;
        this->completed = completed;
    }

    bool ended = false;
    bool completed = false;
};

std::string ControlText(HWND control)
{
    char text[1024] = {};
    GetWindowTextA(control, text, sizeof text);
    return text;
}

void PrintStatus(const agent::FrmMainWindow& window, const char* after)
{
    std::printf("%-6s status: %s\n", after, ControlText(window.Control(agent::kLblStatus)).c_str());
}

void Click(const agent::FrmMainWindow& window, int id)
{
    SendMessageA(window.Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window.Control(id)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ServoraAgentDrive INSTALLFOLDER\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    platform::com::Apartment com;

    platform::ScopedMessageBoxSink boxes([](const platform::MessageBoxRequest& box) {
        const bool question = (box.style & 0xF) == MB_YESNO;
        std::printf("message box [%s]: %s -> %s\n", box.caption.c_str(), box.text.c_str(), question ? "Yes" : "OK");
        return question ? IDYES : IDOK;
    });

    agent::SystemClock clock;
    agent::MailAgent mailAgent(clock, platform::ado::CreateConnection, agent::RunningProgramFolder());
    agent::PollDriver driver(mailAgent);
    agent::PlugPollJobs(driver);
    PrintingListener listener;
    driver.SetListener(&listener);
    agent::FrmMain form(mailAgent, driver);
    bool closed = false;
    agent::FrmMainWindow window(form, [&closed] { closed = true; });
    if (!window.Create(GetModuleHandleA(nullptr), SW_HIDE)) {
        std::printf("the window could not be created\n");
        return 1;
    }
    PrintStatus(window, "Load");

    SetWindowTextA(window.Control(agent::kTxtsv), argv[1]);
    std::printf("folder: %s\n", argv[1]);
    Click(window, agent::kCmdStartStop);
    PrintStatus(window, "Start");
    if (!mailAgent.Running) {
        std::printf("installation check: code %d (%s)\n", mailAgent.ValidationCode,
                    mailAgent.ValidationError.c_str());
    } else {
        // Let the poll timer fire, as it does for a user.
        const DWORD deadline = GetTickCount() + 60000;
        MSG message;
        while (!listener.ended && GetTickCount() < deadline) {
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            } else {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            }
        }
        if (!listener.ended)
            std::printf("no poll within a minute\n");
        PrintStatus(window, "Poll");
        std::printf("helpdesk settings read by the poll:\n");
        for (const auto& key : agent::SettingKeys()) {
            const agent::NullableText& value = mailAgent.HelpdeskSettings.*key.field;
            std::printf("  %-32s %s\n", key.name, value ? ("\"" + *value + "\"").c_str() : "Null");
        }
    }

    Click(window, agent::kCmdExit);
    std::printf("window %s\n", closed ? "closed" : "still open");
    std::ifstream settings(mailAgent.SettingsFilePath(), std::ios::binary);
    std::stringstream text;
    text << settings.rdbuf();
    std::printf("%s:\n%s", mailAgent.SettingsFilePath().c_str(), text.str().c_str());
    return mailAgent.Running && listener.completed && closed ? 0 : 1;
}
