#include "agent/QueueEmail.h"

#include "agent/EmailTemplate.h"
#include "agent/QueueMessage.h"

#include <optional>
#include <random>

namespace agent {
namespace {

constexpr int kRandomNames = 1000001;  // r runs from 1 to this

bool IsEmpty(const NullableText& text)
{
    return !text || text->empty();
}

QueueMessage MessageTo(const std::string& address, const RenderedEmail& mail, const Helpdesk& helpdesk)
{
    QueueMessage message;
    message.toaddress = address;
    message.subject = mail.subject;
    message.body = mail.body;
    message.importance = "1";
    message.returnaddress = helpdesk.settings.appemailreturnaddress.value_or("");
    return message;
}

}  // namespace

std::vector<std::string> QueueRequestEmail(const Helpdesk& helpdesk, const std::string& templateName,
                                           const NullableText& toAddress, int64_t requestId)
{
    std::vector<std::string> written;
    if (IsEmpty(toAddress))
        return written;
    const platform::ado::Recordset row = helpdesk.database.RequestRow(requestId);
    const RenderedEmail mail = RenderEmail(LoadEmailTemplate(TemplatePath(helpdesk.installFolder, templateName)), row);

    const platform::DateTime now = helpdesk.clock.Now();
    const std::string stamp = std::to_string(now.Year()) + "-" + std::to_string(now.Month()) + "-" +
                              std::to_string(now.Day()) + "-" + std::to_string(now.Hour()) + "-" +
                              std::to_string(now.Minute()) + "-" + std::to_string(now.Second()) + "-";
    written.push_back(WriteQueueMessage(QueueFolderOf(helpdesk.installFolder), MessageTo(*toAddress, mail, helpdesk),
                                        [&](int attempt) { return stamp + std::to_string(attempt + 1) + ".xml"; }));
    return written;
}

std::string NotificationFileName(int r, int k, int attempt)
{
    return std::to_string((r - 1 + attempt) % kRandomNames + 1) + "-" + std::to_string(k) + ".xml";
}

std::optional<std::pair<int, int>> NotificationFileNumbers(const std::string& name)
{
    const size_t dash = name.find('-');
    const size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
    if (dash == std::string::npos || dot == std::string::npos || dash == 0 || dash + 1 >= dot ||
        name.compare(dot, 4, ".xml") != 0)
        return std::nullopt;
    const std::string r = name.substr(0, dash), k = name.substr(dash + 1, dot - dash - 1);
    if (r.size() > 7 || k.size() > 9 || r.find_first_not_of("0123456789") != std::string::npos ||
        k.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int rn = std::stoi(r);
    if (rn < 1 || rn > kRandomNames)
        return std::nullopt;
    return std::make_pair(rn, std::stoi(k));
}

std::vector<std::string> QueueNotification(const Helpdesk& helpdesk, const std::string& templateName,
                                           const NullableText& endUser, const NullableText& user,
                                           const NullableText& group, const NullableText& excludeUser,
                                           const std::string& dataStatement, const std::string& folder)
{
    std::vector<std::string> written;
    std::optional<platform::ado::Recordset> recipients =
        helpdesk.database.NoticeRecipients(endUser, user, group, excludeUser);
    if (!recipients)
        return written;
    platform::ado::Recordset& rows = *recipients;

    // The generator is seeded from the clock at every call, so that calls of
    // the same second draw the same r; WriteQueueMessage moves a taken name on.
    std::mt19937 generator(uint32_t(helpdesk.clock.Now().SerialSeconds()));
    const int r = std::uniform_int_distribution<int>(1, kRandomNames)(generator);
    const platform::ado::Recordset data = helpdesk.database.Execute(dataStatement);

    std::optional<RenderedEmail> mail;  // rendered once, for the first recipient with an address
    const std::string target = folder.empty() ? QueueFolderOf(helpdesk.installFolder) : folder;
    int k = 0;
    for (; !rows.IsEof(); rows.MoveNext(), ++k) {
        const platform::ado::Field email = rows.Fields(0);
        const std::string address = email.IsNull() ? std::string() : email.Value().ToText();
        if (address.empty())
            continue;
        if (!mail)
            mail = RenderEmail(LoadEmailTemplate(TemplatePath(helpdesk.installFolder, templateName)), data);
        written.push_back(WriteQueueMessage(target, MessageTo(address, *mail, helpdesk),
                                            [&](int attempt) { return NotificationFileName(r, k, attempt); }));
    }
    return written;
}

}  // namespace agent
