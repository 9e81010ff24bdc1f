/*
 * Checks Call on a live PostgreSQL server whose connection string comes from the environment.
 * Before each test the fixture connects and creates the procedures and the table anew. A test
 * declares markers in the order of the text (return value, inputs, outputs), calls Run and reads
 * results by marker number. Table cases hold their values in one variant type, and std::visit
 * turns each back into a typed In, Out or Output. The failure tests check which ODBC call raised
 * the error, its records, and that results cannot be read afterwards.
 */
#include "odbc/Call.h"
#include "testenv/DrainFault.h"
#include "testenv/HostPaths.h"

#include <gtest/gtest.h>

#include <variant>

using namespace platform::odbc;

namespace {

// Procedures of the kind the asset database has: PL/pgSQL functions whose
// OUT parameters are the return value and the outputs, in marker order.
const char* const kProcedures[] = {
    "CREATE OR REPLACE FUNCTION twice(a integer, OUT rc integer, OUT b integer) AS $$ "
    "BEGIN rc := 0; b := a * 2; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION greet(who varchar, OUT rc integer, OUT said varchar) AS $$ "
    "BEGIN rc := length(who); said := 'Hello, ' || who; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION same(a integer, OUT rc integer, OUT b integer) AS $$ "
    "BEGIN rc := CASE WHEN a IS NULL THEN 1 ELSE 0 END; b := a; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION next_day(d timestamp, OUT rc integer, OUT e timestamp) AS $$ "
    "BEGIN rc := 0; e := d + interval '1 day'; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION wide(a bigint, x double precision, OUT rc integer, OUT b bigint, "
    "OUT y double precision) AS $$ BEGIN rc := 7; b := a + 1; y := x / 2; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION data_path(OUT path varchar(260)) AS $$ "
    "BEGIN path := 'C:\\Data\\Vexam'; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION refuse(OUT rc integer) AS $$ "
    "BEGIN RAISE EXCEPTION 'refused here'; END $$ LANGUAGE plpgsql",
    "CREATE OR REPLACE FUNCTION chatty(OUT rc integer) AS $$ "
    "BEGIN RAISE NOTICE 'first note'; RAISE NOTICE 'second note'; rc := 3; END $$ LANGUAGE plpgsql",
    "DROP TABLE IF EXISTS CALL_T",
    "CREATE TABLE CALL_T (_ID serial PRIMARY KEY, _KEY varchar(40), _VAL varchar(40))",
    "CREATE OR REPLACE FUNCTION ins_row(tab text, cols text, vals text, OUT rc integer, OUT id integer) AS $$ "
    "BEGIN EXECUTE format('INSERT INTO %I (%s) VALUES (%s) RETURNING _ID', lower(tab), cols, vals) INTO id; "
    "rc := 0; END $$ LANGUAGE plpgsql",
};

class PgCall : public ::testing::Test {
protected:
    // Runs before every test, so CALL_T is dropped and created again and its serial _ID restarts
    // at 1, which the ins_row cases count on.
    void SetUp() override
    {
        connection.Connect(testenv::RequiredEnvironment("SERVORA_PG_CONNECT"));
        for (const char* sql : kProcedures)
            Call(connection, sql).Run();
    }
    std::optional<std::string> Scalar(const std::string& sql)
    {
        Statement s(connection);
        s.ExecDirect(sql);
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that has a result.
        EXPECT_TRUE(s.Fetch()) << sql;
        return s.GetText(1);
    }
    Connection connection;
};

// One marker's value; an empty optional is NULL of that type.
using Value = std::variant<std::optional<int>, std::optional<long long>, std::optional<double>,
                           std::optional<std::string>, std::optional<Timestamp>>;

// Joins the records into one text, so a search does not depend on how the driver spread the
// notices over them.
std::string Messages(const std::vector<Diagnostic>& records)
{
    std::string all;
    for (const auto& r : records)
        all += r.message + "\n";
    return all;
}

// Takes an optional, unlike the helpers below, so that a case can pass std::nullopt for an integer
// NULL.
Value I(std::optional<int> v)
{
    return v;
}
Value L(long long v)
{
    // Naming the optional type selects the variant alternative, so the visit later binds a 64-bit
    // marker and not an int.
    return std::optional<long long>(v);
}
Value D(double v)
{
    return std::optional<double>(v);
}
Value S(const char* v)
{
    return std::optional<std::string>(v);
}
Value T(Timestamp v)
{
    return std::optional<Timestamp>(v);
}

}  // namespace

