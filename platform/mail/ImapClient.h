// An IMAP4rev1 client (RFC 3501) for reading one mailbox: TLS (IMAPS, or
// STARTTLS when the server offers it, RFC 2595), LOGIN, SELECT,
// UID SEARCH, UID FETCH of the whole message (BODY.PEEK[], which leaves
// \Seen alone), UID STORE of \Deleted (with a keyword of the caller's where
// the mailbox keeps keywords), EXPUNGE (UID EXPUNGE where the server offers
// UIDPLUS, so only our own deletions go) and LOGOUT.
// Failures throw MailError: a refused LOGIN kErrLogonFailed, a LOGIN that
// would send the password without TLS kErrPlainTextRefused (nothing is
// sent), any other command answered NO or BAD kErrCommandFailed, connection
// and TLS failures as in Connection. No error text holds the password.
#pragma once

#include <string>
#include <vector>

#include "mail/Connection.h"

namespace platform::mail {

class ImapClient {
public:
    static constexpr size_t kMaxLiteral = 64u << 20;

    enum class Security {
        Tls,       // TLS from the first byte (IMAPS)
        StartTls,  // STARTTLS when the server offers it, else plain text
    };

    // Connects, reads the greeting and, for StartTls, asks for the server's
    // capabilities and starts TLS when STARTTLS is among them. A server that
    // offers STARTTLS and then fails it ends the connection: there is no
    // falling back to plain text.
    ImapClient(const std::string& server, unsigned port, Security security = Security::StartTls);

    bool Encrypted() const { return connection_.Encrypted(); }

    // Refuses, sending nothing, when the connection is not encrypted and
    // allowPlainText is false.
    void Login(const std::string& user, const std::string& password, bool allowPlainText = false);
    void Select(const std::string& mailbox);
    // Whether the selected mailbox keeps keywords (PERMANENTFLAGS with \*).
    bool KeepsKeywords() const { return keepsKeywords_; }
    // UIDs of the messages not marked \Deleted, in ascending order.
    std::vector<unsigned long> SearchUndeleted();
    // UIDs of the messages marked \Deleted (and with the keyword, when one
    // is given), in ascending order.
    std::vector<unsigned long> SearchDeleted(const std::string& keyword = {});
    // The whole message text; kErrMessageDeleted when the server has none
    // with that UID any more.
    std::string FetchMessage(unsigned long uid);
    // Marks the message \Deleted, and with the keyword when one is given.
    void MarkDeleted(unsigned long uid, const std::string& keyword = {});
    // Removes the given messages (already marked \Deleted) for good.
    void Expunge(const std::vector<unsigned long>& uids);
    void Logout();

private:
    struct Piece {
        std::string text;
        bool literal = false;  // sent as {n} with the server's go-ahead
    };
    struct Response {
        std::vector<std::string> untagged;  // "* ..." lines, literals inlined
        std::vector<std::string> literals;  // literals of untagged lines, in order
        std::string status;                 // OK, NO or BAD
        std::string text;                   // rest of the tagged line
    };

    Response Run(const std::vector<Piece>& pieces, const std::string& what);
    Response RunChecked(const std::vector<Piece>& pieces, const std::string& what);
    std::vector<unsigned long> Search(const std::string& criteria);
    // Reads one response line with its literals; literals are replaced by
    // "\x01<index>" markers in the text.
    std::string ReadResponseLine(std::vector<std::string>& literals);
    static Piece Argument(const std::string& value);
    // The capabilities the server names now (CAPABILITY, once per state).
    const std::vector<std::string>& Capabilities();

    Connection connection_;
    unsigned tag_ = 0;
    std::vector<std::string> capabilities_;
    bool keepsKeywords_ = false;
};

}  // namespace platform::mail
