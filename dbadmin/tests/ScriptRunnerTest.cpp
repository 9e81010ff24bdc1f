// The script runner on the test PostgreSQL server, through SQL Server's
// dialect: the grammar of the script files, what reaches the server, and the
// messages it shows and logs.
#include "dbadmin/ScriptRunner.h"
#include "dbadmin/tests/AdminFixture.h"
#include "lib/LogFile.h"
#include "odbc/Statement.h"
#include "testenv/DrainFault.h"

using admintest::Boxes;
using admintest::Sql;

namespace {

// Runs scripts written by the tests through one connection, database, and looks at the effects
// through another, sql. The table said collects what usp_say was called with; the trace log holds
// the statements sent, the output list and the boxes what the user sees.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(database.OpenEx(admintest::ConnectString().c_str(), CDatabase::noOdbcDialog));
        log.Open((folder / "trace.log").c_str());
        sql.Run("CREATE TABLE IF NOT EXISTS said (n serial, text text)");
        // The table outlives a test on the server, so the rows of the test before must go, or Said
        // would return them too.
        sql.Run("DELETE FROM said");
        sql.Run("CREATE OR REPLACE FUNCTION usp_say(a text) RETURNS void AS $$ INSERT INTO said (text) VALUES (a) $$ "
                "LANGUAGE sql");
    }

    // The one folder serves as both paths of the runner, so a test's SQL files lie beside
    // TEST.VXB. The first of params becomes %1. Without withList the runner gets a null list,
    // which also silences its success box.
    BOOL Run(const std::string& script, std::vector<std::string> params = {}, bool withList = true)
    {
        folder.WriteFile("TEST.VXB", script);
        CScriptRunner runner(&database);
        for (const auto& p : params)
            runner.AddParam(p.c_str());
        return runner.Run(folder.Path().c_str(), folder.Path().c_str(), "TEST", withList ? &output.list : nullptr);
    }
    std::vector<std::string> Said()
    {
        std::vector<std::string> texts;
        platform::odbc::Statement s(sql.connection);
        // The serial n gives the order of the inserts. The read uses the second connection, so it
        // sees only what the runner's connection has committed.
        s.ExecDirect("select text from said order by n");
        while (s.Fetch())
            texts.push_back(s.GetText(1).value_or("NULL"));
        return texts;
    }
    // The lines of the trace log that begin with prefix.
    std::vector<std::string> Logged(const std::string& prefix)
    {
        CGrowArray<CString> lines;
        log.ReadAll(lines);
        std::vector<std::string> found;
        // rfind from position 0 can match only at the very start, so this is a prefix test:
        // "EXECUTE" finds "EXECUTE : use master" but not a line with the word further on.
        for (int i = 0; i < lines.GetSize(); ++i)
            if (std::string(lines.GetAt(i)->GetString()).rfind(prefix, 0) == 0)
                found.push_back(lines.GetAt(i)->GetString());
        return found;
    }
    std::string Script() const { return folder / "TEST.VXB"; }

    testenv::TestFolder folder;
    CLogFile log{0};
    Sql sql;
    CDatabase database;
    admintest::OutputList output;
    Boxes boxes;
};

}  // namespace

