// Tabrix2's real dialog, headless under wine, run by its application object
// as the program runs it and worked through the messages a user's actions
// send.
#include "dbadmin/AdminApp.h"
#include "dbadmin/Resource.h"
#include "dbadmin/drive/DialogDriver.h"
#include "dbadmin/tests/AdminFixture.h"
#include "testenv/VexamDatabase.h"

using admintest::Boxes;
using admintest::Sql;
using namespace tabrixdrive;

namespace {

// The controls that follow the connection: grey while disconnected, usable while connected. The
// server box, the Connect button and Close are left out, as they must work before a connection
// exists.
const int kSettingsAndActions[] = {IDC_SCRIPT_PATH, IDC_BROWSE, IDC_DATABASE_PATH, IDC_FIND,  IDC_DATABASE_NAME,
                                   IDC_INSTALL,     IDC_IMPORT, IDC_UPGRADE,       IDC_OUTPUT};

// The text of the About box while it shows, which is then closed with OK.
std::string aboutText;
// Returning TRUE keeps the enumeration going over the other children, so the last text that begins
// with "Tabrix" is the one kept.
BOOL CALLBACK NoteAboutText(HWND child, LPARAM)
{
    char text[64] = "";
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text).rfind("Tabrix", 0) == 0)
        aboutText = text;
    return TRUE;
}
// A thread timer that fires inside the About box's own modal loop. Until the box exists the
// callback returns and the timer tries again.
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND about = FindWindowA(nullptr, "About Tabrix");
    if (about == nullptr)
        return;
    KillTimer(nullptr, timer);
    // The text has to be read before the box is closed, as its child windows go with it.
    EnumChildWindows(about, NoteAboutText, 0);
    SendMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Each test gets its own folder for the settings file and its own record of boxes, so counts such
// as boxes.shown.size() start at zero.
class AdminDlgTest : public ::testing::Test {
protected:
    // Runs the program's application object with the command line; script
    // works the dialog and must end it.
    int RunProgram(const char* commandLine, std::function<void(CAdminDlg&)> script, const std::string& ini = "")
    {
        int code = -1;
        {
            // An empty ini means Tabrix2.INI in the test's folder. The inner block destroys the
            // application object before the function returns, so a test can look at the written
            // settings, or at the box about their failure, right after the call.
            CAdminApp app((ini.empty() ? folder / "Tabrix2.INI" : ini).c_str());
            // Must come before AfxWinMain, which returns only once the dialog has closed.
            WhenDialogShows(std::move(script));
            // AfxWinMain takes a writable string, hence the copy.
            std::string line = commandLine;
            code = AfxWinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_HIDE);
        }
        return code;
    }
    // The button toggles: called while connected, this would disconnect instead.
    void Connect(CAdminDlg& dialog, const std::string& server = admintest::Server())
    {
        Type(dialog, IDC_SERVER, server);
        Click(dialog, IDC_CONNECT);
    }
    // Gives an empty string when no file was written. It looks only at the default path, not at
    // one passed to RunProgram as ini.
    std::string Ini()
    {
        return testenv::FileExists(folder / "Tabrix2.INI") ? testenv::ReadFile(folder / "Tabrix2.INI") : "";
    }

    testenv::TestFolder folder;
    Boxes boxes;
};

}  // namespace

