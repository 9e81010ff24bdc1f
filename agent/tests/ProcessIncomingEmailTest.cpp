// Inbound processing over one helpdesk: end users, requests of two of them,
// request types with keywords, classes and priorities, helpdesk users and a
// group, and the four templates of the notices. Each case checks the answer,
// the rows written and the queue files.
#include "agent/tests/AgentFixture.h"
#include "agent/tests/InboundFixture.h"

#include "agent/ProcessIncomingEmail.h"
#include "com/XmlDocument.h"

#include <windows.h>

#include <algorithm>

using agenttest::AgentTest;
using agenttest::WriteNoticeTemplates;
using agenttest::WriteWorkingHours;
using Lines = std::vector<std::string>;

namespace {

class ProcessIncomingEmailTest : public AgentTest {
protected:
    void SetUp() override
    {
        root = MakeInstallation();
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        mailAgent.InstallFolder = root;
        WriteWorkingHours(folder, "hd", 5);  // Monday to Friday
        Sql("INSERT INTO euser (sys_eusername, sys_email) VALUES ('ann', 'ann@example.test'), "
            "('o''neil', 'oneil@example.test'), ('nomail', ''), ('', 'nameless@example.test')");
        Sql("INSERT INTO user (sys_username, sys_email, sys_assign, sys_autoassign) VALUES "
            "('tess', 'tess@example.test', 1, 1), ('uma', 'uma@example.test', 1, 1), "
            "('vic', 'vic@example.test', 1, 0)");
        Sql("INSERT INTO analgroup (sys_analgroup) VALUES ('Desk')");
        Sql("INSERT INTO useranalgroup (sys_username, sys_analgroup) VALUES ('tess', 'Desk'), ('uma', 'Desk')");
        Sql("INSERT INTO priority (sys_priority_id, sys_resolvehours) VALUES ('High', 4), ('Normal', 16)");
        Sql("INSERT INTO requesttype (sys_requesttype_id, sys_requesttypeparent_id, sys_requesttype, "
            "sys_priority_id) VALUES ('Printer', NULL, 'Printer', 'High'), ('Network', NULL, 'Network', NULL), "
            "('123', NULL, '123', 'Normal'), ('HW', NULL, 'Hardware', 'High')");
        Sql("INSERT INTO emailkeywords (sys_keyword, sys_requesttype_id) VALUES ('toner', 'Printer'), "
            "('cable', 'Network'), (NULL, 'Printer')");
        Sql("INSERT INTO requestclass (sys_requestclass_id) VALUES ('printer'), ('Printer')");
        // Request 1 is ann's, assigned to tess; request 2 is o'neil's, assigned
        // to the group Desk. uma has one open request more than tess.
        Sql("INSERT INTO request (sys_request_id, sys_eusername, sys_problemsummary, sys_requeststatus, "
            "sys_assignedto, sys_assignedtoanalgroup) VALUES (1, 'ann', 'Printer jam', 1, 'tess', NULL), "
            "(2, 'o''neil', 'No network', 1, NULL, 'Desk'), (3, 'ann', 'Old', 1, 'uma', NULL), "
            "(4, 'ann', 'Older', 1, 'uma', NULL)");
        WriteNoticeTemplates(folder, "hd");
        mailAgent.LoadSettings();
        mailAgent.HelpdeskSettings.inemailimportcomments = "true";  // as the reader sets it
    }

    // The queue files as "to|subject", sorted; each call empties the queue.
    Lines TakeQueue()
    {
        Lines files;
        const std::string queue = root + "\\EmailQueue";
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA((queue + "\\*.xml").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return files;
        do {
            const std::string path = queue + "\\" + data.cFileName;
            platform::com::XmlDocument document = platform::com::XmlDocument::Create();
            EXPECT_TRUE(document.Load(path)) << path;
            std::string to, subject;
            if (const auto message = document.DocumentElement())
                for (const auto& child : message->ChildNodes()) {
                    if (child.NodeName() == "toaddress")
                        to = child.Text();
                    if (child.NodeName() == "subject")
                        subject = child.Text();
                }
            files.push_back(to + "|" + subject);
            DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &data));
        FindClose(h);
        std::sort(files.begin(), files.end());
        return files;
    }

