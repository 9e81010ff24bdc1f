/*
 * Drives the queueing of notices end to end: a template and a database row go in, an XML file in
 * the EmailQueue folder comes out, and the tests parse that file again to compare its fields. The
 * fixture builds an installation with one request, its end user and a few helpdesk users; each
 * test then writes the templates it needs before it queues anything. File names depend on the
 * fixture's clock or on a seeded number, so the tests that check names set or seed these first.
 * The last test stands apart and checks how the importance text becomes a number.
 */
#include "agent/tests/AgentFixture.h"

#include "agent/EmailTemplate.h"
#include "agent/Files.h"
#include "agent/QueueEmail.h"
#include "agent/QueueMessage.h"
#include "com/XmlDocument.h"

#include <algorithm>
#include <map>

using agenttest::AgentTest;

namespace {

// A queue file as the send pass reads it back.
struct QueueFile {
    // Declared in the order of the elements in the file, which the brace initialisation of the
    // expected value in TemplatesRenderAgainstARequestRow relies on.
    std::string toaddress, subject, body, importance, returnaddress;
    bool operator==(const QueueFile&) const = default;
};

// Lets a failed EXPECT_EQ print the fields by name; without it the test library could show just
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const QueueFile& f)
{
    return out << "{to=" << f.toaddress << " subject=" << f.subject << " body=" << f.body
               << " importance=" << f.importance << " from=" << f.returnaddress << "}";
}

// Checks the shape of the file as well as reading it: the root is "message" and holds exactly five
// elements in a fixed order. It uses EXPECT rather than ASSERT because an ASSERT can't be used in
// a function that returns a value.
QueueFile ReadBack(const std::string& path)
{
    platform::com::XmlDocument document = platform::com::XmlDocument::Create();
    EXPECT_TRUE(document.Load(path)) << path;
    QueueFile file;
    const auto root = document.DocumentElement();
    // With no root there is nothing to walk; the empty result then fails the caller's comparison
    // instead of crashing here.
    if (!root)
        return file;
    EXPECT_EQ(root->NodeName(), "message");
    std::vector<std::string> names;
    for (const auto& child : root->ChildNodes()) {
        names.push_back(child.NodeName());
        // Maps each element name to the field it fills. For a name outside these five, at() throws
        // std::out_of_range, which fails the test rather than passing the element over.
        std::map<std::string, std::string*> slots = {{"toaddress", &file.toaddress},
                                                     {"subject", &file.subject},
                                                     {"body", &file.body},
                                                     {"importance", &file.importance},
                                                     {"returnaddress", &file.returnaddress}};
        *slots.at(child.NodeName()) = child.Text();
    }
    // A repeated element would just overwrite its field above, so the list of names is what
    // catches duplicates, gaps and a changed order.
    EXPECT_EQ(names, (std::vector<std::string>{"toaddress", "subject", "body", "importance", "returnaddress"}));
    return file;
}

// The frame is spelled out here on purpose of comparison: a change of the frame in the agent has
// to be made here too, or the body checks fail.
std::string Framed(const std::string& body)
{
    return "<HTML><BODY><FONT face=verdana>" + body + "</FONT></BODY></HTML>";
}

class QueueEmail : public AgentTest {
protected:
    // A failed ASSERT in SetUp makes the test library skip the test body, so no test runs on a
    // folder that didn't validate. InstallFolder is set before LoadSettings is called.
    void SetUp() override
    {
        root = MakeInstallation();
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        mailAgent.InstallFolder = root;
        mailAgent.LoadSettings();
        queue = root + "\\EmailQueue";
        // Request 1: a summary, a description with a line break of its own,
        // no assignee (Null), an end user's name with a quote.
        Sql("INSERT INTO request (sys_eusername, sys_problemsummary, sys_problemdesc, sys_assignedto, "
            "sys_requestpriority) VALUES ('o''brien', 'Printer jam', 'line1' || char(13, 10) || 'line2', NULL, "
            "'High')");
        // Inside an SQL literal two quotes stand for one, so the stored name is o'brien, the same
        // as in the request row.
        Sql("INSERT INTO euser (sys_eusername, sys_email) VALUES ('o''brien', 'obrien@example.com')");
        // Each user serves one kind of recipient: ann and cid have an address, bob has an empty
        // one, and dan has an address but belongs to another group, so he must never turn up among
        // the recipients for Desk.
        Sql("INSERT INTO user (sys_username, sys_email) VALUES ('ann', 'ann@example.com'), "
            "('bob', ''), ('cid', 'cid@example.com'), ('dan', 'dan@example.com')");
        Sql("INSERT INTO useranalgroup (sys_username, sys_analgroup) VALUES ('ann', 'Desk'), ('bob', 'Desk'), "
            "('cid', 'Desk'), ('dan', 'Other')");
    }

