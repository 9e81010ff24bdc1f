/*
 * Exercises the creation of a helpdesk request from mail data, end to end against a real test
 * database. The Requests fixture prepares an installation, office hours, priorities and one older
 * request, then starts recording the SQL that the agent runs. Most tests call CreateRequest,
 * compare the recorded statements as exact text and in order, and then read the rows back to see
 * what the database made of them. Others check the due date arithmetic, the rollback after an
 * error, the parsing of the default status and the writing of comments. Expected ids and dates
 * rest on the data the fixture inserts, so a change there shifts them.
 */
#include "agent/tests/AgentFixture.h"

#include "agent/RequestCreation.h"

using agent::CreateRequest;
using agent::NewRequest;
using agenttest::AgentTest;
using platform::DateTime;

namespace {

// Five days of nine working hours, 08:00 to 17:00. Every expected due date in these tests is
// counted in these hours, so a changed time here moves them all.
const char* const kOfficeWeek =
    "<hours><open1>08:00</open1><close1>17:00</close1><open2>08:00</open2><close2>17:00</close2>"
    "<open3>08:00</open3><close3>17:00</close3><open4>08:00</open4><close4>17:00</close4>"
    "<open5>08:00</open5><close5>17:00</close5></hours>";

// The shared start of each audit insert. It stops after the opening bracket, so that a test
// appends just the values of its row. Being a std::string rather than a char pointer, it can be
// joined to a literal with +.
const std::string kAuditInsert =
    "INSERT INTO auditrequest (sys_request_id, sys_timestamp, sys_user, sys_changesummary, sys_changedfield, "
    "sys_changedfrom, sys_changedto) VALUES(";

class Requests : public AgentTest {
protected:
    // The statement log is attached last, so the inserts made here stay out of it and a test
    // starts with an empty record. A failed ASSERT in this method ends it and gtest then skips the
    // test body.
    void SetUp() override
    {
        const std::string root = MakeInstallation();
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);  // a database file: #m-d-yyyy h:m:s# dates
        mailAgent.InstallFolder = root;
        mailAgent.LoadSettings();
        folder.WriteFile("hd\\ConfigXML\\config_hours.xml", kOfficeWeek);
        // The three rows cover the kinds of hours a priority can hold: positive, NULL, zero and
        // negative. High leaves its third escalation NULL, so one request shows both filled and
        // empty due columns.
        Sql("INSERT INTO priority (sys_priority_id, sys_resolvehours, sys_escalate1hours, sys_escalate2hours, "
            "sys_escalate3hours) VALUES ('High', 8, 2, 4, NULL), ('Low', 8, NULL, NULL, NULL), "
            "('Never', 0, -2, 0, NULL)");
        // Id 99 makes the next inserted request number 100, which the tests expect. The user is
        // carol, not bob, so looking up the highest id for bob cannot find this row by mistake.
        Sql("INSERT INTO request (sys_request_id, sys_eusername) VALUES (99, 'carol')");
        LogStatements(log);
    }

    // Overrides the setting after LoadSettings has run, so a test can try a status without writing
    // it to the installation.
    void SetStatus(const agent::NullableText& status) { mailAgent.HelpdeskSettings.appdefaultstatus = status; }

    // The statements run, without the calendar's suspend reads.
    std::vector<std::string> Statements() const
    {
        // The search is anchored at position 0, so a statement is dropped when it begins with the
        // suspend read, not when it merely contains that text. How many such reads happen depends
        // on the calendar calculation and is no concern of these tests.
        std::vector<std::string> result;
        for (const auto& s : log)
            if (s.rfind("SELECT * FROM suspend ", 0) != 0)
                result.push_back(s);
        return result;
    }

    // Runs on the agent's own connection. Tests that compare Statements() do so before their first
    // call here, which keeps their own reads apart from the statements being checked.
    platform::ado::Recordset Rows(const std::string& sql)
    {
        return mailAgent.Database().HelpdeskConnection()->Execute(sql);
    }

    // Handed to LogStatements in SetUp and filled while the test runs.
    std::vector<std::string> log;
};

