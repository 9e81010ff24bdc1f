// SQL Server's texts on the test PostgreSQL server and on SQLite, which must
// receive them unchanged.
#include "odbc/DriverPath.h"
#include "odbc/SqlServerDialect.h"
#include "odbc/Statement.h"
#include "testenv/HostPaths.h"
#include "testenv/TestFolder.h"

#include <gtest/gtest.h>

using namespace platform::odbc;

namespace {

std::vector<Diagnostic> Records(DialectStatement& s)
{
    return s.Diagnostics();
}

// Reads the first column of the first row. An SQL NULL comes back as the text NULL, which lets
// callers compare plain strings.
std::string Scalar(Connection& c, const std::string& sql)
{
    Statement s(c);
    s.ExecDirect(sql);
    EXPECT_TRUE(s.Fetch()) << sql;
    return s.GetText(1).value_or("NULL");
}

// Connects to a PostgreSQL server with connection strings written for SQL Server. The second
// database and the extra role are made once for the suite, the connection anew for each test, so a
// test that moves its connection with "use" does not disturb the next.
class PostgreSqlDialect : public ::testing::Test {
protected:
    static std::string Server() { return testenv::RequiredEnvironment("SERVORA_PG_SERVER"); }

    // Runs once, before the fixture's first test. Nothing in the fixture drops the database other
    // or the role clerk, and PostgreSQL refuses to create a name that exists, so the server must
    // start without both.
    static void SetUpTestSuite()
    {
        Connection c;
        ASSERT_TRUE(ConnectAsSqlServerClient(c, "Driver=SQL Server;Server=" + Server() + ";Database=vexam",
                                             Connection::Prompt::Never, nullptr));
        // PostgreSQL does not allow CREATE DATABASE inside a transaction block, so it is sent
        // alone and not in a batch with the role.
        Statement(c).ExecDirect("CREATE DATABASE other");
        Statement(c).ExecDirect("CREATE ROLE clerk LOGIN");
        Connection o;
        // Reuses what the first connection was completed with and changes the database alone; a
        // PostgreSQL session cannot switch databases, so a second connection is needed.
        o.Connect(WithConnectionStringAttribute(c.CompletedConnectionString(), "DATABASE", "other"));
        // The tests of other.dbo.VERSION look for this row of 5 and 12. The names are unquoted, so
        // PostgreSQL folds them to lower case and _MAJOR finds _major.
        Statement(o).ExecDirect("CREATE TABLE version (_major integer, _minor integer);"
                                "INSERT INTO version VALUES (5, 12)");
    }

    void SetUp() override
    {
        ASSERT_TRUE(ConnectAsSqlServerClient(connection, "Driver=SQL Server;Server=" + Server() + ";Database=vexam",
                                             Connection::Prompt::Never, nullptr));
    }

    // Asks through the connection on each call, so it shows where the connection stands after a
    // "use".
    std::string Database() { return connection.InfoText(SQL_DATABASE_NAME); }

    Connection connection;
};

}  // namespace

TEST(SqlServerDialectText, PartsOfEachText)
{
    using Kind = DialectText::Kind;
    struct Case {
        const char* text;
        Kind kind;
        const char* name;
        const char* rest;
    };
    // Use yields the name in lower case without brackets or semicolon; DropProcedure keeps the
    // spelling but loses dbo and brackets. A second statement, a dollar sign in the name or a
    // second argument makes the text Other. ExecuteSql removes one level of quotes: N'select
    // ''it''''s''' gives select 'it''s'. In three-part names the database and dbo are cut, but not
    // inside literals, comments or dollar quotes.
    const Case cases[] = {
        {"use vexam", Kind::Use, "vexam", ""},
        {"USE Vexam;", Kind::Use, "vexam", ""},
        {"use [Vexam]", Kind::Use, "vexam", ""},
        {"use", Kind::Other, "", ""},
        {"drop procedure usp_CheckAccess", Kind::DropProcedure, "usp_CheckAccess", ""},
        {"DROP PROC dbo.[usp_Insert]", Kind::DropProcedure, "usp_Insert", ""},
        {"drop procedure x; drop table y", Kind::Other, "", ""},
        {"drop procedure x$y", Kind::Other, "", ""},
        {"{call sp_executesql(N'select ''it''''s''')}", Kind::ExecuteSql, "", "select 'it''s'"},
        {"{ CALL SP_EXECUTESQL (N'')}", Kind::ExecuteSql, "", ""},
        {"{call sp_executesql(N'a', N'b')}", Kind::Other, "", ""},
        {"select _MAJOR,_MINOR from Vexam.dbo.VERSION", Kind::OtherDatabaseTable, "vexam",
         "select _MAJOR,_MINOR from VERSION"},
        {"select a.x from vexam.dbo.t a join VEXAM.DBO.u b on 1=1 where c = 'x.dbo.y'", Kind::OtherDatabaseTable,
         "vexam", "select a.x from t a join u b on 1=1 where c = 'x.dbo.y'"},
        {"select 'v.dbo.t' -- w.dbo.t\n", Kind::Other, "", ""},
        {"select $$v.dbo.t$$", Kind::Other, "", ""},
        {"select * from s.t", Kind::Other, "", ""},
    };
    for (const auto& c : cases) {
        const DialectText parsed = ParseDialectText(c.text);
        EXPECT_EQ(parsed.kind, c.kind) << c.text;
        EXPECT_EQ(parsed.name, c.name) << c.text;
        // The text part is filled for ExecuteSql and OtherDatabaseTable and empty for the other
        // kinds, Other included, so kind has to be looked at first.
        EXPECT_EQ(parsed.text, c.rest) << c.text;
    }
}

