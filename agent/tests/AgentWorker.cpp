// agent_worker.exe: the mail agent as a process of its own, for the tests
// that run two agents on one installation or kill one in the middle of a
// pass. It starts the agent as the Start button does (the installation
// check, message boxes answered OK and written to the agent's log) and runs
// polls of the inbound pass until the drop folder is empty.
//
// Usage: agent_worker INSTALLFOLDER PROGRAMFOLDER [--hold]
//   PROGRAMFOLDER  where the agent keeps svmailagent_log.txt; the worker
//                  writes the file "started" there once the agent runs
//   --hold         after the drop folder is empty, wait (up to a minute)
//                  for a file "stop" in PROGRAMFOLDER before ending
// Exit status: 0 when the drop folder was emptied, 3 when Start was
// refused, 1 for any other failure.
#include "agent/Clock.h"
#include "agent/Files.h"
#include "agent/FrmMain.h"
#include "agent/InboundMailReader.h"
#include "com/Automation.h"
#include "ui/MessageBox.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: agent_worker INSTALLFOLDER PROGRAMFOLDER [--hold]\n");
        return 1;
    }
    const std::string installFolder = argv[1];
    const std::string programFolder = argv[2];
    const bool hold = argc > 3 && std::strcmp(argv[3], "--hold") == 0;
    platform::com::Apartment com;
    try {
        agent::SystemClock clock;
        agent::MailAgent mailAgent(clock, platform::ado::CreateConnection, programFolder);
        agent::PollDriver driver(mailAgent);
        driver.Plug(agent::PollStep::InboundMail, std::make_unique<agent::InboundMailReader>());
        agent::FrmMain form(mailAgent, driver);
        platform::ScopedMessageBoxSink boxes([&](const platform::MessageBoxRequest& box) {
            driver.Log().Write("message box: " + box.text);
            return IDOK;
        });
        form.txtsv = installFolder;
        form.CmdStartStopClick();
        driver.Log().Write("status: " + form.LblStatus);
        if (!mailAgent.Running)
            return 3;
        agent::WriteWholeFile(programFolder + "\\started", "");

        for (int poll = 0; poll < 1000; ++poll) {
            driver.PollCycle(form);
            const std::string drop = mailAgent.HelpdeskSettings.inemailcdodropdir.value_or("");
            if (!drop.empty() && agent::FilesInFolder(drop).empty())
                break;
        }
        for (int wait = 0; hold && wait < 600 && !agent::ReadWholeFile(programFolder + "\\stop"); ++wait)
            Sleep(100);
        form.CmdStartStopClick();  // Stop
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "agent_worker: %s\n", e.what());
        return 1;
    }
}
