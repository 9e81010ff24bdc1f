// The main dialog's actions without its window, on the test server: the
// access check, the version read and the upgrade loop, the busy state and the
// settings each action writes.
#include "dbadmin/AdminForm.h"
#include "dbadmin/tests/AdminFixture.h"
#include "testenv/VexamDatabase.h"

#include <cstring>

using admintest::Boxes;
using admintest::Sql;

namespace {

// The window's part, played by the test: the boxes' texts and the folder
// the browser answers.
class FakeView : public AdminView {
public:
    // Plays the window's read of its boxes: the texts reach the form's members only through this
    // call, so a database name set on the view stays unseen until an action, or the test itself,
    // asks for it. The form is linked in SetUp, hence the null check.
    void TakeControlValues() override
    {
        ++taken;
        if (form) {
            form->m_strServer = server.c_str();
            form->m_strScriptPath = scripts.c_str();
            form->m_strDatabasePath = databasePath.c_str();
            form->m_strDatabaseName = databaseName.c_str();
            form->StoreSettings();
        }
    }
    CString GetServerText() override { return server.c_str(); }
    void SetServerText(const CString& text) override { server = text.GetString(); }
    CString GetScriptPathText() override { return scripts.c_str(); }
    void SetScriptPathText(const CString& text) override { scripts = text.GetString(); }
    void SetDatabasePathText(const CString& text) override { databasePath = text.GetString(); }
    void ConnectionChanged() override { ++connectionChanges; }
    void SetBusy(bool b) override
    {
        busy = b;
        busyChanges.push_back(b);
    }
    CListCtrlEx* GetOutputList() override { return &output.list; }
    // path works both ways: it arrives holding the folder to start from and leaves holding the
    // choice, so the start is recorded before it is overwritten. A null browseTo plays Cancel and
    // leaves path as it came.
    BOOL BrowseForFolder(const char* title, char* path) override
    {
        browserTitle = title;
        browserStart = path;
        if (!browseTo)
            return FALSE;
        std::strcpy(path, browseTo);
        return TRUE;
    }

    AdminForm* form = nullptr;
    std::string server = admintest::Server(), scripts, databasePath, databaseName;
    int taken = 0, connectionChanges = 0;
    bool busy = false;
    std::vector<bool> busyChanges;
    const char* browseTo = nullptr;
    std::string browserTitle, browserStart;
    admintest::OutputList output;
};

// Each test runs the form against the test server, with a folder of its own as the script folder.
// SetUp connects first and stops the test if that fails; a test then adds the scripts and
// databases its action needs.
class AdminFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.form = &form;
        view.scripts = folder.Path();
        // The access check of the script folder, as shipped.
        for (const char* file : {"CheckAccess.VXB", "master_usp_CheckAccess.sql"})
            testenv::CopyFileTo(admintest::ScriptFolder() + "\\" + file, folder / file);
        form.OnConnect();
        ASSERT_TRUE(form.IsConnected());
    }

    // A database upg at version major.minor, with steps UpGrdNNN that each
    // write VERSION as given (from -> to).
    void MakeDatabase(int version)
    {
        admintest::DropDatabase("upg");
        Sql().Run("CREATE DATABASE upg");
        // The version is split by hundreds: 500 is stored as _MAJOR 5 and _MINOR 0, 512 as 5 and
        // 12. ReadDatabaseVersion puts the two together again.
        Sql("upg").Run("CREATE TABLE VERSION (_ID serial, _MAJOR integer, _MINOR integer); INSERT INTO VERSION "
                       "(_MAJOR, _MINOR) VALUES (" +
                       std::to_string(version / 100) + ", " + std::to_string(version % 100) + ")");
        // The name differs in case from the server's upg, so the upgrade tests also cover a name
        // typed in another case.
        view.databaseName = "Upg";
    }
    void MakeStep(int from, int to)
    {
        // The folder carries the version the step starts from, which is how the upgrade finds it.
        // MakeStep(501, 512) writes UpGrd501, whose raise.sql sets 5 and 12.
        const std::string step = "UpGrd" + std::to_string(from);
        folder.WriteFile(step + "\\UPGRADE.VXB", "ExecFile,upg,raise.sql\n");
        folder.WriteFile(step + "\\raise.sql", "UPDATE VERSION SET _MAJOR = " + std::to_string(to / 100) +
                                                   ", _MINOR = " + std::to_string(to % 100));
    }
    // usp_CheckAccess in this script folder answering with body.
    void CheckAccessAnswers(const std::string& body)
    {
        // Replaces the shipped file that SetUp copied. It takes effect at the next access check,
        // which installs the procedure again; the plain CREATE works a second time because
        // InstallSP drops the old function first.
        folder.WriteFile("master_usp_CheckAccess.sql",
                         "CREATE FUNCTION usp_CheckAccess(OUT access integer) AS $$ BEGIN " + body +
                             " END $$ LANGUAGE plpgsql");
    }

    // The order of declaration matters: settings takes its path from folder, and form refers to
    // settings and view, so these are built before it and outlive it.
    testenv::TestFolder folder;
    CIniFile settings{(folder / "Tabrix2.INI").c_str(), CIniFile::kNoSave};
    FakeView view;
    AdminForm form{settings, view};
    Boxes boxes;
};

}  // namespace

