// The layouts of the script folder: the current one as INSTALL.VXB builds
// it, the older ones, and the upgrade steps from 5.00 to the current one.
#include "db/vexam/tests/VexamTest.h"

#include "testenv/TestFolder.h"
#include "win/Handles.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace vx = testenv::vexam;
using vexamtest::Database;

namespace {

// The character is taken as unsigned char because tolower is undefined for negative values, which
// a plain char above 127 would give.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(tolower(c)); });
    return text;
}

// What makes two databases the same layout: the tables and their columns
// in order with type, default, nullability and identity; the indexes; the
// routines with their bodies; the version and security rows.
std::string Layout(Database& db)
{
    // Columns are numbered with row_number because the server's ordinal positions keep a gap where
    // a column was dropped, and an upgraded table would then differ from a fresh one. Each
    // nullable part has a coalesce, since one NULL would turn the whole joined line into NULL.
    // Routines are compared by a hash of their body, leaving out those that belong to an
    // extension.
    return db.Lines("SELECT table_name || '.' || column_name || ' #' || "
                    " row_number() OVER (PARTITION BY table_name ORDER BY ordinal_position) || ' ' || udt_name ||"
                    " coalesce('(' || datetime_precision || ')', '') || ' null:' || is_nullable ||"
                    " ' default:' || coalesce(column_default, '-') || ' identity:' || is_identity ||"
                    " coalesce(' ' || identity_generation || ' from ' || identity_start, '')"
                    " FROM information_schema.columns WHERE table_schema = 'public' ORDER BY 1") +
           db.Lines("SELECT indexdef FROM pg_indexes WHERE schemaname = 'public' ORDER BY 1") +
           db.Lines("SELECT p.oid::regprocedure || ' ' || md5(p.prosrc) FROM pg_proc p"
                    " WHERE p.pronamespace = 'public'::regnamespace AND NOT EXISTS (SELECT 1 FROM pg_depend d"
                    " WHERE d.objid = p.oid AND d.deptype = 'e') ORDER BY 1") +
           db.Lines("SELECT 'extension ' || extname FROM pg_extension ORDER BY 1") +
           db.Lines("SELECT 'version ' || _MAJOR || '.' || _MINOR FROM VERSION") +
           db.Lines("SELECT 'security ' || _ID || ' ' || _ENABLED FROM SECURITY");
}

// The lines of one layout that the other lacks ("-") and its own ("+").
std::string Differences(const std::string& expected, const std::string& actual)
{
    // A multiset keeps repeated lines, so a line that is there twice on one side and once on the
    // other still counts as a difference.
    auto lines = [](const std::string& text) {
        std::multiset<std::string> set;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            set.insert(line);
        return set;
    };
    const auto a = lines(expected), b = lines(actual);
    std::string differences;
    // The result is empty exactly when both sides hold the same lines equally often, in whatever
    // order. A line held twice here and once in the other is listed twice, because each occurrence
    // is visited.
    for (const auto& line : a)
        if (b.count(line) < a.count(line))
            differences += "-" + line + "\n";
    for (const auto& line : b)
        if (a.count(line) < b.count(line))
            differences += "+" + line + "\n";
    return differences;
}

int Version(Database& db)
{
    // Version 5.12 becomes 512, the number used in the upgrade folders' names. The order holds
    // only while the minor number is below 100: 4.900 would give 1300, so this is used here on 5.x
    // databases only.
    return std::stoi(db.Scalar("SELECT _MAJOR * 100 + _MINOR FROM VERSION"));
}

std::string AssetColumns(Database& db)
{
    // The order is given inside the aggregate, because without it the server may join the names in
    // any order.
    return db.Scalar("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM information_schema.columns"
                     " WHERE table_schema = 'public' AND table_name = 'asset'");
}

// The asset database's tables, as the Parts' families name them.
const char* const kTables =
    "APPINST,APPS,ASSET,ATTRDATA,ATTRTYPE,CAT,DISCOVER,EVENTLOG,HISTORY,HWCAT,HWDATA,IECOOKIE,IEHIST,LICTYPE,"
    "LOCDATA,LOCTYPE,MAKE,MODEL,OPTIONS,PICKDATA,PICKTYPE,SECURITY,SWCAPTURE,SWFILE,SWFOLDER,SWLIC,SWLINK,"
    "SWSERIAL,USERS,VERSION";

