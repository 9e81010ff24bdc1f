#include "ado/Connection.h"
#include "odbc/Connection.h"
#include "odbc/DriverPath.h"
#include "odbc/Statement.h"
#include "testenv/TestFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using namespace platform::ado;
using platform::DateTime;

namespace {

// An SQLite database file with one table, opened through the Jet
// connection text as the agent opens its database.
class JetTextOnSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder / "Helpdesk.mdb";
        {
            platform::odbc::Connection c;
            c.Connect("Driver={SQLite3 ODBC Driver};Database=" + platform::odbc::DriverFilePath(path) + ";");
            for (const char* sql : {
                     "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE, "
                     "hours REAL, d DATETIME)",
                     "INSERT INTO t (name, hours, d) VALUES ('one', 1.5, '2024-03-05 09:07:03')",
                     "INSERT INTO t (name, hours, d) VALUES ('two', NULL, NULL)",
                     "INSERT INTO t (name, hours, d) VALUES ('three', 3, '2024-03-06 00:00:00')",
                 }) {
                platform::odbc::Statement s(c);
                s.ExecDirect(sql);
            }
        }
        connection = CreateConnection();
        connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";");
    }

    static std::string Upper(std::string s)
    {
        for (auto& c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    testenv::TestFolder folder;
    std::string path;
    std::unique_ptr<Connection> connection;
};

}  // namespace

TEST_F(JetTextOnSqlite, RecordSetHoldsTypedValuesByNameAndIndex)
{
    Recordset rs = connection->Execute("SELECT id, name, hours, d FROM t ORDER BY id");
    ASSERT_EQ(rs.FieldCount(), 4);
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_FALSE(rs.IsEof());
    EXPECT_EQ(rs.Fields(0).Name(), "id");
    EXPECT_EQ(rs.Fields(0).Value(), Value(int64_t(1)));
    EXPECT_EQ(rs.Fields("NAME").Value(), Value("one"));  // names without regard to case
    EXPECT_EQ(rs["hours"], Value(1.5));
    EXPECT_EQ(rs["d"], Value(DateTime::FromParts(2024, 3, 5, 9, 7, 3)));
    rs.MoveNext();
    EXPECT_TRUE(rs["hours"].IsNull());
    EXPECT_TRUE(rs.Fields("d").IsNull());
    EXPECT_EQ(rs["hours"].ToText(), "");
    rs.MoveNext();
    EXPECT_EQ(rs["hours"].ToInteger(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEof());
    EXPECT_THROW(rs.MoveNext(), Error);
    try {
        (void)rs["name"];
        ADD_FAILURE() << "read past the end";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), Error::kNoCurrentRecord);
    }
    rs.MoveFirst();
    EXPECT_EQ(rs["name"], Value("one"));
    try {
        (void)rs["nosuchfield"];
        ADD_FAILURE() << "unknown field read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), Error::kItemNotFound);
    }
}

TEST_F(JetTextOnSqlite, LongAndEightBitTextsAndWideIntegersReadBackWhole)
{
    const std::string longText(70000, 'x');   // past any 16-bit length
    const std::string ansi = "Ren\xE9" "e M\xFC" "ller";  // system code page bytes
    connection->Execute("INSERT INTO t (id, name) VALUES (9007199254740993, '" + longText + "')");  // 2^53 + 1
    connection->Execute("INSERT INTO t (id, name) VALUES (-9223372036854775807, '" + ansi + "')");
    Recordset rs = connection->Execute("SELECT id, name FROM t WHERE id > 2147483647 OR id < 0 ORDER BY id");
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs["id"], Value(int64_t(-9223372036854775807LL)));
    EXPECT_EQ(rs["name"], Value(ansi));
    rs.MoveNext();
    EXPECT_EQ(rs["id"].ToText(), "9007199254740993");
    EXPECT_EQ(rs["name"].ToText(), longText);
}

