#include "mfc/CString.h"

#include "mfc/AfxModule.h"
#include "win/WideText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Clamps a possibly negative or too large count or position to [0, limit].
int Clamp(long long value, int limit)
{
    if (value < 0)
        return 0;
    return value > limit ? limit : static_cast<int>(value);
}

bool IsSpace(char ch)
{
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

// The text of string id in the module's string table; false when it has none.
bool LoadModuleString(UINT id, std::string& text)
{
    // LoadStringA truncates silently; grow the buffer until the text fits.
    for (int size = 256; size <= 65536 * 2; size *= 2) {
        std::vector<char> buffer(static_cast<size_t>(size));
        int length = LoadStringA(AfxGetResourceHandle(), id, buffer.data(), size);
        if (length <= 0) {
            text.clear();
            return false;
        }
        if (length < size - 1) {
            text.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
    }
    text.clear();
    return false;
}

std::string FormatText(LPCTSTR format, va_list args)
{
    if (!format)
        return std::string();
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(&text[0], text.size(), format, copy);
    va_end(copy);
    text.resize(static_cast<size_t>(needed));
    return text;
}

}  // namespace

CString::CString(LPCSTR source)
{
    if (source && IS_INTRESOURCE(source))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(source)));
    else if (source)
        m_text = source;
}

CString::CString(LPCWSTR source) : m_text(platform::win::AnsiFromWide(source)) {}

CString::CString(LPCSTR source, int length)
{
    if (source && length > 0)
        m_text.assign(source, strnlen(source, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCSTR source)
{
    if (source)
        m_text = source;
    else
        m_text.clear();
    return *this;
}

CString& CString::operator=(LPCWSTR source)
{
    m_text = platform::win::AnsiFromWide(source);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

int CString::Compare(LPCTSTR text) const
{
    return std::strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCTSTR text) const
{
    return _stricmp(m_text.c_str(), text ? text : "");
}

int CString::Collate(LPCTSTR text) const
{
    return std::strcoll(m_text.c_str(), text ? text : "");
}

int CString::CollateNoCase(LPCTSTR text) const
{
    return _stricoll(m_text.c_str(), text ? text : "");
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    int length = GetLength();
    int start = Clamp(first, length);
    int n = Clamp(count, length - start);
    CString result;
    result.m_text.assign(m_text, static_cast<size_t>(start), static_cast<size_t>(n));
    return result;
}

CString CString::Right(int count) const
{
    int n = Clamp(count, GetLength());
    return Mid(GetLength() - n, n);
}

CString CString::SpanIncluding(LPCTSTR set) const
{
    return Left(static_cast<int>(std::strspn(m_text.c_str(), set ? set : "")));
}

CString CString::SpanExcluding(LPCTSTR set) const
{
    return Left(static_cast<int>(std::strcspn(m_text.c_str(), set ? set : "")));
}

CString& CString::MakeUpper()
{
    for (char& ch : m_text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower()
{
    for (char& ch : m_text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    // Replacing a character by itself changes nothing and counts nothing.
    if (oldCh == newCh)
        return 0;
    int count = 0;
    for (char& ch : m_text)
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    return count;
}

int CString::Replace(LPCTSTR oldText, LPCTSTR newText)
{
    if (!oldText || !*oldText)
        return 0;
    const size_t oldLength = std::strlen(oldText);
    const std::string replacement = newText ? newText : "";
    std::string result;
    int count = 0;
    size_t from = 0;
    for (size_t at = m_text.find(oldText, 0, oldLength); at != std::string::npos;
         at = m_text.find(oldText, from, oldLength)) {
        result.append(m_text, from, at - from);
        result += replacement;
        from = at + oldLength;
        ++count;
    }
    if (count) {
        result.append(m_text, from, std::string::npos);
        m_text.swap(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    m_text.insert(static_cast<size_t>(Clamp(index, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCTSTR text)
{
    if (text)
        m_text.insert(static_cast<size_t>(Clamp(index, GetLength())), std::string(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    int start = Clamp(index, GetLength());
    int n = Clamp(count, GetLength() - start);
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(n));
    return GetLength();
}

void CString::Format(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT formatId, ...)
{
    std::string format;
    LoadModuleString(formatId, format);
    va_list args;
    va_start(args, formatId);
    FormatV(format.c_str(), args);
    va_end(args);
}

void CString::FormatV(LPCTSTR format, va_list args)
{
    // Formatted into a new string first: an argument may be this string.
    m_text = FormatText(format, args);
}

void CString::AppendFormat(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::AppendFormatV(LPCTSTR format, va_list args)
{
    m_text += FormatText(format, args);
}

CString& CString::TrimLeft()
{
    auto first = std::find_if_not(m_text.begin(), m_text.end(), IsSpace);
    m_text.erase(m_text.begin(), first);
    return *this;
}

CString& CString::TrimLeft(char target)
{
    m_text.erase(0, m_text.find_first_not_of(target));
    return *this;
}

CString& CString::TrimLeft(LPCTSTR targets)
{
    if (targets && *targets)
        m_text.erase(0, m_text.find_first_not_of(targets));
    return *this;
}

CString& CString::TrimRight()
{
    auto last = std::find_if_not(m_text.rbegin(), m_text.rend(), IsSpace);
    m_text.erase(last.base(), m_text.end());
    return *this;
}

CString& CString::TrimRight(char target)
{
    size_t keep = m_text.find_last_not_of(target);
    m_text.erase(keep == std::string::npos ? 0 : keep + 1);
    return *this;
}

CString& CString::TrimRight(LPCTSTR targets)
{
    if (targets && *targets) {
        size_t keep = m_text.find_last_not_of(targets);
        m_text.erase(keep == std::string::npos ? 0 : keep + 1);
    }
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char target)
{
    return TrimRight(target).TrimLeft(target);
}

CString& CString::Trim(LPCTSTR targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR sub) const
{
    return Find(sub, 0);
}

int CString::Find(LPCTSTR sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCTSTR set) const
{
    if (!set || !*set)
        return -1;
    size_t at = m_text.find_first_of(set);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Tokenize(LPCTSTR tokens, int& start) const
{
    if (start >= 0 && start < GetLength()) {
        if (!tokens || !*tokens) {
            CString rest = Mid(start);
            start = GetLength();
            return rest;
        }
        size_t from = m_text.find_first_not_of(tokens, static_cast<size_t>(start));
        if (from != std::string::npos) {
            size_t to = m_text.find_first_of(tokens, from);
            if (to == std::string::npos)
                to = m_text.size();
            start = static_cast<int>(to) + 1;
            return Mid(static_cast<int>(from), static_cast<int>(to - from));
        }
    }
    start = -1;
    return CString();
}

LPTSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength), '\0');
    return &m_text[0];
}

LPTSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(length > 0 ? length : 0), '\0');
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else
        m_text.resize(static_cast<size_t>(Clamp(newLength, GetLength())));
}

BSTR CString::AllocSysString() const
{
    const std::wstring wide = platform::win::WideFromAnsi(m_text);
    BSTR result = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!result)
        throw std::bad_alloc();
    return result;
}

BSTR CString::SetSysString(BSTR* target) const
{
    const std::wstring wide = platform::win::WideFromAnsi(m_text);
    if (!SysReAllocStringLen(target, wide.data(), static_cast<UINT>(wide.size())))
        throw std::bad_alloc();
    return *target;
}

BOOL CString::LoadString(UINT id)
{
    return LoadModuleString(id, m_text) ? TRUE : FALSE;
}

CString operator+(const CString& a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, LPCTSTR b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(LPCTSTR a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}