    bool Process(const std::string& sender, const std::string& subject, const std::string& body = "Body text")
    {
        notes.clear();
        return agent::ProcessIncomingEmail(mailAgent.ForJobs(), sender, subject, body, &notes);
    }

    void Set(const char* key, const char* value) { (mailAgent.HelpdeskSettings.*Field(key)) = value; }

    static agent::NullableText agent::HelpdeskSettingsRecord::*Field(const char* key)
    {
        for (const auto& k : agent::SettingKeys())
            if (std::string(k.name) == key)
                return k.field;
        throw std::runtime_error(std::string("no key ") + key);
    }

    // The newest request as type|priority|class|assignee|group|summary|end user.
    std::string NewestRequest()
    {
        const Lines rows = Rows("SELECT sys_requesttype_id, sys_requestpriority, sys_requestclass_id, "
                                "sys_assignedto, sys_assignedtoanalgroup, sys_problemsummary, sys_eusername "
                                "FROM request WHERE sys_request_id > 4 ORDER BY sys_request_id DESC LIMIT 1");
        return rows.empty() ? "(none)" : rows[0];
    }

    int RequestCount() { return std::stoi(Rows("SELECT count(*) FROM request")[0]); }
    int CommentCount() { return std::stoi(Rows("SELECT count(*) FROM comments")[0]); }

    std::string root;
    std::vector<std::string> notes;
};

}  // namespace

