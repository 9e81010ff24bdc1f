#include "mail/MapiSession.h"

#include "mail/MailError.h"

#include "mail/Address.h"
#include "mail/ImapClient.h"
#include "mail/MessageWriter.h"
#include "mail/MimeParser.h"
#include "mail/SmtpClient.h"

namespace platform::mail {

namespace {

const char kSmtpIdPrefix[] = "SMTP:";
const char kDeletedKeyword[] = "$ServoraDeleted";

MapiAddressEntry SmtpEntry(const std::string& name, const std::string& address)
{
    MapiAddressEntry e;
    e.Name = name.empty() ? address : name;
    e.Type = "SMTP";
    e.Address = address;
    e.ID = address.empty() ? std::string() : kSmtpIdPrefix + address;
    e.Fields.push_back({kPrSmtpAddress, address});
    return e;
}

class ImapSmtpService : public MapiMailService {
public:
    ImapSmtpService(MailSettings settings, std::string server, std::string mailbox)
        : settings_(std::move(settings)), server_(std::move(server)), mailbox_(std::move(mailbox))
    {
    }

    long InboxCount() override
    {
        Open();
        return static_cast<long>(uids_.size());
    }

    MapiInboxMessage ReadInboxMessage(long index) override
    {
        unsigned long uid = Uid(index);
        ParsedMessage parsed = ParseMessage(imap_->FetchMessage(uid));
        MapiInboxMessage m;
        m.sender = SmtpEntry(DisplayName(parsed.from), BareAddress(parsed.from));
        m.subject = parsed.subject;
        m.text = parsed.text;
        m.messageId = parsed.Header("Message-ID");
        m.date = parsed.Header("Date");
        return m;
    }

    void DeleteInboxMessage(long index) override
    {
        unsigned long uid = Uid(index);
        imap_->MarkDeleted(uid, Keyword());
        deleted_.push_back(uid);
    }

    MapiAddressEntry GetAddressEntry(const std::string& id) override
    {
        if (id.compare(0, sizeof kSmtpIdPrefix - 1, kSmtpIdPrefix) != 0 || id.size() == sizeof kSmtpIdPrefix - 1)
            throw MailError(kErrNotFound, "No address entry has the ID \"" + id + "\"");
        return SmtpEntry({}, id.substr(sizeof kSmtpIdPrefix - 1));
    }

    void Submit(const MapiOutgoingMessage& message) override
    {
        OutgoingMessage m;
        m.from = mailbox_;
        m.subject = message.subject;
        m.textBody = message.text;
        SmtpEnvelope envelope;
        envelope.from = BareAddress(mailbox_);
        for (const auto& r : message.recipients) {
            for (const auto& address : r.addresses) {
                envelope.recipients.push_back(address);
                if (r.type == kRecipientTo)
                    m.to += (m.to.empty() ? "" : ", ") + address;
                else if (r.type == kRecipientCc)
                    m.cc += (m.cc.empty() ? "" : ", ") + address;
            }
        }
        SendSmtp(server_, settings_.smtpPort, envelope, ComposeMessage(m), settings_.smtpTimeout);
    }

    void Close() override
    {
        if (!imap_)
            return;
        std::unique_ptr<ImapClient> imap = std::move(imap_);
        std::vector<unsigned long> expunge = earlier_;
        expunge.insert(expunge.end(), deleted_.begin(), deleted_.end());
        imap->Expunge(expunge);
        deleted_.clear();
        earlier_.clear();
        imap->Logout();
    }

private:
    void Open()
    {
        if (imap_)
            return;
        auto imap = std::make_unique<ImapClient>(
            server_, settings_.imapPort, settings_.imaps ? ImapClient::Security::Tls : ImapClient::Security::StartTls);
        imap->Login(mailbox_, settings_.imapPassword, settings_.imapAllowPlainText);
        imap->Select("INBOX");
        uids_ = imap->SearchUndeleted();
        earlier_ = imap->SearchDeleted(imap->KeepsKeywords() ? kDeletedKeyword : "");
        imap_ = std::move(imap);
    }

    // Marks the messages a session deletes, where the mailbox keeps it, so
    // that a later session can tell them from those other clients marked.
    std::string Keyword() const { return imap_->KeepsKeywords() ? kDeletedKeyword : std::string(); }

    unsigned long Uid(long index)
    {
        Open();
        if (index < 1 || index > static_cast<long>(uids_.size()))
            throw MailError(static_cast<long>(DISP_E_BADINDEX), "The inbox has no message " + std::to_string(index));
        return uids_[static_cast<size_t>(index - 1)];
    }

