/*
 * Exercises statements, connections and their text helpers, using a real SQLite driver and a new
 * database file for each fixture test. Those tests mostly prepare tables through Run, whose
 * statement is gone when it returns, and read the data back through a statement of their own. The
 * plain tests need no database: one provokes an error of the driver manager, the others compare
 * tables of inputs with the expected text or time.
 */
#include "odbc/Connection.h"
#include "odbc/DriverPath.h"
#include "odbc/Statement.h"
#include "testenv/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform::odbc;

namespace {

// A new SQLite database file in a test folder, reached through the host's
// SQLite driver as the private odbcinst.ini names it.
class SqliteDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ConnectionStringValue braces the path where needed, so a semicolon in a folder name
        // cannot end the attribute early.
        connection.Connect("Driver={SQLite3 ODBC Driver};Database=" +
                           ConnectionStringValue(DriverFilePath(folder / "t.db")) + ";");
    }
    void Run(const std::string& sql)
    {
        Statement s(connection);
        s.ExecDirect(sql);
    }

    // Declared before connection and therefore destroyed after it: the connection is gone before
    // the folder that holds its file.
    testenv::TestFolder folder;
    Connection connection;
};

}  // namespace

TEST_F(SqliteDatabase, TypedReadsOfEveryKindAndNull)
{
    Run("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, hours REAL, d DATETIME)");
    const std::string longText(3000, 'x');
    // 3000 characters exceed the 1024-byte buffer of GetText, so reading them back takes three
    // chunks.
    Run("INSERT INTO t (name, hours, d) VALUES ('" + longText + "', 2.5, '2024-03-05 09:07:03')");
    Run("INSERT INTO t (name, hours, d) VALUES (NULL, NULL, NULL)");

    Statement s(connection);
    s.ExecDirect("SELECT id, name, hours, d FROM t ORDER BY id");
    ASSERT_EQ(s.ColumnCount(), 4);
    EXPECT_EQ(s.DescribeColumn(1).name, "id");
    EXPECT_EQ(KindOfSqlType(s.DescribeColumn(1).sqlType), ColumnKind::Integer);
    EXPECT_EQ(KindOfSqlType(s.DescribeColumn(2).sqlType), ColumnKind::Text);
    EXPECT_EQ(KindOfSqlType(s.DescribeColumn(3).sqlType), ColumnKind::Real);
    EXPECT_EQ(KindOfSqlType(s.DescribeColumn(4).sqlType), ColumnKind::Timestamp);

    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetInteger(1), 1);
    EXPECT_EQ(s.GetText(2), longText);  // longer than one read chunk
    EXPECT_EQ(s.GetReal(3), 2.5);
    // Six values leave fraction at 0, and the comparison covers fraction too.
    EXPECT_EQ(s.GetTimestamp(4), (Timestamp{2024, 3, 5, 9, 7, 3}));
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetInteger(1), 2);
    EXPECT_EQ(s.GetText(2), std::nullopt);
    EXPECT_EQ(s.GetReal(3), std::nullopt);
    EXPECT_EQ(s.GetTimestamp(4), std::nullopt);
    EXPECT_FALSE(s.Fetch());
}

TEST_F(SqliteDatabase, ErrorsCarryTheDriversCodeAndText)
{
    Statement s(connection);
    try {
        s.ExecDirect("SELEC 1");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.ReturnCode(), SQL_ERROR);
        EXPECT_EQ(e.NativeError(), 1);  // SQLITE_ERROR
        EXPECT_EQ(e.SqlState(), "HY000");
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    // The statement is usable again after the error.
    s.ExecDirect("SELECT 7");
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetText(1), "7");
}

TEST_F(SqliteDatabase, UpdateThatTouchesNoRowSucceedsWithRowCountZero)
{
    Run("CREATE TABLE t (a INTEGER)");
    Statement s(connection);
    // A driver may answer SQL_NO_DATA here, which ExecDirect accepts as success, so the test looks
    // at the row count and not at the return code.
    s.ExecDirect("UPDATE t SET a = 1 WHERE a = 2");
    EXPECT_EQ(s.RowCount(), 0);
    EXPECT_EQ(s.ColumnCount(), 0);
}

