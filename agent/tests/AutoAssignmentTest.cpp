/*
 * Checks how a user or a group is chosen for a request from its type, the skills linked to types
 * and the number of open requests. The fixture fills a database with a type tree, users, groups
 * and open requests, laid out so that a wrong rule would name somebody else. Choose puts the two
 * settings into the agent and calls ChooseAssignee, and Show turns the result into text for the
 * expected tables. Other tests compare the exact statements a choice sends and look at the type
 * table that the walk up the tree rests on.
 */
#include "agent/tests/AgentFixture.h"

#include "agent/AutoAssignment.h"

using agent::Assignee;
using agent::ChooseAssignee;
using agent::NullableText;
using agenttest::AgentTest;

namespace {

class Assignment : public AgentTest {
protected:
    // A fatal failure in here makes googletest skip the test body, so no choice is tested on an
    // installation that did not validate.
    void SetUp() override
    {
        ASSERT_EQ(mailAgent.ValidateInstallation(MakeInstallation()), 10111);
        // Hardware > Printer > Laser, Hardware > Monitor, Software; a two-node
        // cycle; a type whose parent names no type; a type with quotes.
        Sql("INSERT INTO requesttype (sys_requesttype_id, sys_requesttypeparent_id) VALUES "
            "('Hardware', NULL), ('Printer', 'Hardware'), ('Laser', 'Printer'), ('Monitor', 'Hardware'), "
            "('Software', NULL), ('LoopA', 'LoopB'), ('LoopB', 'LoopA'), ('Orphan', 'Gone'), ('Rock''n''roll', NULL)");
        // ann and ben share the Printer skill with 3 open requests each; cat
        // has Hardware with 1; dan has Laser and nothing open but takes no
        // automatic assignments; eve has no skill and nothing open; fay has
        // Software but is not assignable.
        Sql("INSERT INTO user (sys_username, sys_assign, sys_autoassign) VALUES "
            "('ann', 1, 1), ('ben', 1, 1), ('cat', 1, 1), ('dan', 1, 0), ('eve', 1, 1), ('fay', 0, 1)");
        Sql("INSERT INTO userrequesttype (sys_username, sys_requesttype_id) VALUES "
            "('ann', 'Printer'), ('ben', 'Printer'), ('cat', 'Hardware'), ('dan', 'Laser'), ('fay', 'Software')");
        // The counts carry the cases: ann and ben must stay level for the tie to be tested, and
        // cat must have fewer than they do. If the walk went on from Printer to Hardware, cat's 1
        // would beat ann's 3 and show the mistake.
        Open("ann", 3, "sys_assignedto");
        Open("ben", 3, "sys_assignedto");
        Open("cat", 1, "sys_assignedto");
        // Status 0 fails the test sys_requeststatus > 0, so eve counts as having nothing open. If
        // these two rows counted, cat with 1 would win the plain load balancing cases instead of
        // eve.
        Sql("INSERT INTO request (sys_assignedto, sys_requeststatus) VALUES ('eve', 0), ('eve', 0)");  // closed
        // Printers (2 open) serves Printer, Desk (4 open) Hardware; Night
        // (nothing open) no type.
        Sql("INSERT INTO analgroup (sys_analgroup) VALUES ('Printers'), ('Desk'), ('Night')");
        Sql("INSERT INTO requesttypeanalgroup (sys_requesttype_id, sys_analgroup) VALUES "
            "('Printer', 'Printers'), ('Hardware', 'Desk')");
        // Requests of groups stand in a column of their own, so they leave the counts of the users
        // alone.
        Open("Printers", 2, "sys_assignedtoanalgroup");
        Open("Desk", 4, "sys_assignedtoanalgroup");
    }

    // Adds open requests, status 1, for a user or a group; the column decides which. The name goes
    // into the statement as it is, so it must not hold an apostrophe.
    void Open(const std::string& who, int count, const char* column)
    {
        for (int i = 0; i < count; ++i)
            Sql(std::string("INSERT INTO request (") + column + ", sys_requeststatus) VALUES ('" + who + "', 1)");
    }

