#include "mail/DropDirectory.h"

#include "mail/MailError.h"

#include "mail/DropFolder.h"
#include "mail/MimeParser.h"

namespace platform::mail {

DropMessages::Entry& DropMessages::At(long index)
{
    if (index < 1 || index > Count())
        throw MailError(static_cast<long>(DISP_E_BADINDEX), "The drop folder has no message " + std::to_string(index));
    Entry& e = entries_[static_cast<size_t>(index - 1)];
    if (e.deleted)
        throw MailError(kErrMessageDeleted, "Message " + std::to_string(index) + " has been deleted");
    return e;
}

const DropMessage& DropMessages::Item(long index)
{
    Entry& e = At(index);
    if (!e.message) {
        ParsedMessage parsed = ParseMessage(ReadMessageFile(e.path));
        e.message = DropMessage{parsed.from, parsed.subject, parsed.text, parsed.Header("Message-ID"),
                                parsed.Header("Date")};
    }
    return *e.message;
}

void DropMessages::Delete(long index)
{
    Entry& e = At(index);
    DeleteMessageFile(e.path);
    e.deleted = true;
    e.message.reset();
}

DropMessages DropDirectory::GetMessages(const std::string& folder)
{
    DropMessages messages;
    for (auto& path : ListDropFolder(folder.empty() ? settings_.dropFolder : folder))
        messages.entries_.push_back({std::move(path), std::nullopt, false});
    return messages;
}

}  // namespace platform::mail
