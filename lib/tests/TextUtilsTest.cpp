#include "lib/TextUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(QuoteSqlString, DoublesApostrophesAndCountsSourceCharacters)
{
    struct Case { const char* text; int limit; const char* quoted; };
    const Case cases[] = {
        {"it's", 0, "'it''s'"},
        {"O'Brien", 0, "'O''Brien'"},
        {"", 0, "''"},
        {"''", 0, "''''''"},
        {"'''", 0, "''''''''"},
        {"'''", 2, "''''''"},
        {"abcdef", 3, "'abc'"},
        {"abc", 10, "'abc'"},
        {"a\\b\"c\t\r\n%", 0, "'a\\b\"c\t\r\n%'"},  // nothing else is escaped
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteSqlString(c.text, c.limit), c.quoted) << c.text << " limit " << c.limit;
}

TEST(UnquoteSqlString, ReadsTheLeadingLiteral)
{
    struct Case { const char* source; const char* value; const char* rest; };
    const Case cases[] = {
        {"'it''s'", "it's", ""},
        {"'a','b'", "a", "'b'"},
        {"'a' ,'b'", "a", ",'b'"},   // one character after the literal is consumed
        {"abc", "", "abc"},          // not a literal: nothing consumed
        {"", "", ""},
        {"'abc", "abc", ""},         // unterminated: runs to the end
        {"'ab'c", "ab", "c"},        // an apostrophe second from the end closes
        {"''", "", ""},
        {"'''", "", "'"},
    };
    for (const auto& c : cases) {
        CString source(c.source);
        EXPECT_EQ(UnquoteSqlString(source, 0), c.value) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
        CString kept(c.source);
        EXPECT_EQ(UnquoteSqlString(kept, 1), c.value) << c.source;
        EXPECT_EQ(kept, c.source);
    }
}

TEST(UnquoteSqlString, ReversesQuoteSqlString)
{
    for (const char* text : {"", "'", "''", "a'", "'a", "it's", "O'Brien", "x''y", "a,b", "\"q\"", "'a','b'"}) {
        CString source = QuoteSqlString(text, 0);
        EXPECT_EQ(UnquoteSqlString(source, 0), text);
        EXPECT_TRUE(source.IsEmpty()) << text;
        // In a list the next literal stays.
        CString list = QuoteSqlString(text, 0) + "," + QuoteSqlString("next", 0);
        EXPECT_EQ(UnquoteSqlString(list, 0), text);
        EXPECT_EQ(list, "'next'");
    }
}

TEST(FormatSqlDateTime, WritesLocalCalendarFields)
{
    struct Case { int y, mo, d, h, mi, s; const char* literal; };
    const Case cases[] = {
        {2003, 3, 5, 14, 7, 9, "'2003-03-05 14:07:09'"},
        {1999, 12, 31, 23, 59, 59, "'1999-12-31 23:59:59'"},
        {2024, 1, 1, 0, 0, 0, "'2024-01-01 00:00:00'"},
        {2010, 7, 15, 12, 30, 0, "'2010-07-15 12:30:00'"},  // a summer date
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSqlDateTime(CTime(c.y, c.mo, c.d, c.h, c.mi, c.s)), c.literal);
}

TEST(FindUnquoted, SkipsSeparatorsInsideDoubleQuotes)
{
    struct Case { const char* text; char separator; int index; };
    const Case cases[] = {
        {"a,b", ',', 1},
        {"\"a,b\",c", ',', 5},
        {"a\"b,\"c,d", ',', 6},
        {"\"a,b", ',', -1},   // quote never closed
        {"abc", ',', -1},
        {"", ',', -1},
        {",", ',', 0},
        {"a\"b", '"', -1},    // a double quote is never the separator
        {"a\tb", '\t', 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindUnquoted(c.text, c.separator), c.index) << c.text;
}

TEST(ExtractToken, TakesALineApartFieldByField)
{
    CString line("a,\"b,c\",d");
    EXPECT_EQ(ExtractToken(line, ',', 1, 1, 1), "a");
    EXPECT_EQ(ExtractToken(line, ',', 1, 1, 1), "b,c");
    EXPECT_EQ(ExtractToken(line, ',', 1, 1, 1), "d");
    EXPECT_TRUE(line.IsEmpty());

    CString plain("a,\"b,c\",d");
    EXPECT_EQ(ExtractToken(plain, ',', 1, 0, 1), "a");
    EXPECT_EQ(ExtractToken(plain, ',', 1, 0, 1), "\"b");
    EXPECT_EQ(plain, "c\",d");

    // Empty fields give empty tokens; only the last token loses trailing
    // white space; a field's inner doubled quotes stay.
    CString fields("a ,,\"x\"\"y\",last \t\r\n");
    std::vector<std::string> tokens;
    while (!fields.IsEmpty())
        tokens.push_back(ExtractToken(fields, ',', 1, 1, 1).GetString());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a ", "", "x\"\"y", "last"}));
}

