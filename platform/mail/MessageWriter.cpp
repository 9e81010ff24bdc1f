#include "mail/MessageWriter.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "mail/Address.h"
#include "mail/Charset.h"
#include "mail/TransferEncoding.h"

namespace platform::mail {

namespace {

bool IsAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

std::string OneLine(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c == '\r' || c == '\n')
            c = ' ';
    return r;
}

std::string ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

constexpr size_t kLineLength = 78;       // of a header line, without its CR LF
constexpr size_t kMaxEncodedWord = 75;   // RFC 2047
constexpr size_t kMinEncodedWord = 20;   // "=?utf-8?B?", one character of four bytes, "?="

// The encoded word of the UTF-8 text from at, of at most maxChars
// characters, never cutting a character in two; at moves past its text.
std::string EncodedWord(const std::string& utf8, size_t& at, size_t maxChars)
{
    const size_t maxBytes = (maxChars - 12) / 4 * 3;  // "=?utf-8?B?" and "?=" around the base64
    size_t end = std::min(utf8.size(), at + maxBytes);
    while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    if (end == at)
        end = std::min(utf8.size(), at + maxBytes);
    std::string word = "=?utf-8?B?" + EncodeBase64(utf8.substr(at, end - at), false) + "?=";
    at = end;
    return word;
}

struct HeaderPiece {
    std::string text;
    bool encoded;  // text is UTF-8, to be written as encoded words
};

// The value as pieces for folding: words as they are, and each run of
// words that must be encoded (non-ASCII ones and, in an unstructured field,
// ones longer than a line can hold, the first one longer than the room
// after the field's name), with the blanks between them, as one piece to
// encode, so that no blank is lost between its encoded words.
std::vector<HeaderPiece> HeaderPieces(const std::string& value, bool unstructured, size_t firstRoom)
{
    std::vector<std::string> plain;
    size_t i = 0;
    while (i < value.size()) {
        size_t next = value.find(' ', i);
        plain.push_back(value.substr(i, next == std::string::npos ? std::string::npos : next - i));
        if (next == std::string::npos)
            break;
        i = next + 1;
    }
    const auto mustEncode = [&](size_t k) {
        return !IsAscii(plain[k]) || (unstructured && plain[k].size() > (k == 0 ? firstRoom : kLineLength - 1));
    };
    std::vector<HeaderPiece> pieces;
    for (size_t k = 0; k < plain.size();) {
        if (!mustEncode(k)) {
            pieces.push_back({plain[k++], false});
            continue;
        }
        std::string run = plain[k++];
        while (k < plain.size() && mustEncode(k))
            run += " " + plain[k++];
        pieces.push_back({SystemToUtf8(run), true});
    }
    return pieces;
}

std::string MessageId()
{
    static std::atomic<unsigned long> counter{0};
    char host[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof host;
    if (!GetComputerNameA(host, &size))
        strcpy(host, "localhost");
    std::string domain;
    for (const char* p = host; *p; ++p)
        if (isalnum(static_cast<unsigned char>(*p)) || *p == '-')
            domain += *p;
    if (domain.empty())
        domain = "localhost";
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    char id[128];
    snprintf(id, sizeof id, "<%08lX%08lX.%lu.%lu@%s>", ft.dwHighDateTime, ft.dwLowDateTime, GetCurrentProcessId(),
             ++counter, domain.c_str());
    return id;
}

std::string TextPart(const std::string& subtype, const std::string& body)
{
    return "Content-Type: text/" + subtype +
           "; charset=\"utf-8\"\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
           EncodeQuotedPrintable(ToCrLf(SystemToUtf8(body)));
}

std::string RecipientField(const std::string& list)
{
    std::string joined;
    for (const auto& entry : SplitAddressList(OneLine(list)))
        joined += (joined.empty() ? "" : ", ") + entry;
    return joined;
}

}  // namespace

std::string Rfc5322Date()
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SYSTEMTIME t;
    GetLocalTime(&t);
    TIME_ZONE_INFORMATION tz;
    DWORD zone = GetTimeZoneInformation(&tz);
    long bias = tz.Bias;
    if (zone == TIME_ZONE_ID_DAYLIGHT)
        bias += tz.DaylightBias;
    else if (zone == TIME_ZONE_ID_STANDARD)
        bias += tz.StandardBias;
    long offset = -bias;  // minutes east of UTC
    char text[64];
    snprintf(text, sizeof text, "%s, %02u %s %04u %02u:%02u:%02u %c%02ld%02ld", kDays[t.wDayOfWeek % 7], t.wDay,
             kMonths[(t.wMonth + 11) % 12], t.wYear, t.wHour, t.wMinute, t.wSecond, offset < 0 ? '-' : '+',
             labs(offset) / 60, labs(offset) % 60);
    return text;
}

