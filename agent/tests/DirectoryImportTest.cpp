// The directory import against the test directory server (tools/testenv/ldap,
// started by the CTest test, its port in SERVORA_LDAP_PORT) and a copy of the
// sample helpdesk database.
#include "agent/tests/AgentFixture.h"

#include "agent/DirectoryImport.h"
#include "agent/PollDriver.h"
#include "testenv/LoopbackPort.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using agent::DirectoryImport;
using agenttest::AgentTest;
using Lines = std::vector<std::string>;

namespace {

// The root of the tree that the imports walk. Path puts the server and port in front of it.
const std::string kStaff = "ou=Staff,dc=servora,dc=test";

// Gives an empty string for a variable that is not set, since a std::string must not be built from
// a null pointer.
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Converts to the ANSI code page of the running system, so the accented names have the bytes that
// an ANSI program on this machine would use, whatever the encoding of the source.
std::string Ansi(const wchar_t* text)
{
    char buffer[256];
    // With the length -1 the count includes the closing zero: the eleven letters and blanks of
    // "Renée Faure" give 12 on a single-byte code page, and 11 are kept. A failed conversion gives
    // 0 and so an empty string.
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return std::string(buffer, n > 0 ? n - 1 : 0);
}

// Constants of one file are initialised in the order they are written, and kEveryone copies this
// one, so it must stay above it.
const std::string kRenee = Ansi(L"Ren\u00e9e Faure");
// The same name with its accented letter in capitals too.
const std::string kReneeCapitals = Ansi(L"REN\u00c9E FAURE");

// Every user of the fixture's Staff tree, in the order of the walk (Gina
// Park is an inetOrgPerson and the printer a device: neither is imported).
const Lines kEveryone = {"Ann Lee",    "Carla MacLeod", "Dan Smith", "Eve DuBois", "Brian O'Neill",
                         "Frank van der Berg", kRenee, "Harold Webb", "Ida Novak"};

// Gives each test an installation of its own whose settings point at the Staff tree of the test
// server. A test adds filters, mappings and end users by SQL, calls Import, and then compares the
// walked names, the report, the database rows and the outcome. The clock supplies both the time
// stamps and the name of the report file, so expected texts can be exact.
class DirectoryImportTest : public AgentTest {
protected:
    void SetUp() override
    {
        port = Env("SERVORA_LDAP_PORT");
        // The skip returns from SetUp and keeps the test body from running, so starting the
        // program by hand shows these tests as skipped and not as failed.
        if (port.empty())
            GTEST_SKIP() << "no test directory server (run through ctest)";
        // The account that Reader hands to each bind.
        reader.bindUser = Env("SERVORA_LDAP_READER_DN");
        reader.bindPassword = Env("SERVORA_LDAP_READER_PASSWORD");
        const std::string root = MakeInstallation();
        // Reports are written to the export folder of the installation; without it an import runs
        // but leaves no report to compare.
        folder.MakeFolder("hd\\export");
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        mailAgent.InstallFolder = root;
        // An UPDATE that meets no row changes nothing and raises no error, so this relies on the
        // sample database having the setting already.
        Sql("UPDATE setting SET sys_setting_value = '" + Path(kStaff) +
            "' WHERE sys_setting_name = 'ldapqueryuserlist'");
        Sql("UPDATE setting SET sys_setting_value = 'false' WHERE sys_setting_name = 'ldapqueryfilteronemail'");
        // Must follow the two updates: the import works from the settings held in memory, not from
        // the rows.
        mailAgent.LoadSettings();
    }

    std::string Path(const std::string& dn) const { return "LDAP://127.0.0.1:" + port + "/" + dn; }

    // The returned function holds a pointer to this fixture and reads the account at the time of
    // the bind. It must not be called after the test has ended.
    agent::DirectoryBinder Reader()
    {
        return [this](const std::string& path, platform::DirectoryObject& object) {
            return platform::BindDirectoryObject(path, reader, object);
        };
    }

    // Runs one import and keeps it for its table.
    DirectoryImport& Import()
    {
        import = std::make_unique<DirectoryImport>(mailAgent.ForJobs(), Reader());
        // The finished import is kept because Walked reads its table and Report asks it for the
        // path. The next call replaces it, which ends the life of any reference returned earlier.
        outcome = import->ImportDirectoryUsers();
        return *import;
    }