TEST_F(SqliteDatabase, BoundInputParametersIncludingNull)
{
    Run("CREATE TABLE t (n INTEGER, s TEXT)");
    Statement insert(connection);
    SQLINTEGER n = 0;
    SQLLEN nIndicator = 0;
    char text[32] = {};
    SQLLEN textIndicator = SQL_NTS;
    // Bound once for all four runs: the code below changes n, text and the indicators in place,
    // and the driver reads them at each ExecDirect.
    insert.BindInteger(1, Statement::Direction::Input, &n, &nIndicator);
    insert.BindText(2, Statement::Direction::Input, text, sizeof text, &textIndicator, 30);
    struct Row {
        SQLINTEGER n;
        const char* s;  // null for NULL
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied. The quotes, semicolon and question mark must arrive as plain data, and
    // the empty string must stay distinct from NULL.
    const Row rows[] = {{-2147483647 - 1, "it's; a 'quoted' ?"}, {0, ""}, {42, nullptr}};
    for (const auto& r : rows) {
        n = r.n;
        nIndicator = 0;
        std::snprintf(text, sizeof text, "%s", r.s ? r.s : "");
        textIndicator = r.s ? SQL_NTS : SQL_NULL_DATA;
        insert.ExecDirect("INSERT INTO t (n, s) VALUES (?, ?)");
        // Drains the run, so the next one can start on the same handle.
        EXPECT_FALSE(insert.MoreResults());
    }
    // text still has the NULL indicator of the row with 42, so this fourth row is NULL in both
    // columns.
    nIndicator = SQL_NULL_DATA;  // an integer NULL
    insert.ExecDirect("INSERT INTO t (n, s) VALUES (?, ?)");

    Statement s(connection);
    s.ExecDirect("SELECT n, s FROM t ORDER BY rowid");
    for (const auto& r : rows) {
        ASSERT_TRUE(s.Fetch());
        EXPECT_EQ(s.GetInteger(1), r.n);
        EXPECT_EQ(s.GetText(2), r.s ? std::optional<std::string>(r.s) : std::nullopt);
    }
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetInteger(1), std::nullopt);
    EXPECT_FALSE(s.Fetch());
}

TEST_F(SqliteDatabase, BinaryReadsLongerThanOneChunk)
{
    std::string bytes, hex;
    // 251 does not divide the 4096-byte chunk (4096 = 16 * 251 + 80), so a lost, repeated or
    // shifted chunk changes the byte at a given position. The zero bytes show that a value ends by
    // its length and not at a terminator.
    for (int i = 0; i < 10000; ++i) {
        bytes += char(i % 251);
        char two[3];
        std::snprintf(two, sizeof two, "%02X", unsigned(i % 251));
        hex += two;
    }
    Run("CREATE TABLE b (v BLOB)");
    Run("INSERT INTO b VALUES (X'" + hex + "')");
    Run("INSERT INTO b VALUES (X'')");
    Run("INSERT INTO b VALUES (NULL)");
    Statement s(connection);
    s.ExecDirect("SELECT v FROM b ORDER BY rowid");
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetBinary(1), bytes);
    ASSERT_TRUE(s.Fetch());
    // An empty BLOB is a value of no bytes and must not be mistaken for the NULL in the next row.
    EXPECT_EQ(s.GetBinary(1), std::string());
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetBinary(1), std::nullopt);
}

TEST_F(SqliteDatabase, CompletedConnectionStringAndInfo)
{
    EXPECT_NE(connection.CompletedConnectionString().find("Database="), std::string::npos)
        << connection.CompletedConnectionString();
    EXPECT_EQ(connection.InfoText(SQL_DATA_SOURCE_READ_ONLY), "N");
    connection.Disconnect();
    EXPECT_TRUE(connection.CompletedConnectionString().empty());
}

