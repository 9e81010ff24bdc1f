// The list methods against the seeded inventory, late-bound as a client
// calls them: the asset and location lists, the searches, and the asset
// data tree of ExpandAsset and GetValues dispatched over tree paths.
#include "server/tests/InventoryFixture.h"
#include "server/tests/ServerTest.h"

#include "lib/LocaleDate.h"

#include <gtest/gtest.h>

using namespace servertest;
using platform::com::DispatchObject;
using platform::com::Variant;

namespace {

using Lines = std::vector<std::string>;

// Joins the four parts of a tree line with bars, so Node("Bus", 15, 0, 7) gives "Bus|15|0|7". The
// label is not escaped, and nothing is cut here; callers that expect a shortened line cut it
// themselves.
std::string Node(const std::string& label, int nodeType, int hasChildren, DWORD item)
{
    // The id is printed as a signed long, the same conversion Expand and Values use when they pass
    // ids to the server.
    return label + "|" + std::to_string(nodeType) + "|" + std::to_string(hasChildren) + "|" +
           std::to_string(long(item));
}

// An asset node as EnumAssets, ExpandLocation and FindAsset give it.
std::string AssetNode(const std::string& name, DWORD id, int nodeType = 3)
{
    // The cut applies to the joined line, not to the name alone. A short name keeps its type and
    // id, as in "server1|3|1|" and the id, while a name of 127 characters or more pushes the bars,
    // type and id out altogether. The default type 3 is what ExpandLocation and FindAsset give;
    // EnumAssets needs 39 passed for an asset with status bit 4.
    return Node(name, nodeType, 1, id).substr(0, 127);
}

// Copies the characters into a std::string, so the result stays valid after the temporary CString
// from FormatDate or FormatDateTime is gone.
std::string Text(const CString& s)
{
    return s.GetString();
}

// Where the database gives rows in its own order (no ORDER BY: it follows
// the plan the server picks), the lines from position `from` on are
// compared as a set; the lines before stay in order.
constexpr size_t kInOrder = size_t(-1);
// Works on its own copy and sorts by byte value, capitals before small letters. Only the server's
// lines go through here, so the expected lines from that position on must already be written in
// byte order. Duplicates stay, so a row given twice still fails the comparison. With from = 1 a
// header line keeps its place; with 0 the whole list is sorted.
Lines SortedFrom(Lines lines, size_t from)
{
    // Without this test, begin() + from would run past the end for a list shorter than from, such
    // as an empty result. kInOrder is the largest size_t, so it fails the test for any list and
    // leaves the order alone.
    if (from < lines.size())
        std::sort(lines.begin() + std::ptrdiff_t(from), lines.end());
    return lines;
}

// A tree path with its asset and hint, and the lines it gives.
struct PathCase {
    DWORD asset;
    std::string path;
    // The id of the node the path ends in, or for a change history entry its time in seconds. Some
    // cases pass a number that belongs to nothing, such as 55 or 77, to show that the branch gives
    // the same lines regardless.
    DWORD hint;
    size_t from;  // compared as a set from here on
    // Whole lines, with the part from `from` on in byte order, since only the actual result is
    // sorted before comparing.
    Lines expected;
};

// Gives each test its own server object, opened on the shared seeded database. The tests only
// read, so they can run in any order. List, Expand and Values turn a late-bound call into plain
// strings that compare with ==.
class ListsTest : public ServerTest {
protected:
    void SetUp() override
    {
        server_ = NewServer();
        // Open answers 12345 on success, and the other calls pass that number as their first
        // argument. A failed ASSERT in SetUp makes googletest skip the test body, though TearDown
        // still runs; the database's error text is printed with the failure.
        ASSERT_EQ(server_.Call("Open", {"", inv.connect}).ToLong(), 12345) << server_.Call("GetDBError").ToText();
    }
    // Runs after each test body. The error text is read before Close, so it reflects the calls of
    // the test; this also means that the unknown ids, search keys and paths used below must leave
    // the text at "None".
    void TearDown() override
    {
        // No read of these tests makes the layer report anything.
        EXPECT_EQ(server_.Call("GetDBError").ToText(), "None");
        server_.Call("Close", {Variant(12345L)});
        // The base class cleans up while server_ still exists: the member is released only when
        // the fixture object is destroyed, after TearDown has returned.
        ServerTest::TearDown();
    }

