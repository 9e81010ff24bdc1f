#include "agent/tests/AgentFixture.h"

#include "agent/Escalations.h"
#include "agent/Files.h"
#include "agent/QueueMessage.h"
#include "com/XmlDocument.h"

#include <algorithm>
#include <functional>
#include <map>

using agenttest::AgentTest;

namespace {

// The queue files in the order they were written: every file of one test
// is written in the same second of the fake clock, so their names differ
// only in the last number, which counts up.
std::vector<std::string> QueueInWriteOrder(const std::string& queue)
{
    std::map<int, std::string> byNumber;
    for (const std::string& name : agent::FilesInFolder(queue)) {
        const size_t dash = name.rfind('-');
        byNumber[std::stoi(name.substr(dash + 1))] = name;
    }
    std::vector<std::string> names;
    for (const auto& [number, name] : byNumber)
        names.push_back(name);
    return names;
}

class Escalations : public AgentTest {
protected:
    void SetUp() override
    {
        root = MakeInstallation();
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        mailAgent.InstallFolder = root;
        queue = root + "\\EmailQueue";
        // Every template says which it is, for which request, taken from whom.
        for (const auto& level : agent::EscalationLevels())
            for (const char* name : {level.noticeTemplate, level.reassignTemplate})
                folder.WriteFile("hd\\emailbodies\\" + std::string(name) + ".xml",
                                 std::string("<t><subject>") + name +
                                     " #{{sys_request_id}} from {{sys_assignedto}}</subject><body>b</body></t>");

        Sql("INSERT INTO user (sys_username, sys_email, sys_resolveemail, sys_escalate1email) VALUES "
            "('ann', 'ann@example.com', 'ann-resolve@example.com', 'ann-esc1@example.com'), "
            "('rita', 'rita@example.com', 'rita-resolve@example.com', 'rita-esc1@example.com'), "
            "('eddie', 'eddie@example.com', NULL, NULL)");
        Sql("INSERT INTO analgroup (sys_analgroup, sys_resolveemail, sys_escalate1email) VALUES "
            "('Desk', 'desk-resolve@example.com', NULL)");
        // Plain: notice addresses, nobody to take over. Auto: rita takes over
        // at the resolve level, eddie at escalation 1, an empty name at 2.
        // Ghost: a user without a [user] row, with a quote in the name.
        Sql("INSERT INTO priority (sys_priority_id, sys_resolveemail, sys_escalate1email, sys_autoresolve_assignto, "
            "sys_autoesc1_assignto, sys_autoesc2_assignto) VALUES "
            "('Plain', 'plain-resolve@example.com', 'plain-esc1@example.com', NULL, NULL, NULL), "
            "('Auto', 'auto-resolve@example.com', '', 'rita', 'eddie', ''), "
            "('Ghost', NULL, NULL, 'o''neil', NULL, NULL)");
        struct Row {
            const char* priority;
            int status;
            const char* user;
            const char* group;
            const char *resolve, *esc1, *esc2;  // due: seconds from now, or nullptr for NULL
            const char* resolveEmailed;
        };
        const Row rows[] = {
            {"Plain", 1, "'ann'", "'Desk'", "0", "1", nullptr, "NULL"},           // 1: resolve due this second
            {"Auto", 1, "'ann'", "'Desk'", "-7200", "-3600", "-60", "NULL"},       // 2: resolve, 1 and 2 due
            {"Plain", 0, "'ann'", "'Desk'", "-7200", nullptr, nullptr, "NULL"},    // 3: status 0
            {"Plain", 1, "'ann'", "'Desk'", nullptr, nullptr, nullptr, "NULL"},    // 4: no due dates
            {"Missing", 1, "'ann'", "'Desk'", "-7200", nullptr, nullptr, "NULL"},  // 5: no priority row
            {"Ghost", 1, "NULL", "NULL", "-7200", nullptr, nullptr, "NULL"},       // 6: unknown auto-assign user
            {"Auto", 1, "'ann'", "'Desk'", "-7200", nullptr, nullptr, "1"},        // 7: notified, not reassigned
            {"Plain", 1, "'ann'", "'Desk'", "3600", nullptr, nullptr, "NULL"},     // 8: due in an hour
        };
        const auto due = [this](const char* seconds) {
            return seconds ? mailAgent.Database().SqlDateLiteral(clock.now.AddSeconds(std::stoi(seconds)))
                           : std::string("NULL");
        };
        for (const Row& r : rows)
            Sql(std::string("INSERT INTO request (sys_requestpriority, sys_requeststatus, sys_assignedto, "
                            "sys_assignedtoanalgroup, sys_resolve, sys_escalate1, sys_escalate2, sys_escalate3, "
                            "sys_resolve_emailed) VALUES ('") +
                r.priority + "', " + std::to_string(r.status) + ", " + r.user + ", " + r.group + ", " +
                due(r.resolve) + ", " + due(r.esc1) + ", " + due(r.esc2) + ", NULL, " + r.resolveEmailed + ")");
    }

