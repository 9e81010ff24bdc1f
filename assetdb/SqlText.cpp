/*
 * Makes the pieces of SQL text and joins them into statements. SqlQuote, SqlDate and SqlName each
 * convert or check their input, while SqlClause takes its text unchecked and relies on the caller
 * having built it with SqlFormat.
 */
#include "assetdb/SqlText.h"

#include "lib/TextUtils.h"

#include <cctype>
#include <stdexcept>

SqlPiece SqlQuote(const char* text, int limit)
{
    return SqlPiece(QuoteSqlString(CString(text ? text : ""), limit));
}

SqlPiece SqlDate(CTime time)
{
    return SqlPiece(FormatSqlDateTime(time));
}

SqlPiece SqlName(const char* name)
{
    const std::string text = name ? name : "";
    // The loop below would let an empty name through, as it has no character to refuse.
    if (text.empty())
        throw std::invalid_argument("an empty SQL name");
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && c != '.')
            throw std::invalid_argument("not an SQL name: " + text);
    return SqlPiece(CString(text.c_str()));
}

SqlPiece SqlClause(const CString& text)
{
    return SqlPiece(text);
}

CString SqlFormat(const char* format, std::initializer_list<SqlArg> args)
{
    CString text;
    auto next = args.begin();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        // A lone "%" at the end makes this the terminating zero, which the next check refuses
        // before the loop can step past it.
        const char directive = *++p;
        if (directive == '%') {
            text += '%';
            continue;
        }
        if ((directive != 'd' && directive != 's') || next == args.end())
            throw std::invalid_argument(std::string("SQL format directive or argument missing in: ") + format);
        if ((directive == 'd') != next->IsNumber())
            throw std::invalid_argument(std::string("SQL format argument of the wrong kind in: ") + format);
        if (directive == 'd')
            text.AppendFormat("%ld", next->Number());
        else
            text += next->Piece().Text();
        ++next;
    }
    if (next != args.end())
        throw std::invalid_argument(std::string("SQL format with arguments left over: ") + format);
    return text;
}
