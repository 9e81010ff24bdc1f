/*
 * Wraps an ODBC statement handle so that driver failures become exceptions and column values
 * become C++ types. Return codes, except that of closing the cursor, go through Check with the
 * handle whose diagnostics describe the failure; SQL_NO_DATA is taken out first in the calls where
 * it means an ordinary end. A caller binds parameters if it has them, runs ExecDirect, steps
 * through rows with Fetch and reads columns with the Get functions, then goes on with MoreResults
 * or CloseCursor. The methods share one handle and its cursor, so their order matters.
 */
#include "odbc/Statement.h"

#include <cctype>
#include <cstdio>

namespace platform::odbc {

// Both the ODBC 3 date codes (SQL_TYPE_DATE) and the ODBC 2 ones (SQL_DATE) are listed, since a
// driver may report either. DECIMAL and NUMERIC count as Real, so a double stands for their exact
// digits. Types not listed, wide text and GUIDs among them, fall to Text.
ColumnKind KindOfSqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return ColumnKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return ColumnKind::Real;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return ColumnKind::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ColumnKind::Binary;
    default:
        return ColumnKind::Text;
    }
}

// Moves a pointer through the text: %n stores how many characters a pattern used, s advances by
// that much, and nothing may be left at the end. "2024-03-05T09:07" uses 10 characters, skips the
// T, uses 5 more and ends with seconds 0.
std::optional<Timestamp> ParseTimestamp(const std::string& text)
{
    Timestamp t;
    int consumed = 0;
    const char* s = text.c_str();
    if (std::sscanf(s, "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &consumed) == 3) {
        s += consumed;
        if (*s == ' ' || *s == 'T') {
            ++s;
            consumed = 0;
            if (std::sscanf(s, "%2d:%2d%n", &t.hour, &t.minute, &consumed) != 2)
                return std::nullopt;
            s += consumed;
            if (*s == ':') {
                ++s;
                consumed = 0;
                if (std::sscanf(s, "%2d%n", &t.second, &consumed) != 1)
                    return std::nullopt;
                s += consumed;
                // Digits after the point are stepped over, not stored, so .250 leaves fraction at
                // 0.
                if (*s == '.')
                    for (++s; std::isdigit(static_cast<unsigned char>(*s));)
                        ++s;
            }
        }
    } else if (std::sscanf(s, "%2d:%2d:%2d%n", &t.hour, &t.minute, &t.second, &consumed) == 3) {
        // A time alone gets 1899-12-30, day zero of OLE Automation dates. The first pattern has
        // already put 9 into year for "09:07:03" before it failed at the colon, so year has to be
        // overwritten here.
        t.year = 1899, t.month = 12, t.day = 30;
        s += consumed;
    } else {
        return std::nullopt;
    }
    if (*s != '\0')
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

Statement::Statement(Connection& connection)
{
    // If this fails there is no statement handle yet, so the diagnostics are read from the
    // connection's.
    Check(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), stmt_.put()), SQL_HANDLE_DBC, connection.Handle(),
          "SQLAllocHandle(STMT)");
}

void Statement::SetAttribute(SQLINTEGER attribute, SQLULEN value)
{
    Check(SQLSetStmtAttr(stmt_.get(), attribute, reinterpret_cast<SQLPOINTER>(value), 0), SQL_HANDLE_STMT, stmt_.get(),
          "SQLSetStmtAttr");
}

// Registers addresses, not values: the driver reads an input at execution, so one binding serves
// several runs with changed variables.
void Statement::BindInteger(int number, Direction direction, SQLINTEGER* value, SQLLEN* indicator)
{
    Check(SQLBindParameter(stmt_.get(), SQLUSMALLINT(number), SQLSMALLINT(direction), SQL_C_LONG, SQL_INTEGER, 0, 0,
                           value, 0, indicator),
          SQL_HANDLE_STMT, stmt_.get(), "SQLBindParameter");
}

void Statement::BindText(int number, Direction direction, char* buffer, SQLLEN bufferLength, SQLLEN* indicator,
                         SQLULEN columnSize, SQLSMALLINT sqlType)
{
    Check(SQLBindParameter(stmt_.get(), SQLUSMALLINT(number), SQLSMALLINT(direction), SQL_C_CHAR, sqlType, columnSize,
                           0, buffer, bufferLength, indicator),
          SQL_HANDLE_STMT, stmt_.get(), "SQLBindParameter");
}

