// "MAPI.Session": a mailbox session. Logon names the server and the
// mailbox (profile info "server" LF "mailbox"); the inbox is read over IMAP
// from that server (MailSettings imapPort, the mailbox as user name,
// MailSettings imapPassword) over TLS (MailSettings imaps; the password goes
// in plain text only with imapAllowPlainText), messages of the outbox go
// over SMTP to that server (MailSettings smtpPort) from that mailbox.
//
// The objects a session hands out (folders, collections, messages,
// recipients) belong to it and stay valid until Logoff or the next Logon.
// Inbox messages keep their numbers 1..Count for the whole session: a
// Delete marks the message, Logoff removes the marked ones for good. A
// session that ended without its Logoff (the connection lost) leaves its
// messages marked; the next session of the mailbox removes them at its
// Logoff. Over IMAP a session's deletions carry the keyword
// $ServoraDeleted, which tells them from messages other clients marked;
// on a server whose mailbox keeps no keywords every marked message counts
// as an earlier session's.
//
// What the session talks to is a MapiMailService; a test hands in its own
// (for instance one whose senders are of type "EX") through the
// constructor that takes a service factory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mail/MailObject.h"
#include "mail/MailSettings.h"

namespace platform::mail {

constexpr long kPrSmtpAddress = 0x39FE001E;  // property tag of the SMTP address field

constexpr long kRecipientTo = 1;
constexpr long kRecipientCc = 2;
constexpr long kRecipientBcc = 3;

struct MapiField {
    long ID = 0;
    std::string Value;
};

struct MapiAddressEntry {
    std::string Name;
    std::string Type;  // "SMTP" for an internet address
    std::string ID;    // what GetAddressEntry takes
    std::string Address;
    std::vector<MapiField> Fields;
};

struct MapiInboxMessage {
    MapiAddressEntry sender;
    std::string subject;
    std::string text;
    std::string messageId;  // the Message-ID field as written; "" when it has none
    std::string date;       // the Date field as written
};

struct MapiOutgoingRecipient {
    std::string name;
    std::vector<std::string> addresses;  // bare addresses the name resolved to
    long type = kRecipientTo;
};

struct MapiOutgoingMessage {
    std::string subject;
    std::string text;
    std::vector<MapiOutgoingRecipient> recipients;
};

// What a logged-on session reads from and sends to. Indexes are 1-based
// and keep their meaning for the life of the service. Every member throws
// MailError on failure.
class MapiMailService {
public:
    virtual ~MapiMailService() = default;
    virtual long InboxCount() = 0;
    virtual MapiInboxMessage ReadInboxMessage(long index) = 0;
    virtual void DeleteInboxMessage(long index) = 0;
    virtual MapiAddressEntry GetAddressEntry(const std::string& id) = 0;
    virtual void Submit(const MapiOutgoingMessage& message) = 0;
    // Ends the session: removes the deleted messages for good.
    virtual void Close() = 0;
};

using MapiServiceFactory =
    std::function<std::unique_ptr<MapiMailService>(const std::string& server, const std::string& mailbox)>;

// The service of a real session: IMAP for the inbox, SMTP for sending. It
// connects on the first use of the inbox.
std::unique_ptr<MapiMailService> MakeImapSmtpService(const MailSettings& settings, const std::string& server,
                                                     const std::string& mailbox);

class MapiSession;
class MapiMessages;

class MapiRecipient {
public:
    std::string Name;
    long Type = kRecipientTo;
    // The addresses of Name (a list separated by ';' or ',' gives several),
    // set by Resolve, ';'-separated.
    std::string Address;

    // Resolves Name into addresses; throws MailError kErrNotFound when it
    // holds none that can be sent to.
    void Resolve();

private:
    friend class MapiMessage;
    std::vector<std::string> resolved_;
};

class MapiRecipients {
public:
    MapiRecipient& Add();
    long Count() const { return static_cast<long>(items_.size()); }
    MapiRecipient& Item(long index);

private:
    friend class MapiMessage;
    std::vector<std::unique_ptr<MapiRecipient>> items_;
};

class MapiMessage {
public:
    std::string Subject;
    std::string Text;
    std::string MessageId;  // of an inbox message: the Message-ID field as written
    std::string Date;       // of an inbox message: the Date field as written

    const MapiAddressEntry& Sender() const { return sender_; }
    MapiRecipients& Recipients() { return recipients_; }
    // Keeps the message's changes; a message of the outbox needs nothing
    // more to be sent.
    void Update();
    // Sends a message of the outbox (resolving its recipients first).
    void Send();
    // Deletes an inbox message (for good at Logoff) or an unsent outbox
    // message.
    void Delete();

private:
    friend class MapiMessages;
    MapiMessage(MapiSession& session, long inboxIndex) : session_(session), inboxIndex_(inboxIndex) {}

    MapiSession& session_;
    long inboxIndex_;  // 0 for a message of the outbox
    MapiAddressEntry sender_;
    MapiRecipients recipients_;
    bool deleted_ = false;
    bool sent_ = false;
};

class MapiMessages {
public:
    long Count();
    // Message number index, 1 to Count; DISP_E_BADINDEX outside.
    MapiMessage& Item(long index);
    // A new message of the outbox.
    MapiMessage& Add();

private:
    friend class MapiFolder;
    MapiMessages(MapiSession& session, bool inbox) : session_(session), inbox_(inbox) {}

    MapiSession& session_;
    bool inbox_;
    std::map<long, std::unique_ptr<MapiMessage>> inboxItems_;
    std::vector<std::unique_ptr<MapiMessage>> outboxItems_;
};

class MapiFolder {
public:
    MapiMessages& Messages() { return messages_; }

private:
    friend class MapiSession;
    MapiFolder(MapiSession& session, bool inbox) : messages_(session, inbox) {}

    MapiMessages messages_;
};

class MapiSession : public MailObject {
public:
    // A real session with the given settings.
    explicit MapiSession(MailSettings settings);
    // A session over the services the factory makes.
    explicit MapiSession(MapiServiceFactory factory);
    ~MapiSession() override;

    // profileInfo: server, a line feed, mailbox. The profile name and
    // password, the dialog, the new-session switch, the parent window and
    // the no-mail switch are accepted and do not change anything here.
    // Throws MailError kErrLogonFailed for profile info without a server
    // and a mailbox.
    void Logon(const std::string& profileName, const std::string& profilePassword, bool showDialog, bool newSession,
               long parentWindow, bool noMail, const std::string& profileInfo);
    MapiFolder& Inbox();
    MapiFolder& Outbox();
    MapiAddressEntry GetAddressEntry(const std::string& id);
    // Removes the deleted inbox messages for good and ends the session.
    void Logoff();

private:
    friend class MapiMessage;
    friend class MapiMessages;
    MapiMailService& Service();

    MapiServiceFactory factory_;
    std::unique_ptr<MapiMailService> service_;
    std::unique_ptr<MapiFolder> inbox_;
    std::unique_ptr<MapiFolder> outbox_;
};

}  // namespace platform::mail