    // The name given here, without its extension, is the one a test later passes to the queueing
    // call.
    void Template(const std::string& name, const std::string& xml)
    {
        folder.WriteFile("hd\\emailbodies\\" + name + ".xml", xml);
    }

    std::vector<std::string> Queue() const { return agent::FilesInFolder(queue); }

    std::string root, queue;
};

}  // namespace

TEST_F(QueueEmail, TemplatesRenderAgainstARequestRow)
{
    struct Case {
        const char* label;
        std::string file;
        std::string subject;
        std::string body;  // inside the HTML frame
    };
    // Two rules explain most of the bodies: a CR becomes "<BR>" and a line feed stays, so CR LF
    // gives "<BR>" plus a line feed. An XML parser normally reduces CR LF to a line feed, so the
    // CR has to survive the loading of the template. In the placeholder case the value "line1", CR
    // LF, "line2" comes out untouched while the template's own CR LF after it is converted, so the
    // conversion must not run over filled-in values.
    const Case cases[] = {
        {"a CR LF line break of the body becomes <BR> and a line feed",
         "<?xml version=\"1.0\"?>\r\n<t>\r\n  <subject>Two lines</subject>\r\n  <body>first\r\nsecond</body>\r\n</t>\r\n",
         "Two lines", "first<BR>\nsecond"},
        {"a CR alone becomes <BR>, a line feed alone stays", "<t><subject>s</subject><body>a\rb\nc</body></t>", "s",
         "a<BR>b\nc"},
        {"placeholders fill subject and body; a line break in a value is not converted",
         "<t><subject>#{{sys_request_id}}: {{sys_problemsummary}}</subject>"
         "<body>{{sys_problemdesc}}\r\n({{sys_requestpriority}})</body></t>",
         "#1: Printer jam", "line1\r\nline2<BR>\n(High)"},
        {"a Null column removes its placeholder",
         "<t><subject>[{{sys_assignedto}}]</subject><body>to {{sys_assignedto}}.</body></t>", "[]", "to ."},
        {"other capitals and unknown columns stay unfilled",
         "<t><subject>{{SYS_PROBLEMSUMMARY}}</subject><body>{{Sys_Request_Id}} {{nosuch}} {{sys_request_id}</body></t>",
         "{{SYS_PROBLEMSUMMARY}}", "{{Sys_Request_Id}} {{nosuch}} {{sys_request_id}"},
        {"the later of two subjects wins; other elements are ignored; escapes are read as text",
         "<t><subject>old</subject><Body>x</Body><note>n</note><subject>new &amp; {{sys_eusername}}</subject>"
         "<body>&lt;b&gt;{{sys_eusername}}&lt;/b&gt;</body></t>",
         "new & o'brien", "<b>o'brien</b>"},
        {"a CR LF inside a CDATA section is kept too", "<t><subject>s</subject><body><![CDATA[<i>a</i>\r\nb]]></body></t>",
         "s", "<i>a</i><BR>\nb"},
        {"no body element: the frame alone", "<t><subject>only</subject></t>", "only", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a template name of its own, t0, t1 and so on, so no case can read the
        // template of another.
        const std::string name = "t" + std::to_string(n++);
        Template(name, c.file);
        const auto files = agent::QueueRequestEmail(mailAgent.ForJobs(), name, std::string("x@example.com"), 1);
        ASSERT_EQ(files.size(), 1u) << c.label;
        // Importance "1" and the return address come from neither the template nor the call, so
        // they are the same in each case.
        const QueueFile expected{"x@example.com", c.subject, Framed(c.body), "1", "helpdesk@example.com"};
        EXPECT_EQ(ReadBack(queue + "\\" + files[0]), expected) << c.label;
        agent::DeleteFileAt(queue + "\\" + files[0]);
    }
}

TEST_F(QueueEmail, RequestEmailIsNamedByTheSecondAndNeverReplacesAQueuedFile)
{
    Template("req_esc1_spec", "<t><subject>Escalated: {{sys_problemsummary}}</subject><body>b</body></t>");
    // The parts of the name carry no leading zeros: 09:07:03 on 5 March gives "2024-3-5-9-7-3",
    // followed by a running number.
    clock.now = platform::DateTime::FromParts(2024, 3, 5, 9, 7, 3);
    // A file of that name waiting from the helpdesk product.
    const std::string waiting = folder.WriteFile("hd\\EmailQueue\\2024-3-5-9-7-3-1.xml", "<message/>");

    std::vector<std::string> written;
    for (const char* to : {"a@example.com", "b@example.com", "c@example.com"}) {
        const auto files = agent::QueueRequestEmail(mailAgent.ForJobs(), "req_esc1_spec", std::string(to), 1);
        written.insert(written.end(), files.begin(), files.end());
    }
    // Number 1 is taken by the waiting file, so the three calls get 2, 3 and 4.
    EXPECT_EQ(written, (std::vector<std::string>{"2024-3-5-9-7-3-2.xml", "2024-3-5-9-7-3-3.xml",
                                                 "2024-3-5-9-7-3-4.xml"}));
    EXPECT_EQ(testenv::ReadFile(waiting), "<message/>");
    EXPECT_EQ(ReadBack(queue + "\\2024-3-5-9-7-3-3.xml").toaddress, "b@example.com");
    EXPECT_EQ(ReadBack(queue + "\\2024-3-5-9-7-3-4.xml").subject, "Escalated: Printer jam");

    // No address: nothing at all, not even the template is read.
    EXPECT_TRUE(agent::QueueRequestEmail(mailAgent.ForJobs(), "no_such_template", std::string(), 1).empty());
    EXPECT_TRUE(agent::QueueRequestEmail(mailAgent.ForJobs(), "no_such_template", std::nullopt, 1).empty());
    // The waiting file and the three written ones; the two calls without an address added none.
    EXPECT_EQ(Queue().size(), 4u);

    // The numbering goes on where it stands in that second, also when files
    // of the second have been sent meanwhile; the next second starts at 1.
    agent::DeleteFileAt(queue + "\\2024-3-5-9-7-3-2.xml");
    // Now 1 and 4 are left in the folder. The next file must get 5, not the free 2 or 3.
    agent::DeleteFileAt(queue + "\\2024-3-5-9-7-3-3.xml");
    EXPECT_EQ(agent::QueueRequestEmail(mailAgent.ForJobs(), "req_esc1_spec", std::string("d@example.com"), 1),
              std::vector<std::string>{"2024-3-5-9-7-3-5.xml"});
    clock.Advance(1);
    EXPECT_EQ(agent::QueueRequestEmail(mailAgent.ForJobs(), "req_esc1_spec", std::string("e@example.com"), 1),
              std::vector<std::string>{"2024-3-5-9-7-4-1.xml"});
}

TEST_F(QueueEmail, ReturnAddressIsTheSettingAtTheTimeOfWriting)
{
    Template("t", "<t><subject>s</subject><body>b</body></t>");
    // Cleared after the settings were loaded and before the call, so the file shows which value
    // the writer used. ReadBack still demands the returnaddress element, so a missing setting
    // gives an empty element, not an absent one.
    mailAgent.HelpdeskSettings.appemailreturnaddress = std::nullopt;
    const auto files = agent::QueueRequestEmail(mailAgent.ForJobs(), "t", std::string("x@example.com"), 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadBack(queue + "\\" + files[0]).returnaddress, "");
}

TEST_F(QueueEmail, NotificationRecipientsAndNames)
{
    Template("req_assign_user", "<t><subject>{{sys_problemsummary}} for {{sys_eusername}}</subject>"
                                "<body>Request {{sys_request_id}}</body></t>");
    // This query supplies the row for the placeholders; who receives the notice is decided by the
    // name arguments alone.
    const std::string data = "SELECT * FROM request WHERE sys_request_id = 1";
    struct Case {
        const char* label;
        agent::NullableText endUser, user, group, excludeUser;
        std::vector<std::string> to;  // the addresses of the files, in file order
    };
    // The first name that is given decides: end user, then user, then group. An empty user name
    // counts as not given, which is why the case with an empty string still reaches the group
    // Desk.
    const Case cases[] = {
        {"end user (the quote in the name is doubled)", "o'brien", std::nullopt, std::nullopt, std::nullopt,
         {"obrien@example.com"}},
        {"end user wins over user and group", "o'brien", "ann", "Desk", std::nullopt, {"obrien@example.com"}},
        {"user", std::nullopt, "ann", std::nullopt, std::nullopt, {"ann@example.com"}},
        {"user without an address", std::nullopt, "bob", std::nullopt, std::nullopt, {}},
        {"unknown end user", "nobody", std::nullopt, std::nullopt, std::nullopt, {}},
        {"group members with an address, none excluded", std::nullopt, std::string(), "Desk", std::nullopt,
         {"ann@example.com", "cid@example.com"}},
        {"group without the excluded user", std::nullopt, std::nullopt, "Desk", "ann", {"cid@example.com"}},
    };
    for (const Case& c : cases) {
        const auto files = agent::QueueNotification(mailAgent.ForJobs(), "req_assign_user", c.endUser, c.user, c.group,
                                                    c.excludeUser, data);
        std::vector<std::string> to;
        for (const auto& name : files) {
            const QueueFile f = ReadBack(queue + "\\" + name);
            to.push_back(f.toaddress);
            // The row is request 1 whoever the recipient is, so subject and body are the same in
            // each file.
            EXPECT_EQ(f.subject, "Printer jam for o'brien") << c.label;
            EXPECT_EQ(f.body, Framed("Request 1")) << c.label;
            agent::DeleteFileAt(queue + "\\" + name);
        }
        // Compared outside the inner loop, so that the cases expecting no file are checked as
        // well.
        EXPECT_EQ(to, c.to) << c.label;
    }
}

TEST_F(QueueEmail, NotificationNamesCountRecipientRowsAndMoveOnWhenTaken)
{
    Template("comment_add_notify", "<t><subject>s</subject><body>b</body></t>");
    const std::string data = "SELECT * FROM request WHERE sys_request_id = 1";
    // Group Desk without ann: bob (no address) and cid, in the order the
    // database returns them; cid's file carries cid's position.
    const platform::ado::Recordset members = mailAgent.Database().Execute(
        "SELECT [user].sys_username FROM [user] INNER JOIN useranalgroup ON [user].sys_username = "
        "useranalgroup.sys_username WHERE [user].sys_username <> 'ann' AND "
        "useranalgroup.sys_analgroup = 'Desk';");
    ASSERT_EQ(members.RecordCount(), 2);
    // The query has no ORDER BY, so the test asks the database for the order instead of assuming
    // one. If bob comes first he writes no file but still uses up position 0, and cid's name ends
    // in "-1.xml".
    const std::string cidPosition = members["sys_username"].ToText() == "cid" ? "0" : "1";

    // Three calls in the same second draw an r each: three names of their own.
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i) {
        const auto files = agent::QueueNotification(mailAgent.ForJobs(), "comment_add_notify", std::nullopt,
                                                    std::nullopt, std::string("Desk"), std::string("ann"), data);
        ASSERT_EQ(files.size(), 1u);
        written.push_back(files[0]);
    }
    // Takes the number in front of the first hyphen, so "512-1.xml" gives 512.
    const auto r = [](const std::string& name) { return std::stoi(name.substr(0, name.find('-'))); };
    for (const auto& name : written) {
        EXPECT_EQ(name.substr(name.find('-')), "-" + cidPosition + ".xml") << name;
        EXPECT_GE(r(name), 1) << name;
        EXPECT_LE(r(name), 1000001) << name;
    }
    std::vector<std::string> sorted = written;
    // Sorting brings equal names together, so adjacent_find reaching the end means that the three
    // names differ.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(Queue().size(), 3u);

    // A name that is taken all the same moves r on; the waiting file stays.
    agent::SeedNotificationNumbers(17);
    // Draws once to learn which number the seed gives. Seeding again with the same value below
    // makes the notification draw that number too, so its first name is known in advance.
    const int drawn = agent::DrawNotificationNumber(clock);
    agent::SeedNotificationNumbers(17);
    const std::string waiting = folder.WriteFile(
        "hd\\EmailQueue\\" + agent::NotificationFileName(drawn, std::stoi(cidPosition), 0), "<message/>");
    const auto files = agent::QueueNotification(mailAgent.ForJobs(), "comment_add_notify", std::nullopt, std::nullopt,
                                                std::string("Desk"), std::string("ann"), data);
    // The last argument counts the collisions: the name for 0 is taken by the waiting file, so the
    // one for 1 is expected.
    EXPECT_EQ(files, std::vector<std::string>{agent::NotificationFileName(drawn, std::stoi(cidPosition), 1)});
    EXPECT_EQ(testenv::ReadFile(waiting), "<message/>");
}