std::string Tables(Database& db)
{
    // The server stores unquoted names in lower case, so they are raised to match kTables. The
    // comparison is with the full list, so an additional table fails as well as a missing one.
    return db.Scalar("SELECT upper(string_agg(table_name, ',' ORDER BY table_name)) FROM information_schema.tables"
                     " WHERE table_schema = 'public'");
}

// The upgrade as the administration tool loops: the step of folder
// UpGrdNNN while there is one, each of which must raise the version.
void Upgrade(Database& db)
{
    // The loop has no condition of its own. It ends when there is no step folder for the version
    // reached, so the newest version must have none.
    for (int version = Version(db);;) {
        char folder[32];
        // Version 500 gives \UpGrd500\UPGRADE.VXB, and the format fills shorter numbers up to
        // three digits.
        snprintf(folder, sizeof folder, "\\UpGrd%3.3d\\UPGRADE.VXB", version);
        if (!testenv::FileExists(vx::ScriptFolder() + folder))
            return;
        for (const auto& file : vx::UpgradeFiles(version))
            vx::RunFile(db.connection, file);
        const int raised = Version(db);
        // Without this a step that leaves the version alone would be run forever. The ASSERT
        // leaves only this function, so the calling test goes on and checks the version itself.
        ASSERT_GT(raised, version) << folder;
        version = raised;
    }
}

std::set<std::string> FilesOfTheScriptFolder(const std::string& pattern)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    platform::win::FindHandle find(FindFirstFileA((vx::ScriptFolder() + "\\" + pattern).c_str(), &found));
    if (find) {
        // FindFirstFileA has already delivered the first name, so it is stored before the next one
        // is asked for.
        do
            names.insert(found.cFileName);
        while (FindNextFileA(find.get(), &found));
    }
    return names;
}

}  // namespace

TEST(CurrentLayout, HoldsEveryTableWithTheSchemaRulesAndFirstRows)
{
    Database db("vexam");
    EXPECT_EQ(Tables(db), kTables);
    const std::string columns = "FROM information_schema.columns WHERE table_schema = 'public' AND ";
    // Each entry describes the columns that break a rule, so a sound layout finds none. The
    // version table is exempt from the default of 0, and swcapture._content from the citext rule.
    const char* const broken[] = {
        // _ID first, integer, assigned by the database from 1
        "ordinal_position = 1 AND NOT (column_name = '_id' AND data_type = 'integer' AND is_identity = 'YES'"
        " AND identity_generation = 'ALWAYS' AND identity_start = '1')",
        "column_name = '_id' AND ordinal_position <> 1",
        // other integers 0 when an insert leaves them out
        "data_type = 'integer' AND column_name <> '_id' AND table_name <> 'version'"
        " AND coalesce(column_default, '') <> '0'",
        "data_type = 'timestamp without time zone' AND datetime_precision <> 0",
        "data_type NOT IN ('integer', 'timestamp without time zone') AND udt_name <> 'citext'"
        " AND table_name || '.' || column_name <> 'swcapture._content'",
    };
    // An aggregate over no rows is NULL, which Scalar gives as "<null>". When a rule is broken,
    // the result names the offending columns instead.
    for (const char* rule : broken)
        EXPECT_EQ(db.Scalar(std::string("SELECT string_agg(table_name || '.' || column_name, ',') ") + columns + rule),
                  "<null>")
            << rule;
    // The one column that the last rule lets through is checked here by itself, so the exemption
    // cannot hide a wrong type.
    EXPECT_EQ(db.Scalar("SELECT data_type FROM information_schema.columns WHERE table_name = 'swcapture'"
                        " AND column_name = '_content'"),
              "text");

    EXPECT_EQ(db.Lines("SELECT _MAJOR || '.' || _MINOR FROM VERSION"), "5.12\n");
    EXPECT_EQ(db.Lines("SELECT _ID || ' ' || _ENABLED FROM SECURITY"), "1 0\n");
    // The table is to hold one version row, and other code reads it without a condition. A second
    // row must therefore be refused by the database itself.
    EXPECT_THROW(db.Exec("INSERT INTO VERSION (_MAJOR, _MINOR) VALUES (5, 13)"), platform::odbc::Error);
}