// A request with every optional value set. The quotes in subject and body need doubling in SQL,
// and the line break must survive unchanged. At 16:00 one working hour is left on Monday, so due
// dates have to carry over into Tuesday.
NewRequest FullRequest()
{
    NewRequest r;
    r.requestClass = "(Default)";
    r.endUser = "bob";
    r.requestDate = DateTime::FromParts(2024, 3, 4, 16, 0, 0);  // a Monday
    r.requestType = "Printer";
    r.subject = "Bob's printer";
    r.body = "It's\r\njammed";
    r.priority = "High";
    r.assigneeUser = "alice";
    r.assigneeGroup = "Printers";
    return r;
}

}  // namespace

TEST_F(Requests, EveryOptionalColumnWithDueDatesAndAuditRows)
{
    const agent::CreatedRequest created = CreateRequest(mailAgent.ForJobs(), FullRequest());
    EXPECT_EQ(created.requestId, 100);
    EXPECT_EQ(created.problem, "");

    // The audit trail keeps the date as text in the default format, unlike the date literal in the
    // request's own insert.
    const std::string date = DateTime::FromParts(2024, 3, 4, 16, 0, 0).ToDefaultText();
    // The order matters: the priority is read before the transaction opens, while the insert, the
    // id lookup and all audit rows lie inside it. Eight hours from Monday 16:00 use one on Monday
    // and seven on Tuesday, giving 15:00; two hours give 9:00 and four give 11:00. Request type,
    // priority, status and due dates get no audit row.
    const std::vector<std::string> expected = {
        "SELECT * FROM Priority WHERE sys_priority_id = 'High';",
        "BeginTrans",
        "INSERT INTO [request] (sys_requestclass_id, sys_source, sys_requeststatus, sys_requestdate, sys_eusername, "
        "sys_problemsummary, sys_problemdesc, sys_requesttype_id, sys_requestpriority, sys_assignedto, "
        "sys_assignedtoanalgroup, sys_resolve, sys_escalate1, sys_escalate2, sys_escalate3 ) VALUES ("
        "'(Default)','Email', 1,#3-4-2024 16:0:0# ,'bob','Bob''s printer','It''s\r\njammed','Printer','High', "
        "'alice', 'Printers' ,#3-5-2024 15:0:0# ,#3-5-2024 9:0:0# ,#3-5-2024 11:0:0# , NULL);",
        "SELECT MAX(sys_request_id) FROM request WHERE sys_eusername = 'bob';",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created', null, null, null);",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_requestclass_id',null,'(Default)');",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_requestdate',null,'" + date + "');",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_eusername',null,'bob');",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_problemsummary',null,'Bob''s printer');",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_problemdesc',null,'It''s\r\njammed');",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_assignedto',null,'alice');",
        kAuditInsert + "100,#3-4-2024 16:0:0#,'Admin','Created','sys_assignedtoanalgroup',null,'Printers');",
        "CommitTrans",
    };
    EXPECT_EQ(Statements(), expected);

    // What the database holds.
    auto row = Rows("SELECT * FROM request WHERE sys_request_id = 100");
    ASSERT_FALSE(row.IsEof());
    EXPECT_EQ(row["sys_requestclass_id"].ToText(), "(Default)");
    EXPECT_EQ(row["sys_source"].ToText(), "Email");
    EXPECT_EQ(row["sys_requeststatus"].ToInteger(), 1);
    EXPECT_EQ(row["sys_requestdate"].ToDate(), DateTime::FromParts(2024, 3, 4, 16, 0, 0));
    EXPECT_EQ(row["sys_problemsummary"].ToText(), "Bob's printer");
    EXPECT_EQ(row["sys_problemdesc"].ToText(), "It's\r\njammed");
    EXPECT_EQ(row["sys_requesttype_id"].ToText(), "Printer");
    EXPECT_EQ(row["sys_requestpriority"].ToText(), "High");
    EXPECT_EQ(row["sys_assignedto"].ToText(), "alice");
    EXPECT_EQ(row["sys_assignedtoanalgroup"].ToText(), "Printers");
    EXPECT_EQ(row["sys_resolve"].ToDate(), DateTime::FromParts(2024, 3, 5, 15, 0, 0));
    EXPECT_EQ(row["sys_escalate1"].ToDate(), DateTime::FromParts(2024, 3, 5, 9, 0, 0));
    EXPECT_EQ(row["sys_escalate2"].ToDate(), DateTime::FromParts(2024, 3, 5, 11, 0, 0));
    EXPECT_TRUE(row["sys_escalate3"].IsNull());

    // Ordering by rowid returns the audit rows in the order they were inserted, which the
    // comparison below depends on.
    auto audit = Rows("SELECT * FROM auditrequest ORDER BY rowid");
    std::vector<std::pair<std::string, std::string>> trail;
    for (; !audit.IsEof(); audit.MoveNext()) {
        EXPECT_EQ(audit["sys_request_id"].ToInteger(), 100);
        EXPECT_EQ(audit["sys_timestamp"].ToDate(), DateTime::FromParts(2024, 3, 4, 16, 0, 0));
        EXPECT_EQ(audit["sys_user"].ToText(), "Admin");
        EXPECT_EQ(audit["sys_changesummary"].ToText(), "Created");
        EXPECT_TRUE(audit["sys_changedfrom"].IsNull());
        // NULL is turned into a visible marker, so that it cannot pass for an empty text in the
        // comparison.
        trail.emplace_back(audit["sys_changedfield"].IsNull() ? "(Null)" : audit["sys_changedfield"].ToText(),
                           audit["sys_changedto"].IsNull() ? "(Null)" : audit["sys_changedto"].ToText());
    }
    const std::vector<std::pair<std::string, std::string>> expectedTrail = {
        {"(Null)", "(Null)"},
        {"sys_requestclass_id", "(Default)"},
        {"sys_requestdate", date},
        {"sys_eusername", "bob"},
        {"sys_problemsummary", "Bob's printer"},
        {"sys_problemdesc", "It's\r\njammed"},
        {"sys_assignedto", "alice"},
        {"sys_assignedtoanalgroup", "Printers"},
    };
    EXPECT_EQ(trail, expectedTrail);
}

