// The object against asset databases on the test server: opens that the
// database layer refuses (they leave no connection behind, and the object
// opens again), the failed open's text without the password, and open and
// close with the layer's answers.
#include "server/tests/ServerTest.h"

#include "testenv/VexamDatabase.h"

#include <gtest/gtest.h>

using namespace servertest;
using platform::com::DispatchObject;
using platform::com::Variant;

namespace {

class DatabaseTest : public ServerTest {};

TEST_F(DatabaseTest, RefusedOpenClosesTheConnectionAndOpensAgain)
{
    struct Case {
        const char* database;
        int major, minor;        // the layout built
        const char* setVersion;  // then this statement, when given
        std::string report;      // what the layer said
    };
    const Case cases[] = {
        {"vexam_510", 5, 10, nullptr,
         "The Vexamir Database needs upgrading from v5.10 to v5.12.\\n\\nPlease consult your System Administrator"},
        {"vexam_513", 5, 12, "update VERSION set _MINOR = 13",
         "The Vexamir client software needs upgrading\\nto match the current SQL Server database Installation"},
        // The upgrade question counts as No: the version stays.
        {"vexam_4800", 4, 800, nullptr,
         "Vexamir will now upgrade your database to v4.7.0\\nThis may take some time.\\n\\nDo you wish to continue?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        testenv::vexam::BuildDatabase(c.database, testenv::vexam::LayoutFiles(c.major, c.minor));
        if (c.setVersion)
            RunSql(c.database, c.setVersion);

        DispatchObject server = NewServer();
        const std::string connect = std::string("Database=") + c.database;
        EXPECT_EQ(server.Call("Open", {"", connect}).ToLong(), 0);
        EXPECT_EQ(server.Get("IsOpen", {Variant(0)}).ToLong(), 0);
        std::string report = c.report;
        for (size_t at; (at = report.find("\\n")) != std::string::npos;)
            report.replace(at, 2, "\n");
        EXPECT_EQ(server.Call("GetDBError").ToText(), "Failed to open DSN=Vexam;" + connect + ":  " + report);
        EXPECT_EQ(ConnectionsTo(c.database), 0);
        EXPECT_EQ(QueryText(c.database, "select _MAJOR * 1000 + _MINOR from VERSION"),
                  std::to_string(c.major * 1000 + (c.setVersion ? 13 : c.minor)));

        // The same object opens the data source's own database next.
        EXPECT_EQ(server.Call("Open", {"", ""}).ToLong(), 12345);
        EXPECT_EQ(server.Get("IsOpen", {Variant(0)}).ToLong(), 1);
        server.Call("Close", {Variant(12345)});
        EXPECT_EQ(ConnectionsTo("vexam"), 0);
    }
}

TEST_F(DatabaseTest, FailedOpenShowsTheConnectStringWithoutItsPassword)
{
    DispatchObject server = NewServer();
    EXPECT_EQ(server.Call("Open", {"", "UID=postgres;PWD=s3cret;Database=no_such_database"}).ToLong(), 0);
    const std::string text = server.Call("GetDBError").ToText();
    const std::string start =
        "Failed to open DSN=Vexam;UID=postgres;PWD=****;Database=no_such_database:  ODBC Error code ";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(server.Get("IsOpen", {Variant(0)}).ToLong(), 0);
}

TEST_F(DatabaseTest, EachObjectHasItsOwnConnection)
{
    DispatchObject first = NewServer(), second = NewServer();
    EXPECT_EQ(first.Call("Open", {"", ""}).ToLong(), 12345);
    EXPECT_EQ(second.Call("Open", {"", "Database=" + LogonDatabase()}).ToLong(), 12345);
    // Their security switches are their databases' own.
    EXPECT_EQ(first.Get("IsSecurityEnabled").ToLong(), 0);
    EXPECT_EQ(second.Get("IsSecurityEnabled").ToLong(), 1);
    first.Call("Close", {Variant(0)});
    EXPECT_EQ(ConnectionsTo("vexam"), 0);
    EXPECT_EQ(second.Get("IsOpen", {Variant(0)}).ToLong(), 1);
    // Released without Close: the connection ends with the object.
    second = {};
    EXPECT_EQ(ConnectionsTo(LogonDatabase()), 0);
}

}  // namespace