TEST_F(AdminDlgTest, ConnectEnablesTheDialogAndDisconnectDisablesIt)
{
    RunProgram("", [&](CAdminDlg& dialog) {
        char caption[64] = "";
        GetWindowTextA(dialog.m_hWnd, caption, sizeof caption);
        EXPECT_STREQ(caption, "SQL Database Administrator");
        char about[64] = "";
        // FALSE asks for the window's own copy of the system menu, with the item the dialog added;
        // TRUE would reset the menu.
        GetMenuStringA(GetSystemMenu(dialog.m_hWnd, FALSE), IDM_ABOUTBOX, about, sizeof about, MF_BYCOMMAND);
        EXPECT_STREQ(about, "&About Tabrix2...");
        // The default script path is the program's folder.
        char program[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, program, MAX_PATH);
        std::string expected = program;
        // The final backslash stays: "C:\t\Tests.exe" becomes "C:\t\".
        expected.erase(expected.find_last_of('\\') + 1);
        EXPECT_EQ(Text(dialog, IDC_SCRIPT_PATH), expected);

        for (int id : kSettingsAndActions)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, IDC_SERVER) && Enabled(dialog, IDC_CONNECT) && Enabled(dialog, IDOK));

        // A server that is not there: the driver's message, still disconnected.
        Connect(dialog, "127.0.0.1,1");
        // An ASSERT that fails here leaves only this script, not the test. RunPendingScript then
        // cancels the dialog, and the checks after RunProgram still run.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("127.0.0.1"), std::string::npos) << boxes.shown[0].text;
        EXPECT_EQ(Text(dialog, IDC_CONNECT), "Connect");
        EXPECT_FALSE(Enabled(dialog, IDC_INSTALL));

        // The server as the driver names it ("host,port" for a server with a port).
        Connect(dialog, " " + admintest::Server());
        // The name was typed with a leading space, so this also shows that connecting rewrites the
        // box.
        EXPECT_EQ(Text(dialog, IDC_SERVER), admintest::Server());
        EXPECT_EQ(Text(dialog, IDC_CONNECT), "Disconnect");
        for (int id : kSettingsAndActions)
            EXPECT_TRUE(Enabled(dialog, id)) << id;

        // Install without a database path: the warning alone, no script run.
        Click(dialog, IDC_INSTALL);
        ASSERT_EQ(boxes.shown.size(), 2u);
        // rfind with position 0 is a test for a prefix; whatever follows the sentence is left
        // open.
        EXPECT_EQ(boxes.shown[1].text.rfind("You must specify a remote data path.", 0), 0u);
        EXPECT_EQ(boxes.shown[1].owner, dialog.m_hWnd);
        // A list without columns shows that no output was set up for a script.
        EXPECT_EQ(dialog.m_lstOutput.GetColumnCount(), 0);

        Click(dialog, IDC_CONNECT);
        EXPECT_EQ(Text(dialog, IDC_CONNECT), "Connect");
        EXPECT_FALSE(dialog.GetForm().IsConnected());
        for (int id : kSettingsAndActions)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        Click(dialog, IDOK);
    });
    // One box from the failed connection and one from the install without a path: connecting,
    // disconnecting and closing add none.
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(AdminDlgTest, TheDialogsControlsStandWhereTheResourcePutsThem)
{
    RunProgram("", [&](CAdminDlg& dialog) {
        struct Control {
            int id;
            const char* caption;  // nullptr: an edit box or the list
            RECT units;           // x, y, width, height in dialog units
        };
        // The RECTs hold a width and a height where right and bottom normally stand, so they can't
        // be compared with a window rectangle until converted below.
        const Control controls[] = {
            {IDC_SERVER, nullptr, {65, 19, 75, 14}},
            {IDC_CONNECT, "Connect", {140, 19, 50, 14}},
            {IDC_SCRIPT_PATH, nullptr, {65, 39, 105, 14}},
            {IDC_BROWSE, "...", {170, 39, 20, 14}},
            {IDC_DATABASE_PATH, nullptr, {65, 59, 105, 14}},
            {IDC_FIND, "Find", {170, 59, 20, 14}},
            {IDC_DATABASE_NAME, nullptr, {65, 79, 105, 14}},
            {IDC_INSTALL, "Install", {215, 19, 40, 14}},
            {IDC_IMPORT, "Import", {215, 39, 40, 14}},
            {IDC_UPGRADE, "Upgrade", {215, 59, 40, 14}},
            {IDOK, "Close", {215, 79, 40, 14}},
            {IDC_OUTPUT, nullptr, {13, 114, 322, 105}},
        };
        for (const auto& c : controls) {
            // Mapped as the dialog manager maps them: place and size apart.
            RECT mapped = c.units;
            // Mapping the width by itself matters for rounding. With a horizontal base unit of 7,
            // the output list's x of 13 gives 22.75, so 23, and its width of 322 gives 563.5, so
            // 564: right edge 587. Mapping the edge 335 directly would give 586.
            MapDialogRect(dialog.m_hWnd, &mapped);
            RECT expected{mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
            RECT actual;
            GetWindowRect(GetDlgItem(dialog.m_hWnd, c.id), &actual);
            // GetWindowRect answers in screen coordinates. The RECT is passed as two points, to
            // bring both corners into the dialog's client area.
            MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_TRUE(EqualRect(&expected, &actual))
                << c.id << ": " << actual.left << "," << actual.top << "," << actual.right << "," << actual.bottom
                << " for " << expected.left << "," << expected.top << "," << expected.right << "," << expected.bottom;
            if (c.caption) {
                EXPECT_EQ(Text(dialog, c.id), c.caption) << c.id;
            }
        }
        // Compares the client area, so the caption bar and borders don't count. With an origin of
        // 0,0 the mapped right and bottom are the size itself.
        RECT client{0, 0, 349, 234}, actual;
        MapDialogRect(dialog.m_hWnd, &client);
        GetClientRect(dialog.m_hWnd, &actual);
        EXPECT_TRUE(EqualRect(&client, &actual));
        EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog.m_hWnd, IDC_OUTPUT), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
        // The icon, big and small, and while the dialog is dragged minimised.
        const HICON icon = reinterpret_cast<HICON>(SendMessageA(dialog.m_hWnd, WM_GETICON, ICON_BIG, 0));
        EXPECT_NE(icon, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(dialog.m_hWnd, WM_GETICON, ICON_SMALL, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0)), icon);
        // The system menu's About item opens the About box.
        SetTimer(nullptr, 0, 10, CloseAboutBox);
        SendMessageA(dialog.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_EQ(aboutText, "Tabrix Version 1.0");
        Click(dialog, IDOK);
    });
}