// The database file of INSTALL.VXB: 8-bit ANSI text in the C locale, and
// no harm to a database that exists already.
TEST(CurrentLayout, DatabaseFileCreatesTheDatabaseAndRefusesAnExistingOne)
{
    const std::string file = testenv::ReadFile(vx::ScriptFolder() + "\\Vexam_Database.sql");
    // Connected to another database than the one being created, as the later drop also requires: a
    // database cannot be dropped from a connection to itself.
    Database master("postgres");
    // Caught by hand because EXPECT_THROW would accept any error of this type. State 42P04 says
    // that the database exists already, while a syntax error in the file would have another.
    try {
        master.Exec(file);
        ADD_FAILURE() << "an existing database was not refused";
    } catch (const platform::odbc::Error& e) {
        EXPECT_EQ(e.SqlState(), "42P04") << e.what();
    }
    // The existing database still answers with its version, so the refused create did not replace
    // it.
    EXPECT_EQ(Database("vexam").Scalar("SELECT _MINOR FROM VERSION"), "12");

    std::string other = file;
    const auto at = other.find("CREATE DATABASE Vexam ");
    ASSERT_NE(at, std::string::npos);
    // The 22 characters are the length of the searched text with its closing blank. The rest of
    // the file stays as it is, so its encoding and locale settings are what gets tested.
    other.replace(at, 22, "CREATE DATABASE vexam_created ");
    // A run that stopped before its end may have left this database, and the create below would
    // then fail.
    master.Exec("DROP DATABASE IF EXISTS vexam_created");
    master.Exec(other);
    EXPECT_EQ(master.Scalar("SELECT pg_encoding_to_char(encoding) || ' ' || datcollate || ' ' || datctype"
                            " FROM pg_database WHERE datname = 'vexam_created'"),
              "WIN1252 C C");
    master.Exec("DROP DATABASE vexam_created");
}

// Every table file and procedure file of the folder is part of INSTALL (but
// the import's own procedure, which IMPORT installs), and the last upgrade
// step installs the procedures that INSTALL installs.
TEST(ScriptFolder, InstallRunsEveryFileAndTheUpgradeEveryProcedure)
{
    const auto install = vx::ReadCommandScript(vx::ScriptFolder() + "\\INSTALL.VXB");
    ASSERT_FALSE(install.empty());
    // The file that creates the database must be the first command and run on master, since the
    // later commands work in that database.
    EXPECT_EQ(Lower(install[0].command + "," + install[0].database + "," + install[0].name),
              "execfile,master,vexam_database.sql");
    std::set<std::string> run, procedures;
    for (const auto& c : install) {
        // An installsp entry names no file. Database and procedure are joined to one, so Vexam and
        // usp_Insert give Vexam_usp_Insert.sql. The sets compare by exact case, so the script has
        // to spell the names as the folder does.
        if (Lower(c.command) == "installsp")
            procedures.insert(c.database + "_" + c.name + ".sql");
        run.insert(Lower(c.command) == "installsp" ? c.database + "_" + c.name + ".sql" : c.name);
    }
    std::set<std::string> expected = FilesOfTheScriptFolder("Vexam_usp_*.sql");
    // The procedures that IMPORT installs count as run, but are taken out of what INSTALL is
    // expected to install.
    for (const auto& c : vx::ReadCommandScript(vx::ScriptFolder() + "\\IMPORT.VXB")) {
        if (Lower(c.command) == "installsp") {
            run.insert(c.database + "_" + c.name + ".sql");
            expected.erase(c.database + "_" + c.name + ".sql");
        }
    }
    // This pattern covers the procedure files too. It finds a file that no script runs, while the
    // comparison below also finds a procedure that is installed without having a file.
    for (const auto& file : FilesOfTheScriptFolder("Vexam_*.sql"))
        EXPECT_TRUE(run.count(file)) << file << " is not in INSTALL.VXB or IMPORT.VXB";
    EXPECT_EQ(procedures, expected);

    std::set<std::string> upgraded;
    for (const auto& c : vx::ReadCommandScript(vx::ScriptFolder() + "\\UpGrd510\\UPGRADE.VXB"))
        if (Lower(c.command) == "installsp")
            upgraded.insert(c.database + "_" + c.name + ".sql");
    // Equal sets mean that an upgraded database gets every procedure that a fresh one has, so a
    // procedure added to INSTALL must be added to this step too.
    EXPECT_EQ(upgraded, procedures);
}

