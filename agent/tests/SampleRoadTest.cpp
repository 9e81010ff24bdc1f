// The sample installation that the README's command runs the agent on:
// every e-mail template the agent names is there and fills all its
// placeholders from the row it is rendered from, and one poll on a copy
// walks the whole road: the directory import updates the end users from the
// sample's company directory (db/helpdesk/sample-directory.ldif, which the
// CTest test loads into the test directory server) and creates the new
// starter, the overdue request is escalated and reassigned, the reply
// becomes a comment on the sender's request, the new message becomes a
// routed, prioritised and assigned request with due dates, every notice
// reaches the SMTP server, and the stranger's message stays.
#include "agent/tests/AgentFixture.h"
#include "agent/tests/InboundFixture.h"
#include "mail/tests/MailTestSupport.h"

#include "agent/DirectoryImport.h"
#include "agent/EmailTemplate.h"
#include "agent/Escalations.h"
#include "agent/Files.h"
#include "agent/PollJobs.h"
#include "agent/Text.h"
#include "testenv/HostPaths.h"

using agenttest::AgentTest;
using Lines = std::vector<std::string>;

namespace {

class SampleRoadTest : public AgentTest {
protected:
    void SetUp() override
    {
        const std::string sample =
            testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment("SERVORA_SAMPLE_INSTALLATION"));
        root = folder.MakeFolder("hd");
        for (const char* sub : {"ConfigXML", "emailbodies", "EmailQueue", "maildrop"}) {
            testenv::MakeFolders(root + "\\" + sub);
            for (const auto& name : agent::FilesInFolder(sample + "\\" + sub))
                testenv::CopyFileTo(sample + "\\" + sub + "\\" + name, root + "\\" + sub + "\\" + name);
        }
        folder.MakeFolder("hd\\export");
        const std::string database = root + "\\helpdesk.mdb";
        testenv::CopyFileTo(sample + "\\helpdesk.mdb", database);
        folder.WriteFile("hd\\ConfigXML\\config.xml", agenttest::ConfigXml(database.c_str(), "helpdesk", "", ""));
        mailAgent.InstallFolder = root;
        mailAgent.Running = true;
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111) << mailAgent.ValidationError;
        Sql("UPDATE setting SET sys_setting_value = '" + root +
            "\\maildrop' WHERE sys_setting_name = 'inemailcdodropdir'");
        // The sample's dates count back from the day it was built.
        SYSTEMTIME now;
        GetLocalTime(&now);
        clock.now = platform::DateTime::FromSystemTime(now);
    }

    std::string root;
};

}  // namespace

TEST_F(SampleRoadTest, EveryTemplateTheAgentNamesFillsAllItsPlaceholders)
{
    Lines requestTemplates = {"requestacknow", "req_assign_user"};
    for (const agent::EscalationLevel& level : agent::EscalationLevels()) {
        requestTemplates.push_back(level.noticeTemplate);
        requestTemplates.push_back(level.reassignTemplate);
    }
    Sql("INSERT INTO comments (sys_request_id, sys_commentdate, sys_visible_euser, sys_commentsubject, sys_comment, "
        "sys_comment_euser) VALUES ('1', '2024-03-05 09:00:00', 1, '1', 'Still jammed', 'Ann Baker')");
    const struct {
        Lines templates;
        std::string row;
    } kinds[] = {
        {requestTemplates, "SELECT * FROM request WHERE sys_request_id = 1"},
        {{"commentacknow", "comment_add_notify"},
         "SELECT [comments].*,[request].* FROM [request] INNER JOIN [comments] ON [request].sys_request_id = "
         "[comments].sys_request_id WHERE comments.sys_comment_id = 1;"},
    };
    for (const auto& kind : kinds)
        for (const auto& name : kind.templates) {
            const agent::EmailTemplate loaded = agent::LoadEmailTemplate(agent::TemplatePath(root, name));
            const agent::RenderedEmail mail = agent::RenderEmail(loaded, mailAgent.Database().Execute(kind.row));
            EXPECT_FALSE(loaded.subject.empty() || loaded.body.empty()) << name;
            EXPECT_EQ(mail.subject.find("{{"), std::string::npos) << name << ": " << mail.subject;
            EXPECT_EQ(mail.body.find("{{"), std::string::npos) << name << ": " << mail.body;
            EXPECT_NE(agent::LowerText(mail.subject).find("request 1"), std::string::npos)
                << name << " names no request: " << mail.subject;
        }
}