    // Both settings are set on each call, Null included, so a choice cannot inherit the mode or
    // the constraint of the one before it.
    Assignee Choose(const NullableText& mode, const NullableText& skills, const NullableText& type)
    {
        mailAgent.HelpdeskSettings.appautoassignenduserrequest = mode;
        mailAgent.HelpdeskSettings.appautoassigncontrainskills = skills;
        return ChooseAssignee(mailAgent.Database(), mailAgent.HelpdeskSettings, type);
    }
};

std::string Show(const Assignee& a)
{
    return a.user.empty() && a.group.empty() ? "nobody" : a.user.empty() ? "group " + a.group : "user " + a.user;
}

}  // namespace

// Each row is chosen five times: once with the constraint setting "false", which allows the
// fallback to everybody, and once for each of the four other settings, which must all give the
// same answer.
TEST_F(Assignment, ModesAndTheSkillsConstraint)
{
    struct Case {
        NullableText mode;
        NullableText type;
        const char* withFallback;  // appautoassigncontrainskills "false"
        const char* without;       // any other value
    };
    const char* const users = "preference load balancing";
    const char* const groups = "preference load balancing group";
    // Nobody holds Monitor itself, so its rows show the step to the parent: Hardware gives cat for
    // users and Desk for groups. The modes without "preference" ignore the type and take whoever
    // has the fewest open requests.
    const Case cases[] = {
        // dan has Laser but no automatic assignments; Printer's ann and ben
        // tie and ann comes first; the grandparent's cat is not consulted.
        {users, "Laser", "user ann", "user ann"},
        {users, "Printer", "user ann", "user ann"},
        {users, "Monitor", "user cat", "user cat"},
        {"Preference Load Balancing", "Monitor", "user cat", "user cat"},
        // No assignable skilled user anywhere up the tree.
        {users, "Software", "user eve", "nobody"},
        {users, "", "user eve", "nobody"},
        {users, NullableText(), "user eve", "nobody"},
        {users, "printer", "user eve", "nobody"},  // type ids match exactly
        {users, "Orphan", "user eve", "nobody"},
        {users, "LoopA", "user eve", "nobody"},
        {"load balancing", "Printer", "user eve", "user eve"},
        {"LOAD BALANCING", "", "user eve", "user eve"},
        {groups, "Laser", "group Printers", "group Printers"},
        {groups, "Monitor", "group Desk", "group Desk"},
        {groups, "Software", "group Night", "nobody"},
        {groups, "LoopB", "group Night", "nobody"},
        {"load balancing group", "Printer", "group Night", "group Night"},
        {"round robin", "Printer", "nobody", "nobody"},
        {"", "Printer", "nobody", "nobody"},
        {NullableText(), "Printer", "nobody", "nobody"},
    };
    // "False" belongs here on purpose: the mode is compared without regard to capitals, but this
    // setting allows the fallback only when it is exactly "false".
    const NullableText otherSkills[] = {NullableText("true"), NullableText("False"), NullableText(""),
                                        NullableText()};
    for (const Case& c : cases) {
        const std::string what = c.mode.value_or("(Null)") + " / " + c.type.value_or("(Null)");
        EXPECT_EQ(Show(Choose(c.mode, "false", c.type)), c.withFallback) << what << " / false";
        for (const NullableText& skills : otherSkills)
            EXPECT_EQ(Show(Choose(c.mode, skills, c.type)), c.without) << what << " / " << skills.value_or("(Null)");
    }
}

// The fallback asks for sys_autoassign = 1 too, so even with "false" it must not reach a user who
// takes no automatic assignments.
TEST_F(Assignment, NoAssignableUserMeansNobody)
{
    Sql("UPDATE user SET sys_autoassign = 0");
    EXPECT_EQ(Show(Choose("load balancing", "false", "Printer")), "nobody");
    EXPECT_EQ(Show(Choose("preference load balancing", "false", "Printer")), "nobody");
}