TEST_F(AdminFormTest, UpgradeRunsEveryStepUntilNoFolderMatches)
{
    // Version 5.00 leads to UpGrd500, which leaves 501; that leads to UpGrd501, which leaves 512;
    // no UpGrd512 exists, so the loop ends as up to date. UpGrd400 is not run, since the version
    // is at no time 400.
    MakeDatabase(500);
    MakeStep(500, 501);
    MakeStep(501, 512);
    MakeStep(400, 999);  // not on the way
    form.OnUpgrade();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Successfully processed " + (folder / "UpGrd500\\UPGRADE.VXB"),
                                                       "Successfully processed " + (folder / "UpGrd501\\UPGRADE.VXB"),
                                                       "Database is fully up to date"}));
    EXPECT_EQ(boxes.shown.back().style & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(form.ReadDatabaseVersion(), 512);
    EXPECT_EQ(view.busyChanges, (std::vector<bool>{true, false}));

    // Nothing to do: the answer comes at once.
    boxes.shown.clear();
    form.OnUpgrade();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Database is fully up to date"});
}

TEST_F(AdminFormTest, AStepThatLeavesTheVersionEndsTheUpgrade)
{
    // The step runs without error but writes 500 over 500. Unless the form compared the version
    // before and after, it would pick UpGrd500 again and again without end. The first box is the
    // step's own success, the second the form's refusal to go on.
    MakeDatabase(500);
    MakeStep(500, 500);
    form.OnUpgrade();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text,
              "The upgrade in " + (folder / "UpGrd500") + " did not raise the database version (still 5.00)");
    EXPECT_EQ(boxes.shown[1].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_FALSE(view.busy);
}

TEST_F(AdminFormTest, VersionReadsNeedANameAndATable)
{
    view.databaseName = "";
    form.OnUpgrade();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"You must enter a database name!",
                                                       "Failed to read existing database version"}));
    boxes.shown.clear();
    view.databaseName = "nosuchdb";
    view.TakeControlValues();
    // 0 stands for a version that cannot be read. The read itself shows no box for a missing
    // database or table, so its caller has to report the 0.
    EXPECT_EQ(form.ReadDatabaseVersion(), 0);
    view.databaseName = "master";  // no VERSION table
    view.TakeControlValues();
    EXPECT_EQ(form.ReadDatabaseVersion(), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AdminFormTest, AccessIsRefusedUnlessTheProcedureAnswersZero)
{
    MakeDatabase(500);
    // OnInstall checks the data path before it checks access, so without one it would stop at its
    // own message and not reach the refusal tested here.
    view.databasePath = "C:\\data";
    struct Case {
        const char* body;  // of usp_CheckAccess
        const char* warning;
    };
    // A returned 0 grants access: 1 and NULL are refused alike, so a missing answer does not pass
    // for zero, and a procedure that fails gets a warning of its own.
    const Case cases[] = {
        {"access := 1;", "The logged-on user must be a member of the 'sysadmin' role to execute this task"},
        {"access := NULL;", "The logged-on user must be a member of the 'sysadmin' role to execute this task"},
        {"RAISE EXCEPTION 'no';", "Error running CheckAccess"},
    };
    for (const auto& c : cases) {
        CheckAccessAnswers(c.body);
        // A single box shows that the action ended at the refusal, with no script run after it.
        for (auto action : {&AdminForm::OnInstall, &AdminForm::OnUpgrade}) {
            boxes.shown.clear();
            (form.*action)();
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.warning}) << c.body;
        }
    }
    // A script folder that cannot install the procedure.
    DeleteFileA((folder / "CheckAccess.VXB").c_str());
    boxes.shown.clear();
    EXPECT_FALSE(form.RunCheckAccess());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "Error installing CheckAccess stored procedure");

    CheckAccessAnswers("access := 0;");
    folder.WriteFile("CheckAccess.VXB", "InstallSP,master,usp_CheckAccess\n");
    boxes.shown.clear();
    EXPECT_TRUE(form.RunCheckAccess());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AdminFormTest, InstallWithoutADatabasePathRunsNothing)
{
    DeleteFileA((folder / "CheckAccess.VXB").c_str());  // any script run would show a box
    form.OnInstall();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "You must specify a remote data path.\n\nThe \"Find\" button can be used to obtain the valid server "
              "database path currently in use for the master database");
    EXPECT_EQ(view.busyChanges, (std::vector<bool>{true, false}));
    // SetUp's OnConnect took no values, so the one count is OnInstall's.
    EXPECT_EQ(view.taken, 1);
    settings.SetSection("General");
    // TakeControlValues stored the server through StoreSettings, so even an action that stops
    // early leaves its settings written. The default "?" would betray a missing key.
    EXPECT_EQ(settings.GetString("Server", "?"), admintest::Server().c_str());
}