TEST(SqlServerDialectText, ConnectionStringAttributes)
{
    // Holds a braced value with a semicolon and a doubled brace inside, and a last part with
    // neither equals sign nor closing semicolon.
    const std::string s = "DRIVER={SQL Server};SERVER=h;PWD={a;b}}c};Trusted";
    EXPECT_EQ(ConnectionStringAttribute(s, "server"), "h");
    // The outer braces go and the doubled one becomes single.
    EXPECT_EQ(ConnectionStringAttribute(s, "pwd"), "a;b}c");
    // An absent attribute reads as empty text, not as an error.
    EXPECT_EQ(ConnectionStringAttribute(s, "database"), "");
    // A replaced attribute keeps its place and its spelling SERVER, while a new one is added at
    // the end under the name given. The other parts stay as written, and the result ends in a
    // semicolon.
    EXPECT_EQ(WithConnectionStringAttribute(s, "Server", "g"), "DRIVER={SQL Server};SERVER=g;PWD={a;b}}c};Trusted;");
    EXPECT_EQ(WithConnectionStringAttribute(s, "DATABASE", "vexam"),
              "DRIVER={SQL Server};SERVER=h;PWD={a;b}}c};Trusted;DATABASE=vexam;");
}

TEST_F(PostgreSqlDialect, ServerWithPortConnectsAndIsShownInSqlServersForm)
{
    EXPECT_TRUE(IsPostgreSqlServer(connection));
    EXPECT_EQ(Database(), "vexam");
    // The round trip must give back SERVER exactly as SetUp passed it in, a port included.
    EXPECT_EQ(ConnectionStringAttribute(SqlServerCompletedConnectionString(connection), "SERVER"), Server());
}