// Comparing the whole log fixes the number and the order of the statements as well as their text,
// so it is cleared before each further choice.
TEST_F(Assignment, TheStatementsAndTheWalkRoundACycle)
{
    std::vector<std::string> log;
    LogStatements(log);
    const std::string typeTable = "SELECT * FROM requesttype ORDER BY sys_requesttypeparent_id, sys_requesttype_id desc;";
    const std::string count = "(SELECT Count(sys_request_id) FROM request WHERE sys_assignedto = [user].sys_username "
                              "AND sys_requeststatus > 0) AS [reqcount] ";
    const std::string groupCount = "(SELECT Count(request.sys_request_id) FROM request WHERE sys_assignedtoanalgroup = "
                                   "analgroup.sys_analgroup AND sys_requeststatus > 0) AS reqcount ";
    // The type goes in as it must appear in the SQL, so a caller doubles its apostrophes first.
    auto skilled = [&](const std::string& type) {
        return "SELECT userrequesttype.sys_requesttype_id, [user].sys_username, [user].sys_assign, "
               "[user].sys_autoassign, " +
               count +
               "FROM [user] LEFT JOIN userrequesttype ON [user].sys_username = userrequesttype.sys_username "
               "WHERE userrequesttype.sys_requesttype_id='" +
               type + "' AND [user].sys_assign=1 AND [user].sys_autoassign=1;";
    };
    const std::string allUsers =
        "SELECT [user].sys_username, [user].sys_assign, [user].sys_autoassign, " + count +
        "FROM [user] WHERE sys_assign = 1 AND sys_autoassign = 1 ";

    // Each node of the cycle is asked once, then the fallback.
    EXPECT_EQ(Show(Choose("preference load balancing", "false", "LoopA")), "user eve");
    // LoopA's parent is LoopB, whose parent is LoopA again. The walk must notice that it has been
    // there, or it would never reach the fallback.
    EXPECT_EQ(log, (std::vector<std::string>{typeTable, skilled("LoopA"), skilled("LoopB"), allUsers}));

    log.clear();
    EXPECT_EQ(Show(Choose("preference load balancing", "true", "Rock'n'roll")), "nobody");
    // This type has no parent and the setting is not "false", so the log ends after a single
    // question about skills.
    EXPECT_EQ(log, (std::vector<std::string>{typeTable, skilled("Rock''n''roll")}));

    log.clear();
    EXPECT_EQ(Show(Choose("preference load balancing group", "false", "Rock'n'roll")), "group Night");
    EXPECT_EQ(log, (std::vector<std::string>{
                       typeTable,
                       "SELECT requesttypeanalgroup.sys_requesttype_id, analgroup.sys_analgroup, " + groupCount +
                           "FROM analgroup INNER JOIN requesttypeanalgroup ON analgroup.sys_analgroup = "
                           "requesttypeanalgroup.sys_analgroup WHERE requesttypeanalgroup.sys_requesttype_id "
                           "='Rock''n''roll';",
                       "SELECT analgroup.sys_analgroup, " + groupCount + "FROM analgroup "}));

    log.clear();
    EXPECT_EQ(Show(Choose("load balancing group", "true", "")), "group Night");
    // Plain balancing needs no type, so the type table is not read. The statement ends with a
    // semicolon here and with a blank in the fallback above.
    EXPECT_EQ(log, (std::vector<std::string>{"SELECT analgroup.sys_analgroup, " + groupCount + "FROM analgroup;"}));

    log.clear();
    EXPECT_EQ(Show(Choose("round robin", "false", "Printer")), "nobody");
    // An unknown mode is turned down before the database is asked anything.
    EXPECT_EQ(log, std::vector<std::string>{});
}

// The order matters because entries are found by their index. Among the types without a parent,
// descending ids give Software, Rock'n'roll, Hardware, so Software stands first.
TEST_F(Assignment, RequestTypeTableKeepsTheDatabaseOrderAndFindsExactly)
{
    const agent::RequestTypeTable table = agent::RequestTypeTable::Load(mailAgent.Database());
    ASSERT_EQ(table.entries.size(), 9u);
    // Top-level types first (Null sorts first), each parent's children by id descending.
    EXPECT_EQ(table.entries[0].id, "Software");
    EXPECT_EQ(table.entries[0].parentId, std::nullopt);
    EXPECT_EQ(table.Find("Laser"), table.Find(std::string("Laser")));
    ASSERT_TRUE(table.Find("Laser"));
    // Find gives an optional index into entries; it may be dereferenced only because the assertion
    // above has shown that it holds one.
    EXPECT_EQ(table.entries[*table.Find("Laser")].parentId, "Printer");
    EXPECT_EQ(table.Find("laser"), std::nullopt);
    EXPECT_EQ(table.Find(""), std::nullopt);
    EXPECT_EQ(table.Find(NullableText()), std::nullopt);
}