TEST_F(SampleRoadTest, OnePollWalksTheWholeRoad)
{
    mailtest::ScopedSettingsKey settings;
    settings.SetText("SmtpServer", "127.0.0.1");
    settings.SetNumber("SmtpPort", mailtest::ServerPort("SERVORA_SMTP_PORT"));
    const std::string smtpArrived = mailtest::ServerFolder("SERVORA_SMTP_MAILDIR_WIN") + "\\new";
    mailtest::DeleteFilesIn(smtpArrived);
    // The sample's directory container on the test server, as the README's
    // command sets it; the bind is anonymous, as there (the directory
    // settings of this prefix belong to the directory objects' own tests).
    Sql("UPDATE setting SET sys_setting_value = 'LDAP://127.0.0.1:" +
        testenv::RequiredEnvironment("SERVORA_LDAP_PORT") +
        "/ou=Example,dc=servora,dc=test' WHERE sys_setting_name = 'ldapqueryuserlist'");
    const agent::DirectoryBinder anonymous = [](const std::string& path, platform::DirectoryObject& object) {
        return platform::BindDirectoryObject(path, platform::DirectorySettings{}, object);
    };

    agent::PollDriver driver(mailAgent);
    agent::PlugPollJobs(driver);
    driver.Plug(agent::PollStep::DirectoryImport, std::make_unique<agent::DirectoryImportJob>(anonymous));
    agenttest::RecordingWindow window;
    driver.PollCycle(window);
    EXPECT_EQ(window.status.rfind("Running... Last polled: ", 0), 0u) << window.status;

    // Ben has moved to Accounts, where Dan has started; the contractors'
    // unit is left out.
    EXPECT_EQ(Rows("SELECT * FROM euser ORDER BY rowid"),
              (Lines{"Ann Baker|ann.baker@example.com|Facilities", "Ben Carter|ben.carter@example.com|Accounts",
                     "Cora Diaz|cora.diaz@example.com|Human Resources", "Dan Evans|dan.evans@example.com|Accounts"}));
    const std::string now = clock.now.ToDefaultText();
    const std::string report =
        testenv::ReadFile(agent::DirectoryImport(mailAgent.ForJobs(), anonymous).ReportPath(clock.now));
    EXPECT_EQ(report, "Active Directory Import Begin At: " + now +
                          "\r\n"
                          "Begun By: Servora Agent\r\n"
                          "\r\n"
                          "No End Users Identified As No Longer In Active Directory\r\n"
                          "\r\n"
                          "Updating End User: Ann Baker\r\n"
                          "End User: 'Ann Baker' Updated From Active Directory \r\n"
                          "Updating End User: Ben Carter\r\n"
                          "End User: 'Ben Carter' Updated From Active Directory \r\n"
                          "Updating End User: Cora Diaz\r\n"
                          "End User: 'Cora Diaz' Updated From Active Directory \r\n"
                          "3 Updates\r\n"
                          "\r\n"
                          "End User: 'Dan Evans' Created From Active Directory \r\n"
                          "1 New Active Directory Users Imported\r\n"
                          "0 New Active Directory Users Couldn't Be Imported\r\n"
                          "\r\n"
                          "Active Directory Import Complete At: " +
                          now + "\r\n");

    // The overdue request: its resolve time expired, so its notices went out
    // and the priority's auto-assign user took it over.
    EXPECT_EQ(Rows("SELECT sys_assignedto, sys_resolve_emailed, sys_resolve_assigned FROM request "
                   "WHERE sys_request_id = 1"),
              Lines{"vic|1|1"});
    EXPECT_EQ(Rows("SELECT sys_request_id, sys_comment_euser, sys_commentsubject FROM comments"),
              Lines{"1|Ann Baker|1"});
    // Routed by the keyword in its subject, prioritised by its type, given
    // due dates on the working hours and assigned to the user with fewer
    // open requests.
    EXPECT_EQ(Rows("SELECT sys_request_id, sys_eusername, sys_problemsummary, sys_requesttype_id, "
                   "sys_requestpriority, sys_assignedto, sys_source, sys_escalate1 < sys_resolve FROM request "
                   "WHERE sys_request_id > 2"),
              Lines{"3|Ben Carter|Laptop keeps dropping off the wifi|Network|Normal|uma|Email|1"});
    EXPECT_EQ(mailtest::FilesIn(root + "\\maildrop"), Lines{"3-unknown-sender.eml"});
    EXPECT_EQ(mailtest::FilesIn(root + "\\EmailQueue"), Lines{});
    EXPECT_EQ(agenttest::TakeArrived(smtpArrived),
              (Lines{
                  "ann.baker@example.com|Your comment on request 1 has been added",
                  "ben.carter@example.com|Request 3 received: Laptop keeps dropping off the wifi",
                  "cora.diaz@example.com|Request 2 is being worked on: New starter needs an account",
                  "escalations@example.com|Request 1 has passed its resolve time: Printer on floor 2 jams",
                  "secondline@example.com|Request 1 has passed its resolve time: Printer on floor 2 jams",
                  "tess@example.com|Request 1 has passed its resolve time: Printer on floor 2 jams",
                  "uma@example.com|Request 3 assigned to you: Laptop keeps dropping off the wifi",
                  "vic@example.com|Ann Baker commented on request 1: Printer on floor 2 jams",
                  "vic@example.com|Request 1 has been reassigned to you: Printer on floor 2 jams",
              }));
}
