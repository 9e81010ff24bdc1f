/*
 * Checks how statements are put together from typed pieces and how the database layer runs them
 * against a real server. Rows go in through the layer's own insert, and most results are read back
 * through the separate admin connection, so a fault in the layer's reading cannot hide one in its
 * writing. Failures take two paths: inserts, reads and Execute answer a neutral value and send one
 * message with the statement, while procedure calls raise an exception and send none. Tests that
 * provoke several failures must empty the message list before each.
 */
#include "assetdb/SqlText.h"
#include "assetdb/tests/AssetDbFixture.h"
#include "testenv/DrainFault.h"

#include <stdexcept>

using namespace assetdbtest;

TEST(SqlText, TextsOnlyAsLiteralsNamesOnlyAsNames)
{
    struct Case {
        CString built;
        const char* expected;
    };
    // Each argument is written according to its kind. A quoted text gets outer quotes and doubled
    // inner ones, so it's becomes 'it''s', and a null pointer becomes the empty literal ''. A
    // length limits the source text before quoting. %d prints a DWORD as signed, so 0xFFFF0000
    // comes out as -65536, and %% gives a single percent sign.
    const Case cases[] = {
        {SqlFormat("select _VAL from OPTIONS where _KEY = %s", {SqlQuote("it's")}),
         "select _VAL from OPTIONS where _KEY = 'it''s'"},
        {SqlFormat("%s,%d", {SqlQuote(nullptr), -5}), "'',-5"},
        {SqlFormat("%s", {SqlQuote("abcdef", 3)}), "'abc'"},
        {SqlFormat("update T set _N=%d where _ID=%d", {DWORD(0xFFFF0000), 7}), "update T set _N=-65536 where _ID=7"},
        {SqlFormat("select %s from %s where _ID = %d", {SqlName("_PARENT"), SqlName("LOCTYPE"), 7}),
         "select _PARENT from LOCTYPE where _ID = 7"},
        {SqlFormat("a %% b %s", {SqlClause("x = 1")}), "a % b x = 1"},
        {SqlFormat("%s", {SqlDate(CTime(2007, 3, 5, 14, 30, 9))}), "'2007-03-05 14:30:09'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
    // A name goes into the statement without quotes, so its characters are checked when it is
    // built. A semicolon or blanks are refused, and so is an empty name.
    EXPECT_THROW(SqlName("ASSET; drop table ASSET"), std::invalid_argument);
    EXPECT_THROW(SqlName(""), std::invalid_argument);
    // The format and its arguments must agree in kind and number: %s does not take a bare number,
    // %d does not take a quoted text, and both too few and too many arguments throw. A wrong
    // statement is thus stopped before it reaches the server.
    EXPECT_THROW(SqlFormat("%s", {5}), std::invalid_argument);
    EXPECT_THROW(SqlFormat("%d", {SqlQuote("5")}), std::invalid_argument);
    EXPECT_THROW(SqlFormat("%d %d", {5}), std::invalid_argument);
    EXPECT_THROW(SqlFormat("%d", {5, 6}), std::invalid_argument);
    EXPECT_THROW(SqlFormat("%x", {5}), std::invalid_argument);
}

namespace {

// Starts each test with LOCTYPE and OPTIONS empty, which the tests that count their rows rely on.
class SqlDatabase : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("DELETE FROM LOCTYPE");
        admin.Run("DELETE FROM OPTIONS");
    }
    // The one report the layer sent.
    std::string Report()
    {
        // EXPECT is used because ASSERT needs a function returning void. The early return below
        // then keeps back() from being called on an empty list.
        EXPECT_EQ(messages.list.size(), 1u) << messages.All();
        if (messages.list.empty())
            return "";
        EXPECT_EQ(messages.list.back().flags, UINT(MB_ICONEXCLAMATION));
        return messages.list.back().text;
    }
};

}  // namespace

