/*
 * Builds small installation folders on disk, runs ValidateInstallation on them and checks the code
 * it returns along with what it leaves behind in the agent. A config.xml written into the folder
 * names the database through appodbc, the check opens it through the fixture's recording
 * connections, and the tests compare the connection texts collected there. The agent, the recorder
 * and the temporary folder are shared by all steps of one test, so the later checks in a test
 * start from the state the earlier ones left. The last tests follow that state further, into the
 * connection kept and the dialect of date literals.
 */
#include "agent/tests/AgentFixture.h"

using agenttest::AgentTest;
using agenttest::ConfigXml;
using platform::DateTime;

namespace {

// Adds nothing to the fixture but its own suite name; googletest builds a new object for each
// test, so agent state carries over within a test but not between tests.
class InstallationCheck : public AgentTest {};

// ServerOpens and ServerFails write the same config.xml and expect the same connection text; they
// differ only in the flag given to the recorder.
enum class Database { None, SqliteFile, MissingFile, ServerOpens, ServerFails };

// One installation and the code it must give. The code is a sum built up in the order of the
// checks: 10000 for a Jet database or 20000 for SQL Server, then 1 once the database stage is
// past, 10 for the queue folder and 100 for the drop folder. A Jet installation with a queue but
// no drop folder thus stops at 10000 + 1 + 10 = 10011.
struct Case {
    const char* label;
    const char* configFolder;  // nullptr: no config.xml; "broken": not well-formed
    Database database;
    bool queueFolder;
    const char* inemailmethod;  // nullptr: settings not loaded yet
    // Decides the result only in rows with "cdo"; the others reach the 100 without the folder.
    bool dropFolder;
    int16_t code;
};

const Case kCases[] = {
    {"no config.xml", nullptr, Database::None, true, nullptr, false, 0},
    {"config.xml not well-formed", "broken", Database::SqliteFile, true, nullptr, false, 0},
    {"no appodbc, no queue", "ConfigXML", Database::None, false, nullptr, false, 1},
    {"no appodbc, drop folder missing", "ConfigXML", Database::None, true, "cdo", false, 11},
    {"no appodbc", "ConfigXML", Database::None, true, nullptr, false, 111},
    {"Jet file missing", "ConfigXML", Database::MissingFile, true, nullptr, false, 10000},
    {"Jet, no queue", "ConfigXML", Database::SqliteFile, false, nullptr, false, 10001},
    {"Jet, drop folder missing", "ConfigXML", Database::SqliteFile, true, "cdo", false, 10011},
    {"Jet passes", "ConfigXML", Database::SqliteFile, true, nullptr, false, 10111},
    {"Jet passes with its drop folder", "ConfigXML", Database::SqliteFile, true, "cdo", true, 10111},
    {"Jet passes, cdonts needs no drop folder", "ConfigXML", Database::SqliteFile, true, "cdonts", false, 10111},
    {"Jet passes, config.xml in Config", "Config", Database::SqliteFile, true, nullptr, false, 10111},
    {"SQL Server does not open", "ConfigXML", Database::ServerFails, true, nullptr, false, 20000},
    {"SQL Server, no queue", "ConfigXML", Database::ServerOpens, false, nullptr, false, 20001},
    {"SQL Server, drop folder missing", "ConfigXML", Database::ServerOpens, true, "cdo", false, 20011},
    {"SQL Server passes", "ConfigXML", Database::ServerOpens, true, "cdo", true, 20111},
};

}  // namespace