TEST_F(PostgreSqlDialect, UseReconnectsTheSameHandleWithTheSameLogin)
{
    // Remembered to prove that "use" changes the database behind the same handle, so code that
    // holds the handle can go on using it.
    const SQLHDBC handle = connection.Handle();
    struct Case {
        const char* text;
        SQLRETURN rc;
        const char* database;  // afterwards
        const char* state;
        int native;
        const char* message;
    };
    // The order matters, as each row starts where the one before ended. Naming other twice reports
    // 5701 both times, the unknown database leaves the connection in other, and the last row
    // returns to vexam. The messages show names in lower case.
    const Case cases[] = {
        {"use Other", SQL_SUCCESS_WITH_INFO, "other", "01000", 5701, "Changed database context to 'other'."},
        {"use other", SQL_SUCCESS_WITH_INFO, "other", "01000", 5701, "Changed database context to 'other'."},
        {"use NoSuchDb", SQL_ERROR, "other", "08004", 911,
         "Database 'nosuchdb' does not exist. Make sure that the name is entered correctly."},
        {"use vexam", SQL_SUCCESS_WITH_INFO, "vexam", "01000", 5701, "Changed database context to 'vexam'."},
    };
    for (const auto& c : cases) {
        DialectStatement s(connection);
        // DialectStatement answers with the return code where Statement throws, so failing texts
        // can share the table with successful ones.
        EXPECT_EQ(s.ExecDirect(c.text), c.rc) << c.text;
        const auto records = Records(s);
        ASSERT_FALSE(records.empty()) << c.text;
        EXPECT_EQ(records[0].sqlState, c.state) << c.text;
        EXPECT_EQ(records[0].nativeError, c.native) << c.text;
        EXPECT_EQ(records[0].message, c.message) << c.text;
        EXPECT_EQ(Database(), c.database) << c.text;
        EXPECT_EQ(connection.Handle(), handle) << c.text;
        // The statement handle after "use" is a live one of the connection.
        EXPECT_EQ(s.ExecDirect("select 1"), SQL_SUCCESS) << c.text;
    }

    // The login stays, and statements commit on their own again.
    Connection clerk;
    // clerk is not the login that created it in the suite's setup, so a reconnect that fell back
    // to the first login would show in the user name.
    ASSERT_TRUE(ConnectAsSqlServerClient(clerk, "Driver=SQL Server;Server=" + Server() + ";UID=clerk;Database=vexam",
                                         Connection::Prompt::Never, nullptr));
    DialectStatement use(clerk);
    ASSERT_EQ(use.ExecDirect("use other"), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(clerk.InfoText(SQL_USER_NAME), "clerk");
    EXPECT_EQ(Scalar(clerk, "select current_database()"), "other");
    Statement(clerk).ExecDirect("CREATE TEMP TABLE t (a integer)");  // would fail in an aborted transaction
    SQLULEN autocommit = 0;
    // If the reconnect left manual commit on, later statements would stay in an open transaction.
    SQLGetConnectAttr(clerk.Handle(), SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr);
    EXPECT_EQ(autocommit, SQLULEN(SQL_AUTOCOMMIT_ON));
}

TEST_F(PostgreSqlDialect, DropProcedureDropsTheRoutineOfThatName)
{
    // One function and one procedure are made, because PostgreSQL keeps the two apart while "drop
    // procedure" has to remove either.
    Statement(connection)
        .ExecDirect("CREATE FUNCTION usp_twice(OUT n integer) AS $$ BEGIN n := 2; END $$ LANGUAGE plpgsql");
    Statement(connection).ExecDirect("CREATE PROCEDURE usp_proc() AS $$ BEGIN END $$ LANGUAGE plpgsql");
    struct Case {
        const char* text;
        SQLRETURN rc;
    };
    // The second row names the same routine in other case and must fail, since the first row has
    // already dropped it.
    const Case cases[] = {
        {"drop procedure usp_Twice", SQL_SUCCESS},
        {"drop procedure usp_twice", SQL_ERROR},
        {"drop procedure dbo.usp_proc", SQL_SUCCESS},
    };
    for (const auto& c : cases) {
        DialectStatement s(connection);
        EXPECT_EQ(s.ExecDirect(c.text), c.rc) << c.text;
        if (c.rc == SQL_ERROR) {
            const auto records = Records(s);
            ASSERT_FALSE(records.empty());
            // The state is PostgreSQL's 42883 for an undefined function, while the message has SQL
            // Server's wording.
            EXPECT_EQ(records[0].sqlState, "42883");
            EXPECT_NE(records[0].message.find("Cannot drop the procedure 'usp_twice', because it does not exist"),
                      std::string::npos)
                << records[0].message;
        }
    }
    // pg_proc lists functions and procedures alike, so one count covers both.
    EXPECT_EQ(Scalar(connection, "select count(*) from pg_proc where proname in ('usp_twice', 'usp_proc')"), "0");
}

TEST_F(PostgreSqlDialect, ExecuteSqlRunsTheTextAsOneBatch)
{
    DialectStatement s(connection);
    // One level of quotes belongs to the N'...' literal: ''it''''s'' is sent as 'it''s' and stored
    // as it's.
    ASSERT_EQ(s.ExecDirect("{call sp_executesql(N'CREATE TABLE quoted (a text); "
                           "INSERT INTO quoted VALUES (''it''''s''); "
                           "CREATE FUNCTION usp_q() RETURNS text AS $$ SELECT ''x''::text $$ LANGUAGE sql')}"),
              SQL_SUCCESS);
    EXPECT_EQ(s.SentText(), "CREATE TABLE quoted (a text); INSERT INTO quoted VALUES ('it''s'); "
                            "CREATE FUNCTION usp_q() RETURNS text AS $$ SELECT 'x'::text $$ LANGUAGE sql");
    EXPECT_EQ(Scalar(connection, "select a || usp_q() from quoted"), "it'sx");

    // One batch: a failing statement undoes the ones before it.
    EXPECT_EQ(s.ExecDirect("{call sp_executesql(N'INSERT INTO quoted VALUES (''b''); SELECT 1/0')}"), SQL_ERROR);
    // 22012 is division by zero. The row b, inserted earlier in the same batch, is rolled back
    // with it, so the count below is still 1.
    EXPECT_EQ(Records(s).at(0).sqlState, "22012");
    EXPECT_EQ(Scalar(connection, "select count(*) from quoted"), "1");

    // A batch of nothing (an empty SQL file) runs and does nothing.
    for (const char* empty : {"{call sp_executesql(N'')}", "{call sp_executesql(N' \n\t ')}"}) {
        EXPECT_EQ(s.ExecDirect(empty), SQL_SUCCESS) << empty;
        EXPECT_TRUE(Records(s).empty()) << empty;
        // This MoreResults returns the ODBC code itself, unlike the bool of
        // Statement::MoreResults.
        EXPECT_EQ(s.MoreResults(), SQL_NO_DATA) << empty;
    }
}

TEST_F(PostgreSqlDialect, TableOfADatabaseReadsThatDatabase)
{
    for (const char* text :
         {"select _MAJOR,_MINOR from Other.dbo.VERSION", "select _major, _minor from other.DBO.version"}) {
        DialectStatement s(connection);
        ASSERT_EQ(s.ExecDirect(text), SQL_SUCCESS) << text;
        // Handle() must give the handle that holds the rows, so plain ODBC calls can read them
        // even when they come from the other database.
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(s.Handle())));
        SQLINTEGER major = 0, minor = 0;
        // The buffer length is 0 because ODBC ignores it for types of fixed size.
        SQLGetData(s.Handle(), 1, SQL_C_LONG, &major, 0, nullptr);
        SQLGetData(s.Handle(), 2, SQL_C_LONG, &minor, 0, nullptr);
        // One number checks both columns: 5 * 100 + 12 = 512. Both variables start at 0, so a
        // column that was not read would show.
        EXPECT_EQ(major * 100 + minor, 512) << text;
        EXPECT_EQ(Database(), "vexam");  // the connection stays where it was
        // The next statement runs on the connection again.
        ASSERT_EQ(s.ExecDirect("select current_database()"), SQL_SUCCESS);
        char name[64] = {};
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(s.Handle())));
        SQLGetData(s.Handle(), 1, SQL_C_CHAR, name, sizeof name, nullptr);
        EXPECT_STREQ(name, "vexam");
    }
    // The current database's own table is read on the connection.
    DialectStatement use(connection);
    ASSERT_EQ(use.ExecDirect("use other"), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(use.ExecDirect("select _MINOR from other.dbo.VERSION"), SQL_SUCCESS);
    // Once the connection is in other, the prefix names the current database: it is cut, and the
    // rest goes out as written, case included.
    EXPECT_EQ(use.SentText(), "select _MINOR from VERSION");

    DialectStatement missing(connection);
    // The test asks just for a failure with some record and leaves the code and wording open.
    EXPECT_EQ(missing.ExecDirect("select _MAJOR from nosuchdb.dbo.VERSION"), SQL_ERROR);
    EXPECT_FALSE(Records(missing).empty());
}

