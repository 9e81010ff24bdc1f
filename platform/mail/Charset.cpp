#include "mail/Charset.h"

#include <windows.h>

#include "win/WideText.h"

#include <cctype>
#include <cstring>

namespace platform::mail {

namespace {

struct CharsetName {
    const char* name;
    unsigned codePage;
};

const CharsetName kCharsets[] = {
    {"us-ascii", 20127},
    {"ascii", 20127},
    {"ansi_x3.4-1968", 20127},
    {"utf-8", CP_UTF8},
    {"utf8", CP_UTF8},
    {"iso-8859-1", 28591},
    {"iso8859-1", 28591},
    {"latin1", 28591},
    {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},
    {"iso-8859-13", 28603},
    {"iso-8859-15", 28605},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"cp1250", 1250},
    {"cp1251", 1251},
    {"cp1252", 1252},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"shift_jis", 932},
    {"gb2312", 936},
    {"gbk", 936},
    {"big5", 950},
    {"euc-kr", 949},
    {"ks_c_5601-1987", 949},
    {"ibm437", 437},
    {"ibm850", 850},
};

std::string Lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool HasEightBit(const std::string& bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return true;
    return false;
}

// Converts, answering false when the code page is not installed or the
// bytes are not text of it.
bool Convert(const std::string& bytes, unsigned codePage, std::string& out)
{
    if (bytes.empty()) {
        out.clear();
        return true;
    }
    if (codePage == GetACP() && codePage != CP_UTF8) {
        out = bytes;
        return true;
    }
    if (!IsValidCodePage(codePage) && codePage != CP_UTF8)
        return false;
    std::wstring wide = win::WideFromAnsi(bytes, codePage);
    if (wide.empty())
        return false;
    out = win::AnsiFromWide(wide);
    return true;
}

}  // namespace

unsigned CodePageOfCharset(const std::string& charset)
{
    std::string name = Lower(charset);
    for (const auto& c : kCharsets)
        if (name == c.name)
            return c.codePage;
    return 0;
}

bool IsUtf8(const std::string& bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        unsigned cp = c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string CharsetToSystem(const std::string& bytes, const std::string& charset)
{
    if (!HasEightBit(bytes) && CodePageOfCharset(charset) != CP_UTF8) {
        // Seven-bit text reads the same in every charset we accept, except
        // the stateful ones, which we do not accept.
        return bytes;
    }
    unsigned codePage = CodePageOfCharset(charset);
    std::string out;
    if (codePage != 0 && codePage != 20127 && Convert(bytes, codePage, out))
        return out;
    if (IsUtf8(bytes) && Convert(bytes, CP_UTF8, out))
        return out;
    return bytes;
}

std::string SystemToUtf8(const std::string& text)
{
    if (GetACP() == CP_UTF8 || text.empty())
        return text;
    return win::AnsiFromWide(win::WideFromAnsi(text), CP_UTF8);
}

}  // namespace platform::mail