TEST_F(SqlDatabase, InsertThroughTheProcedureFillsTheNewIdWithQuotesTwiceOver)
{
    struct Case {
        const char* table;
        const char* columns;
        const char* key;
        const char* value;
    };
    // The values are awkward on purpose: an empty text, single and doubled quotes, and a question
    // mark, which must stay text inside the literal and not count as a parameter marker. The last
    // row names table and columns in lower case and with a blank after the comma.
    const Case cases[] = {
        {"OPTIONS", "_KEY,_VAL", "CompanyName", ""},
        {"OPTIONS", "_KEY,_VAL", "it's", "O'Brien ''quoted'' ?"},
        {"options", "_key, _val", "lower", "case names"},
    };
    DWORD previous = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The first quoting makes literals of the values. InsertRecord then passes the finished
        // list as one text argument of the procedure, which quotes it a second time.
        const CString values = SqlFormat("%s,%s", {SqlQuote(c.key), SqlQuote(c.value)});
        const DWORD id = db.InsertRecord(c.table, c.columns, values);
        // The ids must rise from row to row. As previous starts at 0, this also catches the 0 that
        // a failed insert answers.
        EXPECT_GT(id, previous);
        previous = id;
        EXPECT_EQ(admin.Scalar("SELECT _VAL FROM OPTIONS WHERE _ID = " + std::to_string(id)), c.value);
        EXPECT_EQ(admin.Scalar("SELECT _KEY FROM OPTIONS WHERE _ID = " + std::to_string(id)), c.key);
    }
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Both outputs of the procedure are filled: the return value 0 and the
    // new row's _ID.
    const CString text = SqlFormat("{?=call usp_Insert(%s,%s,%s,?)}",
                                   {SqlQuote("OPTIONS"), SqlQuote("_KEY,_VAL"), SqlQuote("'direct','it''s'")});
    // Traces the double quoting: it's is 'it''s' in the value list, and inside the argument each
    // of those quotes is doubled again, giving ''it''''s''.
    EXPECT_EQ(text, "{?=call usp_Insert('OPTIONS','_KEY,_VAL','''direct'',''it''''s''',?)}");
    platform::odbc::Call call(db.OdbcConnection(), text.GetString());
    // The return value takes the first marker of the call, so the new id, the last marker, is
    // output number 2 below.
    call.ReturnValue().Out<int>();
    db.RunCall(call);
    EXPECT_EQ(call.Return(), 0);
    // This must stop the test when the output is missing, since the next line dereferences it.
    ASSERT_TRUE(call.Output<int>(2));
    EXPECT_EQ(admin.Scalar("SELECT _VAL FROM OPTIONS WHERE _ID = " + std::to_string(*call.Output<int>(2))), "it's");
}

TEST_F(SqlDatabase, AFailedInsertAnswersNoIdAndReportsTheCall)
{
    struct Case {
        const char* table;
        const char* columns;
        const char* values;
        const char* message;
    };
    // The first three rows fail on the table, the column and the number of values. The last tries
    // to end the list and add a statement of its own, and the procedure refuses it because the
    // text is not a list of literals.
    const Case cases[] = {
        {"NOSUCH", "_KEY", "'a'", "there is no table NOSUCH"},
        {"OPTIONS", "_NOSUCH", "'a'", "has no column _NOSUCH"},
        {"OPTIONS", "_KEY,_VAL", "'a'", "2 columns but 1 values"},
        {"OPTIONS", "_KEY", "1); drop table OPTIONS; --", "not a list of literals"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        // Report expects exactly one message, so those of the previous case have to go first.
        messages.list.clear();
        EXPECT_EQ(db.InsertRecord(c.table, c.columns, c.values), 0u);
        const std::string report = Report();
        // The -1 is SQL_ERROR, the return code of the failed call.
        EXPECT_TRUE(Contains(report, "ODBC Error code -1\nError : ")) << report;
        EXPECT_TRUE(Contains(report, c.message)) << report;
        EXPECT_TRUE(Contains(report, "\nSQL String : {?=call usp_Insert(" +
                                         std::string(SqlQuote(c.table).Text().GetString()) + ","))
            << report;
    }
    // No case left a row behind. The count can also be read only while OPTIONS still exists, so
    // the drop in the last case did not run.
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM OPTIONS"), "0");
}

// The insert ran and its outputs were written, but an error came with the
// drain of its results: no id is answered for it, and it is reported once.
TEST_F(SqlDatabase, AnErrorWhileDrainingTheInsertAnswersNoId)
{
    // The same call without the fault must give an id first. Otherwise the 0 below could have some
    // other cause.
    const DWORD before = db.InsertRecord("OPTIONS", "_KEY,_VAL", "'first',''");
    ASSERT_GT(before, 0u);
    testenv::FailNextDrain("usp_Insert('OPTIONS'", "refused after the insert");
    EXPECT_EQ(db.InsertRecord("OPTIONS", "_KEY,_VAL", "'second',''"), 0u);
    // Makes sure that the 0 came from the fault while draining and not from a call that never got
    // that far.
    EXPECT_TRUE(testenv::DrainFaultFired());
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, "refused after the insert")) << report;
    EXPECT_TRUE(Contains(report, "SQL String : {?=call usp_Insert('OPTIONS','_KEY,_VAL','''second'',''''',?)}"))
        << report;
}