// Without an end user the column stays NULL, and NULL never equals '' in SQL, so the id lookup
// finds nothing. The request is still committed; the caller gets no id but a problem text, and no
// audit row is written because there is no id to attach it to.
TEST_F(Requests, NoOptionalColumnAndNoIdWritesNoAuditRows)
{
    NewRequest r;  // empty class, no date, no end user, Null texts
    // An empty subject is treated like a Null one: its column is missing from the insert. The
    // empty class, by contrast, is written as ''.
    r.subject = "";
    const agent::CreatedRequest created = CreateRequest(mailAgent.ForJobs(), r);
    EXPECT_EQ(created.requestId, std::nullopt);
    EXPECT_NE(created.problem.find("id was not found"), std::string::npos) << created.problem;

    const std::vector<std::string> expected = {
        "SELECT * FROM Priority WHERE sys_priority_id = '';",
        "BeginTrans",
        "INSERT INTO [request] (sys_requestclass_id, sys_source, sys_requeststatus, sys_resolve, sys_escalate1, "
        "sys_escalate2, sys_escalate3 ) VALUES ('','Email', 1 , NULL , NULL , NULL , NULL);",
        "SELECT MAX(sys_request_id) FROM request WHERE sys_eusername = '';",
        "CommitTrans",
    };
    EXPECT_EQ(Statements(), expected);
    // The result carries no id, so the row is found by the number that follows 99.
    auto row = Rows("SELECT * FROM request WHERE sys_request_id = 100");
    ASSERT_FALSE(row.IsEof());
    EXPECT_EQ(row["sys_requestclass_id"].ToText(), "");
    EXPECT_TRUE(row["sys_eusername"].IsNull());
    EXPECT_TRUE(row["sys_resolve"].IsNull());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM auditrequest").Fields(0).Value().ToInteger(), 0);
}

// A statement of the audit trail fails: the request row goes with it, so
// that nothing of the request stands.
TEST_F(Requests, AFailingAuditRowLeavesNothingOfTheRequest)
{
    // The trigger fires on the audit row for the body, after the request and five audit rows are
    // already in. ABORT undoes just the failing statement and leaves the transaction open, so the
    // earlier rows disappear through the rollback alone.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON auditrequest WHEN NEW.sys_changedfield = 'sys_problemdesc' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(CreateRequest(mailAgent.ForJobs(), FullRequest()), platform::ado::Error);
    EXPECT_EQ(Statements().back(), "RollbackTrans");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM request WHERE sys_request_id <> 99").Fields(0).Value().ToInteger(), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM auditrequest").Fields(0).Value().ToInteger(), 0);
    Sql("DROP TRIGGER refuse");
    // The same request now succeeds and gets id 100 again, which shows that the rollback left the
    // connection usable and the number free.
    EXPECT_EQ(CreateRequest(mailAgent.ForJobs(), FullRequest()).requestId, 100);
}