TEST_F(AdminDlgTest, InstallAndImportBuildTheAssetDatabase)
{
    // A database left by an earlier run must go, so that what is checked at the end was built by
    // this install.
    admintest::DropDatabase("vexam");
    boxes.yesByDefault = true;  // the import's questions
    bool busyDuringInstall = false;
    // Declared outside the script so that the files outlive the import that reads them.
    const admintest::ServerReadableCopy copy(admintest::ScriptFolder() + "\\sample");
    const std::string sample = copy.Path();
    RunProgram("", [&](CAdminDlg& dialog) {
        Connect(dialog);
        Type(dialog, IDC_SCRIPT_PATH, admintest::ScriptFolder());
        Click(dialog, IDC_FIND);
        EXPECT_EQ(Text(dialog, IDC_DATABASE_PATH), Sql().Scalar("SHOW data_directory"));
        Type(dialog, IDC_DATABASE_NAME, "Vexam");

        // While this sink is in place it answers in place of the fixture's, so it has to add each
        // box to boxes.shown itself, or the list checked below would lack them. The box from Find
        // came earlier and was recorded by the fixture.
        platform::ScopedMessageBoxSink watch([&](const platform::MessageBoxRequest& box) {
            // This box appears while the Install click is still being handled, the one moment at
            // which the script can see the buttons disabled.
            if (box.text.find("INSTALL.VXB") != std::string::npos)
                busyDuringInstall = !Enabled(dialog, IDC_INSTALL) && !Enabled(dialog, IDOK) &&
                                    !Enabled(dialog, IDC_CONNECT) && !Enabled(dialog, IDC_UPGRADE) &&
                                    !Enabled(dialog, IDC_IMPORT);
            boxes.shown.push_back(box);
            return (box.style & 0xF) == MB_YESNO ? IDYES : IDOK;
        });
        Click(dialog, IDC_INSTALL);
        EXPECT_TRUE(Enabled(dialog, IDC_INSTALL) && Enabled(dialog, IDOK));
        {
            // Created before the click, because Click returns only when the import has ended, and
            // on this thread, because the worker looks for the browser among the windows of the
            // thread that made it.
            FolderBrowserAnswer answer(sample);
            Click(dialog, IDC_IMPORT);
            EXPECT_TRUE(answer.Answered());
        }
        // Right after an install the database is of the last version.
        Click(dialog, IDC_UPGRADE);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(busyDuringInstall);
    const auto texts = boxes.Texts();
    // Guards the indexing below. The order is one box from Find, one from Install, three from
    // Import and one from Upgrade.
    ASSERT_GE(texts.size(), 6u);
    const std::string scripts = admintest::ScriptFolder() + "\\";
    EXPECT_EQ(texts[0], "Successfully processed " + scripts + "MasterPath.VXB");
    EXPECT_EQ(texts[1], "Successfully processed " + scripts + "INSTALL.VXB");
    EXPECT_EQ(texts[2].rfind("The path you have chosen is not in UNC format.", 0), 0u);
    EXPECT_EQ(texts[3], "Are you sure you wish to destroy any existing data in the database and replace with the "
                        "contents of the import files in " +
                            sample);
    EXPECT_EQ(texts[4], "Successfully processed " + scripts + "IMPORT.VXB");
    EXPECT_EQ(texts[5], "Database is fully up to date");
    EXPECT_EQ(texts.size(), 6u);

    Sql vexam("vexam");
    // Folds the version into one number: major 5 and minor 12 give 5 * 100 + 12 = 512.
    EXPECT_EQ(vexam.Scalar("select _MAJOR * 100 + _MINOR from VERSION"), "512");
    EXPECT_NE(vexam.Scalar("select count(*) from ASSET"), "0");
    EXPECT_EQ(vexam.Scalar("select count(*) from pg_proc where proname = 'usp_insert'"), "1");

    const std::string ini = Ini();
    // Searching for the whole block pins the order of the keys and the CRLF line ends, not just
    // the values.
    EXPECT_NE(ini.find("[General]\r\nServer=" + admintest::Server() + "\r\nScript Path=" + admintest::ScriptFolder() +
                       "\r\nDatabase Path=" + Sql().Scalar("SHOW data_directory") + "\r\nDatabase Name=Vexam\r\n"),
              std::string::npos)
        << ini;
    EXPECT_NE(ini.find("[Import]\r\nPath=" + sample + "\r\n"), std::string::npos) << ini;
}

TEST_F(AdminDlgTest, UpgradeTakesADatabaseOfTheOldLayoutStepByStepToTheLast)
{
    admintest::DropDatabase("vexam");
    // Starts from layout 5.0, which the next line reads back as 5 * 100 + 0 = 500.
    testenv::vexam::BuildDatabase("vexam", testenv::vexam::LayoutFiles(5, 0));
    EXPECT_EQ(Sql("vexam").Scalar("select _MAJOR * 100 + _MINOR from VERSION"), "500");
    RunProgram("", [&](CAdminDlg& dialog) {
        Connect(dialog);
        Type(dialog, IDC_SCRIPT_PATH, admintest::ScriptFolder());
        Type(dialog, IDC_DATABASE_NAME, "Vexam");
        // The first click goes through both upgrade folders and ends with the up-to-date box. The
        // second finds nothing to run and shows that box alone, which makes four boxes in all.
        Click(dialog, IDC_UPGRADE);
        Click(dialog, IDC_UPGRADE);
        Click(dialog, IDOK);
    });
    const std::string scripts = admintest::ScriptFolder() + "\\";
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"Successfully processed " + scripts + "UpGrd500\\UPGRADE.VXB",
                                        "Successfully processed " + scripts + "UpGrd510\\UPGRADE.VXB",
                                        "Database is fully up to date", "Database is fully up to date"}));
    Sql vexam("vexam");
    EXPECT_EQ(vexam.Scalar("select _MAJOR * 100 + _MINOR from VERSION"), "512");
    // PostgreSQL folds unquoted names to lower case, so the catalog is asked for 'asset' and
    // '_auddate'.
    EXPECT_EQ(vexam.Scalar("select count(*) from information_schema.columns where table_name = 'asset' and "
                           "column_name = '_auddate'"),
              "1");
}