std::string HeaderLine(const std::string& name, const std::string& systemText, FieldBody body)
{
    const bool unstructured = body == FieldBody::Unstructured;
    std::string line = name + ":";
    size_t column = line.size();
    const auto fold = [&] {
        line += "\r\n";
        column = 0;
    };
    const size_t firstRoom = kLineLength - std::min(kLineLength, column + 1);
    for (const HeaderPiece& piece : HeaderPieces(OneLine(systemText), unstructured, firstRoom)) {
        if (!piece.encoded) {
            // A word goes on to the next line when it does not fit on this
            // one; the first stays beside the name.
            if (column + 1 + piece.text.size() > kLineLength && column > name.size() + 1)
                fold();
            line += " " + piece.text;
            column += 1 + piece.text.size();
            continue;
        }
        // Encoded words as long as the line has room for, each on a line of
        // its own after the first.
        for (size_t at = 0; at < piece.text.size();) {
            size_t room = kLineLength - std::min(kLineLength, column + 1);
            if (room < kMinEncodedWord) {
                fold();
                room = kLineLength - 1;
            }
            const std::string word = EncodedWord(piece.text, at, std::min(room, kMaxEncodedWord));
            line += " " + word;
            column += 1 + word.size();
        }
    }
    return line + "\r\n";
}

std::string ComposeMessage(const OutgoingMessage& m)
{
    std::string text;
    text += HeaderLine("Date", Rfc5322Date());
    if (!Trim(m.from).empty())
        text += HeaderLine("From", Trim(m.from));
    std::string to = RecipientField(m.to);
    if (!to.empty())
        text += HeaderLine("To", to);
    std::string cc = RecipientField(m.cc);
    if (!cc.empty())
        text += HeaderLine("Cc", cc);
    text += HeaderLine("Subject", m.subject, FieldBody::Unstructured);
    text += HeaderLine("Message-ID", MessageId());
    static const char* const kImportance[] = {"", "low", "normal", "high"};
    if (m.importance != MessageImportance::None)
        text += HeaderLine("Importance", kImportance[static_cast<int>(m.importance)]);

    if (!m.mime) {
        text += "\r\n" + ToCrLf(m.textBody.empty() ? m.htmlBody : m.textBody);
        return text;
    }
    text += "MIME-Version: 1.0\r\n";
    if (!m.htmlBody.empty() && !m.textBody.empty()) {
        std::string boundary = "----=_Part_" + MessageId().substr(1, 16);
        text += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
        text += "This is a multi-part message in MIME format.\r\n\r\n";
        text += "--" + boundary + "\r\n" + TextPart("plain", m.textBody) + "\r\n";
        text += "--" + boundary + "\r\n" + TextPart("html", m.htmlBody) + "\r\n";
        text += "--" + boundary + "--\r\n";
    } else if (!m.htmlBody.empty()) {
        text += TextPart("html", m.htmlBody);
    } else {
        text += TextPart("plain", m.textBody);
    }
    return text;
}

}  // namespace platform::mail