TEST_F(JetTextOnSqlite, FieldNamesOfAResultWithoutRows)
{
    const Recordset rs = connection->Execute("SELECT * FROM [t] WHERE 1=0");
    EXPECT_TRUE(rs.IsEof());
    ASSERT_EQ(rs.FieldCount(), 4);
    const std::string names[] = {"id", "name", "hours", "d"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rs.FieldName(i), names[i]);
    EXPECT_THROW(rs.FieldName(4), Error);
    EXPECT_THROW(rs.Fields(0), Error);  // a name, but no row to read
}

TEST_F(JetTextOnSqlite, StatementsRunWhileAnEarlierResultIsRead)
{
    Recordset rows = connection->Execute("SELECT id FROM t ORDER BY id");
    int updated = 0;
    for (; !rows.IsEof(); rows.MoveNext()) {
        const Recordset r = connection->Execute("UPDATE t SET name = name || '!' WHERE id = " + rows["id"].ToText());
        EXPECT_EQ(r.RecordsAffected(), 1);
        EXPECT_EQ(r.FieldCount(), 0);
        ++updated;
    }
    EXPECT_EQ(updated, 3);
    Recordset check = connection->Execute("SELECT name FROM t WHERE name = 'ONE!'");  // NOCASE column
    ASSERT_FALSE(check.IsEof());
    EXPECT_EQ(check["name"].ToText(), "one!");
    EXPECT_EQ(connection->Execute("UPDATE t SET name = 'x' WHERE id = 99").RecordsAffected(), 0);
}

TEST_F(JetTextOnSqlite, JetDateLiteralsStoreAndCompareAsDates)
{
    connection->Execute("INSERT INTO t (name, d) VALUES ('#1-1-2000 0:0:0#', #3-5-2024 10:0:0#)");
    Recordset rs = connection->Execute("SELECT name, d FROM t WHERE d > #3-5-2024 9:7:3# AND d < #3-6-2024 0:0:0#");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["name"], Value("#1-1-2000 0:0:0#"));  // quoted text is not rewritten
    EXPECT_EQ(rs["d"], Value(DateTime::FromParts(2024, 3, 5, 10, 0, 0)));
}

TEST_F(JetTextOnSqlite, PathInOtherCapitalsOpensTheSameFile)
{
    auto other = CreateConnection();
    other->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Upper(path) + ";");
    EXPECT_EQ(other->Execute("SELECT COUNT(*) AS n FROM t")["n"].ToInteger(), 3);
}

TEST_F(JetTextOnSqlite, ErrorsCarryTheDriversCodeAndText)
{
    try {
        connection->Execute("SELECT * FROM nosuchtable");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), 1);
        EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
    }
    connection->Close();
    EXPECT_FALSE(connection->IsOpen());
    try {
        connection->Execute("SELECT 1");
        FAIL() << "closed connection ran a statement";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), Error::kObjectClosed);
    }
}