TEST_F(AdminDlgTest, ALoginThatIsNoSuperuserIsRefused)
{
    Sql master;
    // CREATE ROLE has no IF NOT EXISTS, hence the block. Roles belong to the whole server and this
    // one is not dropped, so a later run finds it already there.
    master.Run("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'clerk') THEN CREATE ROLE clerk LOGIN; "
               "END IF; END$$");
    // Run over the test's own connection, before clerk logs in.
    master.Run(testenv::ReadFile(admintest::ScriptFolder() + "\\master_usp_CheckAccess.sql"));
    RunProgram("", [&](CAdminDlg& dialog) {
        Connect(dialog, admintest::Server() + ";UID=clerk");
        // Connecting is allowed to this login; the refusal comes only with the tasks.
        ASSERT_TRUE(dialog.GetForm().IsConnected());
        Type(dialog, IDC_SCRIPT_PATH, admintest::ScriptFolder());
        // Without a data path Install would stop at the warning about the missing path and show
        // that instead of the refusal.
        Type(dialog, IDC_DATABASE_PATH, "C:\\data");
        Type(dialog, IDC_DATABASE_NAME, "Vexam");
        Click(dialog, IDC_INSTALL);
        Click(dialog, IDC_UPGRADE);
        Click(dialog, IDOK);
    });
    const std::string refused = "The logged-on user must be a member of the 'sysadmin' role to execute this task";
    // One refusal for Install and one for Upgrade, with no other box between or after them.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{refused, refused}));
}

