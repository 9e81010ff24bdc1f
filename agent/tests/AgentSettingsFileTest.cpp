#include "agent/tests/AgentFixture.h"

using agenttest::AgentTest;

namespace {

class AgentSettingsFile : public AgentTest {};

}  // namespace

TEST_F(AgentSettingsFile, ReadsWhatTheFileHoldsAndStopsAtTheFirstError)
{
    struct Case {
        const char* file;  // nullptr: no file
        bool ok;
        const char* folder;
        int32_t interval;
        int16_t writelog;
    };
    const Case cases[] = {
        {nullptr, false, "c:\\korvanehelpdesk", 60, 0},
        {"sv=\"d:\\helpdesk\"\r\npollint=\"30\"\r\nwritelog=\"1\"\r\n", true, "d:\\helpdesk", 30, 1},
        {"pollint=\"45\"\r\n", true, "c:\\korvanehelpdesk", 45, 0},
        {"writelog=\"2\"\r\n", true, "c:\\korvanehelpdesk", 60, 2},
        // Lines ended by LF alone, and a last line without an end.
        {"sv=\"e:\\x\"\npollint=\"15\"\nwritelog=\"1\"", true, "e:\\x", 15, 1},
        // Only the first letters count, in any case; the key may run on.
        {"SVFolder=\"f:\\hd\"\r\nPOLLINTERVAL=\"90\"\r\nWriteLogFile=\"1\"\r\n", true, "f:\\hd", 90, 1},
        {"sv \"g:\\hd\" ignored \"x\"\r\n", true, "g:\\hd", 60, 0},
        {"pollint=\" 120 \"\r\n", true, "c:\\korvanehelpdesk", 120, 0},
        {"pollint=\"4.5\"\r\nwritelog=\"0.5\"\r\n", true, "c:\\korvanehelpdesk", 4, 0},  // half to even
        {"pollint=\"5.5\"\r\n", true, "c:\\korvanehelpdesk", 6, 0},
        {"# comment line\r\nother=\"x\"\r\n\r\n", true, "c:\\korvanehelpdesk", 60, 0},
        // A value without its quotes: reading stops, later lines are not read.
        {"sv=c:\\plain\r\npollint=\"30\"\r\n", false, "c:\\korvanehelpdesk", 60, 0},
        {"pollint=\"30\"\r\nsv=\"open\r\nwritelog=\"1\"\r\n", false, "c:\\korvanehelpdesk", 30, 0},
        // Not a number, or out of range: values read before stay.
        {"sv=\"h:\\hd\"\r\npollint=\"abc\"\r\nwritelog=\"1\"\r\n", false, "h:\\hd", 60, 0},
        {"pollint=\"\"\r\n", false, "c:\\korvanehelpdesk", 60, 0},
        {"writelog=\"70000\"\r\n", false, "c:\\korvanehelpdesk", 60, 0},
        {"pollint=\"3000000000\"\r\n", false, "c:\\korvanehelpdesk", 60, 0},
    };
    const std::string path = mailAgent.SettingsFilePath();
    for (const auto& c : cases) {
        DeleteFileA(path.c_str());
        if (c.file)
            folder.WriteFile("svmailagent.ini", c.file);
        // Values of an earlier read must not leak into this one.
        mailAgent.InstallFolder = "stale";
        mailAgent.PollInterval = -1;
        mailAgent.WriteLog = -1;
        const std::string label = c.file ? c.file : "(no file)";
        EXPECT_EQ(mailAgent.LoadAgentSettings(), c.ok) << label;
        EXPECT_EQ(mailAgent.InstallFolder, c.folder) << label;
        EXPECT_EQ(mailAgent.PollInterval, c.interval) << label;
        EXPECT_EQ(mailAgent.WriteLog, c.writelog) << label;
    }
}

TEST_F(AgentSettingsFile, SaveWritesExactlyTheThreeLinesAndReadsBack)
{
    folder.WriteFile("svmailagent.ini", "sv=\"old\"\r\nextra=\"line that must go\"\r\n");
    mailAgent.InstallFolder = "Z:\\srv\\helpdesk";
    mailAgent.PollInterval = 300;
    mailAgent.WriteLog = 1;
    ASSERT_TRUE(mailAgent.SaveAgentSettings());
    EXPECT_EQ(testenv::ReadFile(mailAgent.SettingsFilePath()),
              "sv=\"Z:\\srv\\helpdesk\"\r\npollint=\"300\"\r\nwritelog=\"1\"\r\n");

    mailAgent.InstallFolder = "x";
    mailAgent.PollInterval = 1;
    mailAgent.WriteLog = 0;
    ASSERT_TRUE(mailAgent.LoadAgentSettings());
    EXPECT_EQ(mailAgent.InstallFolder, "Z:\\srv\\helpdesk");
    EXPECT_EQ(mailAgent.PollInterval, 300);
    EXPECT_EQ(mailAgent.WriteLog, 1);
}
