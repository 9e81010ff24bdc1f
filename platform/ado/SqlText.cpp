#include "ado/SqlText.h"

#include "odbc/SqlLiteral.h"

#include <cstdio>
#include <stdexcept>

namespace platform::ado {
namespace {

[[noreturn]] void Mismatch(std::string_view format, const char* what)
{
    throw std::invalid_argument("FormatSql: " + std::string(what) + " in \"" + std::string(format) + "\"");
}

}  // namespace

std::string SqlDateLiteral(SqlDialect dialect, DateTime date)
{
    char buffer[64];
    switch (dialect) {
    case SqlDialect::SqlServer:
        std::snprintf(buffer, sizeof buffer, "'%d-%d-%d %d:%d:%d'", date.Year(), date.Month(), date.Day(), date.Hour(),
                      date.Minute(), date.Second());
        return buffer;
    case SqlDialect::Jet:
        std::snprintf(buffer, sizeof buffer, "#%d-%d-%d %d:%d:%d#", date.Month(), date.Day(), date.Year(), date.Hour(),
                      date.Minute(), date.Second());
        return buffer;
    case SqlDialect::None:
        break;
    }
    return {};
}

std::string FormatSql(SqlDialect dialect, std::string_view format, std::initializer_list<SqlValue> values)
{
    using Kind = SqlValue::Kind;
    std::string sql;
    sql.reserve(format.size() + 16 * values.size());
    const SqlValue* next = values.begin();
    auto take = [&](std::initializer_list<Kind> kinds) -> const SqlValue& {
        if (next == values.end())
            Mismatch(format, "a directive without its value");
        for (Kind kind : kinds)
            if (next->GetKind() == kind)
                return *next++;
        Mismatch(format, "a value of the wrong kind");
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            sql += c;
            continue;
        }
        if (++i == format.size())
            Mismatch(format, "a % at the end");
        switch (format[i]) {
        case 'Q': {
            const SqlValue& value = take({Kind::Text, Kind::Null});
            if (value.GetKind() == Kind::Null) {
                sql += "NULL";
            } else {
                sql += '\'';
                odbc::AppendSqlTextBody(sql, value.Text());
                sql += '\'';
            }
            break;
        }
        case 'q':
            odbc::AppendSqlTextBody(sql, take({Kind::Text, Kind::Null}).Text());
            break;
        case 'd':
            sql += std::to_string(take({Kind::Integer}).Integer());
            break;
        case 't':
            sql += SqlDateLiteral(dialect, take({Kind::Date}).Date());
            break;
        case 's':
            sql += take({Kind::Text}).Text();
            break;
        case '%':
            sql += '%';
            break;
        default:
            Mismatch(format, "an unknown directive");
        }
    }
    if (next != values.end())
        Mismatch(format, "a value without its directive");
    return sql;
}

}  // namespace platform::ado
