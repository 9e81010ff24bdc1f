// SQL string literals, the one place where a text's apostrophes are doubled
// for a statement: every database layer (the library's QuoteSqlString, the
// helpdesk statements' formatter) builds its literals on these.
#pragma once

#include <string>
#include <string_view>

namespace platform::odbc {

// Appends text as it stands between apostrophes in a statement: every
// apostrophe doubled.
void AppendSqlTextBody(std::string& sql, std::string_view text);

// The text as an SQL string literal: in apostrophes, its apostrophes
// doubled ("it's" gives 'it''s').
std::string SqlStringLiteral(std::string_view text);

}  // namespace platform::odbc
