#include "mail/ImapClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "mail/MailError.h"

namespace platform::mail {

namespace {

const char kLiteralMark = '\x01';

// Status and text of a tagged line "<tag> OK text".
void ParseTagged(const std::string& line, size_t tagLength, std::string& status, std::string& text)
{
    size_t blank = line.find(' ', tagLength);
    status = line.substr(tagLength, blank == std::string::npos ? std::string::npos : blank - tagLength);
    for (char& c : status)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

bool StartsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// A literal announcement "{n}" or "{n+}" at the end of a line; npos if none.
size_t LiteralAnnouncement(const std::string& line, size_t& count)
{
    if (line.empty() || line.back() != '}')
        return std::string::npos;
    size_t open = line.rfind('{');
    if (open == std::string::npos)
        return std::string::npos;
    std::string digits = line.substr(open + 1, line.size() - open - 2);
    if (!digits.empty() && digits.back() == '+')
        digits.pop_back();
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::string::npos;
    count = std::strtoul(digits.c_str(), nullptr, 10);
    return open;
}

// Walks the attribute list of a FETCH response.
class FetchItems {
public:
    FetchItems(const std::string& text, size_t pos) : text_(text), pos_(pos) {}

    // The next name and its raw value; false at the end of the list.
    bool Next(std::string& name, std::string& value)
    {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] == ')')
            return false;
        size_t start = pos_;
        int brackets = 0;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            else if ((c == ' ' || c == '(' || c == ')') && brackets <= 0)
                break;
            ++pos_;
        }
        name = text_.substr(start, pos_ - start);
        SkipBlanks();
        start = pos_;
        SkipValue();
        value = text_.substr(start, pos_ - start);
        return !name.empty();
    }

private:
    void SkipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    void SkipValue()
    {
        if (pos_ >= text_.size())
            return;
        char c = text_[pos_];
        if (c == '(') {
            int depth = 0;
            while (pos_ < text_.size()) {
                char d = text_[pos_];
                if (d == '"') {
                    SkipQuoted();
                    continue;
                }
                if (d == '(')
                    ++depth;
                if (d == ')' && --depth == 0) {
                    ++pos_;
                    return;
                }
                ++pos_;
            }
        } else if (c == '"') {
            SkipQuoted();
        } else if (c == kLiteralMark) {
            size_t end = text_.find(kLiteralMark, pos_ + 1);
            pos_ = end == std::string::npos ? text_.size() : end + 1;
        } else {
            while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != ')')
                ++pos_;
        }
    }
    void SkipQuoted()
    {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\\')
                ++pos_;
            ++pos_;
        }
        ++pos_;
    }

    const std::string& text_;
    size_t pos_;
};

}  // namespace

ImapClient::ImapClient(const std::string& server, unsigned port, Security security) : connection_(server, port)
{
    if (security == Security::Tls)
        connection_.StartTls();
    std::vector<std::string> literals;
    std::string greeting = ReadResponseLine(literals);
    if (!StartsWithNoCase(greeting, 0, "* OK") && !StartsWithNoCase(greeting, 0, "* PREAUTH"))
        throw MailError(kErrServerRefused,
                        "IMAP server " + connection_.Peer() + " refused the connection: " + greeting.substr(0, 200));
    if (security != Security::StartTls || !StartsWithNoCase(greeting, 0, "* OK"))
        return;
    const auto& capabilities = Capabilities();
    if (std::find(capabilities.begin(), capabilities.end(), "STARTTLS") == capabilities.end())
        return;
    RunChecked({{"STARTTLS", false}}, "STARTTLS");
    connection_.StartTls();
    capabilities_.clear();  // those of the plain-text connection no longer hold
}

const std::vector<std::string>& ImapClient::Capabilities()
{
    if (!capabilities_.empty())
        return capabilities_;
    Response r = RunChecked({{"CAPABILITY", false}}, "CAPABILITY");
    for (const auto& line : r.untagged) {
        if (!StartsWithNoCase(line, 0, "CAPABILITY "))
            continue;
        size_t pos = 11;
        while (pos < line.size()) {
            size_t end = line.find(' ', pos);
            std::string cap = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            for (char& c : cap)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!cap.empty())
                capabilities_.push_back(cap);
            pos = end == std::string::npos ? line.size() : end + 1;
        }
    }
    return capabilities_;
}