TEST_F(SqlDatabase, SingleCellReadsAndTheirStatements)
{
    const DWORD site = db.InsertRecord("LOCTYPE", "_LABEL,_PARENT", "'Site',0");
    // The parent id is a number argument of its own, while the label is written directly as a
    // literal with its quote already doubled.
    const DWORD room = db.InsertRecord("LOCTYPE", "_LABEL,_PARENT", SqlFormat("'Room''s',%d", {site}));
    EXPECT_EQ(db.GetInt("LOCTYPE", "_PARENT", room), int(site));
    EXPECT_EQ(db.GetString("LOCTYPE", "_LABEL", room), "Room's");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A missing row is a database error, reported with the statement.
    struct Case {
        // Each read answers whether it got its neutral value, so that an integer, a text and a
        // time fit into one table.
        std::function<bool()> read;
        const char* statement;
    };
    // The expected statements are compared literally, and GetTime writes its condition without
    // blanks around the equals sign, unlike the other two.
    const Case cases[] = {
        {[&] { return db.GetInt("LOCTYPE", "_PARENT", 7777) == 0; }, "select _PARENT from LOCTYPE where _ID = 7777"},
        {[&] { return db.GetString("LOCTYPE", "_LABEL", 7777).IsEmpty(); },
         "select _LABEL from LOCTYPE where _ID = 7777"},
        {[&] { return db.GetTime("LOCTYPE", "_PARENT", 7777).GetTime() == 0; },
         "select _PARENT from LOCTYPE where _ID=7777"},
    };
    for (const auto& c : cases) {
        messages.list.clear();
        EXPECT_TRUE(c.read()) << c.statement;
        const std::string report = Report();
        // With no row fetched there is no cell to read, and the driver reports state 24000. The
        // caller only sees 0, an empty text or time 0, so the message is what tells a missing row
        // from a stored zero.
        EXPECT_TRUE(Contains(report, "ODBC Error code -1\nError : Invalid cursor state\nOrigin : State:24000"))
            << report;
        EXPECT_TRUE(Contains(report, std::string("\nSQL String : ") + c.statement)) << report;
    }
}

