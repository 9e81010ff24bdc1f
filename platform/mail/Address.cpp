#include "mail/Address.h"

namespace platform::mail {

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitAddressList(const std::string& list)
{
    std::vector<std::string> entries;
    std::string current;
    bool quoted = false;
    bool angle = false;
    for (size_t i = 0; i < list.size(); ++i) {
        char c = list[i];
        if (quoted && c == '\\' && i + 1 < list.size()) {
            current += c;
            current += list[++i];
            continue;
        }
        if (c == '"' && !angle)
            quoted = !quoted;
        else if (c == '<' && !quoted)
            angle = true;
        else if (c == '>' && !quoted)
            angle = false;
        if ((c == ';' || c == ',') && !quoted && !angle) {
            std::string entry = Trim(current);
            if (!entry.empty())
                entries.push_back(entry);
            current.clear();
            continue;
        }
        current += c;
    }
    std::string entry = Trim(current);
    if (!entry.empty())
        entries.push_back(entry);
    return entries;
}

namespace {

// The text without its comments: "(...)" outside quoted strings, nested and
// with "\" escapes, as in "ann@example.test (Ann Smith)". A comment that is
// never closed runs to the end.
std::string WithoutComments(const std::string& text)
{
    std::string result;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((quoted || depth > 0) && c == '\\' && i + 1 < text.size()) {
            if (depth == 0) {
                result += c;
                result += text[i + 1];
            }
            ++i;
            continue;
        }
        if (depth == 0 && c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(') {
            ++depth;
            continue;
        } else if (depth > 0 && c == ')') {
            --depth;
            continue;
        }
        if (depth == 0)
            result += c;
    }
    return result;
}

}  // namespace

std::string BareAddress(const std::string& text)
{
    size_t open = text.find('<');
    if (open != std::string::npos) {
        size_t close = text.find('>', open + 1);
        if (close != std::string::npos)
            return Trim(text.substr(open + 1, close - open - 1));
    }
    return Trim(WithoutComments(text));
}

std::string DisplayName(const std::string& text)
{
    size_t open = text.find('<');
    if (open == std::string::npos || text.find('>', open + 1) == std::string::npos)
        return {};
    std::string name = Trim(text.substr(0, open));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string unquoted;
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            if (name[i] == '\\' && i + 2 < name.size())
                ++i;
            unquoted += name[i];
        }
        name = unquoted;
    }
    return name;
}

bool IsWireAddress(const std::string& address)
{
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>')
            return false;
    return true;
}

}  // namespace platform::mail