    void Setting(const char* name, const char* value)
    {
        Sql(std::string("UPDATE setting SET sys_setting_value = '") + value + "' WHERE sys_setting_name = '" + name +
            "'");
    }

    // Per request, the queued e-mails as "address: subject" in the order
    // written. The order of the requests within a level is the database's.
    std::map<int, std::vector<std::string>> QueuedByRequest()
    {
        std::map<int, std::vector<std::string>> queued;
        for (const std::string& name : QueueInWriteOrder(queue)) {
            platform::com::XmlDocument document = platform::com::XmlDocument::Create();
            EXPECT_TRUE(document.Load(queue + "\\" + name)) << name;
            const agent::QueueFileValues file = agent::ReadQueueFile(document);
            const size_t hash = file.subject.find('#');
            queued[std::stoi(file.subject.substr(hash + 1))].push_back(file.to + ": " + file.subject);
        }
        return queued;
    }

    // Per request: assignee, group and the eight flags ("-" for Null).
    std::vector<std::string> Requests()
    {
        std::vector<std::string> lines;
        platform::ado::Recordset rows = mailAgent.Database().Execute("SELECT * FROM request ORDER BY sys_request_id");
        for (; !rows.IsEof(); rows.MoveNext()) {
            std::string line = rows["sys_request_id"].ToText() + " " + rows["sys_assignedto"].ToText() + "/" +
                               rows["sys_assignedtoanalgroup"].ToText();
            for (const auto& level : agent::EscalationLevels())
                for (const char* flag : {level.noticeFlag, level.reassignFlag})
                    line += " " + (rows[flag].IsNull() ? std::string("-") : rows[flag].ToText());
            lines.push_back(line);
        }
        return lines;
    }

    std::string root, queue;
};

// After one pass at the fixture's "now".
const std::vector<std::string> kHandled = {
    "1 ann/Desk 1 1 - - - - - -",     // resolve due at this very second; escalation 1 a second later
    "2 eddie/Desk 1 1 1 1 1 1 - -",   // resolve: rita; escalation 1: eddie; 2: an empty name takes nothing over
    "3 ann/Desk - - - - - - - -",     // status 0
    "4 ann/Desk - - - - - - - -",     // no due dates
    "5 ann/Desk - - - - - - - -",     // no priority row
    "6 o'neil/ 1 1 - - - - - -",      // assigned to a name that has no [user] row
    "7 rita/Desk 1 1 - - - - - -",    // only the reassignment was left
    "8 ann/Desk - - - - - - - -",     // not due yet
};

}  // namespace

TEST_F(Escalations, LevelsQueueNoticesAndReassignInLevelOrder)
{
    mailAgent.LoadSettings();  // the sample's flags: both "true"
    agent::ProcessEscalations(mailAgent.ForJobs());

    const std::map<int, std::vector<std::string>> expected = {
        {1,
         {"plain-resolve@example.com: req_exp_spec #1 from ann", "ann-resolve@example.com: req_exp_spec #1 from ann",
          "desk-resolve@example.com: req_exp_spec #1 from ann"}},
        {2,
         {"auto-resolve@example.com: req_exp_spec #2 from ann", "ann-resolve@example.com: req_exp_spec #2 from ann",
          "desk-resolve@example.com: req_exp_spec #2 from ann",
          "rita@example.com: req_autoreassign_exp_user #2 from ann",
          // Escalation 1 routes to the assignee the resolve level left.
          "rita-esc1@example.com: req_esc1_spec #2 from rita",
          "eddie@example.com: req_autoreassign_esc1_user #2 from rita"}},
        {7, {"rita@example.com: req_autoreassign_exp_user #7 from ann"}},
    };
    EXPECT_EQ(QueuedByRequest(), expected);
    EXPECT_EQ(Requests(), kHandled);

    // A second pass finds every handled level flagged: nothing more.
    const size_t files = agent::FilesInFolder(queue).size();
    agent::ProcessEscalations(mailAgent.ForJobs());
    EXPECT_EQ(agent::FilesInFolder(queue).size(), files);
    EXPECT_EQ(Requests(), kHandled);
}

