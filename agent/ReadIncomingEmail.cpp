#include "agent/ReadIncomingEmail.h"

#include "mail/Address.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MapiSession.h"
#include "win/SystemText.h"

#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>

namespace agent {
namespace {

using platform::mail::MailError;

// The property tag of the SMTP address field of an address entry.
constexpr long kSmtpAddressField = 972947486;

bool StartsWithLower(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// What the failure being handled says: its number and text when the
// platform or the mail object reported it, else its text. Called only inside
// a handler.
std::string HandledErrorText()
{
    try {
        throw;
    } catch (const platform::Error& e) {
        return "error " + platform::win::ErrorCodeText(e.Code()) + ": " + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The pass cannot go on: a message may have been made into a request or a
// comment, and the database cannot tell now. The next pass settles it first.
class PassEnds : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The journal's entry of one message, as processing sees it.
class EntryWrites : public MessageWrites {
public:
    EntryWrites(MessageJournal& journal, const std::string& identity) : journal_(journal), identity_(identity) {}
    std::string BeforeWrite(const PendingWrite& write) override
    {
        std::string folder = journal_.Record(identity_, write);
        recorded = true;
        return folder;
    }
    bool recorded = false;

private:
    MessageJournal& journal_;
    const std::string& identity_;
};

// What a mail object gives of one message.
struct ReadMessage {
    std::string sender, subject, body;
    std::string messageId, date;  // the Message-ID and Date fields as written, for its identity
};

// One pass over a mailbox: each message is read, processed and, when
// consumed, deleted; a failure of one message is noted and the next one
// comes.
class Pass {
public:
    Pass(InboundPassReport& report, const IncomingEmailHandler& process, MessageJournal* journal,
         const MessageJournal::WriteCheck& check)
        : report_(report), process_(process), journal_(journal), check_(check)
    {
    }

    // label names the message in notes; read gives what the message holds;
    // remove deletes it.
    void Message(const std::string& label, const std::function<void(ReadMessage&)>& read,
                 const std::function<void()>& remove)
    {
        ReadMessage m;
        try {
            read(m);
        } catch (const std::exception&) {
            ++report_.failed;
            Note(label + " could not be read and stays in the mailbox (" + HandledErrorText() + ")");
            return;
        }
        const std::string identity = MessageIdentity(m.messageId, m.sender, m.date, m.subject);
        seen_.insert(identity);
        const std::string subject = TrimBlanks(StripReplyPrefix(m.subject));
        const std::string who = label + " from \"" + m.sender + "\" (" + subject + ")";
        ++report_.offered;
        if (journal_ && journal_->IsWritten(identity)) {
            Note(who + " was made into a request or comment at an earlier poll that could not delete it; it is "
                       "deleted now");
            Delete(who, identity, remove, false);
            return;
        }
        std::vector<std::string> notes;
        std::optional<EntryWrites> writes;
        if (journal_)
            writes.emplace(*journal_, identity);
        bool consumed = false;
        try {
            consumed = process_(m.sender, subject, m.body, writes ? &*writes : nullptr, notes);
        } catch (const std::exception&) {
            const std::string error = HandledErrorText();
            for (const auto& note : notes)
                Note(who + ": " + note);
            if (!Stored(who, identity, writes && writes->recorded, error)) {
                ++report_.failed;
                Note(who + " could not be processed and stays in the mailbox (" + error + ")");
                return;
            }
            notes.clear();
            consumed = true;
        }
        for (const auto& note : notes)
            Note(who + ": " + note);
        if (!consumed)
            return;
        bool keep = false;  // the entry waits for its notices
        if (writes && writes->recorded) {
            try {
                journal_->MarkWritten(identity);
            } catch (const std::exception&) {
                Note(who + ": its notices could not all be queued; they go at the next poll (" + HandledErrorText() +
                     ")");
                keep = true;
            }
        }
        Delete(who, identity, remove, keep);
    }

    void Note(const std::string& text) { report_.notes.push_back(text); }
    const std::set<std::string>& Seen() const { return seen_; }

private:
    // After processing failed: whether the rows it told the journal of were
    // stored all the same (a commit whose answer was lost). Forgets the
    // entry when they were not; ends the pass when the database cannot
    // tell.
    bool Stored(const std::string& who, const std::string& identity, bool recorded, const std::string& error)
    {
        if (!recorded)
            return false;
        bool stored = false;
        try {
            stored = journal_->Check(identity, check_);
        } catch (const std::exception&) {
            ++report_.failed;
            throw PassEnds(who + " failed (" + error +
                           ") where its rows may have been stored, and the database cannot tell now (" +
                           HandledErrorText() + "); the pass ends so that the next poll tells first");
        }
        if (stored) {
            Note(who + ": its rows were stored although the database answered with a failure (" + error + ")");
            return true;
        }
        try {
            journal_->Forget(identity);
        } catch (const std::exception&) {
            Note(who + ": the journal could not forget it (" + HandledErrorText() + ")");
        }
        return false;
    }

    void Delete(const std::string& who, const std::string& identity, const std::function<void()>& remove, bool keep)
    {
        try {
            remove();
            ++report_.consumed;
        } catch (const std::exception&) {
            ++report_.failed;
            Note(who + " was processed but could not be deleted" + (journal_ ? "; a later poll deletes it" : "") +
                 " (" + HandledErrorText() + ")");
            return;
        }
        if (!journal_ || keep)
            return;
        try {
            journal_->Forget(identity);
        } catch (const std::exception&) {
            Note(who + ": the journal could not forget it (" + HandledErrorText() + ")");
        }
    }

    InboundPassReport& report_;
    const IncomingEmailHandler& process_;
    MessageJournal* journal_;
    const MessageJournal::WriteCheck& check_;
    std::set<std::string> seen_;
};

void ReadCdonts(const HelpdeskSettingsRecord& settings, platform::mail::MailObjectFactory& factory, Pass& pass)
{
    auto session = platform::mail::CreateMailObjectAs<platform::mail::CdontsSession>(factory, "cdonts.session");
    session->LogonSMTP(settings.inemailcdontsdisplay.value_or(""), settings.inemailcdontsaddress.value_or(""));
    platform::mail::CdontsMessages& messages = session->Inbox().Messages();
    const long count = messages.Count();
    for (long i = 1; i <= count; ++i) {
        platform::mail::CdontsMessage* message = nullptr;
        pass.Message(
            "message " + std::to_string(i),
            [&](ReadMessage& m) {
                message = &messages.Item(i);
                m.sender = message->Sender().Address;
                m.subject = message->Subject;
                m.body = message->Text;
                m.messageId = message->MessageId;
                m.date = message->Date;
            },
            [&] { message->Delete(); });
    }
}

void ReadDropDirectory(const HelpdeskSettingsRecord& settings, platform::mail::MailObjectFactory& factory, Pass& pass)
{
    // Without a folder the object would read the mail service's own drop
    // folder, which is not the helpdesk's mailbox.
    const std::string folder = settings.inemailcdodropdir.value_or("");
    if (folder.empty())
        throw MailError(static_cast<long>(E_INVALIDARG), "inemailcdodropdir names no drop folder");
    auto directory =
        platform::mail::CreateMailObjectAs<platform::mail::DropDirectory>(factory, "cdo.dropdirectory");
    // The collection keeps its numbers while it lives: deleting message 1
    // never turns message 2 into message 1.
    platform::mail::DropMessages messages = directory->GetMessages(folder);
    const long count = messages.Count();
    for (long i = 1; i <= count; ++i) {
        pass.Message(
            "message " + std::to_string(i),
            [&](ReadMessage& m) {
                const platform::mail::DropMessage& message = messages.Item(i);
                m.sender = ExtractAngleAddress(message.From);
                m.subject = message.Subject;
                m.body = message.TextBody;
                m.messageId = message.MessageId;
                m.date = message.Date;
            },
            [&] { messages.Delete(i); });
    }
}

std::string SenderAddress(platform::mail::MapiSession& session, const platform::mail::MapiAddressEntry& sender)
{
    if (sender.Type != "EX")
        return sender.Address;
    // A sender inside the mail server's organisation: its SMTP address is a
    // field of its address entry.
    const platform::mail::MapiAddressEntry entry = session.GetAddressEntry(sender.ID);
    for (const auto& field : entry.Fields)
        if (field.ID == kSmtpAddressField)
            return field.Value;
    return {};
}

void ReadExchange(const HelpdeskSettingsRecord& settings, platform::mail::MailObjectFactory& factory, Pass& pass)
{
    auto session = platform::mail::CreateMailObjectAs<platform::mail::MapiSession>(factory, "MAPI.Session");
    session->Logon("", "", false, true, 0, true,
                   settings.inemailexchangeserver.value_or("") + "\n" + settings.inemailexchangeusr.value_or(""));
    // Logoff removes the deleted messages for good; it runs however the
    // walk ends.
    struct Logoff {
        platform::mail::MapiSession& session;
        Pass& pass;
        ~Logoff()
        {
            try {
                session.Logoff();
            } catch (const std::exception&) {
                pass.Note("the mailbox session could not be ended (" + HandledErrorText() + ")");
            }
        }
    } logoff{*session, pass};

    platform::mail::MapiMessages& messages = session->Inbox().Messages();
    for (long i = messages.Count(); i >= 1; --i) {
        platform::mail::MapiMessage* message = nullptr;
        pass.Message(
            "message " + std::to_string(i),
            [&](ReadMessage& m) {
                message = &messages.Item(i);
                m.sender = SenderAddress(*session, message->Sender());
                m.subject = message->Subject;
                m.body = message->Text;
                m.messageId = message->MessageId;
                m.date = message->Date;
            },
            [&] { message->Delete(); });
    }
}

}  // namespace

std::string StripReplyPrefix(const std::string& subject)
{
    std::string rest = subject;
    if (StartsWithLower(rest, "re:"))
        rest.erase(0, 3);
    if (StartsWithLower(rest, "fw:"))
        rest.erase(0, 3);
    return rest;
}

std::string ExtractAngleAddress(const std::string& text)
{
    const size_t open = text.find('<');
    if (open == std::string::npos)
        return platform::mail::BareAddress(text);  // a bare address, maybe with a comment
    const size_t close = text.find('>', open + 1);
    if (close == std::string::npos)
        return TrimBlanks(text.substr(open + 1));
    return text.substr(open + 1, close - open - 1);
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

InboundPassReport ReadIncomingEmail(HelpdeskSettingsRecord& settings, platform::mail::MailObjectFactory& mailObjects,
                                    const IncomingEmailHandler& process, MessageJournal* journal,
                                    const MessageJournal::WriteCheck& check)
{
    settings.inemailimportcomments = "true";

    InboundPassReport report;
    Pass pass(report, process, journal, check);
    const NullableText& method = settings.inemailmethod;
    void (*read)(const HelpdeskSettingsRecord&, platform::mail::MailObjectFactory&, Pass&) = nullptr;
    if (IsChoice(method, "cdonts"))
        read = ReadCdonts;
    else if (IsChoice(method, "cdo"))
        read = ReadDropDirectory;
    else if (IsChoice(method, "exchange"))
        read = ReadExchange;
    if (!read) {
        report.completed = true;
        return report;
    }
    report.method = *method;
    if (journal) {
        try {
            journal->Settle(check, report.notes);
        } catch (const std::exception&) {
            report.failure = "what an earlier poll left in the inbound journal could not be settled, so no mail was "
                             "read (" +
                             HandledErrorText() + ")";
            return report;
        }
    }
    try {
        read(settings, mailObjects, pass);
        report.completed = true;
    } catch (const PassEnds& e) {
        report.failure = e.what();
    } catch (const std::exception&) {
        report.failure =
            "the " + report.method + " mailbox could not be read; the pass ended early (" + HandledErrorText() + ")";
    }
    if (journal && report.completed) {
        try {
            journal->ForgetAllBut(pass.Seen());
        } catch (const std::exception&) {
            pass.Note("the inbound journal could not forget the messages that are gone (" + HandledErrorText() + ")");
        }
    }
    return report;
}

}  // namespace agent
