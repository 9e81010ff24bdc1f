// Whole agent processes on one installation (agent_worker.exe): a second
// agent on an installation that one runs on, and an agent killed in the
// middle of an inbound pass and started again. Every mail must become
// exactly one request with its whole audit trail and its notices, however
// the processes meet.
#include "agent/tests/AgentFixture.h"
#include "agent/tests/InboundFixture.h"
#include "mail/tests/MailTestSupport.h"

#include "agent/Files.h"
#include "com/XmlDocument.h"
#include "win/ExecutablePath.h"

#include <windows.h>

#include <map>
#include <set>

using agenttest::AgentTest;
using Lines = std::vector<std::string>;

namespace {

// One agent_worker.exe, killed at the end of the test if it still runs.
class Worker {
public:
    Worker(const std::string& installFolder, const std::string& programFolder, bool hold = false)
    {
        std::string command = "\"" + platform::win::ExecutableFolder() + "agent_worker.exe\" \"" + installFolder +
                              "\" \"" + programFolder + "\"" + (hold ? " --hold" : "");
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_))
            throw std::runtime_error("cannot start " + command);
        CloseHandle(process_.hThread);
    }
    ~Worker()
    {
        if (Running())
            Kill();
        CloseHandle(process_.hProcess);
    }
    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    void Kill()
    {
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, 30000);
    }
    // The exit status; -1 when it has not ended within the time.
    int Wait(DWORD milliseconds = 120000)
    {
        if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return int(code);
    }

private:
    PROCESS_INFORMATION process_{};
};

class AgentProcessTest : public AgentTest {
protected:
    void SetUp() override
    {
        root = MakeInstallation();
        drop = folder.MakeFolder("hd\\maildrop");
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        Sql("UPDATE setting SET sys_setting_value = '" + drop + "' WHERE sys_setting_name = 'inemailcdodropdir'");
        Sql("UPDATE setting SET sys_setting_value = 'cdo' WHERE sys_setting_name = 'inemailmethod'");
        Sql("INSERT INTO euser (sys_eusername, sys_email) VALUES ('ann', 'ann@example.test')");
        Sql("INSERT INTO user (sys_username, sys_email, sys_assign, sys_autoassign) VALUES "
            "('tess', 'tess@example.test', 1, 1)");
        agenttest::WriteNoticeTemplates(folder, "hd");
        agenttest::WriteWorkingHours(folder, "hd", 7);
        Sql("UPDATE setting SET sys_setting_value = 'true' WHERE sys_setting_name IN "
            "('inemailnewreqacknowledge', 'appemailautoassignuserflag')");
    }

    // n mails from ann, "mail 1" to "mail n", arriving in that order.
    void Arrive(int n)
    {
        for (int i = 1; i <= n; ++i)
            agenttest::WriteArriving(folder, "hd\\maildrop\\" + std::to_string(i) + ".eml",
                                     "From: Ann <ann@example.test>\r\nTo: helpdesk@example.test\r\nMessage-ID: <" +
                                         std::to_string(i) + ".mail@example.test>\r\nSubject: mail " +
                                         std::to_string(i) + "\r\n\r\nText of mail " + std::to_string(i) + "\r\n");
    }

    size_t Left() { return mailtest::FilesIn(drop).size(); }

    int Number(const std::string& sql) { return std::stoi(Rows(sql).at(0)); }

    // The queue files by subject (a template's name and the request number),
    // with how often each is there.
    std::map<std::string, int> Queue()
    {
        std::map<std::string, int> subjects;
        const std::string queue = root + "\\EmailQueue";
        for (const std::string& name : agent::FilesInFolder(queue)) {
            platform::com::XmlDocument document = platform::com::XmlDocument::Create();
            EXPECT_TRUE(document.Load(queue + "\\" + name)) << name;
            if (const auto message = document.DocumentElement())
                for (const auto& child : message->ChildNodes())
                    if (child.NodeName() == "subject")
                        ++subjects[child.Text()];
        }
        return subjects;
    }

    // Each of the n mails is one request with its seven audit rows (created,
    // class, date, end user, subject, text, assignee), one acknowledgement
    // and one notice to the assignee; no mail is left.
    void ExpectEveryMailOnce(int n)
    {
        EXPECT_EQ(Left(), 0u);
        EXPECT_EQ(Number("SELECT count(*) FROM request"), n);
        EXPECT_EQ(Number("SELECT count(DISTINCT sys_problemsummary) FROM request"), n);
        EXPECT_EQ(Number("SELECT count(*) FROM auditrequest"), 7 * n);
        EXPECT_EQ(Rows("SELECT sys_request_id, count(*) FROM auditrequest GROUP BY sys_request_id "
                       "HAVING count(*) <> 7"),
                  Lines{});
        EXPECT_EQ(Rows("SELECT sys_request_id FROM request WHERE sys_request_id NOT IN "
                       "(SELECT sys_request_id FROM auditrequest)"),
                  Lines{});
        const std::map<std::string, int> queue = Queue();
        std::map<std::string, int> expected;
        for (const std::string& id : Rows("SELECT sys_request_id FROM request")) {
            expected["requestacknow " + id] = 1;
            expected["req_assign_user " + id] = 1;
        }
        EXPECT_EQ(queue, expected);
    }

    std::string root, drop;
};

}  // namespace

TEST_F(AgentProcessTest, ASecondAgentOnTheInstallationIsRefusedAndReadsNothing)
{
    const int mails = 40;
    Arrive(mails);
    const std::string first = folder.MakeFolder("first"), second = folder.MakeFolder("second");
    Worker one(root, first, true);
    for (int wait = 0; wait < 600 && !testenv::FileExists(first + "\\started"); ++wait)
        Sleep(50);
    ASSERT_TRUE(testenv::FileExists(first + "\\started"));

    Worker two(root, second);
    EXPECT_EQ(two.Wait(), 3);
    const std::string log = testenv::ReadFile(second + "\\svmailagent_log.txt");
    EXPECT_NE(log.find("message box: Servora Email Agent couldn't start: the installation '" + root +
                       "' is in use by another Servora Email Agent"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("status: Couldn't start. The installation is in use by another agent"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("ReadIncomingEmail"), std::string::npos) << log;

    agent::WriteWholeFile(first + "\\stop", "");
    EXPECT_EQ(one.Wait(), 0);
    ExpectEveryMailOnce(mails);

    // Once the first has stopped, the installation is free again.
    Worker again(root, second);
    EXPECT_EQ(again.Wait(), 0);
}

TEST_F(AgentProcessTest, AnAgentKilledInTheMiddleOfAPassAndStartedAgainMakesEveryMailOnce)
{
    const size_t mails = 120;
    Arrive(int(mails));
    const std::string program = folder.MakeFolder("program");
    // Killed eight times, each time once another ninth of the mail is gone
    // and a little later, at another point of a message each time, then
    // left to finish.
    std::vector<std::pair<size_t, DWORD>> kills;  // mails left, milliseconds later
    for (size_t k = 1; k <= 8; ++k)
        kills.emplace_back(mails * (9 - k) / 9, DWORD(3 + 8 * (k - 1)));
    for (const auto& kill : kills) {
        Worker agent(root, program);
        for (int wait = 0; wait < 6000 && agent.Running() && Left() > kill.first; ++wait)
            Sleep(5);
        Sleep(kill.second);
        ASSERT_TRUE(agent.Running()) << "the agent ended before it was killed";
        agent.Kill();
    }
    Worker agent(root, program);
    EXPECT_EQ(agent.Wait(), 0);
    ExpectEveryMailOnce(int(mails));
}
