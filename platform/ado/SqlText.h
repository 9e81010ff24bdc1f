// Statement texts for the helpdesk database, spelled in one place: a format
// with directives for the values, as SQLite's %q and %Q, and the date
// literal of the database's dialect.
//
//   %Q  a text as a literal: in apostrophes, its apostrophes doubled; NULL
//       for a Null text
//   %q  a text with its apostrophes doubled, to stand between apostrophes
//       that the format writes; a Null text writes nothing
//   %d  a whole number in decimal
//   %t  a date as the dialect's literal (SqlDateLiteral)
//   %s  a name or a piece of statement of the program's own, as it is;
//       never a value that comes from outside
//   %%  a percent sign
//
// FormatSql(SqlDialect::Jet, "UPDATE request SET sys_assignedto = %Q WHERE
// sys_request_id=%d AND sys_resolve <= %t;", "o'neil", 7, now) gives
// "UPDATE request SET sys_assignedto = 'o''neil' WHERE sys_request_id=7 AND
// sys_resolve <= #3-5-2024 9:7:3#;".
#pragma once

#include "com/DateTime.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ado {

// The SQL dialect of the helpdesk database, which decides how a date is
// written; None until an installation check has named the database.
enum class SqlDialect { None, SqlServer, Jet };

// A date as a literal of the dialect, each number in decimal without leading
// zeros: '2024-3-5 9:7:3' for SQL Server, #3-5-2024 9:7:3# for a Jet file,
// "" for None.
std::string SqlDateLiteral(SqlDialect dialect, DateTime date);

// One value for a directive of FormatSql. It refers to the caller's text,
// which must outlive the call.
class SqlValue {
public:
    enum class Kind { Null, Text, Integer, Date };

    SqlValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
    SqlValue(const std::string& text) : kind_(Kind::Text), text_(text) {}
    SqlValue(const char* text) : kind_(text ? Kind::Text : Kind::Null), text_(text ? text : "") {}
    SqlValue(const std::optional<std::string>& text)
        : kind_(text ? Kind::Text : Kind::Null), text_(text ? std::string_view(*text) : std::string_view())
    {
    }
    SqlValue(std::nullopt_t) : kind_(Kind::Null) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) SqlValue(I number)
        : kind_(Kind::Integer), integer_(static_cast<int64_t>(number))
    {
    }
    SqlValue(DateTime date) : kind_(Kind::Date), date_(date) {}

    Kind GetKind() const { return kind_; }
    std::string_view Text() const { return text_; }
    int64_t Integer() const { return integer_; }
    DateTime Date() const { return date_; }

private:
    Kind kind_;
    std::string_view text_;
    int64_t integer_ = 0;
    DateTime date_;
};

// The statement of a format and its values. Throws std::invalid_argument
// when the directives and the values do not match in number or kind.
std::string FormatSql(SqlDialect dialect, std::string_view format, std::initializer_list<SqlValue> values);

template <typename... Values>
std::string FormatSql(SqlDialect dialect, std::string_view format, const Values&... values)
{
    return FormatSql(dialect, format, std::initializer_list<SqlValue>{SqlValue(values)...});
}

// A statement without dates, which reads the same in every dialect.
template <typename... Values>
std::string FormatSql(std::string_view format, const Values&... values)
{
    return FormatSql(SqlDialect::None, format, std::initializer_list<SqlValue>{SqlValue(values)...});
}

}  // namespace platform::ado