TEST(RequestNumberOfSubject, OnlyPlainWholeNumbersNameARequest)
{
    struct Case {
        const char* subject;
        std::optional<int32_t> number;
    };
    const Case cases[] = {
        {"42", 42},
        {"  42 ", 42},
        {"0042", 42},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-42", std::nullopt},
        {"+42", std::nullopt},
        {"4 2", std::nullopt},
        {"42.0", std::nullopt},
        {"1e3", std::nullopt},
        {"42; DROP TABLE request", std::nullopt},
        {"\t42", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agent::RequestNumberOfSubject(c.subject), c.number) << "'" << c.subject << "'";
}

TEST_F(ProcessIncomingEmailTest, UnknownOrMissingSenderWritesNothingAndKeepsTheMessage)
{
    const char* senders[] = {"stranger@example.test", "", "nameless@example.test", "%"};
    for (const char* sender : senders) {
        EXPECT_FALSE(Process(sender, "1")) << sender;
        ASSERT_EQ(notes.size(), 1u) << sender;
        EXPECT_NE(notes[0].find("stays"), std::string::npos) << notes[0];
    }
    EXPECT_EQ(RequestCount(), 4);
    EXPECT_EQ(CommentCount(), 0);
    EXPECT_EQ(TakeQueue(), Lines{});
}

TEST_F(ProcessIncomingEmailTest, CommentOnTheSendersOwnRequest)
{
    clock.now = platform::DateTime::FromParts(2024, 3, 5, 10, 30, 0);
    EXPECT_TRUE(Process("ANN@example.test", "1", "It jams again."));
    EXPECT_EQ(Rows("SELECT sys_request_id, sys_commentdate, sys_visible_euser, sys_commentsubject, sys_comment, "
                   "sys_comment_euser FROM comments"),
              Lines{"1|" + clock.now.ToDefaultText() + "|1|1|It jams again.|ann"});
    EXPECT_EQ(RequestCount(), 4);
    // The assignee is told; the group is not, since the request has a user.
    EXPECT_EQ(TakeQueue(), (Lines{"ann@example.test|commentacknow 1", "tess@example.test|comment_add_notify 1"}));

    // A request with only a group: its members are told.
    EXPECT_TRUE(Process("oneil@example.test", " 2 "));
    EXPECT_EQ(TakeQueue(), (Lines{"oneil@example.test|commentacknow 2", "tess@example.test|comment_add_notify 2",
                                  "uma@example.test|comment_add_notify 2"}));

    // Notices off: the comment alone.
    Set("appemailuserendusercomment", "TRUE");
    Set("inemailcommentacknowledge", "false");
    EXPECT_TRUE(Process("ann@example.test", "3"));
    EXPECT_EQ(CommentCount(), 3);
    EXPECT_EQ(TakeQueue(), Lines{});

    // Comment import off: nothing is written, the message stays.
    Set("inemailimportcomments", "false");
    EXPECT_FALSE(Process("ann@example.test", "1"));
    EXPECT_EQ(CommentCount(), 3);
    EXPECT_EQ(RequestCount(), 4);
}

TEST_F(ProcessIncomingEmailTest, ANumberOfSomebodyElsesRequestMakesANewRequest)
{
    // Request 1 is ann's: o'neil can neither comment on it nor be mailed its data.
    EXPECT_TRUE(Process("oneil@example.test", "1", "Whose request?"));
    EXPECT_EQ(CommentCount(), 0);
    EXPECT_EQ(NewestRequest(), "-|Normal|(Default)|tess|-|1|o'neil");
    const Lines queued = TakeQueue();
    EXPECT_EQ(queued, (Lines{"oneil@example.test|requestacknow 5", "tess@example.test|req_assign_user 5"}));

    // A number that names no request makes a request too, and a request type
    // of that id is chosen for it.
    EXPECT_TRUE(Process("ann@example.test", "123"));
    EXPECT_EQ(NewestRequest(), "123|Normal|(Default)|tess|-|123|ann");
    EXPECT_EQ(CommentCount(), 0);
}

TEST_F(ProcessIncomingEmailTest, RoutingPriorityAndClass)
{
    struct Case {
        const char* subject;
        const char* body;
        const char* request;  // type|priority|class of the new request
    };
    const Case cases[] = {
        // The exact type id, trimmed and in any case, beats the keywords.
        {"  pRINTER ", "a cable is loose", "Printer|High|Printer"},
        // Keywords in the subject: the later row of the table wins.
        {"Toner low and a CABLE loose", "", "Network|-|(Default)"},
        {"Out of toner", "a cable too", "Printer|High|Printer"},
        // A keyword in the body only when the subject has none.
        {"Help", "The toner is empty", "Printer|High|Printer"},
        // No type: the default priority and class.
        {"Help", "Nothing matches here", "-|Normal|(Default)"},
        // A type without a priority: none, and no due date.
        {"network", "", "Network|-|(Default)"},
        // The priority is the row whose sys_requesttype is the type: a type
        // named otherwise than its id has none.
        {"hw", "", "HW|-|(Default)"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Process("ann@example.test", c.subject, c.body)) << c.subject;
        std::string row = NewestRequest();
        for (int bars = 0, i = 0; i < int(row.size()); ++i)
            if (row[i] == '|' && ++bars == 3)
                row.resize(i);
        EXPECT_EQ(row, c.request) << c.subject;
    }
    // The type's priority gives due dates; no priority, none.
    EXPECT_EQ(Rows("SELECT sys_requestpriority, sys_resolve IS NOT NULL, sys_escalate1 FROM request "
                   "WHERE sys_request_id > 4 ORDER BY sys_request_id"),
              (Lines{"High|1|-", "-|0|-", "High|1|-", "High|1|-", "Normal|1|-", "-|0|-", "-|0|-"}));
}

TEST_F(ProcessIncomingEmailTest, NewRequestRowsAuditAndNotices)
{
    clock.now = platform::DateTime::FromParts(2024, 3, 4, 9, 0, 0);  // a Monday
    Set("appemailautoassignusergroupflag", "true");
    EXPECT_TRUE(Process("oneil@example.test", "O'Neil's toner", "Empty."));
    EXPECT_EQ(Rows("SELECT sys_request_id, sys_source, sys_requeststatus, sys_requestdate, sys_eusername, "
                   "sys_problemsummary, sys_problemdesc, sys_requesttype_id, sys_assignedto FROM request "
                   "WHERE sys_request_id > 4"),
              Lines{"5|Email|1|" + clock.now.ToDefaultText() + "|o'neil|O'Neil's toner|Empty.|Printer|tess"});
    EXPECT_EQ(Rows("SELECT sys_request_id, sys_user, sys_changesummary, sys_changedfield, sys_changedto "
                   "FROM auditrequest ORDER BY rowid"),
              (Lines{"5|Admin|Created|-|-", "5|Admin|Created|sys_requestclass_id|Printer",
                     "5|Admin|Created|sys_requestdate|" + clock.now.ToDefaultText(),
                     "5|Admin|Created|sys_eusername|o'neil", "5|Admin|Created|sys_problemsummary|O'Neil's toner",
                     "5|Admin|Created|sys_problemdesc|Empty.", "5|Admin|Created|sys_assignedto|tess"}));
    // A user was chosen: the group flag has nothing to tell.
    EXPECT_EQ(TakeQueue(), (Lines{"oneil@example.test|requestacknow 5", "tess@example.test|req_assign_user 5"}));

    // Group mode: the group is told, each member once.
    Set("appautoassignenduserrequest", "load balancing group");
    EXPECT_TRUE(Process("ann@example.test", "Printer"));
    EXPECT_EQ(NewestRequest(), "Printer|High|Printer|-|Desk|Printer|ann");
    EXPECT_EQ(TakeQueue(), (Lines{"ann@example.test|requestacknow 6", "tess@example.test|req_assign_user 6",
                                  "uma@example.test|req_assign_user 6"}));
}

TEST_F(ProcessIncomingEmailTest, ImportAndUnassignedGates)
{
    // Request import off: nothing written, nothing queued, the message stays.
    Set("inemailimportrequests", "True");
    EXPECT_FALSE(Process("ann@example.test", "New printer"));
    EXPECT_EQ(RequestCount(), 4);
    EXPECT_EQ(TakeQueue(), Lines{});

    // Nobody to assign, and unassigned requests not wanted: the message stays.
    Set("inemailimportrequests", "true");
    Set("appautoassignenduserrequest", "nobody");
    Set("inemailproccessunassignedreq", "false");
    EXPECT_FALSE(Process("ann@example.test", "New printer"));
    EXPECT_EQ(RequestCount(), 4);
    EXPECT_EQ(TakeQueue(), Lines{});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("nobody could be assigned"), std::string::npos) << notes[0];

    // Unassigned requests wanted: written without an assignee.
    Set("inemailproccessunassignedreq", "true");
    EXPECT_TRUE(Process("ann@example.test", "New printer"));
    EXPECT_EQ(NewestRequest(), "-|Normal|(Default)|-|-|New printer|ann");
    EXPECT_EQ(TakeQueue(), Lines{"ann@example.test|requestacknow 5"});
}

TEST_F(ProcessIncomingEmailTest, AFailureAfterTheRowIsWrittenStillConsumesTheMessage)
{
    // The acknowledgement's template is broken: the request stands and the
    // message is consumed; the failure is noted.
    folder.WriteFile("hd\\emailbodies\\requestacknow.xml", "<email><subject>broken");
    EXPECT_TRUE(Process("ann@example.test", "Printer"));
    EXPECT_EQ(RequestCount(), 5);
    EXPECT_EQ(TakeQueue(), Lines{"tess@example.test|req_assign_user 5"});
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
        return n.find("\"requestacknow\" could not be queued") != std::string::npos;
    }));

    // A failure before any row is written is thrown: nothing is consumed.
    Sql("ALTER TABLE emailkeywords RENAME TO emailkeywords_gone");
    EXPECT_THROW(Process("ann@example.test", "Help"), platform::ado::Error);
    EXPECT_EQ(RequestCount(), 5);
}
