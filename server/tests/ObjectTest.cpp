// The object on a database it has not opened: the closed-database path of
// every method, the error text, the version and the trace log.
#include "server/tests/ServerTest.h"

#include "lib/LocaleDate.h"
#include "server/VexamSrv.h"
#include "mfc/CTime.h"
#include "testenv/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace servertest;
using platform::com::DispatchObject;
using platform::com::Variant;

namespace {

const char kClosed[] = "The database has not been opened yet!";
const char kVersion[] = "Vexamir SQL Server COM Interface Version 5, 1, 3, 0";

// A data source attribute that makes Open fail, so that the error text
// holds something else before each case.
const char kMissingDatabase[] = "Database=no_such_database";

bool IsEmptyPackedList(const Variant& v)
{
    if (v.Type() != (VT_ARRAY | VT_VARIANT) || !V_ARRAY(v.get()))
        return false;
    LONG lower = 1, upper = 0;
    SafeArrayGetLBound(V_ARRAY(v.get()), 1, &lower);
    SafeArrayGetUBound(V_ARRAY(v.get()), 1, &upper);
    return SafeArrayGetDim(V_ARRAY(v.get())) == 1 && lower == 0 && upper == -1;
}

std::vector<std::string> NewLines(size_t before)
{
    std::vector<std::string> lines = TraceLines();
    return std::vector<std::string>(lines.begin() + std::min(before, lines.size()), lines.end());
}

class ObjectTest : public ServerTest {
protected:
    void SetUp() override { ResetTraceLog(); }
};

// The guard itself: a box is refused at once and counted.
TEST(MessageBoxGuard, RefusesAndCountsBoxes)
{
    NoMessageBoxes guard;
    EXPECT_EQ(MessageBoxA(nullptr, "shown?", "test", MB_YESNO), -1);
    EXPECT_EQ(guard.Refused(), 1);
}

TEST_F(ObjectTest, FreshObjectAnswersWithoutTheDatabase)
{
    DispatchObject server = NewServer();
    EXPECT_EQ(server.Call("GetDBError").ToText(), "None");
    EXPECT_EQ(server.Get("IsOpen", {Variant(12345)}).ToLong(), 0);
    EXPECT_EQ(server.Get("IsOpen", {Variant(7)}).ToLong(), 0);
    EXPECT_EQ(server.Call("GetVersionInfo").ToText(), kVersion);
    EXPECT_EQ(server.Call("GetDBError").ToText(), "None");
    // Without reaching the database layer (which would show a box: the
    // guard of every test refuses and counts it).
    EXPECT_EQ(server.Get("IsSecurityEnabled").ToLong(), 0);
    EXPECT_EQ(server.Call("GetDBError").ToText(), kClosed);
}

// Every method on a closed database, late-bound by name, with tracing on:
// its out value, its error text and its trace lines.
TEST_F(ObjectTest, ClosedDatabasePathOfEveryMethod)
{
    DispatchObject server = NewServer();
    server.Call("Trace", {Variant(1)});
    enum class Out { None, Long, Text, List };
    struct Case {
        const char* member;
        std::vector<Variant> args;
        Out out;
        long value;                       // Out::Long
        bool setsClosedText;              // else the text stays
        std::vector<std::string> traces;  // lines written
    };
    const std::string closed = " called with the database closed";
    const Case cases[] = {
        {"GetAssetName", {1, 5}, Out::Text, 0, true, {"VexamSrv::GetAssetName", "** Error **  GetAssetName" + closed}},
        {"EnumAssets", {1, 0}, Out::List, 0, true, {"** Error **  EnumAssets" + closed}},
        {"FindAsset", {1, 0, "x", 1}, Out::List, 0, true, {"** Error **  FindAsset" + closed}},
        {"ExpandAsset", {1, 5, "", 0}, Out::List, 0, true, {"** Error **  ExpandAsset" + closed}},
        {"GetValues", {1, 5, "Asset Data", 0}, Out::List, 0, true, {"** Error **  GetValues" + closed}},
        {"GetAssetLocation",
         {1, 5},
         Out::Text,
         0,
         true,
         {"** Error **  CVexDBInterface::GetAssetLocation" + closed, "Location returned is "}},
        {"ExpandLocation", {1, 0, 1}, Out::List, 0, true, {"** Error **  CVexDBInterface::ExpandLocation" + closed}},
        {"GetCompanyName", {1}, Out::Text, 0, true, {"** Error **  CVexDBInterface::GetCompanyName" + closed}},
        {"GetAssetID", {1, "PC1"}, Out::Long, -1, true, {"** Error **  GetAssetID" + closed}},
        {"EnumAssetFieldNames", {1}, Out::List, 0, true, {"** Error **  EnumAssetFieldNames" + closed}},
        {"Logon", {1, "admin", "pw"}, Out::Long, -1, false, {"VexamSrv::Logon"}},
        {"Close", {1}, Out::None, 0, false, {"Close Called...Closing Interface"}},
        {"IsSecurityEnabled", {}, Out::Long, 0, true, {"VexamSrv::get_IsSecurityEnabled"}},
        {"IsOpen", {12345}, Out::Long, 0, false, {"VexamSrv::get_IsOpen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(server.Call("Open", {"", kMissingDatabase}).ToLong(), 0);
        const std::string before = server.Call("GetDBError").ToText();
        ASSERT_EQ(before.rfind("Failed to open DSN=Vexam;Database=no_such_database:  ", 0), 0u) << before;
        const size_t lines = TraceLines().size();

        Variant result;
        switch (c.args.size()) {
        case 0:
            result = server.Call(c.member);
            break;
        case 1:
            result = server.Call(c.member, {c.args[0]});
            break;
        case 2:
            result = server.Call(c.member, {c.args[0], c.args[1]});
            break;
        case 3:
            result = server.Call(c.member, {c.args[0], c.args[1], c.args[2]});
            break;
        default:
            result = server.Call(c.member, {c.args[0], c.args[1], c.args[2], c.args[3]});
            break;
        }
        switch (c.out) {
        case Out::None:
            EXPECT_TRUE(result.IsEmpty());
            break;
        case Out::Long:
            EXPECT_EQ(result.ToLong(), c.value);
            break;
        case Out::Text:
            EXPECT_EQ(result.Type(), VT_BSTR);
            EXPECT_EQ(result.ToText(), "");
            break;
        case Out::List:
            EXPECT_TRUE(IsEmptyPackedList(result));
            break;
        }
        EXPECT_EQ(server.Call("GetDBError").ToText(), c.setsClosedText ? std::string(kClosed) : before);
        EXPECT_EQ(NewLines(lines), c.traces);
    }
}

// An early-bound client that passes no place for the result is told so,
// and nothing is written through the null pointer.
TEST_F(ObjectTest, NullOutPointersAreRefused)
{
    platform::com::ComRef<IVexDBInterface> server;
    ASSERT_EQ(CoCreateInstance(CLSID_VexDBInterface, nullptr, CLSCTX_INPROC_SERVER, IID_IVexDBInterface,
                               reinterpret_cast<void**>(server.put())),
              S_OK);
    platform::com::Bstr text;
    const HRESULT results[] = {
        server->get_IsOpen(0, nullptr),
        server->get_IsSecurityEnabled(nullptr),
        server->Open(nullptr, nullptr, nullptr),
        server->Logon(0, nullptr, nullptr, nullptr),
        server->GetDBError(nullptr),
        server->GetVersionInfo(nullptr),
        server->EnumAssets(0, 0, nullptr),
        server->GetAssetID(0, text.get(), nullptr),
    };
    for (HRESULT hr : results)
        EXPECT_EQ(hr, E_POINTER);
    // Null BSTR arguments are empty texts.
    long id = 1;
    EXPECT_EQ(server->Open(nullptr, nullptr, &id), S_OK);
    EXPECT_EQ(id, 12345);
    EXPECT_EQ(server->Close(0), S_OK);
}

TEST_F(ObjectTest, TraceStartsOnceAndStopsWithTheObject)
{
    const std::string started = "*** TRACING STARTED AT " + std::string(FormatDate(CTime::GetCurrentTime())) + " ***";
    {
        DispatchObject server = NewServer();
        server.Call("Trace", {Variant(0)});  // without tracing: nothing
        EXPECT_FALSE(testenv::FileExists(kTraceLogPath));
        server.Call("Trace", {Variant(1)});
        server.Call("Trace", {Variant(1)});
        EXPECT_EQ(TraceLines(), (std::vector<std::string>{started, "VexamSrv Instantiated"}));
        // Each text is followed by the extra line break of the log's Write.
        EXPECT_EQ(testenv::ReadFile(kTraceLogPath), started + "\r\nVexamSrv Instantiated\r\n\r\n");

        server.Call("Trace", {Variant(0)});
        server.Call("Close", {Variant(0)});  // the log is closed: not written
        server.Call("Trace", {Variant(1)});  // appends
        EXPECT_EQ(TraceLines(),
                  (std::vector<std::string>{started, "VexamSrv Instantiated", started, "VexamSrv Instantiated"}));
    }
    EXPECT_EQ(TraceLines().back(), "VexamSrv Closing Down");
}

TEST_F(ObjectTest, OneTracingObjectCarriesTheTextsOfAnother)
{
    DispatchObject tracing = NewServer();
    tracing.Call("Trace", {Variant(1)});
    {
        DispatchObject other = NewServer();
        // Its own-trace texts are not written: it does not trace itself.
        other.Get("IsOpen", {Variant(0)});
        other.Get("IsSecurityEnabled");
        other.Call("Logon", {Variant(0), Variant("u"), Variant("p")});
        other.Call("Close", {Variant(0)});
        EXPECT_EQ(other.Call("GetVersionInfo").ToText(), kVersion);
    }
    tracing.Get("IsOpen", {Variant(0)});
    tracing = {};
    const std::vector<std::string> lines = TraceLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"VexamSrv::Logon", "Close Called...Closing Interface",
                                        "CVexDBInterface::GetVersionInfo",
                                        "Vexamir Linkvane Version is " + std::string(kVersion), "VexamSrv::get_IsOpen",
                                        "VexamSrv Closing Down"}));
    // With no object tracing, the log is closed and nothing more is written.
    NewServer().Call("Close", {Variant(0)});
    EXPECT_EQ(TraceLines().size(), 8u);
}

TEST_F(ObjectTest, TraceIntoAMissingFolderStaysOnWithoutWriting)
{
    testenv::RemoveTree("C:\\TEMP");
    DispatchObject server = NewServer();
    server.Call("Trace", {Variant(1)});
    EXPECT_FALSE(testenv::FileExists(kTraceLogPath));
    testenv::MakeFolders("C:\\TEMP");
    server.Call("Trace", {Variant(1)});  // still on: nothing happens
    server.Call("Close", {Variant(0)});
    EXPECT_FALSE(testenv::FileExists(kTraceLogPath));
    server.Call("Trace", {Variant(0)});
    server.Call("Trace", {Variant(1)});
    EXPECT_EQ(TraceLines().size(), 2u);
}

}  // namespace