TEST_F(ScriptRunnerTest, CommentsAndBlankLinesAloneSucceed)
{
    EXPECT_TRUE(Run(": a comment\n\n:another\n"));
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Successfully processed " + Script()});
    EXPECT_EQ(boxes.shown[0].style & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(output.list.GetColumnCount(), 3);
    EXPECT_TRUE(Logged("EXECUTE").empty());
    // Without an output list success is silent.
    EXPECT_TRUE(Run(":x\n", {}, false));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(ScriptRunnerTest, AnInvalidCommandStopsTheRunAfterTheLinesBefore)
{
    // Lines are run as they are read, so the two before RunIt have already taken effect and stay.
    // Commands and database names match regardless of case, as execsp and MASTER show.
    EXPECT_FALSE(
        Run("ExecSP,master,usp_say,one\nexecsp,MASTER,usp_say,two\nRunIt,master,x\nExecSP,master,usp_say,four\n"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Error reading batch file\n\nInvalid command 'RunIt'"});
    EXPECT_EQ(boxes.shown[0].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
}

TEST_F(ScriptRunnerTest, ArgumentsAreQuotedTextsAndValuesAreSubstituted)
{
    sql.Run("CREATE OR REPLACE FUNCTION usp_say2(a text, b text) RETURNS void AS $$ INSERT INTO said (text) VALUES "
            "(a || '+' || b) $$ LANGUAGE sql");
    // A quoted comma does not split the argument, and the quotes stay part of the text. The blank
    // in " b" is kept, and the comma at the end of that line adds no third argument. An apostrophe
    // is doubled in the call, so the server gets it's back whole.
    EXPECT_TRUE(Run("ExecSP,master,usp_say,\"x,y\"\n"
                    "ExecSP,master,usp_say2,a, b,\n"
                    "ExecSP,master,usp_say,it's\n"
                    "ExecSP,master,usp_say,%1 %2 %3 %4 %5 %6 %7 %8 %9 %10\n",
                    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    // %10 is met by the replacement of %1 first.
    EXPECT_EQ(Said(), (std::vector<std::string>{"\"x,y\"", "a+ b", "it's", "a b c d e f g h i a0"}));
    const auto calls = Logged("EXECUTE : {call");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "EXECUTE : {call usp_say('\"x,y\"')}");
    EXPECT_EQ(calls[1], "EXECUTE : {call usp_say2('a',' b')}");
    EXPECT_EQ(calls[2], "EXECUTE : {call usp_say('it''s')}");
}

TEST_F(ScriptRunnerTest, SqlFilesRunAsOneBatchWithTheirApostrophesDoubled)
{
    folder.WriteFile("master_usp_quote.sql",
                     "CREATE FUNCTION usp_quote() RETURNS text AS $$ SELECT 'it''s'::text $$ LANGUAGE sql;\r\n"
                     "INSERT INTO said (text) VALUES ('O''Brien');\r\n");
    folder.WriteFile("more.sql", "INSERT INTO said (text) VALUES (usp_quote())");
    EXPECT_TRUE(Run("InstallSP,master,usp_quote\nExecFile,master,more.sql\n"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"O'Brien", "it's"}));
    const auto sent = Logged("EXECUTE : ");
    // InstallSP picks the database, drops the old procedure, picks the database again and sends
    // the file; ExecFile does the same without the drop. Apostrophes inside the N'...' literal are
    // doubled once more: 'it''s' in the file goes out as ''it''''s''. The file's inner line end is
    // logged as a backslash and n, and the last one is left out.
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "EXECUTE : use master",
                        "EXECUTE : drop procedure usp_quote",
                        "EXECUTE : use master",
                        "EXECUTE : {call sp_executesql(N'CREATE FUNCTION usp_quote() RETURNS text AS $$ SELECT "
                        "''it''''s''::text $$ LANGUAGE sql;\\nINSERT INTO said (text) VALUES (''O''''Brien'');')}",
                        "EXECUTE : use master",
                        "EXECUTE : {call sp_executesql(N'INSERT INTO said (text) VALUES (usp_quote())')}",
                    }));
    // The context notices are logged, not listed; the drop of a procedure
    // not there yet shows nothing.
    EXPECT_EQ(Logged("SQL MSG : Changed database context to 'master'.").size(), 3u);
    EXPECT_TRUE(output.Rows().empty());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Successfully processed " + Script()});
}

TEST_F(ScriptRunnerTest, EveryResultOfABatchIsReportedAndAFailureStopsTheRun)
{
    // The notice of the third statement comes with the batch's second result
    // (the rows of the second statement).
    folder.WriteFile("notices.sql", "DO $$BEGIN RAISE NOTICE 'first'; END$$;\n"
                                    "SELECT 2;\n"
                                    "DO $$BEGIN RAISE NOTICE 'third'; END$$;\n"
                                    "INSERT INTO said (text) VALUES ('kept');\n");
    folder.WriteFile("fails.sql", "INSERT INTO said (text) VALUES ('undone');\nINSERT INTO nosuch VALUES (1);\n");
    EXPECT_FALSE(Run("ExecFile,master,notices.sql\nExecFile,master,fails.sql\nExecSP,master,usp_say,never\n"));
    const auto rows = output.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"NOTICE: first", "00000", "-1"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"NOTICE: third", "00000", "-1"}));
    EXPECT_EQ(rows[2][1], "42P01");
    EXPECT_NE(rows[2][0].find("relation \"nosuch\" does not exist"), std::string::npos) << rows[2][0];
    // A batch is one transaction: its first statement is undone with it.
    EXPECT_EQ(Said(), std::vector<std::string>{"kept"});
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Error processing " + Script() + "\n\nSQL Error code -1 on Line 2"});
    EXPECT_EQ(Logged("SQL MSG : NOTICE: third").size(), 1u);
}

