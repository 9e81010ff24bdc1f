// A statement on a connection: direct execution, the description of the
// result's columns, fetching, and typed reads of the current row's columns.
#pragma once

#include "odbc/Connection.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::odbc {

struct ColumnInfo {
    std::string name;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
    SQLULEN size = 0;
    SQLSMALLINT decimalDigits = 0;
    bool nullable = true;
};

// The broad kind of an SQL data type, for readers that keep values typed.
enum class ColumnKind { Integer, Real, Text, Timestamp, Binary };
ColumnKind KindOfSqlType(SQLSMALLINT sqlType);

struct Timestamp {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    unsigned long fraction = 0;  // billionths of a second
    bool operator==(const Timestamp&) const = default;
};

// Reads "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" (also with a T, or "HH:MM:SS"
// alone), to the second; nothing when the text is not such a form.
std::optional<Timestamp> ParseTimestamp(const std::string& text);

class Statement {
public:
    explicit Statement(Connection& connection);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLSetStmtAttr of an integer attribute: the cursor type, the
    // concurrency, the query time-out, ...
    void SetAttribute(SQLINTEGER attribute, SQLULEN value);

    // Parameter markers (?) of the next execution, numbered from 1. The
    // bound variables are the caller's and must live until the statement has
    // run and its results are drained (MoreResults): an input is read when
    // the statement runs, an output is written by it. An indicator, where
    // given, receives the length or SQL_NULL_DATA of an output; set it to
    // SQL_NULL_DATA before the run to pass an input NULL.
    enum class Direction { Input = SQL_PARAM_INPUT, Output = SQL_PARAM_OUTPUT, InputOutput = SQL_PARAM_INPUT_OUTPUT };
    // A 32-bit integer (SQL_C_LONG as SQL_INTEGER).
    void BindInteger(int number, Direction direction, SQLINTEGER* value, SQLLEN* indicator = nullptr);
    // Text in the caller's buffer of bufferLength bytes, terminator included
    // (SQL_C_CHAR as sqlType of columnSize characters). An input is
    // zero-terminated unless its indicator gives its length.
    void BindText(int number, Direction direction, char* buffer, SQLLEN bufferLength, SQLLEN* indicator,
                  SQLULEN columnSize, SQLSMALLINT sqlType = SQL_VARCHAR);

    // Runs a statement and answers what SQLExecDirect returned: SQL_SUCCESS,
    // SQL_SUCCESS_WITH_INFO (the statement's diagnostics hold the server's
    // messages) or SQL_NO_DATA (a searched UPDATE or DELETE that touched no
    // row, a success too). Throws Error with the driver's diagnostics.
    SQLRETURN ExecDirect(const std::string& sql);
    // Moves to the statement's next result (of a batch or a procedure);
    // false when there is none, which also completes the output parameters.
    // Throws Error when a later statement of the batch failed.
    bool MoreResults();

    // Result columns of the executed statement; 0 for one without a result.
    int ColumnCount();
    // column counts from 1.
    ColumnInfo DescribeColumn(int column);
    // Rows changed by an INSERT, UPDATE or DELETE; -1 when the driver cannot tell.
    int64_t RowCount();

    // Moves to the next row; false after the last.
    bool Fetch();
    // Typed reads of a column of the current row; nothing for NULL. Each
    // column may be read once per row, in increasing column order.
    std::optional<std::string> GetText(int column);
    std::optional<int64_t> GetInteger(int column);
    std::optional<double> GetReal(int column);
    std::optional<Timestamp> GetTimestamp(int column);
    std::optional<std::string> GetBinary(int column);  // the bytes as they are

    // Ends the current result so the statement can run again.
    void CloseCursor();

    SQLHSTMT Handle() const { return stmt_.get(); }

private:
    StatementHandle stmt_;
};

}  // namespace platform::odbc