    MailSettings settings_;
    std::string server_;
    std::string mailbox_;
    std::unique_ptr<ImapClient> imap_;
    std::vector<unsigned long> uids_;     // the inbox as it was when the session opened it
    std::vector<unsigned long> deleted_;  // marked \Deleted in this session
    std::vector<unsigned long> earlier_;  // marked by earlier sessions that ended before removing them
};

}  // namespace

std::unique_ptr<MapiMailService> MakeImapSmtpService(const MailSettings& settings, const std::string& server,
                                                     const std::string& mailbox)
{
    return std::make_unique<ImapSmtpService>(settings, server, mailbox);
}

// --- recipients -----------------------------------------------------------

void MapiRecipient::Resolve()
{
    std::vector<std::string> addresses;
    for (const auto& entry : SplitAddressList(Name)) {
        std::string address = BareAddress(entry);
        if (address.empty() || !IsWireAddress(address))
            throw MailError(kErrNotFound, "The recipient \"" + Name + "\" cannot be resolved");
        addresses.push_back(address);
    }
    if (addresses.empty())
        throw MailError(kErrNotFound, "The recipient \"" + Name + "\" cannot be resolved");
    resolved_ = addresses;
    Address.clear();
    for (const auto& a : addresses)
        Address += (Address.empty() ? "" : ";") + a;
}

MapiRecipient& MapiRecipients::Add()
{
    items_.push_back(std::make_unique<MapiRecipient>());
    return *items_.back();
}

MapiRecipient& MapiRecipients::Item(long index)
{
    if (index < 1 || index > Count())
        throw MailError(static_cast<long>(DISP_E_BADINDEX), "The message has no recipient " + std::to_string(index));
    return *items_[static_cast<size_t>(index - 1)];
}

// --- messages ---------------------------------------------------------------

void MapiMessage::Update()
{
    if (deleted_)
        throw MailError(kErrMessageDeleted, "The message has been deleted");
    session_.Service();  // only a logged-on session keeps messages
}

void MapiMessage::Send()
{
    if (deleted_)
        throw MailError(kErrMessageDeleted, "The message has been deleted");
    if (inboxIndex_ != 0)
        throw MailError(static_cast<long>(E_NOTIMPL), "Only a message of the outbox can be sent");
    if (sent_)
        throw MailError(kErrAlreadySent, "The message has been sent already");
    MapiOutgoingMessage out;
    out.subject = Subject;
    out.text = Text;
    for (auto& r : recipients_.items_) {
        if (r->Type < kRecipientTo || r->Type > kRecipientBcc)
            throw MailError(static_cast<long>(E_INVALIDARG),
                            "The recipient \"" + r->Name + "\" has the unknown type " + std::to_string(r->Type));
        if (r->resolved_.empty())
            r->Resolve();
        out.recipients.push_back({r->Name, r->resolved_, r->Type});
    }
    if (out.recipients.empty())
        throw MailError(kErrNoRecipients, "The message has no recipient");
    session_.Service().Submit(out);
    sent_ = true;
}

void MapiMessage::Delete()
{
    if (deleted_)
        throw MailError(kErrMessageDeleted, "The message has been deleted already");
    if (inboxIndex_ != 0)
        session_.Service().DeleteInboxMessage(inboxIndex_);
    deleted_ = true;
}

long MapiMessages::Count()
{
    if (!inbox_)
        return static_cast<long>(outboxItems_.size());
    return session_.Service().InboxCount();
}

MapiMessage& MapiMessages::Item(long index)
{
    if (!inbox_) {
        if (index < 1 || index > static_cast<long>(outboxItems_.size()))
            throw MailError(static_cast<long>(DISP_E_BADINDEX), "The outbox has no message " + std::to_string(index));
        return *outboxItems_[static_cast<size_t>(index - 1)];
    }
    auto found = inboxItems_.find(index);
    if (found != inboxItems_.end()) {
        if (found->second->deleted_)
            throw MailError(kErrMessageDeleted, "Message " + std::to_string(index) + " has been deleted");
        return *found->second;
    }
    MapiInboxMessage read = session_.Service().ReadInboxMessage(index);
    std::unique_ptr<MapiMessage> m(new MapiMessage(session_, index));
    m->sender_ = std::move(read.sender);
    m->Subject = std::move(read.subject);
    m->Text = std::move(read.text);
    m->MessageId = std::move(read.messageId);
    m->Date = std::move(read.date);
    return *(inboxItems_[index] = std::move(m));
}

MapiMessage& MapiMessages::Add()
{
    session_.Service();
    if (inbox_)
        throw MailError(static_cast<long>(E_NOTIMPL), "Messages are added to the outbox only");
    outboxItems_.push_back(std::unique_ptr<MapiMessage>(new MapiMessage(session_, 0)));
    return *outboxItems_.back();
}

// --- session ----------------------------------------------------------------

MapiSession::MapiSession(MailSettings settings)
    : factory_([settings](const std::string& server, const std::string& mailbox) {
          return MakeImapSmtpService(settings, server, mailbox);
      })
{
}

MapiSession::MapiSession(MapiServiceFactory factory) : factory_(std::move(factory)) {}

MapiSession::~MapiSession() = default;

void MapiSession::Logon(const std::string& profileName, const std::string& profilePassword, bool showDialog,
                        bool newSession, long parentWindow, bool noMail, const std::string& profileInfo)
{
    if (service_)
        Logoff();
    size_t lf = profileInfo.find('\n');
    std::string server = lf == std::string::npos ? std::string() : Trim(profileInfo.substr(0, lf));
    std::string mailbox = lf == std::string::npos ? std::string() : Trim(profileInfo.substr(lf + 1));
    if (server.empty() || mailbox.empty())
        throw MailError(kErrLogonFailed, "The profile information must name a server and a mailbox on two lines");
    service_ = factory_(server, mailbox);
    inbox_.reset(new MapiFolder(*this, true));
    outbox_.reset(new MapiFolder(*this, false));
}

MapiMailService& MapiSession::Service()
{
    if (!service_)
        throw MailError(kErrNotLoggedOn, "The mail session is not logged on");
    return *service_;
}

MapiFolder& MapiSession::Inbox()
{
    Service();
    return *inbox_;
}

MapiFolder& MapiSession::Outbox()
{
    Service();
    return *outbox_;
}

MapiAddressEntry MapiSession::GetAddressEntry(const std::string& id)
{
    return Service().GetAddressEntry(id);
}

void MapiSession::Logoff()
{
    Service();
    std::unique_ptr<MapiMailService> service = std::move(service_);
    inbox_.reset();
    outbox_.reset();
    service->Close();
}

}  // namespace platform::mail
