// The stored procedures of the asset database, called through psqlODBC as
// the asset database layer calls them, on the database that the test
// server built from INSTALL.VXB's files.
#include "db/vexam/tests/VexamTest.h"

#include "odbc/DriverPath.h"
#include "testenv/TestFolder.h"
#include "win/Wine.h"

#include <memory>
#include <string>

using platform::odbc::SqlStringLiteral;
using platform::odbc::Statement;

namespace {

class Procedures : public ::testing::Test {
protected:
    // Every data table empty, its _IDs from 1 again.
    void SetUp() override
    {
        db.Exec("TRUNCATE OPTIONS, LOCTYPE, LOCDATA, ASSET, USERS, DISCOVER, ATTRTYPE, PICKTYPE, PICKDATA, "
                "ATTRDATA, CAT, MAKE, MODEL, HISTORY, EVENTLOG, SWFOLDER, SWFILE, SWLINK, SWCAPTURE, APPS, "
                "APPINST, LICTYPE, SWLIC, SWSERIAL, HWCAT, HWDATA, IEHIST, IECOOKIE RESTART IDENTITY");
    }

    struct Outputs {
        SQLINTEGER ret = -7, newId = -7;
    };
    // {?=call usp_Insert(...)} with the three texts quoted once more, as
    // the layer's InsertRecord sends them; both outputs bound.
    Outputs Insert(const std::string& table, const std::string& columns, const std::string& values)
    {
        Outputs out;
        Statement call(db.connection);
        call.BindInteger(1, Statement::Direction::Output, &out.ret);
        call.BindInteger(2, Statement::Direction::Output, &out.newId);
        call.ExecDirect("{?=call usp_Insert(" + SqlStringLiteral(table) + "," + SqlStringLiteral(columns) + "," +
                        SqlStringLiteral(values) + ",?)}");
        while (call.MoreResults()) {
        }
        return out;
    }

    vexamtest::Database db{"vexam"};
};

}  // namespace

TEST_F(Procedures, InsertFillsBothOutputsAndStoresTheLiterals)
{
    const std::string longValue = std::string(1000, 'v') + "\xE9t\xE9 it's";  // 8-bit text, past 255
    struct Case {
        const char* table;
        const char* columns;
        std::string values;  // as a family writes them: each text quoted once
        const char* read;    // the stored value, of the new row
        std::string stored;
    };
    const Case cases[] = {
        {"OPTIONS", "_KEY,_VAL", "'CompanyName',''", "_KEY || '=' || _VAL", "CompanyName="},
        {"USERS", "_USER,_LEVEL", "'O''Brien',2", "_USER || _LEVEL", "O'Brien2"},
        {"ASSET", "_NAME,_LOCATION,_STATUS", "'PC''1',0,2", "_NAME || _STATUS", "PC'12"},
        {"ASSET", "_NAME,_LOCATION,_STATUS", "'it''''s',-5,2", "_NAME || _LOCATION", "it''s-5"},
        {"HISTORY", "_ASSET,_DATE,_CODE,_KEY,_VALUE1,_VALUE2,_USERNAME",
         "7,'2007-03-05 14:30:00',65539,'Name','a,b','',''", "_DATE || ' ' || _VALUE1", "2007-03-05 14:30:00 a,b"},
        {"LOCDATA", "_NAME,_PARENT,_TYPE,_IPADDR", " 'Site X' , 0 , 3 , NULL ",
         "_NAME || _TYPE || coalesce(_IPADDR, '<null>')", "Site X3<null>"},
        {"HWDATA", "_ASSET,_CAT,_KEY,_VALUE", "1,2,'Size'," + SqlStringLiteral(longValue), "_VALUE", longValue},
        {"EVENTLOG", "_EVENT,_HISTID", "'Why? line 1\r\nline 2',5", "_EVENT || _HISTID", "Why? line 1\r\nline 25"},
        {"asset", " _name ", "'lower case names'", "_NAME", "lower case names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.values.substr(0, 60));
        const Outputs out = Insert(c.table, c.columns, c.values);
        EXPECT_EQ(out.ret, 0);
        EXPECT_EQ(std::to_string(out.newId), db.Scalar(std::string("SELECT max(_ID) FROM ") + c.table));
        EXPECT_EQ(db.Scalar(std::string("SELECT ") + c.read + " FROM " + c.table +
                            " WHERE _ID = " + std::to_string(out.newId)),
                  c.stored);
    }
}

TEST_F(Procedures, InsertIdsStartAtOneAndGrow)
{
    for (SQLINTEGER expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(Insert("PICKTYPE", "_NAME", "'List'").newId, expected);
}

TEST_F(Procedures, FailingInsertRaisesAndInsertsNothing)
{
    struct Case {
        const char* table;
        const char* columns;
        const char* values;
        const char* state;
    };
    const Case cases[] = {
        {"NOSUCH", "_NAME", "'x'", "P0001"},
        {"pg_authid", "rolname", "'x'", "P0001"},  // a table of another schema
        {"information_schema.sql_features", "feature_id", "'x'", "P0001"},
        {"ASSET", "_NOSUCH", "'x'", "P0001"},
        {"ASSET", "_NAME;DELETE FROM USERS", "'x'", "P0001"},
        {"ASSET", "", "", "P0001"},
        {"ASSET", "_NAME", "'x',2", "P0001"},
        {"ASSET", "_NAME,_STATUS", "'x'", "P0001"},
        {"ASSET", "_NAME", "'x',", "P0001"},
        {"ASSET", "_NAME", "'unterminated", "P0001"},
        {"ASSET", "_NAME", "'x'); DELETE FROM USERS; --", "P0001"},
        {"ASSET", "_NAME", "(SELECT _PASSWD FROM USERS)", "P0001"},
        {"ASSET", "_NAME", "'a' || 'b'", "P0001"},
        {"ASSET", "_STATUS", "'many'", "22P02"},  // the server's own refusal
        {"ASSET", "_ID", "5", "428C9"},           // the database assigns _ID
    };
    db.Exec("INSERT INTO USERS (_USER, _PASSWD) VALUES ('Admin', 'secret')");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " (" + c.columns + ") " + c.values);
        Outputs out;
        try {
            Statement call(db.connection);
            call.BindInteger(1, Statement::Direction::Output, &out.ret);
            call.BindInteger(2, Statement::Direction::Output, &out.newId);
            call.ExecDirect(std::string("{?=call usp_Insert(") + SqlStringLiteral(c.table) + "," +
                            SqlStringLiteral(c.columns) + "," + SqlStringLiteral(c.values) + ",?)}");
            ADD_FAILURE() << "no error";
        } catch (const platform::odbc::Error& e) {
            EXPECT_EQ(e.ReturnCode(), SQL_ERROR);
            EXPECT_EQ(e.SqlState(), c.state) << e.what();
        }
        EXPECT_EQ(out.ret, -7);
        EXPECT_EQ(out.newId, -7);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM ASSET"), "0");
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM USERS"), "1");
    }
}