TEST_F(PgCall, OwnedParametersOfEveryTypeAndTheReturnValue)
{
    struct Case {
        const char* text;
        std::vector<Value> inputs;
        std::vector<Value> outputs;  // markers after the inputs
        std::optional<int> returned;
    };
    // The ins_row texts are quoted twice: '''Why?'',''it''''s''' unquotes to 'Why?','it''s', which
    // the function puts into its INSERT, storing Why? and it's. 5000000000 needs more than 32
    // bits, and the day after 2007-02-28 is March 1. \xE9 is a single byte, and the return value 4
    // shows that the server counted it as one character.
    const Case cases[] = {
        {"{?=call twice(?,?)}", {I(21)}, {I(42)}, 0},
        {"{?=call twice(?,?)}", {I(-7)}, {I(-14)}, 0},
        {"{?=call twice(?,?)}", {I(1000000000)}, {I(2000000000)}, 0},
        {"{?=call greet(?,?)}", {S("it's ?")}, {S("Hello, it's ?")}, 6},
        {"{?=call greet(?,?)}", {S("")}, {S("Hello, ")}, 0},
        {"{?=call greet(?,?)}", {S("caf\xE9")}, {S("Hello, caf\xE9")}, 4},
        {"{?=call same(?,?)}", {I(std::nullopt)}, {I(std::nullopt)}, 1},
        {"{?=call same(?,?)}", {I(0)}, {I(0)}, 0},
        {"{?=call next_day(?,?)}", {T({2007, 2, 28, 14, 30, 9})}, {T({2007, 3, 1, 14, 30, 9})}, 0},
        {"{?=call wide(?,?,?,?)}", {L(5000000000LL), D(3.0)}, {L(5000000001LL), D(1.5)}, 7},
        {"{call data_path(?)}", {}, {S("C:\\Data\\Vexam")}, std::nullopt},
        // Literals holding a question mark and doubled quotes are no markers.
        {"{?=call ins_row('CALL_T','_KEY,_VAL','''Why?'',''it''''s''',?)}", {}, {I(1)}, 0},
        {"{?=call ins_row('CALL_T','_KEY,_VAL','''second'',NULL',?)}", {}, {I(2)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Call call(connection, c.text);
        // In "{?=call" the character at index 1 is the marker of the return value, which has to be
        // declared first; "{call data_path(?)}" has none.
        if (c.returned || c.text[1] == '?')
            call.ReturnValue();
        for (const auto& v : c.inputs)
            std::visit([&](const auto& value) { call.In(value); }, v);
        // Only the type of the expected value matters here: value_type strips the optional, so an
        // expected NULL still declares an output of the right type.
        for (const auto& v : c.outputs)
            std::visit([&](const auto& value) { call.Out<typename std::decay_t<decltype(value)>::value_type>(); }, v);
        EXPECT_EQ(call.Run(), SQL_SUCCESS);
        if (c.returned) {
            EXPECT_EQ(call.Return(), c.returned);
        }
        // Markers count from 1 and a return value takes the first. wide has two inputs, so its
        // outputs are 4 and 5; data_path has neither input nor return value, so its output is 1.
        int number = int(c.inputs.size()) + (c.returned ? 2 : 1);
        for (const auto& v : c.outputs) {
            std::visit(
                [&](const auto& expected) {
                    using Type = typename std::decay_t<decltype(expected)>::value_type;
                    EXPECT_EQ(call.Output<Type>(number), expected) << "marker " << number;
                },
                v);
            ++number;
        }
    }
    // The outputs show just the new _ID; the stored text proves that both levels of quoting were
    // undone.
    EXPECT_EQ(Scalar("SELECT _VAL FROM CALL_T WHERE _KEY = 'Why?' AND _ID = 1"), "it's");
    EXPECT_EQ(Scalar("SELECT count(*) FROM CALL_T WHERE _ID = 2 AND _VAL IS NULL"), "1");
}

TEST_F(PgCall, EveryDiagnosticIsKeptAndATextOutputIsCutToItsBuffer)
{
    // The notices turn a successful run into SQL_SUCCESS_WITH_INFO, and the return value must be
    // readable all the same.
    Call chatty(connection, "{?=call chatty}");
    chatty.ReturnValue();
    EXPECT_EQ(chatty.Run(), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(chatty.Return(), 3);
    // The driver may put both notices into one record.
    const std::string notes = Messages(chatty.Diagnostics());
    EXPECT_NE(notes.find("first note"), std::string::npos) << notes;
    EXPECT_NE(notes.find("second note"), std::string::npos) << notes;

    Call cut(connection, "{?=call greet(?,?)}");
    // The size 5 does not count a terminator: "Hello, everyone" comes back as the five letters
    // Hello. A cut is a warning with state 01004, so Run does not throw.
    cut.ReturnValue().In("everyone").Out<std::string>(5);
    EXPECT_EQ(cut.Run(), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(cut.Output<std::string>(3), "Hello");
    ASSERT_FALSE(cut.Diagnostics().empty());
    EXPECT_EQ(cut.Diagnostics()[0].sqlState, "01004");
}

TEST_F(PgCall, FailuresThrowWithEveryRecordAndLeaveTheOutputsUnread)
{
    struct Case {
        const char* text;
        const char* state;
        const char* message;
        const char* call;
    };
    // P0001 is PostgreSQL's state for a RAISE EXCEPTION that names none, 42883 the one for an
    // unknown function.
    const Case cases[] = {
        {"{?=call refuse}", "P0001", "refused here", "SQLExecDirect"},
        {"{?=call nosuch(?)}", "42883", "does not exist", "SQLExecDirect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Call call(connection, c.text);
        call.ReturnValue();
        // nosuch has a marker in its parentheses that must be declared; refuse has just the return
        // value.
        if (std::string(c.text).find("(?)") != std::string::npos)
            call.Out<int>();
        try {
            call.Run();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Call(), c.call);
            EXPECT_EQ(e.ReturnCode(), SQL_ERROR);
            EXPECT_EQ(e.SqlState(), c.state);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(e.Diagnostics().size(), call.Diagnostics().size());
        }
        // After a failed run the return value counts as unread, so asking for it is a usage error
        // and does not yield a stale number.
        EXPECT_THROW(call.Return(), std::logic_error);
    }
}

// The procedure runs and fills its outputs; the error comes with the drain
// of its results. The call must fail with the messages of both steps.
TEST_F(PgCall, AnErrorRaisedOnlyWhileDrainingFailsTheCall)
{
    Call call(connection, "{?=call chatty}");
    call.ReturnValue();
    // Arms a single failure: the first run below meets it, the second run at the end does not.
    testenv::FailNextDrain("chatty", "[Microsoft][ODBC SQL Server Driver][SQL Server]refused after the result");
    try {
        call.Run();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Call(), "SQLMoreResults");
        EXPECT_EQ(e.ReturnCode(), SQL_ERROR);
        // At least one record comes from the notices of the execution and one from the drain,
        // whose error must stand last.
        ASSERT_GE(e.Diagnostics().size(), 2u);
        EXPECT_NE(Messages(e.Diagnostics()).find("second note"), std::string::npos);
        const Diagnostic& last = e.Diagnostics().back();
        EXPECT_EQ(last.sqlState, "42000");
        EXPECT_EQ(last.nativeError, 50000);
        EXPECT_NE(last.message.find("refused after the result"), std::string::npos);
    }
    EXPECT_TRUE(testenv::DrainFaultFired());
    EXPECT_THROW(call.Return(), std::logic_error);
    // The statement drained to its end: the call runs again.
    EXPECT_EQ(call.Run(), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(call.Return(), 3);
}

TEST_F(PgCall, MisusedMarkersAreRefused)
{
    Call call(connection, "{?=call twice(?,?)}");
    // Marker 1 is the return value, 2 the input and 3 the output; the checks below go by these
    // numbers.
    call.ReturnValue().In(1).Out<int>();
    EXPECT_THROW(call.Output<int>(3), std::logic_error);  // before the run
    EXPECT_THROW(call.ReturnValue(), std::logic_error);   // not the first marker
    call.Run();
    EXPECT_EQ(call.Output<int>(3), 2);
    // The declared markers outlast a run, so the call repeats without declaring them again.
    call.Run();  // a second run of the same call
    EXPECT_EQ(call.Output<int>(3), 2);
    EXPECT_THROW(call.Output<int>(2), std::logic_error);          // an input
    EXPECT_THROW(call.Output<std::string>(3), std::logic_error);  // another type
    EXPECT_THROW(call.Output<int>(4), std::logic_error);          // no such marker
}