SQLRETURN Statement::ExecDirect(const std::string& sql)
{
    // The ODBC prototype lacks const, hence the cast. With SQL_NTS the text ends at the first zero
    // byte in sql.
    const SQLRETURN rc =
        SQLExecDirect(stmt_.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (rc != SQL_NO_DATA)
        Check(rc, SQL_HANDLE_STMT, stmt_.get(), "SQLExecDirect");
    return rc;
}

bool Statement::MoreResults()
{
    const SQLRETURN rc = SQLMoreResults(stmt_.get());
    if (rc == SQL_NO_DATA)
        return false;
    Check(rc, SQL_HANDLE_STMT, stmt_.get(), "SQLMoreResults");
    return true;
}

int Statement::ColumnCount()
{
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(stmt_.get(), &count), SQL_HANDLE_STMT, stmt_.get(), "SQLNumResultCols");
    return count;
}

ColumnInfo Statement::DescribeColumn(int column)
{
    ColumnInfo info;
    SQLCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, nullable = SQL_NULLABLE_UNKNOWN;
    Check(SQLDescribeCol(stmt_.get(), SQLUSMALLINT(column), name, sizeof name, &nameLength, &info.sqlType, &info.size,
                         &info.decimalDigits, &nullable),
          SQL_HANDLE_STMT, stmt_.get(), "SQLDescribeCol");
    info.name = reinterpret_cast<const char*>(name);
    // SQL_NULLABLE_UNKNOWN counts as nullable, so readers stay prepared for NULL.
    info.nullable = nullable != SQL_NO_NULLS;
    return info;
}

int64_t Statement::RowCount()
{
    SQLLEN count = -1;
    Check(SQLRowCount(stmt_.get(), &count), SQL_HANDLE_STMT, stmt_.get(), "SQLRowCount");
    return count;
}

bool Statement::Fetch()
{
    const SQLRETURN rc = SQLFetch(stmt_.get());
    if (rc == SQL_NO_DATA)
        return false;
    Check(rc, SQL_HANDLE_STMT, stmt_.get(), "SQLFetch");
    return true;
}

// Repeated SQLGetData calls on a column go on where the last one stopped, so the value is joined
// from chunks of up to 1023 characters plus terminator. A text of 3000 comes as 1023, 1023 and
// 954.
std::optional<std::string> Statement::GetText(int column)
{
    std::string value;
    char buffer[1024];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(stmt_.get(), SQLUSMALLINT(column), SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;  // the whole value was read in earlier chunks
        Check(rc, SQL_HANDLE_STMT, stmt_.get(), "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // A chunk that did not fit is cut and terminated: the driver says
        // so with 01004 (SQL_SUCCESS_WITH_INFO).
        const bool truncated =
            rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer));
        // For a cut chunk the indicator is the length that was left before the call, or the
        // negative SQL_NO_TOTAL, so it cannot serve as the count of characters in buffer.
        value.append(buffer, truncated ? sizeof buffer - 1 : size_t(indicator));
        if (!truncated)
            break;
    }
    return value;
}

std::optional<int64_t> Statement::GetInteger(int column)
{
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(stmt_.get(), SQLUSMALLINT(column), SQL_C_SBIGINT, &value, sizeof value, &indicator),
          SQL_HANDLE_STMT, stmt_.get(), "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return int64_t(value);
}

std::optional<double> Statement::GetReal(int column)
{
    double value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(stmt_.get(), SQLUSMALLINT(column), SQL_C_DOUBLE, &value, sizeof value, &indicator),
          SQL_HANDLE_STMT, stmt_.get(), "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

std::optional<Timestamp> Statement::GetTimestamp(int column)
{
    SQL_TIMESTAMP_STRUCT value{};
    SQLLEN indicator = 0;
    Check(SQLGetData(stmt_.get(), SQLUSMALLINT(column), SQL_C_TYPE_TIMESTAMP, &value, sizeof value, &indicator),
          SQL_HANDLE_STMT, stmt_.get(), "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    // Here fraction is kept, in billionths, while ParseTimestamp drops it; the two can differ for
    // the same moment.
    return Timestamp{value.year, value.month, value.day, value.hour, value.minute, value.second, value.fraction};
}

// Joins chunks as GetText does, but without a terminator a value of exactly 4096 bytes fits whole,
// hence > where GetText has >=. 10000 bytes come as 4096, 4096 and 1808.
std::optional<std::string> Statement::GetBinary(int column)
{
    std::string value;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(stmt_.get(), SQLUSMALLINT(column), SQL_C_BINARY, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;  // the whole value was read in earlier chunks
        Check(rc, SQL_HANDLE_STMT, stmt_.get(), "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // Binary chunks have no terminator: a full buffer with more to come
        // is reported with 01004 (SQL_SUCCESS_WITH_INFO).
        const bool more =
            rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > SQLLEN(sizeof buffer));
        value.append(buffer, more ? sizeof buffer : size_t(indicator));
        if (!more)
            break;
    }
    return value;
}

void Statement::CloseCursor()
{
    // SQL_CLOSE discards pending rows but keeps the handle and the parameter bindings, and has no
    // effect when no cursor is open.
    SQLFreeStmt(stmt_.get(), SQL_CLOSE);
}

}  // namespace platform::odbc