TEST_F(AdminFormTest, ImportOfALocalPathAsksFirst)
{
    settings.SetSection("Import");
    // The stored path is where the browser opens, and its survival after a No shows that a refused
    // choice is not written.
    settings.SetString("Path", "\\\\srv\\old");
    view.browseTo = "C:\\Data";
    boxes.answers = {IDNO};
    form.OnImport();
    EXPECT_EQ(view.browserTitle, "Choose folder to import from");
    EXPECT_EQ(view.browserStart, "\\\\srv\\old");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "The path you have chosen is not in UNC format. If you are running this application remotely then this "
              "path may not be recognised by the Server Machine.\n\nTo specify the path in UNC format choose No then "
              "re-select a path under the network branch of the selection tree.\n\nAlternatively click Yes to "
              "accept the entered path.");
    EXPECT_EQ(boxes.shown[0].style, UINT(MB_YESNO | MB_ICONEXCLAMATION));
    settings.SetSection("Import");
    EXPECT_STREQ(settings.GetString("Path", "?"), "\\\\srv\\old");
    EXPECT_TRUE(view.busyChanges.empty());

    // Yes to the path, No to the question: the path is kept, nothing runs.
    boxes.shown.clear();
    // The answers are used in the order of the boxes: Yes accepts the local path and stores it, No
    // then stops before the import.
    boxes.answers = {IDYES, IDNO};
    form.OnImport();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "Are you sure you wish to destroy any existing data in the database and replace "
                                   "with the contents of the import files in C:\\Data");
    EXPECT_EQ(boxes.shown[1].style, UINT(MB_YESNO | MB_ICONINFORMATION));
    settings.SetSection("Import");
    EXPECT_STREQ(settings.GetString("Path", "?"), "C:\\Data");
    EXPECT_EQ(view.taken, 0);

    // A UNC path asks only the question; a cancelled browser asks nothing.
    boxes.shown.clear();
    view.browseTo = "\\\\srv\\share";
    form.OnImport();
    // One box means that the UNC warning was skipped and that no script ran, since a run ends in a
    // box of its own.
    EXPECT_EQ(boxes.shown.size(), 1u);
    view.browseTo = nullptr;
    boxes.shown.clear();
    form.OnImport();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AdminFormTest, FindFillsTheDatabasePathFromTheServer)
{
    for (const char* file : {"MasterPath.VXB", "master_usp_GetMasterDBPath.sql"})
        testenv::CopyFileTo(admintest::ScriptFolder() + "\\" + file, folder / file);
    form.OnFindMasterPath();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Successfully processed " + (folder / "MasterPath.VXB")});
    EXPECT_EQ(view.databasePath, Sql().Scalar("SHOW data_directory"));
    // Keeps two empty texts from passing as equal.
    EXPECT_FALSE(view.databasePath.empty());
    EXPECT_TRUE(view.busyChanges.empty());  // Find shows no busy state
}

