#include "agent/ReadIncomingEmail.h"

#include "mail/Address.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MapiSession.h"
#include "win/SystemText.h"

#include <cctype>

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

// One pass over a mailbox: each message is read, processed and, when
// consumed, deleted; a failure of one message is noted and the next one
// comes.
class Pass {
public:
    Pass(InboundPassReport& report, const IncomingEmailHandler& process) : report_(report), process_(process) {}

    // label names the message in notes; read gives sender, subject and
    // body; remove deletes it.
    void Message(const std::string& label, const std::function<void(std::string&, std::string&, std::string&)>& read,
                 const std::function<void()>& remove)
    {
        std::string sender, subject, body;
        try {
            read(sender, subject, body);
        } catch (const std::exception&) {
            ++report_.failed;
            Note(label + " could not be read and stays in the mailbox (" + HandledErrorText() + ")");
            return;
        }
        subject = TrimBlanks(StripReplyPrefix(subject));
        const std::string who = label + " from \"" + sender + "\" (" + subject + ")";
        ++report_.offered;
        std::vector<std::string> notes;
        bool consumed = false;
        try {
            consumed = process_(sender, subject, body, notes);
        } catch (const std::exception&) {
            ++report_.failed;
            for (const auto& note : notes)
                Note(who + ": " + note);
            Note(who + " could not be processed and stays in the mailbox (" + HandledErrorText() + ")");
            return;
        }
        for (const auto& note : notes)
            Note(who + ": " + note);
        if (!consumed)
            return;
        try {
            remove();
            ++report_.consumed;
        } catch (const std::exception&) {
            ++report_.failed;
            Note(who + " was processed but could not be deleted (" + HandledErrorText() + ")");
        }
    }

    void Note(const std::string& text) { report_.notes.push_back(text); }

private:
    InboundPassReport& report_;
    const IncomingEmailHandler& process_;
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
            [&](std::string& sender, std::string& subject, std::string& body) {
                message = &messages.Item(i);
                sender = message->Sender().Address;
                subject = message->Subject;
                body = message->Text;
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
            [&](std::string& sender, std::string& subject, std::string& body) {
                const platform::mail::DropMessage& message = messages.Item(i);
                sender = ExtractAngleAddress(message.From);
                subject = message.Subject;
                body = message.TextBody;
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
            [&](std::string& sender, std::string& subject, std::string& body) {
                message = &messages.Item(i);
                sender = SenderAddress(*session, message->Sender());
                subject = message->Subject;
                body = message->Text;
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
                                    const IncomingEmailHandler& process)
{
    settings.inemailimportcomments = "true";

    InboundPassReport report;
    Pass pass(report, process);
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
    try {
        read(settings, mailObjects, pass);
        report.completed = true;
    } catch (const std::exception&) {
        report.failure =
            "the " + report.method + " mailbox could not be read; the pass ended early (" + HandledErrorText() + ")";
    }
    return report;
}

}  // namespace agent