TEST_F(SqlDatabase, EnumIdsEmptiesTheListAndFilters)
{
    const DWORD a = db.InsertRecord("LOCTYPE", "_LABEL,_PARENT", "'A',0");
    const DWORD b = db.InsertRecord("LOCTYPE", "_LABEL,_PARENT", SqlFormat("'B',%d", {a}));
    const DWORD c = db.InsertRecord("LOCTYPE", "_LABEL,_PARENT", SqlFormat("'C',%d", {a}));
    CGrowArray<DWORD> ids;
    // A leftover entry that the next call has to remove. If EnumIDs only appended, the list would
    // still hold 999.
    ids.Add(999);
    EXPECT_EQ(db.EnumIDs("LOCTYPE", ids), 3);
    // An empty filter means all rows, the same as leaving it out.
    EXPECT_EQ(db.EnumIDs("LOCTYPE", ids, ""), 3);
    EXPECT_EQ(db.EnumIDs("LOCTYPE", ids, SqlFormat("_PARENT = %d", {a})), 2);
    EXPECT_TRUE(ids.Find(b) >= 0 && ids.Find(c) >= 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    // A failing filter must also empty the list, which still holds the two ids of the previous
    // call. Otherwise a caller would go on with the old result.
    EXPECT_EQ(db.EnumIDs("LOCTYPE", ids, "_NOSUCH = 3"), 0);
    EXPECT_EQ(ids.GetSize(), 0);
    EXPECT_TRUE(Contains(Report(), "\nSQL String : select _ID from LOCTYPE where _NOSUCH = 3"));
}

TEST_F(SqlDatabase, ExecuteAnswersWhetherTheStatementRan)
{
    EXPECT_TRUE(db.Execute("update LOCTYPE set _LABEL='x' where _ID=12345"));  // no row: still a success
    EXPECT_FALSE(db.Execute("update NOSUCH set _X=1"));
    const std::string report = Report();
    // The server folds unquoted names to lower case, so its message says nosuch although the
    // statement says NOSUCH.
    EXPECT_TRUE(Contains(report, "relation \"nosuch\" does not exist")) << report;
    EXPECT_TRUE(Contains(report, "\nSQL String : update NOSUCH set _X=1")) << report;
}

TEST_F(SqlDatabase, ProcedureCallsRaiseOnErrorsAndOnANonZeroReturnValue)
{
    // Answers its own argument as the return value, so one procedure serves both the accepted call
    // with 0 and the refused one with 1.
    admin.Run("CREATE OR REPLACE FUNCTION test_answer(a integer, OUT ret integer) AS $$ "
              "BEGIN ret := a; END $$ LANGUAGE plpgsql");
    admin.Run("CREATE OR REPLACE FUNCTION test_refuse(OUT ret integer) AS $$ "
              "BEGIN RAISE EXCEPTION 'refused by the procedure'; END $$ LANGUAGE plpgsql");
    // A procedure that says something and answers 1: the call ran with
    // messages, and the exception carries that outcome and the message.
    admin.Run("CREATE OR REPLACE FUNCTION test_warn(OUT ret integer) AS $$ "
              "BEGIN RAISE NOTICE 'nothing to clean'; ret := 1; END $$ LANGUAGE plpgsql");
    // Both calls must return without an exception, and one that escaped here would fail the test.
    db.CallProc("usp_Clean", "");
    db.CallProc("test_answer", "0");
    struct Case {
        std::function<void()> call;
        RETCODE returnCode;
        const char* message;
    };
    // In the first row the call itself succeeds and only the return value 1 is refused, so the
    // code is SQL_SUCCESS. Its empty message is contained in any text, which leaves the return
    // code as what that row checks.
    const Case cases[] = {
        {[&] { db.CallProc("test_answer", "1"); }, SQL_SUCCESS, ""},
        {[&] { db.CallProc("test_warn", ""); }, SQL_SUCCESS_WITH_INFO, "nothing to clean"},
        {[&] { db.CallProc("test_refuse", ""); }, SQL_ERROR, "refused by the procedure"},
        {[&] { db.CallProc("no_such_procedure", "1,'a'"); }, SQL_ERROR, "does not exist"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception: " << c.message;
        } catch (CDBException* e) {
            EXPECT_EQ(e->m_nRetCode, c.returnCode) << c.message;
            EXPECT_TRUE(Contains(e->m_strError.GetString(), c.message)) << e->m_strError.GetString();
            // The state-and-native text is the native code alone.
            EXPECT_EQ(e->m_strStateNativeOrigin.SpanIncluding("-0123456789"), e->m_strStateNativeOrigin);
            // MFC database exceptions are thrown as pointers and the catcher has to release them,
            // through Delete and not the delete operator.
            e->Delete();
        }
    }
    EXPECT_TRUE(messages.list.empty()) << messages.All();  // the caller decides
}

TEST_F(SqlDatabase, ProcedureOutputReachesTheCaller)
{
    admin.Run("DELETE FROM HISTORY");
    // The rows are dated 1, 2 and 3 January 2001. With 3 January as the limit the first two go and
    // the row on the limit itself stays, so 2 are purged and 1 remains.
    for (int i = 0; i < 3; ++i)
        admin.Run(SqlFormat("INSERT INTO HISTORY (_ASSET, _DATE, _CODE) VALUES (9, %s, 4)",
                            {SqlDate(CTime(2001, 1, i + 1, 0, 0, 0))})
                      .GetString());
    // Starts at a value that no count can have, so an output that was never filled shows up.
    int purged = -1;
    db.CallProcOut("usp_PurgeAssetHist", SqlFormat("%d,%s,%d,%d", {9, SqlDate(CTime(2001, 1, 3, 0, 0, 0)), 0, 0}),
                   purged);
    EXPECT_EQ(purged, 2);
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM HISTORY WHERE _ASSET = 9"), "1");
}