TEST_F(QueueEmail, MissingOrBrokenTemplateWritesNothingAndSaysWhich)
{
    // The body element is never closed, so the file exists but is not well-formed XML.
    Template("broken", "<t><subject>s</subject><body>b</t>");
    for (const char* name : {"missing", "broken"}) {
        // A try block instead of EXPECT_THROW, because the message has to name the template file.
        try {
            agent::QueueRequestEmail(mailAgent.ForJobs(), name, std::string("x@example.com"), 1);
            ADD_FAILURE() << name << ": no error";
        } catch (const agent::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\\emailbodies\\") + name + ".xml"), std::string::npos)
                << e.what();
        }
        // Uses an end user who has an address; without a recipient the call might end before it
        // needs the template.
        EXPECT_THROW(agent::QueueNotification(mailAgent.ForJobs(), name, std::string("o'brien"), std::nullopt,
                                              std::nullopt, std::nullopt, "SELECT * FROM request"),
                     agent::TemplateError)
            << name;
    }
    EXPECT_TRUE(Queue().empty());
}

TEST(QueueMessageImportance, ConvertsAsASixteenBitInteger)
{
    struct Case {
        const char* text;
        int value;  // or the error number
        long error;
    };
    // A half is rounded to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Blanks around the
    // number and a sign are accepted. Text that isn't taken as a number, including an exponent
    // such as "1e2", gives 13, and a number outside -32768 to 32767 gives 6.
    const Case cases[] = {
        {"1", 1, 0},          {" 2 ", 2, 0},       {"-3", -3, 0},    {"+0", 0, 0},    {"2.5", 2, 0},
        {"3.5", 4, 0},        {"32767", 32767, 0}, {"-32768", -32768, 0},
        {"", 0, 13},          {"high", 0, 13},     {"1e2", 0, 13},   {"1 2", 0, 13},  {".", 0, 13},
        {"32768", 0, 6},      {"-32769", 0, 6},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(agent::ImportanceNumber(c.text), c.value) << c.text;
            // Reached when the conversion returned. It fails the error cases, whose value of 0
            // could otherwise match by chance.
            EXPECT_EQ(c.error, 0) << c.text << ": converted";
        } catch (const agent::QueueError& e) {
            EXPECT_EQ(e.Code(), c.error) << c.text;
        }
    }
}