TEST(ExtractToken, FlagsCases)
{
    struct Case { const char* source; int remove; int quoteAware; int strip; const char* token; const char* rest; };
    const Case cases[] = {
        {"one two\r\n", 1, 0, 0, "one two", ""},
        {"one two\r\n", 0, 0, 0, "one two", "one two\r\n"},
        {"k=v", 0, 1, 0, "k=v", "k=v"},
        {"\"q\";r", 1, 1, 0, "\"q\"", "r"},      // quotes kept without strip
        {"\";r", 1, 0, 1, "\"", "r"},            // one quote is not a quoted token
        {"\"\";r", 1, 0, 1, "", "r"},
        {";", 1, 1, 1, "", ""},
        {"", 1, 1, 1, "", ""},
    };
    for (const auto& c : cases) {
        CString source(c.source);
        EXPECT_EQ(ExtractToken(source, ';', c.remove, c.quoteAware, c.strip), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}

TEST(AppendWithSeparator, SkipsEmptyItems)
{
    CString list;
    AppendWithSeparator(list, nullptr, ", ");
    AppendWithSeparator(list, "", ", ");
    EXPECT_EQ(list, "");
    AppendWithSeparator(list, "a", ", ");
    EXPECT_EQ(list, "a");
    AppendWithSeparator(list, "", ", ");
    AppendWithSeparator(list, "b", ", ");
    EXPECT_EQ(list, "a, b");
}

TEST(MakeTitleCase, StartsWordsOnlyAfterBlanks)
{
    struct Case { const char* text; const char* title; };
    const Case cases[] = {
        {"mICRO sOFT corp", "Micro Soft Corp"},
        {"o'neil-smith", "O'neil-smith"},
        {"", ""},
        {"a  b", "A  B"},
        {" x", " X"},
        {"tab\tsep", "Tab\tsep"},
        {"1st PLACE", "1st Place"},
        {"\xe4XY", "\xe4xy"},  // bytes above ASCII are left as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeTitleCase(c.text), c.title) << c.text;
}

TEST(SplitUrl, HostAndPath)
{
    struct Case { const char* url; const char* host; const char* path; };
    const Case cases[] = {
        {"http://www.example.com/a/b.html", "www.example.com", "a/b.html"},
        {"www.example.com/index", "www.example.com", "index"},
        {"http://host/", "host", ""},
        {"http://host", "host", "(kept)"},
        {"", "", "(kept)"},
    };
    for (const auto& c : cases) {
        CString host("(old)"), path("(kept)");
        SplitUrl(c.url, host, path);
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
    }
}

TEST(CharEqualNoCase, ClearsBit20From61To7F)
{
    struct Case { char a, b; BOOL equal; };
    const Case cases[] = {
        {'a', 'A', 1}, {'z', 'Z', 1}, {'{', '[', 1}, {'|', '\\', 1}, {'}', ']', 1}, {'~', '^', 1},
        {'\x7f', '_', 1}, {'`', '@', 0}, {'a', 'b', 0}, {'\xe4', '\xc4', 0}, {'\xe4', '\xe4', 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharEqualNoCase(c.a, c.b), c.equal) << c.a << c.b;
        EXPECT_EQ(CharEqualNoCase(c.b, c.a), c.equal) << c.b << c.a;
    }
}

TEST(WildcardMatch, Cases)
{
    struct Case { const char* pattern; const char* text; int match; };
    const Case cases[] = {
        {"*.TXT", "readme.txt", 1},
        {"a?", "a", 0},
        {"*", "", 1},
        {"", "", 1},
        {"", "a", 0},
        {"a", "", 0},
        {"?", "", 0},
        {"*?", "", 0},
        {"*?", "x", 1},
        {"?*", "x", 1},
        {"abc***", "ABC", 1},
        {"*.exe", "setup.exe.txt", 0},
        {"*.exe", "setup.txt.exe", 1},
        {"a*b*c", "aXbYc", 1},
        {"a*b*c", "aXcYb", 0},
        {"[x]", "{X}", 1},
        {"*\xe4", "b\xc4", 0},
        {"s?t*p", "SETUP", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

namespace {

// The matcher written as plain recursion: at a "*" run, try the rest of the
// pattern at every later text position whose character equals the next
// pattern character.
int ReferenceMatch(const char* p, const char* t)
{
    for (;;) {
        if (*p == '*') {
            while (*p == '*' || *p == '?') {
                if (*p == '?') {
                    if (*t == '\0')
                        return 0;
                    ++t;
                }
                ++p;
            }
            if (*p == '\0')
                return 1;
            for (; *t != '\0'; ++t)
                if (CharEqualNoCase(*p, *t) && ReferenceMatch(p, t))
                    return 1;
            return 0;
        }
        if (*p == '\0')
            return *t == '\0';
        if (*t == '\0' || (*p != '?' && !CharEqualNoCase(*p, *t)))
            return 0;
        ++p;
        ++t;
    }
}

void AllStrings(const std::string& alphabet, size_t maxLength, std::vector<std::string>& out)
{
    out.assign(1, "");
    for (size_t begin = 0, length = 1; length <= maxLength; ++length) {
        size_t end = out.size();
        for (size_t i = begin; i < end; ++i)
            for (char c : alphabet)
                out.push_back(out[i] + c);
        begin = end;
    }
}

}  // namespace

TEST(WildcardMatch, AgreesWithPlainRecursionOnEverySmallCase)
{
    std::vector<std::string> patterns, texts;
    AllStrings("aB?*", 5, patterns);
    AllStrings("abA", 5, texts);
    int checked = 0;
    for (const auto& p : patterns)
        for (const auto& t : texts) {
            ASSERT_EQ(WildcardMatch(p.c_str(), t.c_str()), ReferenceMatch(p.c_str(), t.c_str()))
                << p << " / " << t;
            ++checked;
        }
    EXPECT_EQ(checked, 1365 * 364);
}

TEST(WildcardMatch, ManyStarsOnALongTextFinish)
{
    // Plain recursion would try a number of splits growing with the text
    // length to the power of the number of stars.
    std::string text(4000, 'a');
    EXPECT_EQ(WildcardMatch("*a*a*a*a*a*a*a*a*a*b", text.c_str()), 0);
    text += 'b';
    EXPECT_EQ(WildcardMatch("*a*a*a*a*a*a*a*a*a*b", text.c_str()), 1);
    EXPECT_EQ(WildcardMatch("*?*?*?*?*?*?*c", text.c_str()), 0);
}

TEST(IsNumeric, SignAndPointFlags)
{
    struct Case { const char* text; int sign; int point; int numeric; };
    const Case cases[] = {
        {"-12.5", 1, 1, 1},
        {"-12.5", 0, 1, 0},
        {"-12.5", 1, 0, 0},
        {"+7", 1, 0, 1},
        {"1-", 1, 0, 0},      // the sign only first
        {"1.2.3", 1, 1, 0},
        {".5", 0, 1, 1},
        {"5.", 0, 1, 1},
        {"", 0, 0, 1},
        {"-", 1, 0, 1},
        {"12a", 1, 1, 0},
        {" 1", 1, 1, 0},
        {"0123456789", 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumeric(c.text, c.sign, c.point), c.numeric) << c.text << " " << c.sign << c.point;
}

TEST(StringChecksum, WeightsBytesByPositionIn16Bits)
{
    struct Case { std::string text; short sum; };
    const Case cases[] = {
        {"abc", 590},
        {"", 0},
        {"\xff", 255},                      // bytes are unsigned
        {std::string(23, 'z'), -31864},     // 122 * 276 = 33672 wraps past 32767
        {std::string(300, 'z'), 3276},      // 122 * 45150 modulo 65536
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringChecksum(c.text.c_str()), c.sum) << c.text;
}