ImapClient::Piece ImapClient::Argument(const std::string& value)
{
    bool quotable = true;
    for (unsigned char c : value)
        if (c == 0 || c == '\r' || c == '\n' || c >= 0x80)
            quotable = false;
    if (!quotable)
        return {value, true};
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return {quoted + "\"", false};
}

std::string ImapClient::ReadResponseLine(std::vector<std::string>& literals)
{
    std::string line = connection_.ReadLine();
    size_t count = 0;
    size_t open;
    std::string assembled;
    while ((open = LiteralAnnouncement(line, count)) != std::string::npos) {
        if (count > kMaxLiteral)
            throw MailError(kErrProtocol, "IMAP server " + connection_.Peer() + " announced " + std::to_string(count) +
                                              " bytes, more than a message may have");
        literals.push_back(connection_.ReadBytes(count));
        assembled += line.substr(0, open) + kLiteralMark + std::to_string(literals.size() - 1) + kLiteralMark;
        line = connection_.ReadLine();
    }
    return assembled + line;
}

ImapClient::Response ImapClient::Run(const std::vector<Piece>& pieces, const std::string& what)
{
    char tag[16];
    snprintf(tag, sizeof tag, "A%04u", ++tag_);
    const std::string tagged = std::string(tag) + " ";
    Response r;
    std::string pending = tagged;
    for (const auto& piece : pieces) {
        if (!piece.literal) {
            pending += piece.text;
            continue;
        }
        connection_.Send(pending + "{" + std::to_string(piece.text.size()) + "}\r\n");
        pending.clear();
        std::string line = ReadResponseLine(r.literals);
        while (line.compare(0, 2, "* ") == 0) {
            r.untagged.push_back(line.substr(2));
            line = ReadResponseLine(r.literals);
        }
        if (line.compare(0, 1, "+") != 0) {
            // The server turned the command down before its end.
            if (line.compare(0, tagged.size(), tagged) != 0)
                throw MailError(kErrProtocol, "IMAP server " + connection_.Peer() + " answered " + what +
                                                  " with an unknown line: " + line.substr(0, 200));
            ParseTagged(line, tagged.size(), r.status, r.text);
            return r;
        }
        connection_.Send(piece.text);
    }
    connection_.Send(pending + "\r\n");
    while (true) {
        std::string line = ReadResponseLine(r.literals);
        if (line.compare(0, tagged.size(), tagged) == 0) {
            ParseTagged(line, tagged.size(), r.status, r.text);
            return r;
        }
        if (line.compare(0, 2, "* ") == 0)
            r.untagged.push_back(line.substr(2));
        else if (line.compare(0, 1, "+") != 0)
            throw MailError(kErrProtocol, "IMAP server " + connection_.Peer() + " answered " + what +
                                              " with an unknown line: " + line.substr(0, 200));
    }
}

ImapClient::Response ImapClient::RunChecked(const std::vector<Piece>& pieces, const std::string& what)
{
    Response r = Run(pieces, what);
    if (r.status != "OK")
        throw MailError(kErrCommandFailed, "IMAP server " + connection_.Peer() + " refused " + what + ": " + r.status +
                                               " " + r.text.substr(0, 200));
    return r;
}

void ImapClient::Login(const std::string& user, const std::string& password, bool allowPlainText)
{
    if (!connection_.Encrypted() && !allowPlainText)
        throw MailError(kErrPlainTextRefused,
                        "IMAP server " + connection_.Peer() + " offers no TLS, so the password of mailbox \"" + user +
                            "\" is not sent (the mail setting ImapAllowPlainText = 1 would send it in plain text)");
    Response r = Run({{"LOGIN ", false}, Argument(user), {" ", false}, Argument(password)}, "LOGIN");
    if (r.status != "OK")
        throw MailError(kErrLogonFailed, "IMAP server " + connection_.Peer() + " refused the logon of mailbox \"" +
                                             user + "\": " + r.status + " " + r.text.substr(0, 200));
    capabilities_.clear();  // a logged-in session may offer more
}

