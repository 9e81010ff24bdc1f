// Two agents on one installation, as two programs would be (the process
// tests run two real ones): the second's Start is refused, with the box
// and the status line, until the first stops.
#include "agent/tests/AgentFixture.h"

#include "agent/FrmMain.h"
#include "agent/InstallationLock.h"

#include <cctype>

using agenttest::AgentTest;
using agenttest::MessageBoxes;

TEST_F(AgentTest, ASecondAgentOnTheInstallationIsRefusedUntilTheFirstStops)
{
    const std::string root = MakeInstallation();
    const std::string lockFile = root + "\\" + agent::kInstallationLockFileName;
    // An agent that ended without stopping left its file: it holds nothing.
    folder.WriteFile("hd\\svmailagent.lock", "ServoraAgent on OLDHOST, process 1, since yesterday\r\n");
    MessageBoxes boxes;
    agent::PollDriver firstDriver{mailAgent};
    agent::FrmMain first{mailAgent, firstDriver};
    agent::MailAgent otherAgent(clock, agenttest::RecordingConnections(connections), folder.MakeFolder("other"));
    agent::PollDriver secondDriver{otherAgent};
    agent::FrmMain second{otherAgent, secondDriver};

    first.txtsv = root;
    first.CmdStartStopClick();
    ASSERT_TRUE(mailAgent.Running);
    const std::string holder = testenv::ReadFile(lockFile);
    EXPECT_EQ(holder.rfind("ServoraAgent on ", 0), 0u) << holder;
    EXPECT_NE(holder.find(", process " + std::to_string(GetCurrentProcessId()) + ", since " +
                          clock.now.ToDefaultText()),
              std::string::npos)
        << holder;

    // The same folder by another spelling of its path.
    std::string other = root + "\\";
    for (char& c : other)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    second.txtsv = other;
    second.CmdStartStopClick();
    EXPECT_FALSE(otherAgent.Running);
    EXPECT_EQ(second.CmdStartStop, "Start");
    EXPECT_EQ(second.TimerAgentInterval, 0);
    EXPECT_EQ(second.LblStatus, "Couldn't start. The installation is in use by another agent");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Servora Email Agent couldn't start: the installation '" + other +
                                       "' is in use by another Servora Email Agent (" +
                                       holder.substr(0, holder.size() - 2) + ")");
    EXPECT_EQ(boxes.shown[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    const std::string log = testenv::ReadFile(secondDriver.Log().Path());
    EXPECT_NE(log.find("Couldn't start: the installation '" + other + "' is in use"), std::string::npos) << log;

    // Stopped, the first lets the installation go; then the second runs
    // and the first is the one refused.
    first.CmdStartStopClick();
    EXPECT_FALSE(mailAgent.Running);
    EXPECT_FALSE(testenv::FileExists(lockFile));
    second.CmdStartStopClick();
    EXPECT_TRUE(otherAgent.Running);
    first.CmdStartStopClick();
    EXPECT_FALSE(mailAgent.Running);
    EXPECT_EQ(first.LblStatus, "Couldn't start. The installation is in use by another agent");
    EXPECT_EQ(boxes.shown.size(), 2u);
}
