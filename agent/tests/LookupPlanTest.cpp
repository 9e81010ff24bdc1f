// The helpdesk schema's indexes against the agent's own statements: every
// statement that looks up requests, comments, end users, users, groups or
// suspends by key finds them through an index, as SQLite's query plan of
// the statement (EXPLAIN QUERY PLAN) shows; only the tables a statement
// means to read whole are scanned.
#include "agent/tests/AgentFixture.h"

#include "agent/AutoAssignment.h"
#include "agent/Escalations.h"

#include <functional>
#include <set>

using agenttest::AgentTest;

namespace {

// The tables that grow with the helpdesk's work or its staff.
const std::set<std::string> kLookedUp = {"request",   "comments",      "euser",           "user",
                                         "analgroup", "useranalgroup", "userrequesttype", "requesttypeanalgroup",
                                         "suspend",   "priority",      "requesttype"};

class LookupPlan : public AgentTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mailAgent.ValidateInstallation(MakeInstallation()), 10111);
        LogStatements(statements);
    }

    // The tables of kLookedUp that the statement's plan reads whole.
    std::set<std::string> Scanned(const std::string& statement)
    {
        std::set<std::string> scanned;
        platform::ado::Recordset plan = mailAgent.Database().Execute("EXPLAIN QUERY PLAN " + statement);
        for (; !plan.IsEof(); plan.MoveNext()) {
            // A search without an index ("SEARCH request" for a max() that
            // walks the table from its end) reads all of it at worst.
            const std::string detail = plan["detail"].ToText();
            const bool scan = detail.rfind("SCAN ", 0) == 0;
            if (!scan && (detail.rfind("SEARCH ", 0) != 0 || detail.find(" USING ") != std::string::npos))
                continue;
            const size_t name = scan ? 5 : 7;
            const std::string table = detail.substr(name, detail.find(' ', name) - name);
            if (kLookedUp.count(table))
                scanned.insert(table);
        }
        return scanned;
    }

    std::vector<std::string> statements;
};

}  // namespace

TEST_F(LookupPlan, LookupsByKeyUseAnIndex)
{
    agent::HelpdeskDatabase& db = mailAgent.Database();
    const platform::DateTime date = platform::DateTime::FromParts(2024, 3, 5, 9, 0, 0);
    const auto run = [&](const std::string& sql) { db.Execute(sql); };
    struct Case {
        const char* what;
        std::function<void()> statements;  // runs the agent's statements of the case
        std::set<std::string> scanned;     // the tables it may read whole
    };
    const Case cases[] = {
        {"the end user of a sender", [&] { db.EndUserOfAddress("ann@example.test"); }, {}},
        {"the end user's own request and newest rows",
         [&] {
             db.OwnRequest(1, "ann");
             db.NewestRequestOf("ann");
             db.NewestCommentOf("ann");
             db.InsertedRequestId(std::string("ann"));
         },
         {}},
        {"the journal's check of a write",
         [&] {
             db.RequestWrittenSince("ann", 3, date);
             db.CommentWrittenSince("ann", std::nullopt, date);
         },
         {}},
        {"the priority of a request type and its hours",
         [&] {
             db.PriorityOfRequestType("Printer");
             db.PriorityRow(std::string("High"));
         },
         {}},
        {"the rows a notice is rendered from",
         [&] {
             db.RequestRow(1);
             run(agent::HelpdeskDatabase::RequestNoticeRow(1));
             run(agent::HelpdeskDatabase::CommentNoticeRow(1));
         },
         {}},
        {"the recipients of a notice",
         [&] {
             db.NoticeRecipients(std::string("ann"), std::nullopt, std::nullopt, std::nullopt);
             db.NoticeRecipients(std::nullopt, std::string("tess"), std::nullopt, std::nullopt);
             db.NoticeRecipients(std::nullopt, std::nullopt, std::string("Desk"), std::string("tess"));
         },
         {}},
        {"the suspends of the working-time calendar",
         [&] {
             db.EndedSuspends(0, date);
             db.OpenSuspends(7);
         },
         {}},
        // Each candidate of load balancing counts its open requests.
        {"load balancing over the users of a request type", [&] { run(agent::SkilledUsersStatement("Printer")); }, {}},
        {"load balancing over the groups of a request type", [&] { run(agent::TypeGroupsStatement("Printer")); }, {}},
        {"load balancing over all users and groups",
         [&] {
             run(agent::AllUsersStatement());
             run(agent::AllGroupsStatement(false));
             run(agent::AllGroupsStatement(true));
         },
         {"user", "analgroup"}},
        {"the directory import's end user by name",
         [&] {
             db.EndUserNamed("Ann Lee");
             db.UpdateEndUser("Ann Lee", {{"sys_email", "ann@example.test"}});
         },
         {}},
        // A level's selection compares every open request's due date.
        {"an escalation level and its updates",
         [&] {
             for (const agent::EscalationLevel& level : agent::EscalationLevels()) {
                 run(agent::EscalationSelect(level, db.SqlDateLiteral(date)));
                 run(agent::NoticeFlagUpdate(level, 1));
                 run(agent::ReassignUpdate(level, "rita", 1));
             }
         },
         {"request", "user"}},
    };
    for (const Case& c : cases) {
        statements.clear();
        c.statements();
        ASSERT_FALSE(statements.empty()) << c.what;
        const std::vector<std::string> ran = statements;
        for (const std::string& statement : ran)
            for (const std::string& table : Scanned(statement))
                EXPECT_TRUE(c.scanned.count(table)) << c.what << ": " << table << " read whole by\n" << statement;
    }
}
