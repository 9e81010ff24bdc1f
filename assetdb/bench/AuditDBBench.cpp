// InsertRecord and a single-cell read (GetString) per second through the
// asset database layer, against the same statements run bare through the
// ODBC API on the same connection, and the ratio of each pair. Needs the test
// database: run it with build/assetdb/run-assetdb-bench [inserts] [reads].
#include "assetdb/AuditDB.h"
#include "assetdb/SqlText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Silent(LPCTSTR text, UINT, DWORD)
{
    // Messages go to stderr, apart from the results on stdout.
    std::fprintf(stderr, "message: %s\n", text);
    return 0;
}

template <class Body>
double PerSecond(int count, Body body)
{
    // A steady clock is not moved by changes to the system time during the run.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        body(i);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // A run too short to measure gives 0 instead of a division by zero; 2000 calls in 0.5 s give
    // 4000.
    return took.count() > 0 ? count / took.count() : 0;
}

// A statement on the connection, bare: allocated, executed, drained, freed.
bool BareInsert(HDBC dbc, const std::string& text, SQLINTEGER& id)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return false;
    SQLINTEGER ret = 0;
    // The same two markers as in InsertRecord, the return value first and the new id second. Both
    // are bound by address, so ret and id must outlive the execution.
    SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &ret, 0, nullptr);
    SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)text.c_str(), SQL_NTS));
    while (ok && SQLMoreResults(stmt) != SQL_NO_DATA) {
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

bool BareRead(HDBC dbc, const std::string& text, std::string& value)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return false;
    char buffer[256];
    SQLLEN length = 0;
    bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)text.c_str(), SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(stmt)) &&
              SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &length));
    // A NULL cell reports a negative length and becomes an empty text.
    if (ok)
        value.assign(buffer, length > 0 ? size_t(length) : 0);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const int inserts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int reads = argc > 2 ? std::atoi(argv[2]) : 5000;
    CAuditDB db(nullptr);
    // Set before Open, so that a message raised while opening reaches stderr too.
    db.SetMessageCallback(&Silent, 0);
    if (!db.Open("DSN=Vexam", "Admin", 4)) {
        std::fprintf(stderr, "the test database did not open\n");
        return 1;
    }
    // The value list is itself passed as a string literal, so its quotes are doubled twice: the
    // list 'bench''s user',1 travels as '''bench''''s user'',1'. The apostrophe in the name puts
    // this quoting to the test.
    const CString values = SqlFormat("%s,%d", {SqlQuote("bench's user"), 1});
    // Built once, outside the timing, whereas InsertRecord builds its text on each call; the ratio
    // therefore includes the cost of building statements.
    const std::string insertText =
        SqlFormat("{?=call usp_Insert(%s,%s,%s,?)}", {SqlQuote("USERS"), SqlQuote("_USER,_LEVEL"), SqlQuote(values)})
            .GetString();

    DWORD lastId = 0;
    const double layerInserts =
        PerSecond(inserts, [&](int) { lastId = db.InsertRecord("USERS", "_USER,_LEVEL", values); });
    SQLINTEGER bareId = 0;
    const double bareInserts = PerSecond(inserts, [&](int) { BareInsert(db.m_hdbc, insertText, bareId); });
    // The reads below need the row of lastId, so the inserts must come first. An insert count of 0
    // also ends here, as both ids are still 0.
    if (lastId == 0 || bareId == 0) {
        std::fprintf(stderr, "an insert failed\n");
        return 1;
    }

    // The same text that GetString builds for this row, so both ways give the server equal work.
    const std::string readText = "select _USER from USERS where _ID = " + std::to_string(lastId);
    CString layerValue;
    const double layerReads = PerSecond(reads, [&](int) { layerValue = db.GetString("USERS", "_USER", lastId); });
    std::string bareValue;
    const double bareReads = PerSecond(reads, [&](int) { BareRead(db.m_hdbc, readText, bareValue); });
    // Compared after the timing, so that the check costs the measured loops nothing; the values
    // are those of the last read.
    if (layerValue != "bench's user" || bareValue != "bench's user") {
        std::fprintf(stderr, "a read failed\n");
        return 1;
    }
    // Deleting by name removes the rows of both insert loops, whose ids were not kept, and those
    // an earlier run left behind.
    db.Execute("delete from USERS where _USER = 'bench''s user'");
    db.Close();

    // A ratio below 1 means the layer is slower: 1800/s against 2000/s prints 0.90.
    std::printf("InsertRecord   %8.0f/s   bare ODBC %8.0f/s   ratio %.2f\n", layerInserts, bareInserts,
                layerInserts / bareInserts);
    std::printf("GetString      %8.0f/s   bare ODBC %8.0f/s   ratio %.2f\n", layerReads, bareReads,
                layerReads / bareReads);
    return 0;
}