TEST_F(Escalations, SwitchedOffNoticesAreNotSentLaterForFlaggedLevels)
{
    Setting("appemailescflag", "false");
    Setting("appemailautoreassignuserflag", "TRUE");  // only the exact "true" is on
    mailAgent.LoadSettings();
    agent::ProcessEscalations(mailAgent.ForJobs());
    EXPECT_TRUE(agent::FilesInFolder(queue).empty());
    EXPECT_EQ(Requests(), kHandled);  // flags and reassignments all the same

    Setting("appemailescflag", "true");
    Setting("appemailautoreassignuserflag", "true");
    mailAgent.LoadSettings();
    agent::ProcessEscalations(mailAgent.ForJobs());
    EXPECT_TRUE(agent::FilesInFolder(queue).empty());

    // A level that falls due after the switch is on is notified.
    clock.Advance(3600);
    agent::ProcessEscalations(mailAgent.ForJobs());
    const std::map<int, std::vector<std::string>> expected = {
        {1, {"plain-esc1@example.com: req_esc1_spec #1 from ann", "ann-esc1@example.com: req_esc1_spec #1 from ann"}},
        {8,
         {"plain-resolve@example.com: req_exp_spec #8 from ann", "ann-resolve@example.com: req_exp_spec #8 from ann",
          "desk-resolve@example.com: req_exp_spec #8 from ann"}},
    };
    EXPECT_EQ(QueuedByRequest(), expected);
}

TEST_F(Escalations, FailureEndsThePassButNotThePollAndTheAgentKeepsRunning)
{
    mailAgent.LoadSettings();
    struct Case {
        const char* label;
        std::function<void()> breakIt;
        const char* where;  // in the error text
    };
    const Case cases[] = {
        {"a notice template is missing",
         [&] { agent::DeleteFileAt(root + "\\emailbodies\\req_autoreassign_exp_user.xml"); },
         "Escalations stopped at the resolve level of request "},
        {"the select is refused", [&] { Sql("ALTER TABLE priority RENAME TO priority_away"); },
         "Escalations stopped at the resolve level: "},
    };
    for (const Case& c : cases) {
        c.breakIt();
        try {
            agent::ProcessEscalations(mailAgent.ForJobs());
            ADD_FAILURE() << c.label << ": no error";
        } catch (const agent::EscalationError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << c.label << ": " << e.what();
        }
    }

    // Through the poll driver: the step fails, the poll goes on and the poll
    // timer runs again.
    struct Window : agent::PollWindow {
        void SetTimerAgentInterval(int ms) override { interval = ms; }
        void SetStatus(const std::string& text) override { status = text; }
        std::string Status() const override { return status; }
        int interval = 100;
        std::string status;
    } window;
    struct Log : agent::PollListener {
        void StepFailed(const char* step, const std::string& error) override { failed = step + (": " + error); }
        std::string failed;
    } log;
    agent::PollDriver driver(mailAgent);
    driver.Plug(agent::PollStep::Escalations, agent::MakeEscalationJob());
    driver.SetListener(&log);
    mailAgent.Running = true;
    driver.PollCycle(window);
    EXPECT_EQ(log.failed.rfind("ProcessEscalations: Escalations stopped at the resolve level: ", 0), 0u)
        << log.failed;
    EXPECT_NE(window.status.find("Escalations stopped"), std::string::npos) << window.status;
    EXPECT_EQ(window.interval, 100);
}