TEST_F(Requests, DueDatesFollowThePriorityHours)
{
    struct Case {
        const char* priority;
        const char* resolve;  // the four due columns as SQLite holds them; "" for NULL
        const char* escalate1;
        const char* escalate2;
        const char* escalate3;
    };
    // Low still resolves on Tuesday at 15:00, eight working hours after Monday 16:00. The other
    // cases end with all four due columns NULL, whether the hours are not positive or no priority
    // row matches.
    const Case cases[] = {
        {"Low", "2024-03-05 15:00:00", "", "", ""},  // Null hours read as 0
        {"Never", "", "", "", ""},                   // zero and negative hours
        {"Missing", "", "", "", ""},                 // no priority row
        {"", "", "", "", ""},                        // no priority
    };
    // All cases share one database and the same end user, so each row is read back by the id its
    // own call returned.
    for (const Case& c : cases) {
        NewRequest r = FullRequest();
        r.priority = c.priority;
        r.assigneeGroup.reset();
        const auto created = CreateRequest(mailAgent.ForJobs(), r);
        ASSERT_TRUE(created.requestId) << c.priority;
        auto row = Rows("SELECT sys_requestpriority, sys_resolve, sys_escalate1, sys_escalate2, sys_escalate3 "
                        "FROM request WHERE sys_request_id = " + std::to_string(*created.requestId));
        // An empty priority is stored as NULL, but an unknown name such as Missing is kept as
        // given even though it yields no due dates.
        EXPECT_EQ(row["sys_requestpriority"].IsNull(), !*c.priority) << c.priority;
        const std::pair<const char*, const char*> due[] = {{"sys_resolve", c.resolve},
                                                           {"sys_escalate1", c.escalate1},
                                                           {"sys_escalate2", c.escalate2},
                                                           {"sys_escalate3", c.escalate3}};
        for (const auto& [column, text] : due) {
            if (*text)
                EXPECT_EQ(row[column].ToDate(), platform::ado::Value(text).ToDate()) << c.priority << " " << column;
            else
                EXPECT_TRUE(row[column].IsNull()) << c.priority << " " << column;
        }
    }
}

TEST_F(Requests, TheHelpdeskSuspendMovesDueDatesAndAGroupAloneIsAudited)
{
    // A suspend without a request id applies to the whole helpdesk. The second one belongs to
    // request 1 and has no end.
    Sql("INSERT INTO suspend (sys_request_id, sys_suspend_begin, sys_suspend_end) VALUES "
        "(NULL, '2024-03-05 08:00:00', '2024-03-05 12:00:00'), (1, '2024-03-04 16:30:00', NULL)");
    NewRequest r = FullRequest();
    r.assigneeUser.reset();
    r.body.reset();
    r.priority = "Low";
    const auto created = CreateRequest(mailAgent.ForJobs(), r);
    ASSERT_EQ(created.requestId, 100);
    auto row = Rows("SELECT sys_assignedto, sys_assignedtoanalgroup, sys_resolve FROM request WHERE sys_request_id = 100");
    EXPECT_TRUE(row["sys_assignedto"].IsNull());
    EXPECT_EQ(row["sys_assignedtoanalgroup"].ToText(), "Printers");
    // Monday 16:00 + 8 h with Tuesday morning suspended; another request's
    // open suspend does not count for a new request.
    EXPECT_EQ(row["sys_resolve"].ToDate(), DateTime::FromParts(2024, 3, 6, 10, 0, 0));
    // The first audit row names no field, so it is filtered out here. User and body were reset and
    // therefore must not appear among the audited fields.
    auto fields = Rows("SELECT sys_changedfield FROM auditrequest WHERE sys_changedfield IS NOT NULL ORDER BY rowid");
    std::vector<std::string> audited;
    for (; !fields.IsEof(); fields.MoveNext())
        audited.push_back(fields["sys_changedfield"].ToText());
    const std::vector<std::string> expected = {"sys_requestclass_id", "sys_requestdate", "sys_eusername",
                                               "sys_problemsummary", "sys_assignedtoanalgroup"};
    EXPECT_EQ(audited, expected);
}

