#include "ado/SqlText.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using platform::DateTime;
using platform::ado::FormatSql;
using platform::ado::SqlDateLiteral;
using platform::ado::SqlDialect;

namespace {

const DateTime kMarch = DateTime::FromParts(2024, 3, 5, 9, 7, 3);
const std::optional<std::string> kNull;

}  // namespace

TEST(SqlText, EachDirectiveWritesItsValue)
{
    struct Case {
        std::string sql;
        const char* expected;
    };
    const Case cases[] = {
        {FormatSql("name=%Q", "it's"), "name='it''s'"},
        {FormatSql("name=%Q", ""), "name=''"},
        {FormatSql("name=%Q", "''"), "name=''''''"},
        {FormatSql("name=%Q", kNull), "name=NULL"},
        {FormatSql("name=%Q", std::nullopt), "name=NULL"},
        {FormatSql("name='%q'", std::optional<std::string>("O'Brien")), "name='O''Brien'"},
        {FormatSql("name='%q'", kNull), "name=''"},
        {FormatSql("id=%d, big=%d, low=%d", 7, int64_t(1) << 40, -3), "id=7, big=1099511627776, low=-3"},
        {FormatSql("UPDATE %s SET %s = 1", std::string("request"), "sys_resolve_emailed"),
         "UPDATE request SET sys_resolve_emailed = 1"},
        {FormatSql("100%% of %Q", "50% 'off'"), "100% of '50% ''off'''"},
        {FormatSql("no directives"), "no directives"},
        {FormatSql(SqlDialect::Jet, "due <= %t;", kMarch), "due <= #3-5-2024 9:7:3#;"},
        {FormatSql(SqlDialect::SqlServer, "due <= %t;", kMarch), "due <= '2024-3-5 9:7:3';"},
        {FormatSql(SqlDialect::None, "due <= %t;", kMarch), "due <= ;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sql, c.expected);
}

TEST(SqlText, DateLiteralsOfEachDialect)
{
    const DateTime midnight = DateTime::FromParts(1999, 12, 31);
    EXPECT_EQ(SqlDateLiteral(SqlDialect::SqlServer, midnight), "'1999-12-31 0:0:0'");
    EXPECT_EQ(SqlDateLiteral(SqlDialect::Jet, midnight), "#12-31-1999 0:0:0#");
    EXPECT_EQ(SqlDateLiteral(SqlDialect::None, midnight), "");
}

TEST(SqlText, DirectivesAndValuesThatDoNotMatchAreRefused)
{
    // Each would put something into the statement that the format did not
    // ask for, or leave a value out.
    EXPECT_THROW(FormatSql("a=%Q"), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%Q", "x", "y"), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%d", "7"), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%Q", 7), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%s", kNull), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%t", 7), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%x", "x"), std::invalid_argument);
    EXPECT_THROW(FormatSql("a=%", "x"), std::invalid_argument);
}