TEST_F(Procedures, CleanRemovesWhatDeletedAssetsLeaveAndKeepsTheRest)
{
    // Asset 1 stays; asset 99 has been deleted, its rows left behind.
    db.Exec("INSERT INTO ASSET (_NAME) VALUES ('KEPT');"
            "INSERT INTO ATTRDATA (_ASSET, _LABEL) VALUES (1, 'Owner'), (99, 'Owner');"
            "INSERT INTO HWDATA (_ASSET, _KEY) VALUES (1, 'Size'), (99, 'Size');"
            "INSERT INTO SWCAPTURE (_ASSET, _FNAME) VALUES (1, 'a.ini'), (99, 'a.ini');"
            "INSERT INTO HISTORY (_ASSET, _CODE) VALUES (1, 65539), (99, 65539);"
            "INSERT INTO APPINST (_ASSET, _APP) VALUES (1, 1), (99, 1);"
            "INSERT INTO IEHIST (_ASSET, _SITE) VALUES (1, 'a.com'), (99, 'a.com');"
            "INSERT INTO IECOOKIE (_ASSET, _NAME) VALUES (1, 'c'), (99, 'c');"
            "INSERT INTO EVENTLOG (_EVENT, _HISTID) VALUES ('of 1', 1), ('of 99', 2), ('of none', 500);"
            // Program Files\Acme is the kept asset's; Gone only the deleted
            // asset's; Empty below Program Files nobody's.
            "INSERT INTO SWFOLDER (_NAME, _PARENT) VALUES ('Program Files', 0), ('Acme', 1), ('Gone', 0),"
            " ('Empty', 1);"
            "INSERT INTO SWFILE (_NAME) VALUES ('a.exe'), ('b.exe'), ('c.exe');"
            "INSERT INTO SWLINK (_ASSET, _FOLDER, _FILE) VALUES (1, 2, 0), (1, 2, 1), (99, 3, 0), (99, 3, 2);"
            "INSERT INTO APPS (_APP) VALUES ('Editor');"
            "INSERT INTO DISCOVER (_ASSET) VALUES ('GONE')");

    Statement call(db.connection);
    SQLINTEGER ret = -7;
    call.BindInteger(1, Statement::Direction::Output, &ret);
    call.ExecDirect("{?=call usp_Clean}");
    while (call.MoreResults()) {
    }
    EXPECT_EQ(ret, 0);

    for (const char* table : {"ATTRDATA", "HWDATA", "SWCAPTURE", "HISTORY", "APPINST", "IEHIST", "IECOOKIE", "SWLINK"})
        EXPECT_EQ(db.Lines(std::string("SELECT DISTINCT _ASSET FROM ") + table), "1\n") << table;
    EXPECT_EQ(db.Lines("SELECT _EVENT FROM EVENTLOG"), "of 1\n");
    EXPECT_EQ(db.Lines("SELECT _NAME FROM SWFILE ORDER BY _ID"), "a.exe\n");
    EXPECT_EQ(db.Lines("SELECT _NAME FROM SWFOLDER ORDER BY _ID"), "Program Files\nAcme\n");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM SWLINK"), "2");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM ASSET"), "1");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM APPS"), "1");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM DISCOVER"), "1");
}