TEST_F(InstallationCheck, EveryCodeFromFolderFixtures)
{
    // Numbers the folders, so that no row finds files written for an earlier one.
    int n = 0;
    for (const Case& c : kCases) {
        const std::string name = "case" + std::to_string(n++);
        const std::string root = folder.MakeFolder(name);
        const std::string database = root + "\\Helpdesk.MDB";  // the ending in capitals still means Jet
        std::string appodbc;
        std::string opened;  // the connection text expected, "" for none
        switch (c.database) {
        case Database::None:
            break;
        case Database::SqliteFile:
            testenv::CopyFileTo(agenttest::SampleDatabase(), database);
            appodbc = database;
            opened = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database + ";";
            break;
        // The path is configured but no file is copied there. The text is still expected, because
        // the recorder notes the attempt to open as well as a success.
        case Database::MissingFile:
            appodbc = database;
            opened = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database + ";";
            break;
        case Database::ServerOpens:
        case Database::ServerFails:
            appodbc = "HD01\\SQL";
            opened = "provider=sqloledb;data source=HD01\\SQL;initial catalog=helpdesk;user id=sa;password=pw";
            break;
        }
        if (c.code == 0)
            opened.clear();  // config.xml not read: nothing is opened
        // The appodbc element is left unclosed, which makes the XML malformed. A null configFolder
        // takes neither branch, so no file is written.
        if (c.configFolder && std::string(c.configFolder) == "broken")
            folder.WriteFile(name + "\\ConfigXML\\config.xml", "<config><appodbc>" + appodbc + "</config>");
        else if (c.configFolder)
            folder.WriteFile(name + "\\" + c.configFolder + "\\config.xml",
                             ConfigXml(appodbc.empty() ? nullptr : appodbc.c_str(), "helpdesk", "sa", "pw"));
        if (c.queueFolder)
            folder.MakeFolder(name + "\\EmailQueue");
        const std::string drop = root + "\\drop";
        if (c.dropFolder)
            folder.MakeFolder(name + "\\drop");
        // The same agent serves every row, so the method is set each time, back to nullopt where
        // the row has none; otherwise "cdo" would leak into the next row.
        mailAgent.HelpdeskSettings.inemailmethod =
            c.inemailmethod ? agent::NullableText(c.inemailmethod) : std::nullopt;
        mailAgent.HelpdeskSettings.inemailcdodropdir = drop;
        connections->sqlServerOpens = c.database == Database::ServerOpens;
        // The recorder accumulates over checks; clearing it here makes the expectations below
        // count this row alone.
        connections->opened.clear();
        connections->created = 0;

        EXPECT_EQ(mailAgent.ValidateInstallation(root), c.code) << c.label << ": " << mailAgent.ValidationError;
        EXPECT_EQ(mailAgent.ValidationCode, c.code) << c.label;
        // 111 is not a pass: the folders are in order, but no database is configured.
        EXPECT_EQ(agent::MailAgent::Passed(c.code), c.code == 10111 || c.code == 20111);
        // A new connection for every check that read config.xml.
        EXPECT_EQ(connections->created, c.code == 0 ? 0 : 1) << c.label;
        // Without appodbc a connection object is created but not opened, so created is 1 while
        // this list stays empty.
        EXPECT_EQ(connections->opened, opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{opened})
            << c.label;
        // 10000 is outside the range because there the database did not open and could not answer
        // a query.
        if (c.code >= 10001 && c.code < 20000) {
            // The Jet codes opened the real database file.
            EXPECT_EQ(mailAgent.Database().Execute("SELECT COUNT(*) AS n FROM scheduledevents")["n"].ToInteger(), 1)
                << c.label;
        }
    }
}

// An empty user name selects integrated security, and the configured password "secret" is then
// left out of the text. Both checks append to the same list, so the expected texts stand in the
// order of the checks.
TEST_F(InstallationCheck, SqlServerWithoutLoginUsesIntegratedSecurityAndQuotesOddValues)
{
    const std::string root = folder.MakeFolder("hd");
    folder.MakeFolder("hd\\EmailQueue");
    folder.WriteFile("hd\\ConfigXML\\config.xml", ConfigXml("HD01", "help desk", "", "secret"));
    EXPECT_EQ(mailAgent.ValidateInstallation(root), 20111);
    folder.WriteFile("hd\\ConfigXML\\config.xml", ConfigXml("HD01", "helpdesk", "agent", "pa;ss"));
    EXPECT_EQ(mailAgent.ValidateInstallation(root), 20111);
    const std::vector<std::string> expected = {
        "provider=sqloledb;data source=HD01;initial catalog=help desk;integrated security=SSPI",
        // A password with a ";" stays one value.
        "provider=sqloledb;data source=HD01;initial catalog=helpdesk;user id=agent;password=\"pa;ss\"",
    };
    EXPECT_EQ(connections->opened, expected);
    // Reading the text back shows that the quotes belong to the syntax and not to the password.
    EXPECT_EQ(platform::ado::AttributeValue(platform::ado::ParseConnectionText(expected[1]), "password"), "pa;ss");
}

TEST_F(InstallationCheck, ConnectionIsReplacedByEveryCheckThatReadsConfigXml)
{
    const std::string root = MakeInstallation();
    ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
    platform::ado::Connection* first = mailAgent.Database().HelpdeskConnection();

    // No config.xml: the connection of the check before stays, and works.
    EXPECT_EQ(mailAgent.ValidateInstallation(folder / "nothing-here"), 0);
    EXPECT_EQ(mailAgent.Database().HelpdeskConnection(), first);
    EXPECT_EQ(mailAgent.Database().Execute("SELECT COUNT(*) AS n FROM scheduledevents")["n"].ToInteger(), 1);

    // A database that does not open: a new connection object, not open.
    folder.WriteFile("hd\\ConfigXML\\config.xml", ConfigXml((root + "\\gone.mdb").c_str()));
    EXPECT_EQ(mailAgent.ValidateInstallation(root), 10000);
    EXPECT_NE(mailAgent.Database().HelpdeskConnection(), nullptr);
    // After a failed open the pointer is not null, so only IsOpen tells whether the connection can
    // be used.
    EXPECT_FALSE(mailAgent.Database().HelpdeskConnection()->IsOpen());
    EXPECT_NE(mailAgent.ValidationError.find("gone.mdb"), std::string::npos) << mailAgent.ValidationError;
}