// The database refuses a flag update: nothing of that request's level is
// stored and its notices are taken back out of the queue, so that the next
// pass, with the update possible again, queues each of them once.
TEST_F(Escalations, NoticesOfALevelWhoseFlagsCannotBeStoredLeaveTheQueue)
{
    mailAgent.LoadSettings();
    const std::vector<std::string> request2 = {"auto-resolve@example.com: req_exp_spec #2 from ann",
                                               "ann-resolve@example.com: req_exp_spec #2 from ann",
                                               "desk-resolve@example.com: req_exp_spec #2 from ann",
                                               "rita@example.com: req_autoreassign_exp_user #2 from ann"};
    const struct {
        const char* refused;             // the flag whose update fails
        int request;                     // the one due request
        std::vector<std::string> again;  // the level's notices, queued once by the next pass
    } cases[] = {
        {"sys_resolve_emailed", 1, {"plain-resolve@example.com: req_exp_spec #1 from ann"}},
        // The notice flag was stored before the reassignment failed: it is
        // undone with it, and the notices go with both.
        {"sys_resolve_assigned", 2, request2},
    };
    for (const auto& c : cases) {
        const std::string id = std::to_string(c.request);
        Sql("UPDATE request SET sys_requeststatus = CASE WHEN sys_request_id = " + id +
            " THEN 1 ELSE 0 END, sys_assignedto = 'ann', sys_resolve_emailed = NULL, sys_resolve_assigned = NULL, "
            "sys_escalate1_emailed = NULL, sys_escalate1_assigned = NULL, sys_escalate2_emailed = NULL, "
            "sys_escalate2_assigned = NULL");
        for (const std::string& name : agent::FilesInFolder(queue))
            agent::DeleteFileAt(queue + "\\" + name);
        Sql(std::string("CREATE TRIGGER refuse BEFORE UPDATE OF ") + c.refused +
            " ON request BEGIN SELECT RAISE(ABORT, 'refused'); END");
        EXPECT_THROW(agent::ProcessEscalations(mailAgent.ForJobs()), agent::EscalationError) << c.refused;
        EXPECT_TRUE(agent::FilesInFolder(queue).empty()) << c.refused;
        EXPECT_EQ(Rows("SELECT sys_assignedto, sys_resolve_emailed, sys_resolve_assigned FROM request WHERE "
                       "sys_request_id = " +
                       id),
                  std::vector<std::string>{"ann|-|-"})
            << c.refused;

        Sql("DROP TRIGGER refuse");
        agent::ProcessEscalations(mailAgent.ForJobs());
        const std::vector<std::string> queued = QueuedByRequest()[c.request];
        for (const std::string& notice : c.again)
            EXPECT_EQ(std::count(queued.begin(), queued.end(), notice), 1) << c.refused << ": " << notice;
    }
}

TEST(EscalationStatements, AreTheHelpdeskTexts)
{
    const auto& levels = agent::EscalationLevels();
    const std::string now = "#3-5-2024 9:0:0#";
    EXPECT_EQ(agent::EscalationSelect(levels[0], now),
              "SELECT request.*, priority.*, [user].sys_email, (SELECT [user].sys_resolveemail FROM [user] WHERE "
              "[user].sys_username = request.sys_assignedto) AS resolveuserroute, (SELECT [analgroup].sys_resolveemail "
              "FROM [analgroup] WHERE [analgroup].sys_analgroup = request.sys_assignedtoanalgroup) AS resolvegrouproute "
              "FROM [user] RIGHT JOIN (priority INNER JOIN request ON priority.sys_priority_id = "
              "request.sys_requestpriority) ON [user].sys_username = priority.sys_autoresolve_assignto WHERE "
              "(request.sys_resolve_emailed IS NULL OR request.sys_resolve_assigned IS NULL) AND "
              "request.sys_requeststatus > 0 AND sys_resolve <= #3-5-2024 9:0:0#;");
    for (int n = 1; n <= 3; ++n) {
        const std::string d = std::to_string(n);
        EXPECT_EQ(agent::EscalationSelect(levels[n], now),
                  "SELECT request.*, priority.*, [user].sys_email, (SELECT sys_escalate" + d +
                      "email FROM [user] WHERE [user].sys_username = request.sys_assignedto) AS escalate" + d +
                      "userroute, (SELECT sys_escalate" + d +
                      "email FROM [analgroup] WHERE [analgroup].sys_analgroup = request.sys_assignedtoanalgroup) AS "
                      "escalate" + d + "grouproute  FROM [user] RIGHT JOIN (priority INNER JOIN request ON "
                      "priority.sys_priority_id = request.sys_requestpriority) ON [user].sys_username = "
                      "priority.sys_autoesc" + d + "_assignto WHERE (request.sys_escalate" + d +
                      "_emailed IS NULL OR request.sys_escalate" + d +
                      "_assigned IS NULL) AND request.sys_requeststatus > 0 AND sys_escalate" + d +
                      " <= #3-5-2024 9:0:0#;")
            << n;
    }
    EXPECT_EQ(agent::NoticeFlagUpdate(levels[0], 12), "UPDATE request SET sys_resolve_emailed = 1 WHERE "
                                                      "request.sys_request_id=12;");
    EXPECT_EQ(agent::ReassignFlagUpdate(levels[2], 7), "UPDATE request SET sys_escalate2_assigned = 1 WHERE "
                                                       "request.sys_request_id=7;");
    EXPECT_EQ(agent::ReassignUpdate(levels[3], "o'neil", 7),
              "UPDATE request SET sys_assignedto = 'o''neil', sys_escalate3_assigned = 1 WHERE "
              "request.sys_request_id=7;");
}