TEST_F(ScriptRunnerTest, ResultsAfterAFailedOneAreStillDrainedAndReported)
{
    // A server that goes on with a batch after an error (as SQL Server's
    // does) sends the later statements' messages with the results after it.
    folder.WriteFile("goes_on.sql", "SELECT 1 AS goes_on;\n"
                                    "DO $$BEGIN RAISE NOTICE 'second'; END$$;\n"
                                    "SELECT 3;\n"
                                    "DO $$BEGIN RAISE NOTICE 'fourth'; END$$;\n"
                                    "SELECT 5;\n");
    // The fault is aimed at the batch that contains goes_on, which is why the first SELECT bears
    // that name. It has to be set before the run.
    testenv::FailNextDrain("goes_on", "refused after the first result");
    EXPECT_FALSE(Run("ExecFile,master,goes_on.sql\nExecSP,master,usp_say,never\n"));
    EXPECT_TRUE(testenv::DrainFaultFired());
    std::vector<std::string> messages;
    for (const auto& row : output.Rows())
        messages.push_back(row[0]);
    // The failure stands between the two notices: 'fourth' is listed only if the runner goes on
    // fetching results after the error. The batch still counts as failed, so the script's next
    // line is not run.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"NOTICE: second", "refused after the first result", "NOTICE: fourth"}));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Error processing " + Script() + "\n\nSQL Error code -1 on Line 1"});
    EXPECT_TRUE(Said().empty());
}

TEST_F(ScriptRunnerTest, AMissingSqlFileLeavesTheInstalledProcedure)
{
    sql.Run("CREATE OR REPLACE FUNCTION usp_keep() RETURNS integer AS $$ SELECT 1 $$ LANGUAGE sql");
    // The SQL file is opened before anything is sent, so the drop that InstallSP begins with does
    // not happen and usp_keep stays. If the drop came first, a missing file would cost the server
    // its procedure.
    EXPECT_FALSE(Run("InstallSP,master,usp_keep\n"));
    EXPECT_EQ(sql.Scalar("select usp_keep()"), "1");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text.rfind("Failed to open " + (folder / "master_usp_keep.sql") + "\n\n", 0), 0u)
        << boxes.shown[0].text;
    EXPECT_EQ(boxes.shown[1].text, "Error processing " + Script() + "\n\nSQL Error code -1 on Line 1");
    EXPECT_TRUE(Logged("EXECUTE").empty());

    // A script that does not open.
    CScriptRunner runner(&database);
    // A null list silences the success box only; this failure is shown without one.
    EXPECT_FALSE(runner.Run(folder.Path().c_str(), folder.Path().c_str(), "NOSUCH", nullptr));
    EXPECT_EQ(boxes.shown.back().text.rfind("Failed to open " + (folder / "NOSUCH.VXB"), 0), 0u);
}

TEST_F(ScriptRunnerTest, AnUnknownDatabaseEndsTheRun)
{
    // The failed use of nosuchdb ends the run, so the second line does not run although its
    // database exists.
    EXPECT_FALSE(Run("ExecSP,nosuchdb,usp_say,x\nExecSP,master,usp_say,y\n"));
    EXPECT_TRUE(Said().empty());
    const auto rows = output.Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{
                           "Database 'nosuchdb' does not exist. Make sure that the name is entered correctly.", "08004",
                           "911"}));
}

TEST(ScriptRunnerReportable, DriverPrefixesAreCutAndNoticesHidden)
{
    struct Case {
        const char* message;
        const char* cut;
        BOOL shown;
    };
    // Leading bracketed parts are cut, however many there are: "[x][y]Invalid object name 'T'."
    // leaves "Invalid object name 'T'.", while a text that does not begin with a bracket stays
    // whole. Context changes and the notice about a procedure created all the same are not
    // reported.
    const Case cases[] = {
        {"[Vendor][ODBC Driver][Server]Changed database context to 'master'.", "Changed database context to 'master'.",
         0},
        {"[a]The stored procedure will still be created; however, it cannot be executed", "", 0},
        {"[x][y]Invalid object name 'T'.", "Invalid object name 'T'.", 1},
        {"no prefix] [open", "no prefix] [open", 1},
    };
    for (const auto& c : cases) {
        // IsReportable cuts the text in place, so each case works on a copy of its message.
        CString message = c.message;
        EXPECT_EQ(CScriptRunner::IsReportable(message), c.shown) << c.message;
        if (*c.cut) {
            EXPECT_STREQ(message, c.cut);
        }
    }
}