TEST(OdbcConnection, UnknownDataSourceFailsWithTheDriverManagersDiagnostic)
{
    Connection c;
    try {
        // IM002 is raised by the driver manager, which fails to find the name before a driver is
        // loaded, so no database is needed.
        c.Connect("DSN=NoSuchSource;");
        FAIL() << "connected";
    } catch (const Error& e) {
        EXPECT_EQ(e.Call(), "SQLDriverConnect");
        EXPECT_EQ(e.SqlState(), "IM002");
        ASSERT_EQ(e.Diagnostics().size(), 1u);
        EXPECT_EQ(e.Diagnostics()[0].message, e.what());
    }
    EXPECT_FALSE(c.IsConnected());
}

TEST(OdbcConnection, ConnectionStringValuesAreBracedOnlyWhenNeeded)
{
    struct Case {
        const char* value;
        const char* written;
    };
    // Braces are added for a semicolon, an equals sign, a leading space or a closing brace, which
    // is also doubled: a}b becomes {a}}b}. Backslashes and an empty value need none.
    const Case cases[] = {
        {"plain", "plain"},
        {"C:\\data\\hd.mdb", "C:\\data\\hd.mdb"},
        {"pa;ss", "{pa;ss}"},
        {"a}b", "{a}}b}"},
        {"x=y", "{x=y}"},
        {" lead", "{ lead}"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionStringValue(c.value), c.written) << c.value;
}

TEST(OdbcTimestamp, ParsesTheDriversTextForms)
{
    struct Case {
        const char* text;
        std::optional<Timestamp> parsed;
    };
    // Besides the full form these cover a dropped fraction, absent seconds read as 0, a time alone
    // placed on 1899-12-30, and refusals of month 13, hour 25 and a stray x after a complete
    // timestamp.
    const Case cases[] = {
        {"2024-03-05 09:07:03", Timestamp{2024, 3, 5, 9, 7, 3}},
        {"2024-03-05 09:07:03.250", Timestamp{2024, 3, 5, 9, 7, 3}},
        {"2024-03-05T09:07", Timestamp{2024, 3, 5, 9, 7, 0}},
        {"2024-03-05", Timestamp{2024, 3, 5, 0, 0, 0}},
        {"09:07:03", Timestamp{1899, 12, 30, 9, 7, 3}},
        {"2024-13-05", std::nullopt},
        {"2024-03-05 25:00:00", std::nullopt},
        {"not a date", std::nullopt},
        {"2024-03-05 09:07:03x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimestamp(c.text), c.parsed) << c.text;
}

TEST(ConnectionString, PasswordsAreMaskedAndNothingElseChanges)
{
    struct Case {
        const char* text;
        const char* masked;
    };
    // The mask is four asterisks whatever the value's length, even for an empty one. Names match
    // in either case and with spaces around them, but only as a whole, so PWDX stays. A braced
    // value runs past the semicolon and the doubled brace inside it, and a second equals sign
    // belongs to the value.
    const Case cases[] = {
        {"DSN=Vexam", "DSN=Vexam"},
        {"DSN=Vexam;UID=sa;PWD=secret", "DSN=Vexam;UID=sa;PWD=****"},
        {"DSN=Vexam;pwd=secret;Database=d;", "DSN=Vexam;pwd=****;Database=d;"},
        {"DSN=Vexam; Password = s3;UID=u", "DSN=Vexam; Password =****;UID=u"},
        {"DSN=Vexam;PWD={se;c}}ret};UID=u", "DSN=Vexam;PWD=****;UID=u"},
        {"DSN=Vexam;PWD=", "DSN=Vexam;PWD=****"},
        {"DSN=Vexam;PWDX=keep;XPWD=keep", "DSN=Vexam;PWDX=keep;XPWD=keep"},
        {"DSN=Vexam;;Trusted", "DSN=Vexam;;Trusted"},
        {"Driver={SQL Server};PWD=a=b", "Driver={SQL Server};PWD=****"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskConnectionStringPasswords(c.text), c.masked) << c.text;
}