TEST_F(InstallationCheck, FolderNamesAreFoundWithoutRegardToCase)
{
    const std::string root = folder.MakeFolder("hd");
    const std::string database = root + "\\helpdesk.mdb";
    testenv::CopyFileTo(agenttest::SampleDatabase(), database);
    folder.WriteFile("hd\\configxml\\config.xml", ConfigXml(database.c_str()));
    folder.MakeFolder("hd\\emailqueue");
    EXPECT_EQ(mailAgent.ValidateInstallation(root), 10111) << mailAgent.ValidationError;
    // The database path in other capitals opens the same file.
    folder.WriteFile("hd\\configxml\\config.xml", ConfigXml((root + "\\HELPDESK.MDB").c_str()));
    EXPECT_EQ(mailAgent.ValidateInstallation(root), 10111) << mailAgent.ValidationError;
}

// The rows depend on their order, since each check starts with the dialect left by the one before.
// The literals differ in more than the delimiters: 5 March 2024 is year first for SQL Server,
// '2024-3-5 9:7:3', and month first for Jet, #3-5-2024 9:7:3#.
TEST_F(InstallationCheck, DateLiteralFollowsTheLatestAppodbc)
{
    const std::string root = MakeInstallation();
    // The dates cover parts of one digit, which get no leading zero, a midnight whose time is
    // still written out as 0:0:0, and parts of two digits.
    const DateTime march = DateTime::FromParts(2024, 3, 5, 9, 7, 3);
    const DateTime midnight = DateTime::FromParts(1999, 12, 31, 0, 0, 0);
    const DateTime late = DateTime::FromParts(2025, 11, 22, 23, 59, 59);

    EXPECT_EQ(mailAgent.Database().SqlDateLiteral(march), "");  // no check has read an appodbc

    struct Case {
        const char* appodbc;  // nullptr: config.xml without appodbc
        const char* march;
        const char* midnight;
        const char* late;
    };
    const std::string database = root + "\\helpdesk.mdb";
    const Case cases[] = {
        {"HD01", "'2024-3-5 9:7:3'", "'1999-12-31 0:0:0'", "'2025-11-22 23:59:59'"},
        // The same run changes to a database file: Jet literals from now on.
        {database.c_str(), "#3-5-2024 9:7:3#", "#12-31-1999 0:0:0#", "#11-22-2025 23:59:59#"},
        // A check without appodbc leaves the dialect as it was.
        {nullptr, "#3-5-2024 9:7:3#", "#12-31-1999 0:0:0#", "#11-22-2025 23:59:59#"},
        {"HD02", "'2024-3-5 9:7:3'", "'1999-12-31 0:0:0'", "'2025-11-22 23:59:59'"},
    };
    for (const auto& c : cases) {
        folder.WriteFile("hd\\ConfigXML\\config.xml", ConfigXml(c.appodbc, "helpdesk", "sa", "pw"));
        mailAgent.ValidateInstallation(root);
        const std::string label = c.appodbc ? c.appodbc : "(none)";
        EXPECT_EQ(mailAgent.Database().SqlDateLiteral(march), c.march) << label;
        EXPECT_EQ(mailAgent.Database().SqlDateLiteral(midnight), c.midnight) << label;
        EXPECT_EQ(mailAgent.Database().SqlDateLiteral(late), c.late) << label;
    }
    // The last row names a server, so the Jet path set by the second row must be gone.
    EXPECT_EQ(mailAgent.SqlServerName, "HD02");
    EXPECT_EQ(mailAgent.JetDatabasePath, "");
}

TEST_F(InstallationCheck, JetLiteralsOfTheAgentStoreAsDatesInTheSqliteFile)
{
    const std::string root = MakeInstallation();
    ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
    const DateTime when = DateTime::FromParts(2024, 3, 5, 9, 7, 3);
    Sql("UPDATE scheduledevents SET sys_lastexecution=" + mailAgent.Database().SqlDateLiteral(when) +
        " WHERE sys_scheduleditem='LDAPImport';");
    // The bound is one second earlier, #3-5-2024 9:7:2#, so the row is found only if the stored
    // value and the literal compare as dates in the file.
    auto rows =
        mailAgent.Database().Execute("SELECT sys_lastexecution FROM scheduledevents WHERE sys_lastexecution >= " +
                                     mailAgent.Database().SqlDateLiteral(when.AddSeconds(-1)));
    // Stops the test when no row matched, since the next line reads a column of the current row.
    ASSERT_FALSE(rows.IsEof());
    EXPECT_EQ(rows["sys_lastexecution"].ToDate(), when);
}
