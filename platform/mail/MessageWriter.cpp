#include "mail/MessageWriter.h"

#include <windows.h>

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

// UTF-8 text as encoded words of at most 75 characters, never cutting a
// character in two.
std::vector<std::string> EncodedWords(const std::string& utf8)
{
    const std::string prefix = "=?utf-8?B?";
    const size_t maxBytes = 45;  // 60 base64 characters, 75 with prefix and "?="
    std::vector<std::string> words;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t end = std::min(utf8.size(), i + maxBytes);
        while (end < utf8.size() && end > i && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (end == i)
            end = std::min(utf8.size(), i + maxBytes);
        words.push_back(prefix + EncodeBase64(utf8.substr(i, end - i), false) + "?=");
        i = end;
    }
    return words;
}

// The value as words for folding: ASCII words as they are, each run of
// non-ASCII words (with the blanks between them) as encoded words.
std::vector<std::string> HeaderWords(const std::string& value)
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
    std::vector<std::string> words;
    for (size_t k = 0; k < plain.size();) {
        if (IsAscii(plain[k])) {
            words.push_back(plain[k++]);
            continue;
        }
        std::string run = plain[k++];
        while (k < plain.size() && !IsAscii(plain[k]))
            run += " " + plain[k++];
        for (auto& w : EncodedWords(SystemToUtf8(run)))
            words.push_back(w);
    }
    return words;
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

std::string HeaderLine(const std::string& name, const std::string& systemText)
{
    std::string line = name + ":";
    size_t column = line.size();
    for (const auto& word : HeaderWords(OneLine(systemText))) {
        if (column + 1 + word.size() > 78 && column > name.size() + 1) {
            line += "\r\n";
            column = 0;
        }
        line += " " + word;
        column += 1 + word.size();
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
    text += HeaderLine("Subject", m.subject);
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
