#include "lib/TextUtils.h"

#include "odbc/SqlLiteral.h"

#include <cstring>
#include <string>
#include <string_view>

CString QuoteSqlString(const CString& source, int limit)
{
    const int length = source.GetLength();
    const int taken = limit == 0 ? length : (limit < 0 ? 0 : (limit < length ? limit : length));
    const std::string literal =
        platform::odbc::SqlStringLiteral(std::string_view(source.GetString(), static_cast<size_t>(taken)));
    return CString(literal.c_str(), static_cast<int>(literal.size()));
}

CString UnquoteSqlString(CString& source, int keep)
{
    CString result;
    const int length = source.GetLength();
    if (length == 0 || source[0] != '\'')
        return result;

    int consumed = length;  // a literal without its closing apostrophe runs to the end
    for (int i = 1; i < length;) {
        char c = source[i];
        if (c != '\'') {
            result += c;
            ++i;
            continue;
        }
        // An apostrophe at the last or second-to-last place closes the literal.
        if (i >= length - 2) {
            consumed = i + 1;
            break;
        }
        if (source[i + 1] == '\'') {
            result += '\'';
            i += 2;
            continue;
        }
        // Any other character after the closing apostrophe is the separator
        // of a list of literals and is consumed with it.
        consumed = i + 2;
        break;
    }
    if (!keep)
        source = source.Mid(consumed);
    return result;
}

CString FormatSqlDateTime(CTime time)
{
    CString result;
    result.Format("'%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d'", time.GetYear(), time.GetMonth(), time.GetDay(),
                  time.GetHour(), time.GetMinute(), time.GetSecond());
    return result;
}

int FindUnquoted(const char* text, char separator)
{
    bool inQuotes = false;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && text[i] == separator)
            return i;
    }
    return -1;
}

namespace {

bool IsTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

CString ExtractToken(CString& source, char separator, int remove, int quoteAware, int stripQuotes)
{
    int position;
    if (quoteAware) {
        position = FindUnquoted(source, separator);
    } else {
        const char* text = source;
        const char* found = separator != '\0' ? std::strchr(text, separator) : nullptr;
        position = found ? static_cast<int>(found - text) : -1;
    }

    CString token;
    if (position >= 0) {
        token = source.Left(position);
        if (remove)
            source = source.Mid(position + 1);
    } else {
        int length = source.GetLength();
        while (length > 0 && IsTrailingSpace(source[length - 1]))
            --length;
        token = source.Left(length);
        if (remove)
            source.Empty();
    }

    const int length = token.GetLength();
    if (stripQuotes && length >= 2 && token[0] == '"' && token[length - 1] == '"')
        token = token.Mid(1, length - 2);
    return token;
}

void AppendWithSeparator(CString& list, const char* item, const char* separator)
{
    if (item == nullptr || *item == '\0')
        return;
    if (!list.IsEmpty() && separator != nullptr)
        list += separator;
    list += item;
}

CString MakeTitleCase(const CString& source)
{
    CString result;
    bool wordStart = true;
    const int length = source.GetLength();
    for (int i = 0; i < length; ++i) {
        char c = source[i];
        if (c == ' ') {
            result += c;
            wordStart = true;
            continue;
        }
        if (wordStart && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!wordStart && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        result += c;
        wordStart = false;
    }
    return result;
}

void SplitUrl(const char* url, CString& host, CString& path)
{
    const char* start = std::strstr(url, "//");
    start = start ? start + 2 : url;
    const char* slash = std::strchr(start, '/');
    if (slash) {
        host = CString(start, static_cast<int>(slash - start));
        path = slash + 1;
    } else {
        host = start;
    }
}

BOOL CharEqualNoCase(char a, char b)
{
    unsigned char x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
    if (x >= 0x61 && x <= 0x7F)
        x &= ~0x20;
    if (y >= 0x61 && y <= 0x7F)
        y &= ~0x20;
    return x == y;
}

int WildcardMatch(const char* pattern, const char* text)
{
    const char* p = pattern;
    const char* t = text;
    for (;;) {
        if (*p == '*')
            return WildcardMatchStar(p, t);
        if (*p == '\0')
            return *t == '\0';
        if (*t == '\0')
            return 0;
        if (*p != '?' && !CharEqualNoCase(*p, *t))
            return 0;
        ++p;
        ++t;
    }
}

// Matching after a "*" needs to revisit only the most recent "*": whatever an
// earlier one would absorb the latest one can absorb as well. So on a
// mismatch the latest "*" takes one more text character and the pattern after
// it starts again there. Each text position is tried at most once per "*"
// segment, which keeps the work proportional to pattern length times text
// length instead of growing with every further "*".
int WildcardMatchStar(const char* pattern, const char* text)
{
    const char* p = pattern;
    const char* t = text;
    const char* resumePattern = nullptr;  // pattern after the latest "*" run
    const char* resumeText = nullptr;     // where that rest was last tried
    for (;;) {
        if (*p == '*') {
            // A run of "*" and "?": each "?" still needs one character.
            while (*p == '*' || *p == '?') {
                if (*p == '?') {
                    if (*t == '\0')
                        return 0;
                    ++t;
                }
                ++p;
            }
            if (*p == '\0')
                return 1;  // trailing asterisks match the rest
            resumePattern = p;
            resumeText = t;
        }
        if (*t == '\0')
            return *p == '\0';
        if (*p != '\0' && (*p == '?' || CharEqualNoCase(*p, *t))) {
            ++p;
            ++t;
            continue;
        }
        if (resumePattern == nullptr)
            return 0;  // called without a leading "*": a plain mismatch
        ++resumeText;
        if (*resumeText == '\0')
            return 0;
        p = resumePattern;
        t = resumeText;
    }
}

int IsNumeric(const char* text, int signAllowed, int pointAllowed)
{
    bool pointSeen = false;
    for (int i = 0; text[i] != '\0'; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (signAllowed && i == 0 && (c == '+' || c == '-'))
            continue;
        if (pointAllowed && c == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        return 0;
    }
    return 1;
}

short StringChecksum(const char* text)
{
    unsigned short sum = 0;
    for (unsigned i = 0; text[i] != '\0'; ++i)
        sum = static_cast<unsigned short>(sum + (i + 1) * static_cast<unsigned char>(text[i]));
    return static_cast<short>(sum);
}
