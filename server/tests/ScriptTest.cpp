// VBScript clients, run on the system's VBScript engine inside the test
// program (see tools/script/ScriptHost.h): every line they print is
// checked, and any script error fails the test with its position and text.
#include "server/tests/InventoryFixture.h"
#include "server/tests/ServerTest.h"
#include "tools/script/ScriptHost.h"

#include "lib/LocaleDate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace servertest;
using scripthost::RunVBScript;
using scripthost::ScriptRun;

namespace {

class ScriptTest : public ServerTest {};

// The first script keeps what it echoed before its error. The second echoes nothing, because the
// engine refuses the whole text before its first statement runs.
TEST_F(ScriptTest, HostReportsScriptErrorsWithTheirPosition)
{
    const ScriptRun run = RunVBScript("WScript.Echo \"before\"\n"
                                      "Set o = CreateObject(\"VexamSrv.VexDBInterface\")\n"
                                      "o.NoSuchMethod 1\n"
                                      "WScript.Echo \"after\"\n");
    EXPECT_EQ(run.lines, std::vector<std::string>{"before"});
    // rfind with start 0 can match at position 0 alone, so this asks whether the error begins with
    // the text. Column and message are left open.
    EXPECT_EQ(run.error.rfind("line 3, column ", 0), 0u) << run.error;

    const ScriptRun syntax = RunVBScript("If Then\n");
    EXPECT_EQ(syntax.error.rfind("line 1, column ", 0), 0u) << syntax.error;
    EXPECT_TRUE(syntax.lines.empty());
}

TEST_F(ScriptTest, HostGivesItsArgumentsAndEchoesEachLineAsItIsPrinted)
{
    std::vector<std::string> seen;
    const ScriptRun run = RunVBScript("Set args = WScript.Arguments\n"
                                      "WScript.Echo args.Count, args.Length, WScript.Arguments.Count\n"
                                      "WScript.Echo args(0), args.Item(1), WScript.Arguments(2)\n"
                                      "For Each a In Array(\"x\")\n"
                                      "  WScript.Echo\n"
                                      "Next\n"
                                      "WScript.Echo args.Item(3)\n",
                                      {"jwalsh", "", "Department|Operations"},
                                      [&seen](const std::string& line) { seen.push_back(line); });
    // Echo joins its values with one space. The empty second argument still takes its place, so
    // two spaces stand between jwalsh and Department.
    const std::vector<std::string> expected{"3 3 3", "jwalsh  Department|Operations", ""};
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(seen, expected);
    // An index past the last argument is a script error.
    EXPECT_EQ(run.error.rfind("line 7, column ", 0), 0u) << run.error;
    EXPECT_EQ(RunVBScript("WScript.Echo WScript.Arguments.Count\n").lines, std::vector<std::string>{"0"});
}

// No Open comes before these calls: they must answer with fixed values and raise no script error,
// since an error would end the run before "done".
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
    // An empty list is still an array, with LBound 0 and UBound -1, so a loop from 0 to UBound
    // runs zero times. The failed Logon leaves the error text at None; the asset calls after it
    // set the text.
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
    // The steps depend on one another. The second Open names a database that does not exist, yet
    // finds the object open and answers 12345; after Close, the same database name makes Open fail
    // with 0.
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
    // A Logon that succeeds leaves the former error text in place, hence "0 Invalid Password".
    // User names match in any case (JSMITH), passwords do not (secret). GetAssetID answers 0 for
    // an unknown asset in an open database, but -1 when none is open. The 66 characters taken from
    // the failed Open end just after "ODBC", so the rest is not compared; InStr searches the whole
    // message, and its 0 means not found.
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
    // After Trace 1 the script closes, opens and asks IsOpen; Open adds no line. Trace 0 comes
    // before the object is released, so the line "VexamSrv Closing Down", which ThreadTest
    // expects, is absent here.
    EXPECT_EQ(std::vector<std::string>(traces.begin() + 1, traces.end()),
              (std::vector<std::string>{"VexamSrv Instantiated", "Close Called...Closing Interface",
                                        "VexamSrv::get_IsOpen"}));
}

}  // namespace