// Statements between BeginTrans and CommitTrans are stored together;
// those before RollbackTrans, or before the connection went with its
// transaction open, are undone together. Another connection sees nothing
// until the commit.
TEST_F(JetTextOnSqlite, TransactionsStoreOrUndoTheirStatementsTogether)
{
    auto other = CreateConnection();
    other->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";");
    const auto count = [&] { return other->Execute("SELECT COUNT(*) AS n FROM t")["n"].ToInteger(); };

    EXPECT_EQ(connection->BeginTrans(), 1);
    connection->Execute("INSERT INTO t (name) VALUES ('four')");
    connection->Execute("INSERT INTO t (name) VALUES ('five')");
    EXPECT_EQ(connection->Execute("SELECT COUNT(*) AS n FROM t")["n"].ToInteger(), 5);  // its own, uncommitted
    EXPECT_EQ(count(), 3);
    connection->CommitTrans();
    EXPECT_EQ(count(), 5);

    connection->BeginTrans();
    connection->Execute("DELETE FROM t");
    connection->RollbackTrans();
    EXPECT_EQ(count(), 5);
    connection->Execute("INSERT INTO t (name) VALUES ('six')");  // each statement stored at once again
    EXPECT_EQ(count(), 6);

    // Out of turn: nothing nests, nothing ends without a beginning.
    const std::function<void()> outOfTurn[] = {
        [&] { connection->CommitTrans(); },
        [&] { connection->RollbackTrans(); },
        [&] {
            connection->BeginTrans();
            connection->BeginTrans();
        },
    };
    for (const auto& call : outOfTurn) {
        try {
            call();
            ADD_FAILURE() << "a transaction call out of turn was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Code(), Error::kIllegalOperation) << e.what();
        }
    }
    connection->Execute("INSERT INTO t (name) VALUES ('seven')");  // in the open transaction
    connection->Close();                                           // undone with it
    EXPECT_EQ(count(), 6);
    connection = CreateConnection();
    connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";");
    connection->BeginTrans();
    connection->Execute("INSERT INTO t (name) VALUES ('eight')");
    connection.reset();  // dropped open: undone, and the file is free for others
    other->Execute("INSERT INTO t (name) VALUES ('nine')");
    EXPECT_EQ(other->Execute("SELECT name FROM t WHERE id > 6").RecordCount(), 1);
}

TEST(AdoConnection, FailuresToOpenLeaveItClosed)
{
    testenv::TestFolder folder;
    const std::string jet = folder.WriteFile("jet.mdb", std::string("\0\1\0\0Standard Jet DB\0", 20));
    struct Case {
        std::string connectionText;
        int32_t code;      // expected code, or -1 for the driver manager's
        const char* text;  // part of the expected text
    };
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder / "none.mdb" + ";", 2, "none.mdb"},
        // No Access driver here: the driver manager's own diagnostic.
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet + ";", -1, "Microsoft Access Driver"},
        {"provider=sqloledbx;data source=x", Error::kProviderNotFound, "Provider cannot be found"},
    };
    for (const auto& c : cases) {
        auto connection = CreateConnection();
        try {
            connection->Open(c.connectionText);
            ADD_FAILURE() << "opened: " << c.connectionText;
        } catch (const Error& e) {
            if (c.code >= 0) {
                EXPECT_EQ(e.Code(), c.code) << e.what();
            }
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_FALSE(connection->IsOpen()) << c.connectionText;
    }
}

TEST(AdoConnection, SqliteFileInAFolderWhoseNameTheDriverCouldMisread)
{
    // The SQLite driver reads its database path up to the next ";" and knows
    // no braces: a path with "=" or braces opens as it is, one with ";"
    // cannot be named to it and is refused without touching any file.
    testenv::TestFolder folder;
    const std::string made = folder / "made.mdb";
    {
        platform::odbc::Connection c;
        c.Connect("Driver={SQLite3 ODBC Driver};Database=" + platform::odbc::DriverFilePath(made) + ";");
        platform::odbc::Statement s(c);
        s.ExecDirect("CREATE TABLE t (a INTEGER)");
    }
    for (const char* name : {"a=b", "{guid}", "x{y}=z"}) {
        const std::string path = folder.MakeFolder(name) + "\\h.mdb";
        ASSERT_TRUE(CopyFileA(made.c_str(), path.c_str(), TRUE)) << path;
        auto connection = CreateConnection();
        connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";");
        EXPECT_EQ(connection->Execute("SELECT a FROM t").FieldCount(), 1) << path;
    }
    const std::string path = folder.MakeFolder("a;b") + "\\h.mdb";
    ASSERT_TRUE(CopyFileA(made.c_str(), path.c_str(), TRUE));
    auto connection = CreateConnection();
    try {
        connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\";");
        ADD_FAILURE() << "opened " << path;
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), Error::kBadConnectionText);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(GetFileAttributesA((folder / "a").c_str()), INVALID_FILE_ATTRIBUTES);  // no stray database
}