TEST(SqliteDialect, OtherServersReceiveTheTextsUnchanged)
{
    testenv::TestFolder folder;
    Connection connection;
    connection.Connect(
        "Driver={SQLite3 ODBC Driver};Database=" + ConnectionStringValue(DriverFilePath(folder / "t.db")) + ";");
    EXPECT_FALSE(IsPostgreSqlServer(connection));
    // t exists, and main is SQLite's own name for the open database. Cutting "main.dbo." would
    // therefore make the last case succeed, and its syntax error shows that the text arrived
    // whole.
    Statement(connection).ExecDirect("CREATE TABLE t (a integer)");
    struct Case {
        const char* text;
        const char* token;  // SQLite's syntax error names the token it met
    };
    const Case cases[] = {
        {"use vexam", "near \"use\""},
        {"drop procedure usp_CheckAccess", "near \"procedure\""},
        {"{call sp_executesql(N'create table z (a)')}", "near \"sp_executesql\""},
        {"select a from main.dbo.t", "near \".\""},
    };
    const std::string database = connection.InfoText(SQL_DATABASE_NAME);
    for (const auto& c : cases) {
        DialectStatement s(connection);
        EXPECT_EQ(s.ExecDirect(c.text), SQL_ERROR) << c.text;
        // SentText must equal the input, and the token in the message shows that SQLite itself
        // refused the text.
        EXPECT_EQ(s.SentText(), c.text);
        const auto records = Records(s);
        ASSERT_EQ(records.size(), 1u) << c.text;
        EXPECT_NE(records[0].message.find(c.token), std::string::npos) << records[0].message;
    }
    // After the refused texts, "use" among them, the connection must still report the same
    // database.
    EXPECT_EQ(connection.InfoText(SQL_DATABASE_NAME), database);
    // A count of 0 shows that the create table inside the sp_executesql literal was not run.
    EXPECT_EQ(Scalar(connection, "select count(*) from sqlite_master where name = 'z'"), "0");
    // A port in SQL Server's form is not SQLite's business either.
    EXPECT_EQ(ConnectionStringAttribute(SqlServerCompletedConnectionString(connection), "SERVER"), "");
}