// A client browsing the seeded inventory as a tree: the locations with
// their assets, the asset list, searches, the field names, and the asset's
// data tree walked node by node, each node's item data handed back as the
// hint; then the same object closed.
TEST_F(ScriptTest, ClientBrowsesTheInventory)
{
    const Inventory& inv = SeededInventory();
    // The delimiter vbs is needed because the script itself holds )" in Show's title, which would
    // end a plain raw literal. A node reads label|type|children|item, so Split gives f(0) to f(3):
    // f(1) = "2" sends WalkLocation down with f(3) as the location, and f(2) = "1" sends WalkAsset
    // down with f(3) as the hint. Nodes and loop variables are declared inside each Sub, so a
    // recursive call leaves its caller's loop alone.
    std::string script = R"vbs(
Set db = CreateObject("VexamSrv.VexDBInterface")
id = db.Open("", "@CONNECT@")

Sub Show(title, list)
    WScript.Echo "== " & title & " (" & (UBound(list) + 1) & ")"
    Dim i
    For i = 0 To UBound(list)
        WScript.Echo list(i)
    Next
End Sub

Sub WalkLocation(location, title)
    Dim nodes, node, f
    nodes = db.ExpandLocation(id, location, 1)
    Show title, nodes
    For Each node In nodes
        f = Split(node, "|")
        ' A line cut to 127 characters may have lost its fields.
        If UBound(f) = 3 Then
            If f(1) = "2" Then WalkLocation CLng(f(3)), title & "\" & f(0)
        End If
    Next
End Sub

Sub WalkAsset(asset, path, hint)
    Dim nodes, node, f, child
    nodes = db.ExpandAsset(id, asset, path, hint)
    If path <> "" Then Show "expand " & path, nodes
    For Each node In nodes
        f = Split(node, "|")
        If path = "" Then child = f(0) Else child = path & "|" & f(0)
        Show "values " & child, db.GetValues(id, asset, child, CLng(f(3)))
        If f(2) = "1" Then WalkAsset asset, child, CLng(f(3))
    Next
End Sub

WScript.Echo "== open"
WScript.Echo id, TypeName(id), db.GetCompanyName(id)
WalkLocation 0, "locations"
Show "assets", db.EnumAssets(id, 0)
Show "name SERV", db.FindAsset(id, 0, "SERV", 0)
Show "address 10.0.0.5", db.FindAsset(id, 1, "10.0.0.5", 1)
Show "network user smith", db.FindAsset(id, 2, "smith", 0)
Show "field Department|Sales", db.FindAsset(id, 3, "Department|Sales", 1)
Show "fields", db.EnumAssetFieldNames(id)
asset = db.GetAssetID(id, "server1")
WScript.Echo "== server1"
WScript.Echo TypeName(asset), db.GetAssetName(id, asset), db.GetAssetLocation(id, asset)
WalkAsset asset, "", 0
WScript.Echo "== errors"
WScript.Echo db.GetDBError()
db.Close id
WScript.Echo "== closed"
WScript.Echo db.IsOpen(id), "[" & db.GetAssetName(id, asset) & "]", db.GetAssetID(id, "server1"), _
    "[" & db.GetAssetLocation(id, asset) & "]", "[" & db.GetCompanyName(id) & "]"
WScript.Echo UBound(db.EnumAssets(id, 0)), UBound(db.ExpandLocation(id, 0, 1)), _
    UBound(db.FindAsset(id, 0, "", 0)), UBound(db.ExpandAsset(id, asset, "", 0)), _
    UBound(db.GetValues(id, asset, "Asset Data", 0)), UBound(db.EnumAssetFieldNames(id))
WScript.Echo db.GetDBError()
)vbs";
    // 9 is the length of @CONNECT@. The connect string lands between the quotes of a VBScript
    // literal, so it must hold no double quote. If the mark were renamed in the script alone, find
    // would give npos and replace would throw.
    script.replace(script.find("@CONNECT@"), 9, inv.connect);
    const ScriptRun run = RunVBScript(script);
    EXPECT_EQ(run.error, "");

    // What the client printed, as blocks of a title and its lines; where the
    // database chooses the order (hardware categories and items, history,
    // internet rows, searches), the server's order is checked elsewhere, so
    // here blocks and their lines are compared as sets.
    using Block = std::pair<std::string, std::vector<std::string>>;
    // Turns printed lines into titled blocks in a fixed order. "== fields (7)" opens a block
    // titled "fields (7)", the lines after it go into that block, and a line before the first
    // title is dropped.
    auto blocks = [](const std::vector<std::string>& lines) {
        std::vector<Block> out;
        for (const std::string& line : lines) {
            if (line.rfind("== ", 0) == 0)
                out.push_back({line.substr(3), {}});
            else if (!out.empty())
                out.back().second.push_back(line);
        }
        // Lines are sorted before blocks: blocks of one title are ordered by their lines, so
        // sorting the blocks first could place them by the order the database chose.
        for (Block& b : out)
            std::sort(b.second.begin(), b.second.end());
        std::sort(out.begin(), out.end());
        return out;
    };
    // Builds a node line and cuts it at 127 characters: node("Bus", 15, 0, 7) gives "Bus|15|0|7".
    // The item goes through long, which has 32 bits on Windows, so a DWORD with its top bit set
    // prints as a negative number, a form that CLng accepts.
    auto node = [](const std::string& label, int type, int children, DWORD item) {
        return (label + "|" + std::to_string(type) + "|" + std::to_string(children) + "|" + std::to_string(long(item)))
            .substr(0, 127);
    };
    auto text = [](const CString& s) { return std::string(s.GetString()); };
    // The long asset name is expected to fill the 127 characters by itself, so its line has no
    // fields and WalkLocation's UBound check passes over it. The other lines serve several blocks;
    // pc-alpha has 39 in the asset list and is built again there.
    const std::string laptop = node("laptop", 3, 1, inv.laptop), my = node("MyServer", 3, 1, inv.myServer),
                      alpha = node("pc-alpha", 3, 1, inv.pcAlpha), s1 = node("server1", 3, 1, inv.server1),
                      unplaced = node("unplaced", 3, 1, inv.unplaced), longName = inv.longAssetName.substr(0, 127);
    const std::string day1 = text(FormatDate(inv.visitDay1)), day2 = text(FormatDate(inv.visitDay2));
    // Both History nodes get this label though they come from changed1 and changed2, so the two
    // times must fall in the same minute. The nodes differ in their item alone.
    const std::string minute = text(FormatDateTime(inv.changed1, 0));
    // The number in a title is UBound + 1 and counts a header line too: seven fields under Asset
    // Data make 8. A location also lists the assets of the locations below it, so server1, placed
    // in Room 101, appears under Floor 1 and Head Office as well. The two History blocks of values
    // answer the same path; the item handed over as the hint tells them apart, giving 3 lines for
    // one change and 2 for the other.
    const std::vector<Block> expected = {
        {"open", {"12345 Long Acme Holdings"}},
        {"locations (8)",
         {node("Head Office", 2, 1, inv.headOffice), node("Branch", 2, 1, inv.branch), laptop, my, alpha, s1, unplaced,
          longName}},
        {"locations\\Head Office (5)",
         {node("Floor 1", 2, 1, inv.floor1), node("Floor 2", 2, 1, inv.floor2), my, alpha, s1}},
        {"locations\\Head Office\\Floor 1 (2)", {node("Room 101", 2, 1, inv.room101), s1}},
        {"locations\\Head Office\\Floor 1\\Room 101 (1)", {s1}},
        {"locations\\Head Office\\Floor 2 (1)", {my}},
        {"locations\\Branch (2)", {laptop, longName}},
        {"assets (6)", {laptop, my, node("pc-alpha", 39, 1, inv.pcAlpha), s1, unplaced, longName}},
        {"name SERV (2)", {my, s1}},
        {"address 10.0.0.5 (1)", {s1}},
        {"network user smith (2)", {s1, my}},
        {"field Department|Sales (2)", {s1, my}},
        {"fields (7)", {"Category", "Make", "Model", "Serial Number", "Department", "Room", inv.longLabel}},
        {"server1", {"Long server1 Head Office\\Floor 1\\Room 101"}},
        {"values Asset Data (8)",
         {"Field|Value", "Category|", "Make|Acme", "Model|", "Serial Number|SN-001", "Department|Sales",
          "Room|Server room", (inv.longLabel + "|long").substr(0, 127)}},
        {"values Hardware (0)", {}},
        {"expand Hardware (2)", {node("Network", 15, 0, inv.network), node("Motherboard", 15, 1, inv.motherboard)}},
        {"values Hardware|Network (3)", {"Field|Value", "Adapter|Intel PRO/100", "User Name|jsmith"}},
        {"values Hardware|Motherboard (2)", {"Field|Value", "Manufacturer|Acme"}},
        {"expand Hardware|Motherboard (1)", {node("Bus", 15, 0, inv.bus)}},
        {"values Hardware|Motherboard|Bus (2)", {"Field|Value", "Type|PCI"}},
        {"values Operating System (4)", {"Field|Value", "Family|Windows NT", "Serial|XYZ-123", "Version|5.1"}},
        {"values Software (4)",
         {"Application|Serial Number|Source|Files", "Acme Office 2.0|SER-1|Registered|1", "Beta Viewer|||",
          "Zeta Tools 1.0||Assigned|3"}},
        {"values Internet (0)", {}},
        {"expand Internet (2)", {"History|32|1|0", "Cookies|33|0|0"}},
        {"values Internet|History (0)", {}},
        {"expand Internet|History (2)", {day1 + "|35|0|0", day2 + "|35|0|0"}},
        {"values Internet|History|" + day1 + " (3)", {"URL|Page Count", "www.example.com|1", "intranet|4"}},
        {"values Internet|History|" + day2 + " (2)", {"URL|Page Count", "news.example.org|5"}},
        {"values Internet|Cookies (3)",
         {"Name|Last Modified", "user@ads.example.com|" + text(FormatDateTime(inv.cookieDate1, 0)),
          "user@example.org|" + text(FormatDateTime(inv.cookieDate2, 0))}},
        {"values History (0)", {}},
        {"expand History (2)",
         {node(minute, 21, 0, DWORD(inv.changed1.GetTime())), node(minute, 21, 0, DWORD(inv.changed2.GetTime()))}},
        {"values History|" + minute + " (3)",
         {"Category|Operation|User", "Hardware|Motherboard.Manufacturer changed from Old to Acme|admin",
          "Software|Added Acme Office|admin"}},
        {"values History|" + minute + " (2)",
         {"Category|Operation|User", "Asset Data|Deleted Department : Sales|jsmith"}},
        {"values Captured Files (0)", {}},
        {"expand Captured Files (2)",
         {node("autoexec.bat", 26, 0, inv.autoexecBat), node("config.sys", 26, 0, inv.configSys)}},
        {"values Captured Files|autoexec.bat (4)",
         {"@ECHO OFF|", "|", inv.longCapturedLine.substr(0, 127), "PATH C:\\DOS|"}},
        {"values Captured Files|config.sys (3)", {"FILES=40|", "BUFFERS=20|", "DOS=HIGH|"}},
        {"errors", {"None"}},
        // The closed database: empty texts, -1 and empty lists.
        {"closed", {"0 [] -1 [] []", "-1 -1 -1 -1 -1 -1", "The database has not been opened yet!"}},
    };
    // The expected table is turned back into printed form and sent through the same function, so
    // both sides are sorted alike. A missing, extra or repeated line still shows, but a wrong
    // order does not.
    EXPECT_EQ(blocks(run.lines), blocks([&] {
                  std::vector<std::string> lines;
                  for (const Block& b : expected) {
                      lines.push_back("== " + b.first);
                      lines.insert(lines.end(), b.second.begin(), b.second.end());
                  }
                  return lines;
              }()));
}
