#include "mail/CdontsSession.h"

#include "mail/MailError.h"

#include <windows.h>

#include "mail/Address.h"
#include "mail/DropFolder.h"
#include "mail/MimeParser.h"

namespace platform::mail {

namespace {

bool AddressedTo(const ParsedMessage& m, const std::string& address)
{
    for (const std::string* list : {&m.to, &m.cc})
        for (const auto& entry : SplitAddressList(*list))
            if (lstrcmpiA(BareAddress(entry).c_str(), address.c_str()) == 0)
                return true;
    return false;
}

}  // namespace

void CdontsMessage::Delete()
{
    if (deleted_)
        throw MailError(kErrMessageDeleted, "The message has been deleted already");
    DeleteMessageFile(path_);
    deleted_ = true;
}

CdontsMessage& CdontsMessages::Item(long index)
{
    if (index < 1 || index > Count())
        throw MailError(static_cast<long>(DISP_E_BADINDEX), "The inbox has no message " + std::to_string(index));
    CdontsMessage& m = *items_[static_cast<size_t>(index - 1)];
    if (m.deleted_)
        throw MailError(kErrMessageDeleted, "Message " + std::to_string(index) + " has been deleted");
    return m;
}

void CdontsSession::LogonSMTP(const std::string& displayName, const std::string& address)
{
    std::string bare = BareAddress(address);
    if (bare.empty())
        throw MailError(kErrLogonFailed, "LogonSMTP needs an address");
    address_ = bare;
    inbox_.reset();
}

CdontsFolder& CdontsSession::Inbox()
{
    if (address_.empty())
        throw MailError(kErrNotLoggedOn, "The mail session is not logged on");
    if (inbox_)
        return *inbox_;
    auto inbox = std::make_unique<CdontsFolder>();
    for (const auto& path : ListDropFolder(settings_.dropFolder)) {
        ParsedMessage parsed;
        try {
            parsed = ParseMessage(ReadMessageFile(path));
        } catch (const MailError&) {
            continue;  // unreadable now; it stays for a later session
        }
        if (!AddressedTo(parsed, address_))
            continue;
        auto m = std::make_unique<CdontsMessage>();
        m->path_ = path;
        m->sender_ = {DisplayName(parsed.from), BareAddress(parsed.from), "SMTP"};
        m->Subject = std::move(parsed.subject);
        m->Text = std::move(parsed.text);
        m->MessageId = parsed.Header("Message-ID");
        m->Date = parsed.Header("Date");
        inbox->messages_.items_.push_back(std::move(m));
    }
    inbox_ = std::move(inbox);
    return *inbox_;
}

void CdontsSession::Logoff()
{
    address_.clear();
    inbox_.reset();
}

}  // namespace platform::mail