TEST(OlderLayouts, EachBuildsOnAnEmptyDatabase)
{
    struct Case {
        int major, minor;
        const char* assetColumns;
    };
    // The asset columns are what tells the layouts apart: _macaddr and _ipaddr are missing in
    // 4.800, and _auddate is there from 5.10 on. The list of tables is the same for all five.
    const Case cases[] = {
        {5, 12, "_id,_name,_location,_status,_cat,_make,_model,_serial,_macaddr,_ipaddr,_auddate"},
        {5, 10, "_id,_name,_location,_status,_cat,_make,_model,_serial,_macaddr,_ipaddr,_auddate"},
        {5, 0, "_id,_name,_location,_status,_cat,_make,_model,_serial,_macaddr,_ipaddr"},
        {4, 900, "_id,_name,_location,_status,_cat,_make,_model,_serial,_macaddr,_ipaddr"},
        {4, 800, "_id,_name,_location,_status,_cat,_make,_model,_serial"},
    };
    for (const auto& c : cases) {
        const std::string name = "layout_" + std::to_string(c.major) + "_" + std::to_string(c.minor);
        SCOPED_TRACE(name);
        // A layout that cannot be built ends the test here, because connecting to its database
        // would only add errors that hide the cause.
        ASSERT_NO_THROW(vx::BuildDatabase(name, vx::LayoutFiles(c.major, c.minor)));
        Database db(name);
        EXPECT_EQ(db.Lines("SELECT _MAJOR || '.' || _MINOR FROM VERSION"),
                  std::to_string(c.major) + "." + std::to_string(c.minor) + "\n");
        EXPECT_EQ(Tables(db), kTables);
        EXPECT_EQ(AssetColumns(db), c.assetColumns);
        // The procedures that the conversions and the layer call are there.
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM pg_proc WHERE proname IN"
                            " ('usp_insert', 'usp_clean', 'usp_purgeassethist', 'usp_addappinst')"),
                  "4");
    }
    // A version without a layout has to be refused, so that a mistyped number cannot build some
    // other layout unnoticed.
    EXPECT_THROW(vx::LayoutFiles(5, 11), std::runtime_error);
}

TEST(Upgrade, FromFiveHundredGivesTheCurrentLayoutAndRunsAgainWithoutChange)
{
    vx::BuildDatabase("fresh", vx::LayoutFiles(5, 12));
    vx::BuildDatabase("upgraded", vx::LayoutFiles(5, 0));
    // The connections are opened only after both databases have been built.
    Database fresh("fresh"), upgraded("upgraded");
    ASSERT_EQ(Version(upgraded), 500);
    // Written in the old layout, before any step runs, so that the test sees what the upgrade does
    // to existing rows and not only to the tables.
    upgraded.Exec("INSERT INTO ASSET (_NAME, _MACADDR) VALUES ('PC1', '00-01')");

    Upgrade(upgraded);
    EXPECT_EQ(Version(upgraded), 512);
    const std::string once = Layout(upgraded);
    // The version row is part of the compared text, so an upgrade that changed the tables but left
    // a wrong version would show here as well.
    EXPECT_EQ(Differences(Layout(fresh), once), "");
    // The old row keeps its values, and the column that the upgrade adds is NULL in it, not some
    // made-up date.
    EXPECT_EQ(upgraded.Scalar("SELECT _NAME || ' ' || _MACADDR || ' ' || coalesce(_AUDDATE::text, '<null>')"
                              " FROM ASSET"),
              "PC1 00-01 <null>");

    // An interrupted upgrade is run again: every step on a database that
    // holds its changes already changes nothing, nor lowers the version.
    for (int step : {500, 510})
        for (const auto& file : vx::UpgradeFiles(step))
            vx::RunFile(upgraded.connection, file);
    // Compared with the state after the first upgrade, not with the fresh database, so only what
    // the second run changed can appear.
    EXPECT_EQ(Differences(once, Layout(upgraded)), "");
    // The layout text holds no asset rows, so a step that lost or doubled them on the second run
    // would be noticed only by this count.
    EXPECT_EQ(upgraded.Scalar("SELECT count(*) FROM ASSET"), "1");
}