TEST_F(AdminFormTest, BrowseReplacesTheScriptPathWithTheChosenFolder)
{
    view.scripts = "C:\\Old\\";
    view.browseTo = "C:\\Scripts";
    form.OnBrowseScriptPath();
    EXPECT_EQ(view.browserTitle, "Select Folder for database scripts");
    EXPECT_EQ(view.browserStart, "C:\\Old\\");
    EXPECT_EQ(view.scripts, "C:\\Scripts");
    view.browseTo = nullptr;  // cancelled: the text stays
    form.OnBrowseScriptPath();
    EXPECT_EQ(view.scripts, "C:\\Scripts");
    EXPECT_EQ(view.taken, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AdminFormTest, AnImportThatCannotLoadLeavesTheDatabaseAsItWas)
{
    admintest::DropDatabase("vexam");
    testenv::vexam::BuildDatabase("vexam", testenv::vexam::LayoutFiles(5, 12));
    // The row marks the old contents: an import that emptied the table before finding out that it
    // cannot load would lose it.
    Sql("vexam").Run("INSERT INTO ASSET (_NAME) VALUES ('KEPT')");
    for (const char* file : {"IMPORT.VXB", "Vexam_usp_ImportTables.sql"})
        testenv::CopyFileTo(admintest::ScriptFolder() + "\\" + file, folder / file);
    const admintest::ServerReadableCopy empty(folder.MakeFolder("empty"));
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"\\\\srv\\share", "The server cannot read the folder \\\\srv\\share"},
        {empty.Path(), "No exported table in " + empty.Path()},
    };
    boxes.yesByDefault = true;
    for (const auto& c : cases) {
        boxes.shown.clear();
        view.browseTo = c.path.c_str();
        form.OnImport();
        ASSERT_FALSE(boxes.shown.empty()) << c.path;
        EXPECT_EQ(boxes.shown.back().text,
                  "Error processing " + (folder / "IMPORT.VXB") + "\n\nSQL Error code -1 on Line 10")
            << c.path;
        const auto rows = view.output.Rows();
        ASSERT_FALSE(rows.empty()) << c.path;
        EXPECT_NE(rows.back()[0].find(c.message), std::string::npos) << rows.back()[0];
        // string_agg gives NULL for an emptied table and a longer list for a partly loaded one, so
        // KEPT proves that rows were neither removed nor added.
        EXPECT_EQ(Sql("vexam").Scalar("select string_agg(_NAME, ',') from ASSET"), "KEPT") << c.path;
    }
}

TEST_F(AdminFormTest, ActionsOnAConnectionThatIsGoneEndInABox)
{
    // The connection is on upg when upg is dropped; a use of a database that
    // does not exist then cannot go back to it, and the connection is gone.
    MakeDatabase(500);
    boxes.yesByDefault = true;
    view.browseTo = "\\\\srv\\share";
    // pg_sleep exists in every PostgreSQL database and with 0 returns at once, so the line's one
    // lasting effect is that the connection has moved to upg.
    folder.WriteFile("IMPORT.VXB", "ExecSP,upg,pg_sleep,0\n");
    form.OnImport();
    admintest::DropDatabase("upg");
    folder.WriteFile("IMPORT.VXB", "ExecSP,nosuch,pg_sleep,0\n");
    form.OnImport();

    const std::string failed = "Error processing " + (folder / "IMPORT.VXB") + "\n\nSQL Error code -1 on Line 1";
    boxes.shown.clear();
    form.OnImport();
    EXPECT_EQ(boxes.Texts().back(), failed);
    const auto rows = view.output.Rows();
    // The import before this one lost the connection and listed its own messages; a single row
    // shows that the list was emptied before the new run.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "Connection not open");
    EXPECT_EQ(rows[0][1], "08003");
    boxes.shown.clear();
    form.OnUpgrade();
    EXPECT_EQ(boxes.Texts().back(), "Error installing CheckAccess stored procedure");
    EXPECT_FALSE(view.busy);

    // Connecting anew mends it.
    form.OnConnect();
    form.OnConnect();
    folder.WriteFile("IMPORT.VXB", "ExecSP,master,pg_sleep,0\n");
    boxes.shown.clear();
    form.OnImport();
    EXPECT_EQ(boxes.Texts().back(), "Successfully processed " + (folder / "IMPORT.VXB"));
}

// The first character alone decides, in either case: "tx" turns tracing on, while " t" does not
// because a leading blank is not skipped.
TEST(AdminTrace, CommandLinesThatTurnTracingOn)
{
    struct Case {
        const char* line;
        BOOL on;
    };
    const Case cases[] = {{"tx", 1}, {"T", 1}, {"x", 0}, {"", 0}, {" t", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsTraceCommandLine(c.line), c.on) << c.line;
}
