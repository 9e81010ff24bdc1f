// The building of the asset database's statements: a format whose "%d"
// takes an integer and whose "%s" takes only a piece made here, so that a
// text reaches a statement only as a quoted literal (QuoteSqlString), a date
// only as the SQL date literal (FormatSqlDateTime), a table or column name
// only when it is one, and a clause only when it was built by SqlFormat.
//
//     SqlFormat("update USERS set _USER=%s where _ID=%d", {SqlQuote(name), id})
#pragma once

#include "mfc/CString.h"
#include "mfc/CTime.h"

#include <initializer_list>
#include <type_traits>

// A piece of SQL text that may stand in a statement as it is.
class SqlPiece {
public:
    const CString& Text() const { return m_text; }
    operator LPCTSTR() const { return m_text; }

private:
    friend SqlPiece SqlQuote(const char*, int);
    friend SqlPiece SqlDate(CTime);
    friend SqlPiece SqlName(const char*);
    friend SqlPiece SqlClause(const CString&);
    explicit SqlPiece(CString text) : m_text(std::move(text)) {}
    CString m_text;
};

// The string literal of text (QuoteSqlString); a null text is the empty
// literal ''. A limit above 0 takes at most that many characters.
SqlPiece SqlQuote(const char* text, int limit = 0);
// The date-time literal 'yyyy-mm-dd hh:mm:ss' of the local time.
SqlPiece SqlDate(CTime time);
// A table or column name written by the code: letters, digits, "_" and "."
// only; anything else is a mistake of the caller (std::invalid_argument).
SqlPiece SqlName(const char* name);
// A clause or list that the caller built with SqlFormat (a filter, an
// argument list, a statement text), embedded as it is.
SqlPiece SqlClause(const CString& text);

// One argument of SqlFormat: an integer for "%d" (written as a 32-bit
// signed value, as "%d" writes a DWORD) or a piece for "%s".
class SqlArg {
public:
    template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
    SqlArg(T value) : m_number(static_cast<long>(static_cast<int>(value))), m_isNumber(true)
    {
    }
    SqlArg(const SqlPiece& piece) : m_piece(&piece) {}

    bool IsNumber() const { return m_isNumber; }
    long Number() const { return m_number; }
    const SqlPiece& Piece() const { return *m_piece; }

private:
    long m_number = 0;
    const SqlPiece* m_piece = nullptr;
    bool m_isNumber = false;
};

// Fills the "%d" and "%s" of format in order ("%%" is a percent sign). A
// directive of another kind, an argument of the wrong kind or a count that
// does not match is a mistake of the caller (std::invalid_argument).
CString SqlFormat(const char* format, std::initializer_list<SqlArg> args = {});
