#include "mail/HtmlText.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>

#include "mail/Charset.h"
#include "win/WideText.h"

namespace platform::mail {

namespace {

struct NamedEntity {
    const char* name;
    unsigned codePoint;
};

const NamedEntity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},    {"nbsp", 0xA0},
    {"copy", 0xA9},    {"reg", 0xAE},     {"euro", 0x20AC},  {"hellip", 0x2026}, {"ndash", 0x2013}, {"mdash", 0x2014},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"bull", 0x2022},  {"trade", 0x2122},
    {"laquo", 0xAB},   {"raquo", 0xBB},   {"auml", 0xE4},    {"ouml", 0xF6},     {"uuml", 0xFC},    {"Auml", 0xC4},
    {"Ouml", 0xD6},    {"Uuml", 0xDC},    {"szlig", 0xDF},   {"eacute", 0xE9},   {"egrave", 0xE8},  {"agrave", 0xE0},
    {"ccedil", 0xE7},
};

// Tags whose content is not text.
const char* const kHiddenTags[] = {"script", "style", "head", "title"};
// Tags that begin or end a block, so a line.
const char* const kBlockTags[] = {"p",  "div", "tr", "li", "ul",         "ol",  "table", "h1", "h2", "h3",
                                  "h4", "h5",  "h6", "hr", "blockquote", "pre", "dl",    "dt", "dd"};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

size_t FindNoCase(const std::string& text, const std::string& lowerNeedle, size_t from)
{
    for (size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < lowerNeedle.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == lowerNeedle[k])
            ++k;
        if (k == lowerNeedle.size())
            return i;
    }
    return std::string::npos;
}

std::string CodePointText(unsigned cp)
{
    if (cp == 0xA0)
        return " ";
    if (cp < 0x80)
        return std::string(1, static_cast<char>(cp));
    std::wstring wide;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        wide += static_cast<wchar_t>(0xD800 + (cp >> 10));
        wide += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else if (cp < 0x10000 && (cp < 0xD800 || cp > 0xDFFF)) {
        wide += static_cast<wchar_t>(cp);
    } else {
        return "?";
    }
    std::string text = win::AnsiFromWide(wide);
    return text.empty() ? "?" : text;
}

// Decodes the reference at html[i] ('&'); false when it is not one.
bool DecodeReference(const std::string& html, size_t& i, std::string& out)
{
    size_t semi = html.find(';', i + 1);
    if (semi == std::string::npos || semi - i > 12)
        return false;
    std::string name = html.substr(i + 1, semi - i - 1);
    if (name.empty())
        return false;
    unsigned cp = 0;
    if (name[0] == '#') {
        bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
                return false;
        cp = static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
    } else {
        for (const auto& e : kEntities)
            if (name == e.name)
                cp = e.codePoint;
        if (cp == 0)
            return false;
    }
    out += CodePointText(cp);
    i = semi;
    return true;
}

class TextBuilder {
public:
    void Text(char c)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            pendingBlank_ = true;
            return;
        }
        if (pendingBlank_ && !atLineStart_)
            out_ += ' ';
        pendingBlank_ = false;
        out_ += c;
        atLineStart_ = false;
    }
    // A character that is text even when it is a blank (a decoded &nbsp;).
    void Literal(char c)
    {
        if (pendingBlank_ && !atLineStart_)
            out_ += ' ';
        pendingBlank_ = false;
        out_ += c;
        atLineStart_ = false;
    }
    void Break()
    {
        out_ += "\r\n";
        atLineStart_ = true;
        pendingBlank_ = false;
    }
    void Block()
    {
        if (!atLineStart_)
            Break();
        pendingBlank_ = false;
    }
    std::string Result() const
    {
        // No blanks at line ends, no line ends at the end.
        std::string r;
        size_t start = 0;
        while (start < out_.size()) {
            size_t end = out_.find("\r\n", start);
            std::string line = out_.substr(start, end == std::string::npos ? std::string::npos : end - start);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            r += line;
            if (end == std::string::npos)
                break;
            r += "\r\n";
            start = end + 2;
        }
        while (r.size() >= 2 && r.compare(r.size() - 2, 2, "\r\n") == 0)
            r.resize(r.size() - 2);
        return r;
    }

private:
    std::string out_;
    bool atLineStart_ = true;
    bool pendingBlank_ = false;
};

}  // namespace

std::string HtmlToText(const std::string& html)
{
    TextBuilder text;
    const size_t n = html.size();
    size_t i = 0;
    while (i < n) {
        char c = html[i];
        if (c == '<') {
            if (html.compare(i, 4, "<!--") == 0) {
                size_t end = html.find("-->", i + 4);
                i = end == std::string::npos ? n : end + 3;
                continue;
            }
            size_t end = html.find('>', i + 1);
            if (end == std::string::npos)
                break;  // an unclosed tag ends the text
            std::string tag = html.substr(i + 1, end - i - 1);
            bool closing = !tag.empty() && tag[0] == '/';
            size_t nameStart = closing ? 1 : 0;
            size_t nameEnd = nameStart;
            while (nameEnd < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[nameEnd]))))
                ++nameEnd;
            std::string name = Lower(tag.substr(nameStart, nameEnd - nameStart));
            i = end + 1;
            if (name.empty())
                continue;
            bool hidden = false;
            for (const char* h : kHiddenTags)
                hidden = hidden || name == h;
            if (hidden && !closing && tag.back() != '/') {
                // Skip to the matching end tag.
                size_t close = FindNoCase(html, "</" + name, i);
                size_t gt = close == std::string::npos ? close : html.find('>', close);
                i = gt == std::string::npos ? n : gt + 1;
                continue;
            }
            if (name == "br") {
                text.Break();
                continue;
            }
            for (const char* b : kBlockTags)
                if (name == b)
                    text.Block();
            if (name == "td" || name == "th")
                text.Text(' ');
            continue;
        }
        if (c == '&') {
            std::string decoded;
            if (DecodeReference(html, i, decoded)) {
                for (char d : decoded)
                    text.Literal(d);
                ++i;
                continue;
            }
        }
        text.Text(c);
        ++i;
    }
    return text.Result();
}

}  // namespace platform::mail