    Lines List(const char* method, std::initializer_list<Variant> args) const
    {
        return PackedLines(server_.Call(method, args));
    }
    // Expand and Values take the same arguments in the same order, so one PathCase table layout
    // serves both methods.
    Lines Expand(DWORD asset, const std::string& path, DWORD hint) const
    {
        return List("ExpandAsset", {Variant(12345L), Variant(long(asset)), Variant(path), Variant(long(hint))});
    }
    Lines Values(DWORD asset, const std::string& path, DWORD hint) const
    {
        return List("GetValues", {Variant(12345L), Variant(long(asset)), Variant(path), Variant(long(hint))});
    }

    // Bound while the fixture is constructed, before SetUp runs, so inv.connect is ready when Open
    // needs it. It is declared ahead of server_ and refers to the one inventory that all the tests
    // share.
    const Inventory& inv = SeededInventory();
    DispatchObject server_;
};

// Location 0 means no restriction for EnumAssets, so even the unplaced asset is listed, while for
// ExpandLocation it means the top of the tree. The last argument of ExpandLocation adds the assets
// of the whole subtree when it is 1: Head Office then lists server1, which sits two levels down in
// Room 101.
TEST_F(ListsTest, AssetAndLocationLists)
{
    const std::string longNode = AssetNode(inv.longAssetName, inv.longName);
    // Checks the premise of the rows below: the seeded name must be at least 127 characters long,
    // so that its line carries no type or id.
    ASSERT_EQ(longNode, inv.longAssetName.substr(0, 127));  // the name's first 127 characters only
    // The calls are made while the table is being built, so every result is already held when the
    // loop starts comparing. Names are expected in an order that ignores letter case, laptop
    // before MyServer, which a byte sort would reverse; these lists are therefore compared as they
    // come.
    const struct {
        const char* what;
        Lines lines, expected;
    } cases[] = {
        {"every asset in name order, bit 4 as 39",
         List("EnumAssets", {12345L, 0L}),
         {AssetNode("laptop", inv.laptop), AssetNode("MyServer", inv.myServer), AssetNode("pc-alpha", inv.pcAlpha, 39),
          AssetNode("server1", inv.server1), AssetNode("unplaced", inv.unplaced), longNode}},
        {"a subtree in one name order",
         List("EnumAssets", {12345L, long(inv.headOffice)}),
         {AssetNode("MyServer", inv.myServer), AssetNode("pc-alpha", inv.pcAlpha, 39),
          AssetNode("server1", inv.server1)}},
        {"a leaf location", List("EnumAssets", {12345L, long(inv.room101)}), {AssetNode("server1", inv.server1)}},
        {"an instance id is not compared",
         List("EnumAssets", {7L, long(inv.floor2)}),
         {AssetNode("MyServer", inv.myServer)}},
        {"no such location", List("EnumAssets", {12345L, 999999L}), {}},
        {"the top of the tree",
         List("ExpandLocation", {12345L, 0L, 0L}),
         {Node("Head Office", 2, 1, inv.headOffice), Node("Branch", 2, 1, inv.branch)}},
        {"children, then the subtree's assets, all of type 3",
         List("ExpandLocation", {12345L, long(inv.headOffice), 1L}),
         {Node("Floor 1", 2, 1, inv.floor1), Node("Floor 2", 2, 1, inv.floor2), AssetNode("MyServer", inv.myServer),
          AssetNode("pc-alpha", inv.pcAlpha), AssetNode("server1", inv.server1)}},
        {"a leaf with its assets",
         List("ExpandLocation", {12345L, long(inv.room101), 1L}),
         {AssetNode("server1", inv.server1)}},
        {"a leaf without assets", List("ExpandLocation", {12345L, long(inv.room101), 0L}), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, c.expected) << c.what;
}

// Numbers are compared as text too. An unknown name gives id 0, whereas a closed database gives
// -1. "(None)" stands both for an asset without a location and for an id that does not exist, so a
// caller cannot tell them apart by it. The long name comes back whole here, because the
// 127-character cut belongs to the packed lists.
TEST_F(ListsTest, NamesIdsLocationsAndCompany)
{
    const struct {
        Variant result;
        std::string expected;
    } cases[] = {
        {server_.Call("GetAssetName", {12345L, long(inv.server1)}), "server1"},
        {server_.Call("GetAssetName", {12345L, long(inv.longName)}), inv.longAssetName},
        {server_.Call("GetAssetName", {12345L, 999999L}), ""},
        {server_.Call("GetAssetID", {12345L, "server1"}), std::to_string(inv.server1)},
        {server_.Call("GetAssetID", {12345L, "SERVER1"}), std::to_string(inv.server1)},  // as the database compares
        {server_.Call("GetAssetID", {12345L, "nobody"}), "0"},
        {server_.Call("GetAssetLocation", {12345L, long(inv.server1)}), "Head Office\\Floor 1\\Room 101"},
        {server_.Call("GetAssetLocation", {12345L, long(inv.unplaced)}), "(None)"},
        {server_.Call("GetAssetLocation", {12345L, 999999L}), "(None)"},
        {server_.Call("GetCompanyName", {12345L}), "Acme Holdings"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result.ToText(), c.expected);
}

// Key 0 searches names, 1 network addresses, 2 the User Name of the Network hardware, and 3 a
// field given as "label|value". With exact 0 the text may stand anywhere: "SERV" finds MyServer
// and server1, and an empty text finds every asset. Key 3 gives nothing without a bar or with an
// empty value after it. Keys 4 and -1 are unknown and give an empty list, not an error.
TEST_F(ListsTest, FindAssetBySearchKey)
{
    const std::string s1 = AssetNode("server1", inv.server1), my = AssetNode("MyServer", inv.myServer);
    const struct {
        long findBy;
        std::string text;
        long exact;
        Lines expected;
    } cases[] = {
        {0, "server1", 1, {s1}},
        {0, "Server1", 1, {s1}},
        {0, "serv", 1, {}},
        {0, "SERV", 0, {my, s1}},
        {0,
         "",
         0,
         {AssetNode("laptop", inv.laptop), my, AssetNode("pc-alpha", inv.pcAlpha), s1,
          AssetNode("unplaced", inv.unplaced), AssetNode(inv.longAssetName, inv.longName)}},
        {1, "10.0.0.5", 1, {s1}},
        {1, "10.0.0.", 1, {}},
        {1, "10.0.0", 0, {my, s1}},
        {1, "192.168", 0, {AssetNode("pc-alpha", inv.pcAlpha)}},  // type 3 whatever the status
        {2, "jsmith", 1, {s1}},
        {2, "smith", 0, {my, s1}},
        {2, "SMITH", 0, {}},  // the value contains the text with letter case
        {2, "ADMIN", 0, {AssetNode("laptop", inv.laptop)}},
        {2, "nobody", 1, {}},
        {3, "Serial Number|SN-001", 1, {s1}},
        {3, "Serial Number|SN-001", 0, {s1}},
        {3, "Room|Server room", 1, {s1}},
        {3, "Department", 1, {}},
        {3, "Room|", 1, {}},
        {4, "server1", 1, {}},
        {-1, "server1", 0, {}},
    };
    // The order of each list is the database's: the asset name order, or
    // for the network user and field value searches its own.
    for (const auto& c : cases) {
        // Names and addresses (keys 0 and 1) must arrive in name order. From key 2 up the lines
        // are sorted first, which is why the expected rows put MyServer ahead of server1: 'M'
        // sorts before 's'.
        const size_t from = c.findBy >= 2 ? 0 : kInOrder;
        EXPECT_EQ(SortedFrom(List("FindAsset", {12345L, c.findBy, c.text, c.exact}), from), c.expected)
            << c.findBy << " " << c.text << " " << c.exact;
    }
    // Unlike the key 3 rows of the table, this field value is held by two assets, so it shows that
    // the search does not stop at the first match.
    EXPECT_EQ(SortedFrom(List("FindAsset", {12345L, 3L, "Department|Sales", 0L}), 0), (Lines{my, s1}));
}

// The four built-in names must come first and in this order; sorting starts at position 4, on the
// attribute labels. The expected order needs the seeded long label to sort between "Department"
// and "Room", so a change to its first letter can break this test.
TEST_F(ListsTest, FieldNames)
{
    // The built-in fields, then every attribute label, whole.
    EXPECT_EQ(SortedFrom(List("EnumAssetFieldNames", {12345L}), 4),
              (Lines{"Category", "Make", "Model", "Serial Number", "Department", inv.longLabel, "Room"}));
}

// ExpandAsset by the first part of the path: each branch, its conditions,
// and paths that name none.
TEST_F(ListsTest, ExpandAssetOverPaths)
{
    // The fixed top level, the same for a real asset and for asset 0. "Folders/Files" is not among
    // these lines, yet a path that starts with it still expands.
    const Lines top = {"Asset Data|4|0|0", "Hardware|15|1|0", "Operating System|38|0|0", "Software|13|0|0",
                       "Internet|31|1|0",  "History|21|1|0",  "Captured Files|26|1|0"};
    // A day's label is also the third part of the path that leads to its visits, so it is built
    // once and used both as expected output and as input.
    const std::string day1 = Text(FormatDate(inv.visitDay1)), day2 = Text(FormatDate(inv.visitDay2));
    const std::string minute = Text(FormatDateTime(inv.changed1, 0));
    // Both history nodes are expected under the single label `minute`, which only holds if the two
    // times fall in the same minute. The ids, the times in seconds, are then all that tells the
    // nodes apart. The three seeded changes give two nodes, because two of them share one second.
    ASSERT_EQ(minute, Text(FormatDateTime(inv.changed2, 0)));
    // The third field of a hardware line tells whether the category has children: Motherboard
    // holds Bus and shows 1, Network shows 0. A trailing bar, as in "Hardware|", changes nothing,
    // but an empty part in the middle, as in "Internet||History", matches no branch. Part names
    // are compared with letter case.
    const PathCase cases[] = {
        {inv.server1, "", 0, kInOrder, top},
        {0, "", 55, kInOrder, top},
        {inv.server1,
         "Hardware",
         0,
         0,
         {Node("Motherboard", 15, 1, inv.motherboard), Node("Network", 15, 0, inv.network)}},
        {inv.server1,
         "Hardware|",
         0,
         0,
         {Node("Motherboard", 15, 1, inv.motherboard), Node("Network", 15, 0, inv.network)}},
        {inv.server1, "Hardware|Motherboard", inv.motherboard, kInOrder, {Node("Bus", 15, 0, inv.bus)}},
        {inv.server1, "Hardware|Motherboard|Bus", inv.bus, kInOrder, {}},
        {inv.myServer,
         "Hardware",
         0,
         0,
         {Node("Disk Drives", 15, 0, inv.diskDrives), Node("Network", 15, 0, inv.network)}},
        {inv.unplaced, "Hardware", 0, kInOrder, {}},
        {inv.server1, "Internet", 0, kInOrder, {"History|32|1|0", "Cookies|33|0|0"}},
        {inv.server1, "Internet|History", 0, kInOrder, {day1 + "|35|0|0", day2 + "|35|0|0"}},
        {inv.server1, "Internet|Cookies", 0, kInOrder, {}},
        {inv.server1, "Internet||History", 0, kInOrder, {}},
        {inv.server1, "Internet|History|" + day1, 0, kInOrder, {}},
        {inv.server1,
         "History",
         77,
         0,
         {Node(minute, 21, 0, DWORD(inv.changed1.GetTime())), Node(minute, 21, 0, DWORD(inv.changed2.GetTime()))}},
        {inv.server1, "History|" + minute, DWORD(inv.changed1.GetTime()), kInOrder, {}},
        {inv.server1,
         "Captured Files",
         0,
         kInOrder,
         {Node("autoexec.bat", 26, 0, inv.autoexecBat), Node("config.sys", 26, 0, inv.configSys)}},
        {inv.server1, "Captured Files|config.sys", inv.configSys, kInOrder, {}},
        {inv.server1, "Folders/Files", 123, kInOrder, {Node("C:", 8, 1, inv.driveC)}},
        {inv.server1,
         "Folders/Files|C:",
         inv.driveC,
         kInOrder,
         {Node("Program Files", 8, 1, inv.programFiles), Node("Windows", 8, 1, inv.windowsFolder),
          Node("AUTOEXEC.BAT", 9, 0, inv.autoexecFile), Node("boot.ini", 9, 0, inv.bootIni)}},
        {inv.server1,
         "Folders/Files|C:|Windows",
         inv.windowsFolder,
         kInOrder,
         {Node("notepad.exe", 9, 0, inv.notepad)}},
        // Leaves of the tree, other letter case, an empty first part,
        // nothing known.
        {inv.server1, "Software", 0, kInOrder, {}},
        {inv.server1, "Asset Data", 0, kInOrder, {}},
        {inv.server1, "hardware", 0, kInOrder, {}},
        {inv.server1, "HISTORY", 0, kInOrder, {}},
        {inv.server1, "|Hardware", 0, kInOrder, {}},
        {inv.server1, "|", 0, kInOrder, {}},
        {inv.server1, "Printers", 0, kInOrder, {}},
    };
    // An empty expected list stands for an empty packed array; TearDown then checks that the path
    // left no error text either.
    for (const auto& c : cases)
        EXPECT_EQ(SortedFrom(Expand(c.asset, c.path, c.hint), c.from), c.expected) << "[" << c.path << "] " << c.hint;
}

// GetValues by the first part of the path: each grid with its header, the
// branches' conditions, and paths that name none.
TEST_F(ListsTest, GetValuesOverPaths)
{
    const std::string day1 = Text(FormatDate(inv.visitDay1));
    // Changes are found by their exact second: changed1 covers two rows, changed2 one, and
    // changed1 + 1 gives a grid with only its header.
    const DWORD changed1 = DWORD(inv.changed1.GetTime()), changed2 = DWORD(inv.changed2.GetTime());
    // A path that leads to a grid without rows still gives the header line, while a path that
    // leads to no grid gives an empty list. Hardware rows need both the asset and the hint to fit:
    // server1's Network id asked for another asset leaves just the header. Captured files have no
    // header; each line of text gets a closing bar, so an empty line becomes "|", and a long one
    // loses the bar to the cut. For "Asset Data" the first five lines, header and built-in fields,
    // are compared in order.
    const PathCase cases[] = {
        {inv.server1, "Hardware|Network", inv.network, 1, {"Field|Value", "Adapter|Intel PRO/100", "User Name|jsmith"}},
        {inv.server1, "Hardware|Motherboard|Bus", inv.bus, 1, {"Field|Value", "Type|PCI"}},
        // The second part only has to name a category; the hint chooses.
        {inv.server1,
         "Hardware|Motherboard",
         inv.network,
         1,
         {"Field|Value", "Adapter|Intel PRO/100", "User Name|jsmith"}},
        {inv.server1, "Hardware|Printers", inv.network, kInOrder, {}},
        {inv.server1, "Hardware|", inv.network, kInOrder, {}},
        {inv.server1, "Hardware", inv.network, kInOrder, {}},
        {inv.unplaced, "Hardware|Network", inv.network, kInOrder, {"Field|Value"}},
        // Flags 3 register (and count a file); flags 0 give no source, no
        // files an empty last column; an application without flag bit 1 is
        // not listed.
        {inv.server1,
         "Software",
         0,
         kInOrder,
         {"Application|Serial Number|Source|Files", "Acme Office 2.0|SER-1|Registered|1", "Beta Viewer|||",
          "Zeta Tools 1.0||Assigned|3"}},
        {inv.laptop, "Software", 0, kInOrder, {"Application|Serial Number|Source|Files"}},
        {inv.server1, "Operating System", 0, 1, {"Field|Value", "Family|Windows NT", "Serial|XYZ-123", "Version|5.1"}},
        {inv.server1,
         "Internet|Cookies",
         0,
         1,
         {"Name|Last Modified", "user@ads.example.com|" + Text(FormatDateTime(inv.cookieDate1, 0)),
          "user@example.org|" + Text(FormatDateTime(inv.cookieDate2, 0))}},
        {inv.server1, "Internet|History|" + day1, 0, 1, {"URL|Page Count", "intranet|4", "www.example.com|1"}},
        {inv.server1, "Internet|History|01/01/1999", 0, kInOrder, {"URL|Page Count"}},
        {inv.server1, "Internet|History", 0, kInOrder, {}},
        {inv.server1, "Internet", 0, kInOrder, {}},
        {inv.server1, "Internet|cookies", 0, kInOrder, {}},
        // Three columns, as the header names them.
        {inv.server1,
         "History|any",
         changed1,
         1,
         {"Category|Operation|User", "Hardware|Motherboard.Manufacturer changed from Old to Acme|admin",
          "Software|Added Acme Office|admin"}},
        {inv.server1,
         "History|any",
         changed2,
         kInOrder,
         {"Category|Operation|User", "Asset Data|Deleted Department : Sales|jsmith"}},
        {inv.server1, "History|any", changed1 + 1, kInOrder, {"Category|Operation|User"}},
        {inv.server1, "History", changed1, kInOrder, {}},
        {inv.server1, "Captured Files|config.sys", inv.configSys, kInOrder, {"FILES=40|", "BUFFERS=20|", "DOS=HIGH|"}},
        {inv.server1,
         "Captured Files|autoexec.bat",
         inv.autoexecBat,
         kInOrder,
         {"@ECHO OFF|", "|", inv.longCapturedLine.substr(0, 127), "PATH C:\\DOS|"}},
        {inv.server1, "Captured Files", inv.configSys, kInOrder, {}},
        {inv.server1, "Folders/Files", 0, kInOrder, {}},
        {inv.server1, "", 0, kInOrder, {}},
        {inv.server1, "asset data", 0, kInOrder, {}},
        {inv.server1, "Printers|Network", inv.network, kInOrder, {}},
        // The asset's fields: the built-in ones, then its attribute labels;
        // the row of the 200-character label is cut.
        {inv.server1,
         "Asset Data",
         0,
         5,
         {"Field|Value", "Category|", "Make|Acme", "Model|", "Serial Number|SN-001", "Department|Sales",
          (inv.longLabel + "|long").substr(0, 127), "Room|Server room"}},
        {inv.unplaced, "Asset Data", 0, kInOrder, {"Field|Value", "Category|", "Make|", "Model|", "Serial Number|"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortedFrom(Values(c.asset, c.path, c.hint), c.from), c.expected) << "[" << c.path << "] " << c.hint;
}

// Client text of any length reaches the trace whole; the lines packed are
// traced as packed.
TEST_F(ListsTest, TraceLinesAreWhole)
{
    // The log is emptied and tracing switched on only now, after SetUp has opened the database, so
    // the lines of Open are not in it.
    ResetTraceLog();
    server_.Call("Trace", {Variant(1L)});
    // Both texts are far longer than the 127 characters of a packed line. The path starts with a
    // known first part, so it reaches the Internet branch and finds nothing there.
    const std::string search(5000, 's'), path = "Internet|" + std::string(3000, 'p');
    // The results of these calls are dropped; only what they write to the log counts, in the order
    // of the calls.
    List("FindAsset", {12345L, 0L, search, 0L});
    Expand(inv.server1, path, 0);
    Values(inv.server1, path, 0);
    server_.Call("GetAssetName", {12345L, long(inv.longName)});
    server_.Call("GetAssetID", {12345L, inv.longAssetName});
    Expand(inv.server1, "Captured Files", 0);
    Values(inv.server1, "Captured Files|autoexec.bat", inv.autoexecBat);
    // Switching tracing off closes the log before it is read, and keeps the GetDBError and Close
    // of TearDown out of it.
    server_.Call("Trace", {Variant(0L)});

    const Lines traces = TraceLines();
    // Each call writes its method's line first, then its details. For a list, the element count
    // comes before the elements, and each element repeats that total rather than its own position.
    // The long captured line appears cut to 127 characters because it was cut before packing,
    // while the search text, the paths and the asset name appear in full.
    const Lines expected = {
        "CVexDBInterface::FindAsset",
        "...search for assets like " + search + " [NON-EXACT] by 0 RESULT: 0 matches found",
        "PackVariant - Returning Array of 0 Elements to the caller",
        "CVexDBInterface::ExpandAsset",
        "Requested Expansion of " + path,
        "PackVariant - Returning Array of 0 Elements to the caller",
        "CVexDBInterface::GetValues",
        "Requested Values for " + path,
        "PackVariant - Returning Array of 0 Elements to the caller",
        "VexamSrv::GetAssetName",
        "Asset Name " + inv.longAssetName + " returned for asset ID " + std::to_string(inv.longName),
        "CVexDBInterface::GetAssetID",
        "Asset ID for " + inv.longAssetName + " is " + std::to_string(inv.longName),
        "CVexDBInterface::ExpandAsset",
        "Requested Expansion of Captured Files",
        "PackVariant - Returning Array of 2 Elements to the caller",
        "Adding " + Node("autoexec.bat", 26, 0, inv.autoexecBat) + " to array of 2 elements",
        "Adding " + Node("config.sys", 26, 0, inv.configSys) + " to array of 2 elements",
        "CVexDBInterface::GetValues",
        "Requested Values for Captured Files|autoexec.bat",
        "PackVariant - Returning Array of 4 Elements to the caller",
        "Adding @ECHO OFF| to array of 4 elements",
        "Adding | to array of 4 elements",
        "Adding " + inv.longCapturedLine.substr(0, 127) + " to array of 4 elements",
        "Adding PATH C:\\DOS| to array of 4 elements",
    };
    // Must be fatal: with fewer than two lines, begin() + 2 below would point past the end of the
    // vector.
    ASSERT_GE(traces.size(), 2u);
    // Skips the two lines that switching on the trace writes, the dated start line and "VexamSrv
    // Instantiated".
    EXPECT_EQ(Lines(traces.begin() + 2, traces.end()), expected);
}

}  // namespace