    // The table has one column for each user, with the name in row 0. Users begin at column 2, so
    // a table without users gives an empty list.
    Lines Walked() const
    {
        Lines names;
        for (int j = 2; j < import->Table().ColumnCount(); ++j)
            names.push_back(import->Table().Cell(0, j));
        return names;
    }

    // The report of the run that started at the clock's time, split into
    // lines; every line must end with CR LF.
    Lines Report() const
    {
        // The path is worked out from the present time of the clock, so the clock must not be
        // advanced between an import and the reading of its report.
        const std::string text = testenv::ReadFile(import->ReportPath(clock.now));
        Lines lines;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find("\r\n", at);
            if (end == std::string::npos) {
                ADD_FAILURE() << "report line without CR LF: " << text.substr(at);
                break;
            }
            // An empty line stays in the list as an empty string, while the line end at the very
            // end adds nothing: "A", CR LF, CR LF, "B", CR LF gives "A", "" and "B".
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    // The rows of a statement, each as its fields joined by "|" (Null: "-").
    Lines Rows(const std::string& sql)
    {
        // Without an ORDER BY in the statement the order of the rows is up to the database, so
        // statements that expect several rows sort by rowid, the order of insertion here. A Null
        // and a field that holds the text "-" look the same.
        Lines rows;
        for (auto rs = mailAgent.Database().Execute(sql); !rs.IsEof(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row += (i ? "|" : "") + (rs.Fields(i).IsNull() ? std::string("-") : rs.Fields(i).Value().ToText());
            rows.push_back(row);
        }
        return rows;
    }

    // Expected reports use this for the begin and the end alike, so the clock has to stand still
    // while an import runs.
    std::string Now() const { return clock.now.ToDefaultText(); }

    std::string port;
    platform::DirectorySettings reader;
    // Null until the first Import; Walked and Report must not be called before it.
    std::unique_ptr<DirectoryImport> import;
    agent::StepOutcome outcome;  // of the latest Import
};

}  // namespace

// Filter rows name what is left out. For a unit, the last value tells whether everything below it
// goes too (1) or only its own users (0).
TEST_F(DirectoryImportTest, WalksUnitsAndUsersByTheFilterRules)
{
    struct Case {
        const char* what;
        // These are bare pointers, so text that is put together at run time must outlive the table
        // of cases.
        std::vector<const char*> filter;  // VALUES of directoryfilter rows
        const char* onEmail;              // ldapqueryfilteronemail
        Lines imported;
    };
    // Kept in a variable of its own because a case below points into it through c_str().
    const std::string filterRenee = "('user', '" + kReneeCapitals + "', 0)";
    // The Sales unit shows the difference. Of the nine users, the value 1 removes Carla, Dan and
    // Eve and leaves six; the value 0 removes Carla and Dan but keeps Eve, who is in the unit
    // below, and leaves seven.
    const Case cases[] = {
        {"no filter", {}, "false", kEveryone},
        {"unit with everything below it", {"('ou', 'Sales', 1)"}, "false",
         {"Ann Lee", "Brian O'Neill", "Frank van der Berg", kRenee, "Harold Webb", "Ida Novak"}},
        // Its own users go; the unit below it stays; Brian, after it in the
        // root, is tested against the root's empty name, not Sales.
        {"unit alone, other capitals", {"('OU', 'sales', 0)"}, "false",
         {"Ann Lee", "Eve DuBois", "Brian O'Neill", "Frank van der Berg", kRenee, "Harold Webb", "Ida Novak"}},
        {"container class counts as a unit", {"('ou', 'Users', 1)"}, "false",
         {"Ann Lee", "Carla MacLeod", "Dan Smith", "Eve DuBois", "Brian O'Neill", "Frank van der Berg", kRenee,
          "Harold Webb"}},
        {"single users, user and organizationalPerson", {"('user', 'ann lee', 0)", "('USER', 'Harold Webb', 1)"},
         "false",
         {"Carla MacLeod", "Dan Smith", "Eve DuBois", "Brian O'Neill", "Frank van der Berg", kRenee, "Ida Novak"}},
        {"a row of the wrong kind matches nothing", {"('user', 'Sales', 1)", "('ou', 'Ann Lee', 1)"}, "false",
         kEveryone},
        // A row without a name lists nothing, not even the root's empty unit name.
        {"a row without a name matches nothing", {"('ou', NULL, 1)", "('user', NULL, 0)"}, "false", kEveryone},
        {"names compare lower-cased also in their accented letters",
         {filterRenee.c_str()},
         "false",
         {"Ann Lee", "Carla MacLeod", "Dan Smith", "Eve DuBois", "Brian O'Neill", "Frank van der Berg",
          "Harold Webb", "Ida Novak"}},
        {"only users with mail", {}, "true",
         {"Ann Lee", "Carla MacLeod", "Eve DuBois", "Brian O'Neill", "Frank van der Berg", kRenee, "Ida Novak"}},
        {"the switch is on only for true", {}, "TRUE", kEveryone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, since end users or filters of the case before
        // would change what the comparison by rowid finds.
        Sql("DELETE FROM euser");
        Sql("DELETE FROM directoryfilter");
        for (const char* row : c.filter)
            Sql(std::string("INSERT INTO directoryfilter (sys_ad_type, sys_ad_value, sys_ad_sub) VALUES ") + row);
        // Set in memory only. Calling LoadSettings after this would bring back the value "false"
        // that SetUp stored.
        mailAgent.HelpdeskSettings.ldapqueryfilteronemail = std::string(c.onEmail);
        Import();
        EXPECT_EQ(Walked(), c.imported);
        // Each walked user became an end user, keyed by its name.
        EXPECT_EQ(Rows("SELECT sys_eusername FROM euser ORDER BY rowid"), c.imported);
    }
}

TEST_F(DirectoryImportTest, UpdatesKnownUsersCreatesNewOnesAndReportsTheGone)
{
    // The added columns follow the three that euser has already, so in the rows below phone and
    // title are the fourth and fifth fields. The third has no mapping and stays Null throughout.
    Sql("ALTER TABLE euser ADD COLUMN sys_phone TEXT COLLATE NOCASE");
    Sql("ALTER TABLE euser ADD COLUMN sys_title TEXT COLLATE NOCASE");
    Sql("INSERT INTO directorymapping (sys_euser_attribute, sys_ad_attribute) VALUES "
        "('sys_email', 'mail'), ('sys_phone', 'telephoneNumber'), ('sys_title', 'title')");
    // Leaves five of the nine users: Ann, Carla, Dan, Eve and Brian. Ann and Brian are known
    // already, which makes two updates and three creations.
    Sql("INSERT INTO directoryfilter (sys_ad_type, sys_ad_value, sys_ad_sub) VALUES ('ou', 'Support', 1), "
        "('ou', 'Users', 1)");
    // Ann is known in other capitals; Brian without any values; Zoe has left.
    Sql("INSERT INTO euser (sys_eusername, sys_email, sys_phone, sys_title) VALUES "
        "('ann lee', 'old@servora.test', '0', 'Clerk'), ('Brian O''Neill', NULL, NULL, NULL), "
        "('Zoe Former', 'zoe@servora.test', '1', 'Gone')");

    Import();

    // An update leaves the key as it is stored, so "ann lee" keeps its small letters while the
    // mapped columns change. Zoe is only reported as gone; her row and its values stay.
    EXPECT_EQ(Rows("SELECT * FROM euser ORDER BY rowid"),
              (Lines{"ann lee|ann.lee@servora.test|-|+44 20 7946 0101|Office Manager",
                     "Brian O'Neill|brian.o'neill@servora.test|-|+44 20 7946 0102|Head of IT",
                     "Zoe Former|zoe@servora.test|-|1|Gone",
                     "Carla MacLeod|carla.macleod@servora.test|-|+44 20 7946 0201|Account Manager",
                     "Dan Smith|-|-|+44 20 7946 0203|Sales Assistant",  // no mail: NULL
                     "Eve DuBois|Eve.DuBois@servora.test|-|+33 1 70 36 01 01|Export Manager"}));
    // The order is fixed: those who are gone, then the updates, then the new ones, with an empty
    // line between the parts. An update names the user first as the directory writes it and then
    // as the row does.
    EXPECT_EQ(Report(), (Lines{"Active Directory Import Begin At: " + Now(),
                               "Begun By: Servora Agent",
                               "",
                               "End User: 'Zoe Former' nolonger in Active Directory ",
                               "1 End Users Identified As No Longer In Active Directory",
                               "",
                               "Updating End User: Ann Lee",
                               "End User: 'ann lee' Updated From Active Directory ",
                               "Updating End User: Brian O'Neill",
                               "End User: 'Brian O'Neill' Updated From Active Directory ",
                               "2 Updates",
                               "",
                               "End User: 'Carla MacLeod' Created From Active Directory ",
                               "End User: 'Dan Smith' Created From Active Directory ",
                               "End User: 'Eve DuBois' Created From Active Directory ",
                               "3 New Active Directory Users Imported",
                               "0 New Active Directory Users Couldn't Be Imported",
                               "",
                               "Active Directory Import Complete At: " + Now()}));
    // The number in the name follows the clock in seconds. After Advance(60) below it ends in 460
    // instead of 400, so the second run gets a file of its own.
    EXPECT_TRUE(testenv::FileExists(mailAgent.InstallFolder + "\\export\\ActiveDir_762944400.txt"));
    // A completed run stamps its time in the LDAPImport row.
    EXPECT_EQ(Rows("SELECT sys_scheduleditem, sys_lastexecution FROM scheduledevents"),
              Lines{"LDAPImport|" + Now()});
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.text, "5 users read, 2 updated, 3 created, 0 failed");

    // The next poll finds everyone: nothing is created twice. With nobody
    // gone and nothing to update the report says so.
    clock.Advance(60);
    Sql("DELETE FROM euser WHERE sys_eusername = 'Zoe Former'");
    // Without mappings there is no column to fill, so the five known users count as read but not
    // as updated.
    Sql("DELETE FROM directorymapping");
    Import();
    EXPECT_EQ(Rows("SELECT count(*) FROM euser"), Lines{"5"});
    EXPECT_EQ(Report(), (Lines{"Active Directory Import Begin At: " + Now(), "Begun By: Servora Agent", "",
                               "No End Users Identified As No Longer In Active Directory", "", "No Updates", "",
                               "No New Active Directory Users Imported", "",
                               "Active Directory Import Complete At: " + Now()}));
    EXPECT_TRUE(testenv::FileExists(mailAgent.InstallFolder + "\\export\\ActiveDir_762944460.txt"));
    EXPECT_EQ(outcome.text, "5 users read, 0 updated, 0 created, 0 failed");
}

TEST_F(DirectoryImportTest, AnEndUserWhoseNameDiffersInAccentedCapitalsIsMatched)
{
    // SQLite's NOCASE folds only the letters A to Z, so it would not take the two spellings for
    // one name. The match has to come from the import's own comparison.
    Sql("INSERT INTO euser (sys_eusername) VALUES ('" + kReneeCapitals + "')");

    Import();

    // Neither reported gone nor created a second time.
    Lines expected = {kReneeCapitals};
    // The eight others follow the row that was there before, because new rows get higher rowids.
    // The same eight appear in the count of the report.
    for (const std::string& name : kEveryone)
        if (name != kRenee)
            expected.push_back(name);
    EXPECT_EQ(Rows("SELECT sys_eusername FROM euser ORDER BY rowid"), expected);
    const Lines report = Report();
    // Checked first because the next line reads index 3, the first line after the opening two and
    // an empty one.
    ASSERT_GE(report.size(), 5u);
    EXPECT_EQ(report[3], "No End Users Identified As No Longer In Active Directory");
    EXPECT_NE(std::find(report.begin(), report.end(), "8 New Active Directory Users Imported"), report.end());
}

TEST_F(DirectoryImportTest, KeyedByAnAccountNameOnlyTheKeyRowFillsTheKey)
{
    // A second row of sys_eusername would rename end users in the update and
    // name the column twice in the insert.
    Sql("INSERT INTO directorymapping (sys_euser_attribute, sys_ad_attribute) VALUES "
        "('sys_eusername', 'cn'), ('sys_email', 'mail'), ('SYS_EUSERNAME', 'sAMAccountName')");
    // Leaves six users: Ann, Eve, Brian, Frank, Renée and Harold. One is updated, four are created
    // and one fails, which accounts for all of them.
    Sql("INSERT INTO directoryfilter (sys_ad_type, sys_ad_value, sys_ad_sub) VALUES ('ou', 'Sales', 0), "
        "('ou', 'Users', 1)");
    // Matches Eve's account name in other capitals. With the key taken from sAMAccountName, the
    // name "Eve DuBois" plays no part in finding her row.
    Sql("INSERT INTO euser (sys_eusername, sys_email) VALUES ('eduBOIS', NULL)");

    Import();

    // Harold Webb has no account name: not created without a name.
    EXPECT_EQ(Rows("SELECT * FROM euser ORDER BY rowid"),
              (Lines{"eduBOIS|Eve.DuBois@servora.test|-", "alee|ann.lee@servora.test|-",
                     "boneill|brian.o'neill@servora.test|-", "fvanderberg|frank.vanderberg@servora.test|-",
                     "rfaure|renee.faure@servora.test|-"}));
    // The mapping that lost is reported before the work begins. Harold, who has no key to be named
    // by, appears under his directory name and counts as not imported.
    EXPECT_EQ(Report(), (Lines{"Active Directory Import Begin At: " + Now(),
                               "Begun By: Servora Agent",
                               "",
                               "Directory Mapping Ignored: 'sys_eusername' From 'cn', The Key Is Read From "
                               "'sAMAccountName'",
                               "",
                               "No End Users Identified As No Longer In Active Directory",
                               "",
                               "Updating End User: Eve DuBois",
                               "End User: 'eduBOIS' Updated From Active Directory ",
                               "1 Updates",
                               "",
                               "End User: 'alee' Created From Active Directory ",
                               "End User: 'boneill' Created From Active Directory ",
                               "End User: 'fvanderberg' Created From Active Directory ",
                               "End User: 'rfaure' Created From Active Directory ",
                               "End User: 'Harold Webb' Couldn't be Created From Active Directory, It Has No "
                               "sAMAccountName ",
                               "4 New Active Directory Users Imported",
                               "1 New Active Directory Users Couldn't Be Imported",
                               "",
                               "Active Directory Import Complete At: " + Now()}));
}

TEST_F(DirectoryImportTest, FailedStatementsAndForeignMappingColumnsAreReported)
{
    // Columns that are not columns of euser stay out of every statement.
    Sql("INSERT INTO directorymapping (sys_euser_attribute, sys_ad_attribute) VALUES "
        "('sys_email = ''owned'', sys_eusername', 'mail'), ('nosuchcolumn', 'title'), ('SYS_EMAIL', 'mail')");
    // Leaves Ann, Brian and Ida, so that one update fails, one succeeds and one creation fails.
    Sql("INSERT INTO directoryfilter (sys_ad_type, sys_ad_value, sys_ad_sub) VALUES ('ou', 'Sales', 1), "
        "('ou', 'Support', 1)");
    Sql("INSERT INTO euser (sys_eusername, sys_email) VALUES ('Ann Lee', NULL), ('Brian O''Neill', NULL)");
    // The trigger makes the database refuse this one row, which lets a statement fail without
    // damaging the table. Brian's update after it shows that a failure does not stop the run.
    Sql("CREATE TRIGGER refuse_update BEFORE UPDATE ON euser WHEN OLD.sys_eusername = 'Ann Lee' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Sql("CREATE TRIGGER refuse_insert BEFORE INSERT ON euser WHEN NEW.sys_eusername = 'Ida Novak' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Sql("DELETE FROM scheduledevents");  // a missing row is no failure

    Import();

    // Brian's address arrives through SYS_EMAIL, so column names match in any capitals. The text
    // of the first mapping is compared as a whole with the columns of euser and has no effect on
    // the rows.
    EXPECT_EQ(Rows("SELECT * FROM euser ORDER BY rowid"),
              (Lines{"Ann Lee|-|-", "Brian O'Neill|brian.o'neill@servora.test|-"}));
    EXPECT_EQ(Report(), (Lines{"Active Directory Import Begin At: " + Now(),
                               "Begun By: Servora Agent",
                               "",
                               "Directory Mapping Ignored: 'sys_email = 'owned', sys_eusername' Is Not A Column Of "
                               "euser",
                               "Directory Mapping Ignored: 'nosuchcolumn' Is Not A Column Of euser",
                               "",
                               "No End Users Identified As No Longer In Active Directory",
                               "",
                               "Updating End User: Ann Lee",
                               "End User: 'Ann Lee' Couldn't be Updated From Active Directory ",
                               "Updating End User: Brian O'Neill",
                               "End User: 'Brian O'Neill' Updated From Active Directory ",
                               "1 Updates",
                               "1 End Users Couldn't Be Updated From Active Directory",
                               "",
                               "End User: 'Ida Novak' Couldn't be Created From Active Directory ",
                               "0 New Active Directory Users Imported",
                               "1 New Active Directory Users Couldn't Be Imported",
                               "",
                               "Active Directory Import Complete At: " + Now()}));

    // A stamp that fails is reported; the report is still complete.
    Sql("DROP TABLE scheduledevents");
    Import();
    const Lines report = Report();
    ASSERT_GE(report.size(), 3u);
    // The last three lines are the message, an empty line and the closing line. Only the beginning
    // is compared, because the rest is the database's own error text.
    EXPECT_EQ(report[report.size() - 3].rfind("Couldn't Record The Import In scheduledevents: ", 0), 0u)
        << report[report.size() - 3];
    EXPECT_EQ(report.back(), "Active Directory Import Complete At: " + Now());
}

TEST_F(DirectoryImportTest, AnUnreadableDirectoryEndsTheRunAndChangesNothing)
{
    Sql("INSERT INTO directorymapping (sys_euser_attribute, sys_ad_attribute) VALUES ('sys_email', 'mail')");
    Sql("INSERT INTO euser (sys_eusername, sys_email) VALUES ('Ann Lee', 'old@servora.test'), ('Zoe Former', NULL)");
    // A port of this machine on which nothing listens, so the connection is refused without help
    // from another host.
    const std::string stopped =
        "LDAP://127.0.0.1:" + std::to_string(testenv::ClosedLoopbackPort()) + "/" + kStaff;
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {stopped, "the directory server cannot be reached"},
        {Path("ou=Nowhere,dc=servora,dc=test"), "no such directory object"},
        {"", "not a valid directory path"},
        {"LDAP:/" + kStaff, "not a valid directory path"},
        // A server that offers no TLS gets no password, and the report says why.
        {"LDAP://localhost:" + Env("SERVORA_LDAP_PLAIN_PORT") + "/" + kStaff,
         "the directory server offers no TLS, so the password is not sent (the directory setting "
         "AllowPlainTextBind = 1 would send it in plain text)"},
    };
    // Taken once before the loop, so a change made in any of the cases also shows in those after
    // it.
    const Lines before = Rows("SELECT * FROM euser ORDER BY rowid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        mailAgent.HelpdeskSettings.ldapqueryuserlist = c.path;
        Import();
        // The clock stands still between the cases, so all of them use the same path. Finding
        // exactly these six lines also shows that a run replaces an earlier report and does not
        // add to it.
        EXPECT_EQ(Report(), (Lines{"Active Directory Import Begin At: " + Now(), "Begun By: Servora Agent", "",
                                   "Couldn't Read Active Directory '" + c.path + "': " + c.why, "",
                                   "Active Directory Import Stopped At: " + Now()}));
        EXPECT_EQ(Rows("SELECT * FROM euser ORDER BY rowid"), before);
        // The Null shows that a stopped run is not stamped as an execution.
        EXPECT_EQ(Rows("SELECT sys_lastexecution FROM scheduledevents"), Lines{"-"});
        // A step that did nothing says so; a helpdesk that names no directory
        // has nothing to import.
        EXPECT_EQ(outcome.failed, !c.path.empty());
        // The empty path is the one case where report and outcome differ: the report still says
        // that the directory couldn't be read, while the step counts as not failed and says that
        // nothing was imported.
        EXPECT_EQ(outcome.text, c.path.empty() ? "nothing imported: ldapqueryuserlist names no directory"
                                               : "Couldn't Read Active Directory '" + c.path + "': " + c.why);
    }
}

TEST_F(DirectoryImportTest, ATableThatCannotBeReadEndsTheRunWithItsStatement)
{
    Sql("INSERT INTO euser (sys_eusername) VALUES ('Zoe Former')");
    // The statements must match to the letter, including which of them end with a semicolon. The
    // one on euser asks for no rows, because WHERE 1=0 yields only the columns.
    const std::pair<std::string, std::string> cases[] = {
        {"directoryfilter", "SELECT * FROM [directoryfilter];"},
        {"directorymapping", "SELECT * FROM [directorymapping]"},
        {"euser", "SELECT * FROM [euser] WHERE 1=0"},
    };
    for (const auto& [table, statement] : cases) {
        SCOPED_TRACE(table);
        // Renaming hides the table but keeps its rows, so the last line of the loop can put it
        // back for the next case and Zoe's row can be checked at the end.
        Sql("ALTER TABLE " + table + " RENAME TO gone");
        Import();
        const Lines report = Report();
        ASSERT_EQ(report.size(), 6u);
        // Index 3 holds the error, after the two opening lines and an empty one. What follows the
        // colon is the database's text and is only shown if the check fails.
        EXPECT_EQ(report[3].rfind("Couldn't Run '" + statement + "': ", 0), 0u) << report[3];
        EXPECT_EQ(report[5], "Active Directory Import Stopped At: " + Now());
        Sql("ALTER TABLE gone RENAME TO " + table);
    }
    EXPECT_EQ(Rows("SELECT sys_eusername FROM euser"), Lines{"Zoe Former"});
}

TEST_F(DirectoryImportTest, APollGoesOnPastAnUnreachableDirectory)
{
    // Writes down the steps in the order in which the driver reports them, so a single comparison
    // covers both their order and how each ended.
    class Recorder : public agent::PollListener {
    public:
        void StepDone(const char* step, const std::string&) override { steps.push_back(step); }
        void StepNotPlugged(const char* step) override { steps.push_back(std::string(step) + " not plugged"); }
        void StepFailed(const char* step, const std::string& e) override
        {
            steps.push_back(std::string(step) + " failed");
            error = e;
        }
        Lines steps;
        std::string error;
    } recorder;
    // A window without a screen. It starts with a known status text, so a step that writes another
    // one would be noticed.
    class Window : public agent::PollWindow {
    public:
        void SetTimerAgentInterval(int) override {}
        void SetStatus(const std::string& text) override { status = text; }
        std::string Status() const override { return status; }
        std::string status = "Running...";
    } window;

    const std::string stopped =
        "LDAP://127.0.0.1:" + std::to_string(testenv::ClosedLoopbackPort()) + "/" + kStaff;
    // The row itself is changed here, unlike in the tests that call Import directly: the poll
    // begins with LoadSettings, which would replace a value set only in memory.
    Sql("UPDATE setting SET sys_setting_value = '" + stopped + "' WHERE sys_setting_name = 'ldapqueryuserlist'");
    Sql("INSERT INTO euser (sys_eusername) VALUES ('Ann Lee')");
    agent::PollDriver driver(mailAgent);
    // The driver is given the address of the recorder, which is declared before it and so outlives
    // it.
    driver.SetListener(&recorder);
    // Only this step is plugged in. The others must still be reached, and they report themselves
    // as not plugged, which shows that the poll went on after the failure.
    driver.Plug(agent::PollStep::DirectoryImport, std::make_unique<agent::DirectoryImportJob>(Reader()));
    driver.PollCycle(window);

    // The step says it failed, and why; the poll goes on.
    EXPECT_EQ(recorder.steps, (Lines{"LoadSettings", "ImportDirectoryUsers failed", "ProcessEscalations not plugged",
                                     "ReadIncomingEmail not plugged", "SendQueuedEmails not plugged"}));
    EXPECT_EQ(recorder.error,
              "Couldn't Read Active Directory '" + stopped + "': the directory server cannot be reached");
    EXPECT_EQ(window.status, "Running...");  // the window keeps the texts the steps write
    EXPECT_EQ(Rows("SELECT * FROM euser"), Lines{"Ann Lee|-|-"});
    // The job makes its own import, so the fixture's pointer is still null here. This second
    // object is never run; it only works out the path for the same time.
    const std::string report = testenv::ReadFile(DirectoryImport(mailAgent.ForJobs(), Reader()).ReportPath(clock.now));
    EXPECT_NE(report.find("Couldn't Read Active Directory '" + stopped + "'"), std::string::npos) << report;
}

TEST_F(DirectoryImportTest, WithoutAnExportFolderTheImportStillRuns)
{
    testenv::RemoveTree(mailAgent.InstallFolder + "\\export");
    // Leaves only Ann and Brian, which is enough to show that users are still created.
    Sql("INSERT INTO directoryfilter (sys_ad_type, sys_ad_value, sys_ad_sub) VALUES ('ou', 'Sales', 1), "
        "('ou', 'Support', 1), ('ou', 'Users', 1)");
    Import();
    EXPECT_EQ(Rows("SELECT sys_eusername FROM euser ORDER BY rowid"), (Lines{"Ann Lee", "Brian O'Neill"}));
    // The import does not make the missing folder itself; it goes without the report.
    EXPECT_FALSE(testenv::FileExists(import->ReportPath(clock.now)));
    // The stamp is set all the same, so a missing report does not make the run count as stopped.
    EXPECT_EQ(Rows("SELECT sys_lastexecution FROM scheduledevents"), Lines{Now()});
}