TEST_F(AdminDlgTest, TheTraceSwitchAndTheSettingsWrittenAtExit)
{
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string log = program;
    // The log is named after the running program, here the test executable: "C:\t\Tests.exe" gives
    // "C:\t\Tests.LOG".
    log = log.substr(0, log.rfind('.')) + ".LOG";
    // Of the two command lines only the one with a "t" leaves a trace.
    for (const char* line : {"tx", "x"}) {
        // Both files are removed in each pass, so that neither the log nor the settings of the
        // first can satisfy or spoil the checks of the second.
        DeleteFileA(log.c_str());
        DeleteFileA((folder / "Tabrix2.INI").c_str());
        const int code = RunProgram(line, [&](CAdminDlg& dialog) {
            Connect(dialog);
            Type(dialog, IDC_SCRIPT_PATH, admintest::ScriptFolder());
            Click(dialog, IDC_FIND);
            // Typed after the last action, so only Close can carry this value into the settings.
            Type(dialog, IDC_DATABASE_NAME, "Typed");
            Click(dialog, IDOK);
        });
        EXPECT_EQ(code, 0);
        if (std::string(line) == "tx") {
            ASSERT_TRUE(testenv::FileExists(log));
            const std::string text = testenv::ReadFile(log);
            EXPECT_EQ(text.rfind("-- SESSION STARTED ", 0), 0u) << text;
            EXPECT_NE(text.find("\r\nEXECUTE : use master\r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\r\nEXECUTE : {call usp_GetMasterDBPath(?)}\r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\r\nSQL MSG : Changed database context to 'master'.\r\n"), std::string::npos);
            EXPECT_NE(text.find("\r\n-- SESSION STOPPED "), std::string::npos) << text;
        } else {
            EXPECT_FALSE(testenv::FileExists(log));
        }
        // Close takes the controls' values: the settings hold them.
        EXPECT_NE(Ini().find("Database Name=Typed\r\n"), std::string::npos) << Ini();
    }
    // The log lies beside the test program, outside the test's folder, so it is removed by hand.
    DeleteFileA(log.c_str());

    // Nothing set, nothing written.
    DeleteFileA((folder / "Tabrix2.INI").c_str());
    {
        // Built and destroyed without running a dialog, so no setting changes.
        CAdminApp app((folder / "Tabrix2.INI").c_str());
    }
    EXPECT_FALSE(testenv::FileExists(folder / "Tabrix2.INI"));
}

TEST_F(AdminDlgTest, SettingsThatCannotBeWrittenAreReportedAndTheProgramEnds)
{
    // Neither folder in this path exists, so the file can't be created.
    const std::string ini = folder / "missing\\folder\\Tabrix2.INI";
    const int code = RunProgram(
        "",
        [&](CAdminDlg& dialog) {
            // A setting has to change, or there would be nothing to write and no failure to
            // report. No connection is needed for that.
            Type(dialog, IDC_SERVER, "somewhere");
            Click(dialog, IDOK);
        },
        ini);
    // The failed save does not alter the exit code.
    EXPECT_EQ(code, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind("The settings could not be saved to " + ini + ".", 0), 0u)
        << boxes.shown[0].text;
    // The mask leaves only the icon bits of the style, whatever buttons the box has.
    EXPECT_EQ(boxes.shown[0].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
}
