#include "mail/MimeParser.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "mail/Charset.h"
#include "mail/HtmlText.h"
#include "mail/TransferEncoding.h"

namespace platform::mail {

namespace {

// Nesting of multiparts beyond this is not followed (a hostile message
// must not exhaust the stack).
constexpr int kMaxDepth = 16;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// One line of text from pos; pos moves past its line end (CR LF, LF or CR).
bool NextLine(const std::string& text, size_t& pos, std::string& line)
{
    if (pos >= text.size())
        return false;
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
        line = text.substr(pos);
        pos = text.size();
        return true;
    }
    line = text.substr(pos, end - pos);
    pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    return true;
}

bool IsFieldName(const std::string& line, size_t colon)
{
    if (colon == 0 || colon == std::string::npos)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

struct Entity {
    std::vector<HeaderField> headers;
    std::string body;

    std::string Header(const std::string& name) const
    {
        for (const auto& h : headers)
            if (EqualNoCase(h.name, name))
                return h.value;
        return {};
    }
};

// Splits header fields from the body. The headers end at the first empty
// line; a line that is neither a field nor a continuation ends them too
// (and begins the body), except an mbox "From " line at the very top.
Entity SplitEntity(const std::string& raw)
{
    Entity e;
    size_t pos = 0;
    std::string line;
    bool first = true;
    while (true) {
        size_t lineStart = pos;
        if (!NextLine(raw, pos, line))
            return e;  // headers only
        if (line.empty()) {
            e.body = raw.substr(pos);
            return e;
        }
        if ((line[0] == ' ' || line[0] == '\t') && !e.headers.empty()) {
            std::string& value = e.headers.back().value;
            value.append(line, 0, kMaxHeaderField - std::min(value.size(), kMaxHeaderField));
        } else {
            size_t colon = line.find(':');
            if (IsFieldName(line, colon)) {
                size_t v = colon + 1;
                while (v < line.size() && (line[v] == ' ' || line[v] == '\t'))
                    ++v;
                e.headers.push_back({line.substr(0, colon), line.substr(v, kMaxHeaderField)});
            } else if (!(first && line.compare(0, 5, "From ") == 0)) {
                e.body = raw.substr(lineStart);
                return e;
            }
        }
        first = false;
    }
}

struct ContentType {
    std::string type = "text/plain";            // lower case
    std::map<std::string, std::string> params;  // names lower case
};

ContentType ParseContentType(const std::string& value)
{
    ContentType ct;
    size_t semi = value.find(';');
    std::string type = Lower(value.substr(0, semi));
    size_t a = type.find_first_not_of(" \t");
    size_t b = type.find_last_not_of(" \t");
    if (a != std::string::npos && type.find('/') != std::string::npos)
        ct.type = type.substr(a, b - a + 1);
    size_t i = semi;
    while (i != std::string::npos && i < value.size()) {
        ++i;  // past ';'
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        size_t eq = value.find('=', i);
        if (eq == std::string::npos)
            break;
        std::string name = Lower(value.substr(i, eq - i));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        i = eq + 1;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        std::string v;
        if (i < value.size() && value[i] == '"') {
            ++i;
            while (i < value.size() && value[i] != '"') {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                v += value[i++];
            }
            i = value.find(';', i);
        } else {
            size_t end = value.find(';', i);
            v = value.substr(i, end == std::string::npos ? std::string::npos : end - i);
            while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
                v.pop_back();
            i = end;
        }
        if (!name.empty() && !ct.params.count(name))
            ct.params[name] = v;
    }
    return ct;
}

std::string NormalizeLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string DecodeBody(const Entity& e, const ContentType& ct)
{
    std::string cte = Lower(e.Header("Content-Transfer-Encoding"));
    size_t a = cte.find_first_not_of(" \t");
    cte = a == std::string::npos ? std::string() : cte.substr(a, cte.find_last_not_of(" \t") - a + 1);
    std::string bytes = e.body;
    if (cte == "base64")
        bytes = DecodeBase64(bytes);
    else if (cte == "quoted-printable")
        bytes = DecodeQuotedPrintable(bytes);
    auto charset = ct.params.find("charset");
    return CharsetToSystem(bytes, charset == ct.params.end() ? std::string() : charset->second);
}

// The body parts of a multipart body: the text between "--boundary" lines,
// up to "--boundary--" or the end. Nothing before the first delimiter.
std::vector<std::string> SplitParts(const std::string& body, const std::string& boundary)
{
    std::vector<std::string> parts;
    const std::string delimiter = "--" + boundary;
    size_t pos = 0;
    std::string line;
    bool inPart = false;
    size_t partStart = 0;
    size_t previousLineEnd = 0;  // where the line end before this line begins
    while (true) {
        size_t lineStart = pos;
        if (!NextLine(body, pos, line))
            break;
        if (line.compare(0, delimiter.size(), delimiter) == 0) {
            std::string rest = line.substr(delimiter.size());
            bool closing = rest.compare(0, 2, "--") == 0;
            if (closing || rest.find_first_not_of(" \t") == std::string::npos) {
                if (inPart)
                    parts.push_back(body.substr(partStart, previousLineEnd - partStart));
                if (closing)
                    return parts;
                inPart = true;
                partStart = pos;
                previousLineEnd = pos;
                continue;
            }
        }
        // The line end before the next delimiter belongs to it, not to the part.
        previousLineEnd = lineStart + line.size();
    }
    if (inPart && partStart < body.size())
        parts.push_back(body.substr(partStart));
    return parts;
}

// The boundary a multipart body seems to use when its Content-Type names
// none, or one that no line of the body carries: the first line that begins
// with "--", without a closing "--". Empty when there is no such line.
std::string GuessBoundary(const std::string& body)
{
    size_t pos = 0;
    std::string line;
    while (NextLine(body, pos, line)) {
        if (line.size() <= 2 || line.compare(0, 2, "--") != 0)
            continue;
        std::string boundary = line.substr(2, line.find_last_not_of(" \t") - 1);
        if (boundary.size() > 2 && boundary.compare(boundary.size() - 2, 2, "--") == 0)
            boundary.resize(boundary.size() - 2);
        return boundary.find_first_not_of('-') == std::string::npos ? std::string() : boundary;
    }
    return {};
}

bool HasText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

struct FoundText {
    std::optional<std::string> plain;
    std::optional<std::string> html;
    // The body of a multipart whose parts cannot be told apart, read as it
    // is: the text when no part gives one.
    std::optional<std::string> unstructured;
};

void CollectText(const Entity& e, int depth, FoundText& found)
{
    std::string typeHeader = e.Header("Content-Type");
    ContentType ct = ParseContentType(typeHeader);
    std::string disposition = Lower(e.Header("Content-Disposition"));
    bool attachment = disposition.compare(0, 10, "attachment") == 0;

    if (ct.type.compare(0, 10, "multipart/") == 0) {
        auto boundary = ct.params.find("boundary");
        std::vector<std::string> parts;
        if (boundary != ct.params.end() && !boundary->second.empty())
            parts = SplitParts(e.body, boundary->second);
        if (parts.empty()) {
            std::string guessed = GuessBoundary(e.body);
            if (!guessed.empty())
                parts = SplitParts(e.body, guessed);
        }
        if (parts.empty()) {
            // A multipart whose parts cannot be found reads as plain text.
            std::string text = DecodeBody(e, ContentType{});
            if (!found.unstructured && HasText(text))
                found.unstructured = text;
            return;
        }
        if (depth >= kMaxDepth)
            return;
        for (const auto& part : parts)
            CollectText(SplitEntity(part), depth + 1, found);
        return;
    }
    if (attachment)
        return;
    // A part without text (a blank one, or one a reused boundary cut short)
    // does not stand in the way of a later one.
    if (ct.type == "text/plain" && !found.plain) {
        std::string text = DecodeBody(e, ct);
        if (HasText(text))
            found.plain = text;
    } else if (ct.type == "text/html" && !found.html) {
        std::string html = DecodeBody(e, ct);
        if (HasText(HtmlToText(html)))
            found.html = html;
    }
}

void AppendDecoded(std::string& out, std::string& pendingBytes, std::string& pendingCharset)
{
    if (!pendingBytes.empty() || !pendingCharset.empty())
        out += CharsetToSystem(pendingBytes, pendingCharset);
    pendingBytes.clear();
    pendingCharset.clear();
}

// The next place of something in a text at or after a position, where the
// positions asked for never go back: a search starts where the one before
// ended unless its answer still holds, so the text is scanned once in all.
class NextPlace {
public:
    explicit NextPlace(std::function<size_t(size_t)> search) : search_(std::move(search)) {}
    size_t From(size_t pos)
    {
        if (!searched_ || pos < from_ || (at_ != std::string::npos && pos > at_)) {
            at_ = search_(pos);
            from_ = pos;
            searched_ = true;
        }
        return at_;
    }

private:
    std::function<size_t(size_t)> search_;
    bool searched_ = false;
    size_t from_ = 0;
    size_t at_ = std::string::npos;
};

// Where the parts of encoded words are in a header value: each found once,
// however many starts of words never end.
struct EncodedWordPlaces {
    explicit EncodedWordPlaces(const std::string& value)
        : question([&value](size_t pos) { return value.find('?', pos); }),
          end([&value](size_t pos) { return value.find("?=", pos); }),
          blank([&value](size_t pos) { return value.find_first_of(" \t", pos); })
    {
    }
    NextPlace question, end, blank;
};

// Parses an encoded word at value[i] ("=?"); on success fills charset and
// the decoded bytes and moves i past "?=". Successive calls must come with
// growing i.
bool ParseEncodedWord(const std::string& value, size_t& i, EncodedWordPlaces& places, std::string& charset,
                      std::string& bytes)
{
    size_t q1 = places.question.From(i + 2);
    if (q1 == std::string::npos || q1 + 2 >= value.size() || value[q1 + 2] != '?')
        return false;
    char encoding = static_cast<char>(std::toupper(static_cast<unsigned char>(value[q1 + 1])));
    if (encoding != 'B' && encoding != 'Q')
        return false;
    size_t end = places.end.From(q1 + 3);
    if (end == std::string::npos || places.blank.From(q1 + 3) < end)
        return false;
    std::string text = value.substr(q1 + 3, end - q1 - 3);
    charset = value.substr(i + 2, q1 - i - 2);
    size_t star = charset.find('*');  // RFC 2231 language suffix
    if (star != std::string::npos)
        charset.resize(star);
    if (encoding == 'B') {
        bytes = DecodeBase64(text);
    } else {
        for (char& c : text)
            if (c == '_')
                c = ' ';
        bytes = DecodeQuotedPrintable(text);
    }
    i = end + 2;
    return true;
}

}  // namespace

std::string DecodeHeaderText(const std::string& value)
{
    std::string out;
    std::string plain;         // undecoded text waiting to be added
    std::string pendingBytes;  // bytes of adjacent encoded words of one charset
    std::string pendingCharset;
    bool lastWasEncoded = false;  // an encoded word came before the text in plain
    EncodedWordPlaces places(value);
    size_t i = 0;
    while (i < value.size()) {
        if (value.compare(i, 2, "=?") == 0) {
            size_t at = i;
            std::string charset, bytes;
            if (ParseEncodedWord(value, i, places, charset, bytes)) {
                bool onlyBlanks = plain.find_first_not_of(" \t") == std::string::npos;
                if (!(lastWasEncoded && onlyBlanks)) {
                    AppendDecoded(out, pendingBytes, pendingCharset);
                    out += CharsetToSystem(plain, "");
                } else if (!EqualNoCase(charset, pendingCharset)) {
                    AppendDecoded(out, pendingBytes, pendingCharset);
                }
                plain.clear();
                pendingCharset = charset;
                pendingBytes += bytes;
                lastWasEncoded = true;
                continue;
            }
            i = at;
        }
        plain += value[i++];
    }
    AppendDecoded(out, pendingBytes, pendingCharset);
    out += CharsetToSystem(plain, "");
    return out;
}

std::string ParsedMessage::Header(const std::string& name) const
{
    for (const auto& h : headers)
        if (EqualNoCase(h.name, name))
            return h.value;
    return {};
}

ParsedMessage ParseMessage(const std::string& raw)
{
    Entity top = SplitEntity(raw);
    ParsedMessage m;
    m.headers = top.headers;
    m.from = DecodeHeaderText(top.Header("From"));
    m.to = DecodeHeaderText(top.Header("To"));
    m.cc = DecodeHeaderText(top.Header("Cc"));
    m.subject = DecodeHeaderText(top.Header("Subject"));
    FoundText found;
    CollectText(top, 0, found);
    if (found.plain)
        m.text = NormalizeLineEnds(*found.plain);
    else if (found.html)
        m.text = HtmlToText(*found.html);
    else if (found.unstructured)
        m.text = NormalizeLineEnds(*found.unstructured);
    return m;
}

}  // namespace platform::mail