TEST_F(Procedures, PurgeDeletesTheAssetsOlderHistoryButItsFirstAudit)
{
    db.Exec("INSERT INTO HISTORY (_ASSET, _DATE, _CODE) VALUES"
            " (1, '2006-01-01 10:00:00', 65539),"   // 1: first audit, stays
            " (1, '2006-06-01 10:00:00', 262147),"  // 2: re-audit, goes
            " (1, '2006-12-31 23:59:59', 262159),"  // 3: goes
            " (1, '2007-01-01 00:00:00', 262159),"  // 4: not before the date
            " (2, '2006-06-01 10:00:00', 262147);"  // 5: another asset
            "INSERT INTO EVENTLOG (_EVENT, _HISTID) VALUES ('e2', 2), ('e4', 4), ('e5', 5)");

    Statement call(db.connection);
    SQLINTEGER ret = -7, purged = -7;
    call.BindInteger(1, Statement::Direction::Output, &ret);
    call.BindInteger(2, Statement::Direction::Output, &purged);
    call.ExecDirect("{?=call usp_PurgeAssetHist(1,'2007-01-01 00:00:00',0,0,?)}");
    while (call.MoreResults()) {
    }
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(purged, 2);
    EXPECT_EQ(db.Lines("SELECT _ID FROM HISTORY ORDER BY _ID"), "1\n4\n5\n");
    EXPECT_EQ(db.Lines("SELECT _EVENT FROM EVENTLOG ORDER BY _ID"), "e4\ne5\n");
}

// Texts compare without letter case, as under the default collation of
// the SQL Server role, with =, LIKE and IN; only ASCII letters fold.
TEST_F(Procedures, TextColumnsCompareWithoutLetterCase)
{
    db.Exec("INSERT INTO ASSET (_NAME, _MACADDR) VALUES ('Server1', '00-A0-C9-14-C8-29')");
    for (const char* condition :
         {"_NAME = 'SERVER1'", "_NAME LIKE 'server%'", "_NAME IN ('sErVeR1')", "_MACADDR = '00-a0-c9-14-c8-29'"})
        EXPECT_EQ(db.Scalar(std::string("SELECT count(*) FROM ASSET WHERE ") + condition), "1") << condition;
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM ASSET WHERE _NAME = 'Server2'"), "0");
}

// A damaged pair of software dump files stops the bulk upload with an error
// that names the fault, before anything of it is stored.
TEST_F(Procedures, UploadFilesRefusesADamagedDumpWhole)
{
    // The server reads the files itself: under wine it is a program of the
    // host and reads a Unix path.
    const bool wine = platform::win::RunningUnderWine();
    auto folder = testenv::ServerReadableFolder();
    const std::string serverFolder = platform::odbc::DriverFilePath(folder->Path()) + (wine ? "/" : "\\");
    db.Exec("INSERT INTO ASSET (_NAME) VALUES ('PC')");
    struct Case {
        const char* folders;  // nullptr: no file
        const char* files;
        const char* error;
    };
    const Case cases[] = {
        {"1|Top|0\r\n", "1|a.exe|1|2|3|m|p|v\r\n", "line 1 of PC.002 has 8 fields, not 9"},
        {"1|Top|0\r\n2|Sub\r\n", "", "line 2 of PC.001 has 2 fields, not 3"},
        {"1|Top|0\r\n2|A|3\r\n3|B|2\r\n", "", "folder row 2 of PC.001 names parent row 3"},
        {"1|Top|0\r\n", "1|a.exe|1|2|3|m|p|v|0\r\n7|b.exe|1|2|3|m|p|v|0\r\n",
         "line 2 of PC.002 names folder row 7, which is not in PC.001"},
        {"1|Top|zero\r\n", "", "invalid input syntax for type integer"},
        {"1|Top|0\r\n", nullptr, "PC.002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        folder->WriteFile("PC.001", c.folders);
        if (c.files)
            folder->WriteFile("PC.002", c.files);
        else
            DeleteFileA((*folder / "PC.002").c_str());
        try {
            db.Exec("SELECT ret FROM usp_UploadFiles(" + SqlStringLiteral(serverFolder) + ", 'PC')");
            ADD_FAILURE() << "no error";
        } catch (const platform::odbc::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(db.Scalar("SELECT (SELECT count(*) FROM SWFOLDER) + (SELECT count(*) FROM SWFILE) + "
                            "(SELECT count(*) FROM SWLINK)"),
                  "0");
    }
}