// The status goes into the insert without quotes, so text that is not entirely one number has to
// be refused rather than cut short at its first digits.
TEST(DefaultStatusNumber, OnlyAWholeNumberMayGoIntoTheStatement)
{
    struct Case {
        agent::NullableText setting;
        std::optional<int32_t> status;
    };
    // Spaces around the number and leading zeros are accepted. 2147483647 is the largest 32-bit
    // value, and one more gives no status instead of wrapping round.
    const Case cases[] = {
        {"1", 1},
        {" 2 ", 2},
        {"-1", -1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
        {"1; DELETE FROM request", std::nullopt},
        {"1) --", std::nullopt},
        {"open", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(agent::DefaultStatusNumber(c.setting), c.status) << c.setting.value_or("(Null)");
}

TEST_F(Requests, AStatusThatIsNotANumberWritesNothing)
{
    // The text "1, 1" would add a value to the insert's list if it were pasted in as it stands.
    // Empty and Null settings are refused as well; there is no fallback status.
    for (const agent::NullableText& status : {agent::NullableText("1, 1"), agent::NullableText(""),
                                              agent::NullableText()}) {
        SetStatus(status);
        try {
            CreateRequest(mailAgent.ForJobs(), FullRequest());
            // ADD_FAILURE records the failure and lets the loop go on, so the remaining settings
            // are still tried.
            ADD_FAILURE() << "no error for " << status.value_or("(Null)");
        } catch (const agent::RequestError& e) {
            EXPECT_NE(std::string(e.what()).find("appdefaultstatus"), std::string::npos) << e.what();
        }
    }
    // Empty after all three attempts: the status is checked before even the priority is read or a
    // transaction begun.
    EXPECT_EQ(Statements(), std::vector<std::string>{});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM request").Fields(0).Value().ToInteger(), 1);  // carol's only
}

TEST_F(Requests, CommentsWithAndWithoutOptionalValues)
{
    // Single-digit minutes and seconds show that the date literal is written without leading
    // zeros, as 9:7:3.
    const DateTime when = DateTime::FromParts(2024, 3, 5, 9, 7, 3);
    // The three calls go from all values to none. Null and empty text both drop their column from
    // the insert, including the request id, which is otherwise written as quoted text.
    mailAgent.Database().AddComment(when, "Re: it's", "body", "bob", "99");
    mailAgent.Database().AddComment(when, "", "second", agent::NullableText(), "99");
    mailAgent.Database().AddComment(when, agent::NullableText(), "", "", "");
    const std::vector<std::string> expected = {
        "INSERT INTO [comments] (sys_commentdate, sys_visible_euser, sys_commentsubject, sys_comment, "
        "sys_comment_euser, sys_request_id) VALUES (#3-5-2024 9:7:3# ,1,'Re: it''s','body','bob','99');",
        "INSERT INTO [comments] (sys_commentdate, sys_visible_euser, sys_comment, sys_request_id) VALUES "
        "(#3-5-2024 9:7:3# ,1,'second','99');",
        "INSERT INTO [comments] (sys_commentdate, sys_visible_euser) VALUES (#3-5-2024 9:7:3# ,1);",
    };
    EXPECT_EQ(Statements(), expected);

    // Ordered by comment id, so the rows come back in the order of the three calls.
    auto rows = Rows("SELECT * FROM comments ORDER BY sys_comment_id");
    ASSERT_EQ(rows.RecordCount(), 3);
    EXPECT_EQ(rows["sys_commentdate"].ToDate(), when);
    EXPECT_EQ(rows["sys_visible_euser"].ToInteger(), 1);
    EXPECT_EQ(rows["sys_commentsubject"].ToText(), "Re: it's");
    EXPECT_EQ(rows["sys_comment_euser"].ToText(), "bob");
    EXPECT_EQ(rows["sys_request_id"].ToInteger(), 99);
    rows.MoveNext();
    EXPECT_TRUE(rows["sys_commentsubject"].IsNull());
    EXPECT_EQ(rows["sys_comment"].ToText(), "second");
    rows.MoveNext();
    EXPECT_TRUE(rows["sys_request_id"].IsNull());
    EXPECT_EQ(rows["sys_visible_euser"].ToInteger(), 1);
}