void ImapClient::Select(const std::string& mailbox)
{
    Response r = RunChecked({{"SELECT ", false}, Argument(mailbox)}, "SELECT " + mailbox);
    keepsKeywords_ = false;
    for (const auto& line : r.untagged) {
        size_t at = line.find("[PERMANENTFLAGS (");
        if (!StartsWithNoCase(line, 0, "OK ") || at == std::string::npos)
            continue;
        const size_t end = line.find(')', at);
        keepsKeywords_ = line.substr(at, end == std::string::npos ? std::string::npos : end - at).find("\\*") !=
                         std::string::npos;
    }
}

std::vector<unsigned long> ImapClient::SearchUndeleted()
{
    return Search("UNDELETED");
}

std::vector<unsigned long> ImapClient::SearchDeleted(const std::string& keyword)
{
    return Search(keyword.empty() ? "DELETED" : "DELETED KEYWORD " + keyword);
}

std::vector<unsigned long> ImapClient::Search(const std::string& criteria)
{
    Response r = RunChecked({{"UID SEARCH " + criteria, false}}, "UID SEARCH");
    std::vector<unsigned long> uids;
    for (const auto& line : r.untagged) {
        if (!StartsWithNoCase(line, 0, "SEARCH"))
            continue;
        const char* p = line.c_str() + 6;
        while (*p) {
            char* end = nullptr;
            unsigned long uid = std::strtoul(p, &end, 10);
            if (end == p)
                break;
            uids.push_back(uid);
            p = end;
        }
    }
    std::sort(uids.begin(), uids.end());
    return uids;
}

std::string ImapClient::FetchMessage(unsigned long uid)
{
    Response r = RunChecked({{"UID FETCH " + std::to_string(uid) + " (UID BODY.PEEK[])", false}}, "UID FETCH");
    for (const auto& line : r.untagged) {
        size_t fetch = line.find(" FETCH (");
        if (fetch == std::string::npos)
            continue;
        FetchItems items(line, fetch + 8);
        std::string name, value, body;
        unsigned long seenUid = 0;
        bool hasBody = false;
        while (items.Next(name, value)) {
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name == "UID") {
                seenUid = std::strtoul(value.c_str(), nullptr, 10);
            } else if (name == "BODY[]") {
                hasBody = true;
                if (!value.empty() && value[0] == kLiteralMark) {
                    size_t index = std::strtoul(value.c_str() + 1, nullptr, 10);
                    if (index < r.literals.size())
                        body = r.literals[index];
                } else if (value.size() >= 2 && value[0] == '"') {
                    for (size_t i = 1; i + 1 < value.size(); ++i) {
                        if (value[i] == '\\')
                            ++i;
                        body += value[i];
                    }
                }
            }
        }
        if (seenUid == uid && hasBody)
            return body;
    }
    throw MailError(kErrMessageDeleted,
                    "IMAP server " + connection_.Peer() + " has no message with UID " + std::to_string(uid));
}

void ImapClient::MarkDeleted(unsigned long uid, const std::string& keyword)
{
    RunChecked({{"UID STORE " + std::to_string(uid) + " +FLAGS.SILENT (\\Deleted" +
                     (keyword.empty() ? std::string() : " " + keyword) + ")",
                 false}},
               "UID STORE");
}

void ImapClient::Expunge(const std::vector<unsigned long>& uids)
{
    if (uids.empty())
        return;
    const auto& capabilities = Capabilities();
    bool uidPlus = std::find(capabilities.begin(), capabilities.end(), "UIDPLUS") != capabilities.end();
    if (!uidPlus) {
        RunChecked({{"EXPUNGE", false}}, "EXPUNGE");
        return;
    }
    std::string set;
    for (unsigned long uid : uids)
        set += (set.empty() ? "" : ",") + std::to_string(uid);
    RunChecked({{"UID EXPUNGE " + set, false}}, "UID EXPUNGE");
}

void ImapClient::Logout()
{
    try {
        Run({{"LOGOUT", false}}, "LOGOUT");
    } catch (const MailError& e) {
        // The server may close the connection right after its BYE.
        if (e.Code() != kErrConnectionClosed)
            throw;
    }
}

}  // namespace platform::mail
