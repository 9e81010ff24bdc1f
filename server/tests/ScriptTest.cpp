// VBScript clients, run on the system's VBScript engine inside the test
// program (see ScriptHost.h): every line they print is checked, and any
// script error fails the test with its position and text.
#include "ScriptHost.h"
#include "ServerTest.h"

#include <gtest/gtest.h>

using namespace servertest;

namespace {

class ScriptTest : public ServerTest {};

TEST_F(ScriptTest, HostReportsScriptErrorsWithTheirPosition)
{
    const ScriptRun run = RunVBScript("WScript.Echo \"before\"\n"
                                      "Set o = CreateObject(\"VexamSrv.VexDBInterface\")\n"
                                      "o.NoSuchMethod 1\n"
                                      "WScript.Echo \"after\"\n");
    EXPECT_EQ(run.lines, std::vector<std::string>{"before"});
    EXPECT_EQ(run.error.rfind("line 3, column ", 0), 0u) << run.error;

    const ScriptRun syntax = RunVBScript("If Then\n");
    EXPECT_EQ(syntax.error.rfind("line 1, column ", 0), 0u) << syntax.error;
    EXPECT_TRUE(syntax.lines.empty());
}

TEST_F(ScriptTest, ClientOfAnObjectThatIsNotOpen)
{
    const ScriptRun run = RunVBScript(R"(
Set db = CreateObject("VexamSrv.VexDBInterface")
WScript.Echo db.GetDBError()
WScript.Echo db.IsOpen(12345), db.IsOpen(0)
WScript.Echo db.GetVersionInfo()
WScript.Echo db.Logon(12345, "admin", "secret")
WScript.Echo db.GetDBError()
WScript.Echo "[" & db.GetAssetName(12345, 1) & "]", db.GetAssetID(12345, "PC1")
list = db.EnumAssets(12345, 0)
WScript.Echo TypeName(list), LBound(list), UBound(list)
WScript.Echo db.GetDBError()
db.Close 12345
Set db = Nothing
WScript.Echo "done"
)");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "None",
                             "0 0",
                             "Vexamir SQL Server COM Interface Version 5, 1, 3, 0",
                             "-1",
                             "None",
                             "[] -1",
                             "Variant() 0 -1",
                             "The database has not been opened yet!",
                             "done",
                         }));
}

// The road of a client through the asset database: open with and without a
// connect string, a second open, logons, a failed open, close and open
// again, tracing.
TEST_F(ScriptTest, ClientOpensLogsOnTracesAndCloses)
{
    ResetTraceLog();
    ASSERT_EQ(LogonDatabase(), "vexam_logon");
    const ScriptRun run = RunVBScript(R"(
Set db = CreateObject("VexamSrv.VexDBInterface")
WScript.Echo "fresh:", db.GetDBError()
WScript.Echo "logon before open:", db.Logon(0, "jsmith", "Secret"), db.GetDBError()
WScript.Echo "open:", db.Open("", ""), db.IsOpen(12345), db.IsOpen(1), db.GetDBError()
WScript.Echo "again:", db.Open("C:\nowhere.mdb", "Database=no_such_database"), db.IsOpen(0), db.GetDBError()
WScript.Echo "security:", db.IsSecurityEnabled
WScript.Echo "logon without security:", db.Logon(12345, "jsmith", "wrong"), db.GetDBError()
WScript.Echo "empty inventory:", db.GetAssetID(12345, "PC1"), UBound(db.EnumAssets(12345, 0)), db.GetDBError()
WScript.Echo db.GetVersionInfo()
db.Close 12345
WScript.Echo "closed:", db.IsOpen(12345)
db.Close 12345
WScript.Echo "failed:", db.Open("", "PWD=s3cret;Database=no_such_database"), db.IsOpen(0)
WScript.Echo Left(db.GetDBError(), 66)
WScript.Echo "password shown:", InStr(db.GetDBError(), "s3cret")
WScript.Echo "logon database:", db.Open("", "Database=vexam_logon"), db.IsSecurityEnabled
WScript.Echo db.Logon(12345, "nobody", "Secret"), db.GetDBError()
WScript.Echo db.Logon(12345, "jsmith", "secret"), db.GetDBError()
WScript.Echo db.Logon(12345, "jsmith", "Secret"), db.GetDBError()
WScript.Echo db.Logon(12345, "JSMITH", "Secret")
WScript.Echo db.Logon(12345, "o'brien", "pa'ss")
WScript.Echo db.Logon(12345, "jsmith", ""), db.GetDBError()
db.Trace 1
db.Trace 1
db.Close 12345
WScript.Echo "reopen:", db.Open("", "Database=vexam_logon"), db.IsOpen(0)
db.Trace 0
Set db = Nothing
)");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "fresh: None",
                             "logon before open: -1 None",
                             "open: 12345 1 1 None",
                             "again: 12345 1 None",
                             "security: 0",
                             "logon without security: -1 None",
                             "empty inventory: 0 -1 None",
                             "Vexamir SQL Server COM Interface Version 5, 1, 3, 0",
                             "closed: 0",
                             "failed: 0 0",
                             "Failed to open DSN=Vexam;PWD=****;Database=no_such_database:  ODBC",
                             "password shown: 0",
                             "logon database: 12345 1",
                             "-1 Invalid Username",
                             "-1 Invalid Password",
                             "0 Invalid Password",
                             "0",
                             "0",
                             "-1 Invalid Password",
                             "reopen: 12345 1",
                         }));
    // Trace twice started once; the object's own IsOpen is traced too.
    const std::vector<std::string> traces = TraceLines();
    ASSERT_EQ(traces.size(), 4u) << ::testing::PrintToString(traces);
    EXPECT_EQ(traces[0].rfind("*** TRACING STARTED AT ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(traces.begin() + 1, traces.end()),
              (std::vector<std::string>{"VexamSrv Instantiated", "Close Called...Closing Interface",
                                        "VexamSrv::get_IsOpen"}));
}

}  // namespace
