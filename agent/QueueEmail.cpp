#include "agent/QueueEmail.h"

#include "agent/EmailTemplate.h"
#include "agent/QueueMessage.h"

#include <optional>
#include <random>

namespace agent {
namespace {

using platform::ado::FormatSql;

constexpr int kRandomNames = 1000001;  // r runs from 1 to this

bool IsEmpty(const NullableText& text)
{
    return !text || text->empty();
}

QueueMessage MessageTo(const std::string& address, const RenderedEmail& mail, const MailAgent& agent)
{
    QueueMessage message;
    message.toaddress = address;
    message.subject = mail.subject;
    message.body = mail.body;
    message.importance = "1";
    message.returnaddress = agent.HelpdeskSettings.appemailreturnaddress.value_or("");
    return message;
}

}  // namespace

std::vector<std::string> QueueRequestEmail(MailAgent& agent, const std::string& templateName,
                                           const NullableText& toAddress, int64_t requestId)
{
    std::vector<std::string> written;
    if (IsEmpty(toAddress))
        return written;
    const platform::ado::Recordset row =
        agent.Execute(FormatSql("SELECT * FROM request WHERE sys_request_id = %d", requestId));
    const RenderedEmail mail = RenderEmail(LoadEmailTemplate(TemplatePath(agent.InstallFolder, templateName)), row);

    const platform::DateTime now = agent.GetClock().Now();
    const std::string stamp = std::to_string(now.Year()) + "-" + std::to_string(now.Month()) + "-" +
                              std::to_string(now.Day()) + "-" + std::to_string(now.Hour()) + "-" +
                              std::to_string(now.Minute()) + "-" + std::to_string(now.Second()) + "-";
    written.push_back(WriteQueueMessage(QueueFolderOf(agent.InstallFolder), MessageTo(*toAddress, mail, agent),
                                        [&](int attempt) { return stamp + std::to_string(attempt + 1) + ".xml"; }));
    return written;
}

std::vector<std::string> QueueNotification(MailAgent& agent, const std::string& templateName,
                                           const NullableText& endUser, const NullableText& user,
                                           const NullableText& group, const NullableText& excludeUser,
                                           const std::string& dataStatement)
{
    std::string recipients;
    if (!IsEmpty(endUser))
        recipients = FormatSql("SELECT sys_email FROM [euser] WHERE sys_eusername = %Q;", endUser);
    else if (!IsEmpty(user))
        recipients = FormatSql("SELECT sys_email FROM [user] WHERE sys_username = %Q;", user);
    else if (!IsEmpty(group))
        recipients = FormatSql("SELECT [user].sys_email FROM [user] INNER JOIN useranalgroup ON [user].sys_username = "
                               "useranalgroup.sys_username WHERE [user].sys_username <> '%q' AND "
                               "useranalgroup.sys_analgroup = %Q;",
                               excludeUser, group);
    std::vector<std::string> written;
    if (recipients.empty())
        return written;

    platform::ado::Recordset rows = agent.Execute(recipients);
    // The generator is seeded from the clock at every call, so that calls of
    // the same second draw the same r; WriteQueueMessage moves a taken name on.
    std::mt19937 generator(uint32_t(agent.GetClock().Now().SerialSeconds()));
    const int r = std::uniform_int_distribution<int>(1, kRandomNames)(generator);
    const platform::ado::Recordset data = agent.Execute(dataStatement);

    std::optional<RenderedEmail> mail;  // rendered once, for the first recipient with an address
    const std::string folder = QueueFolderOf(agent.InstallFolder);
    int k = 0;
    for (; !rows.IsEof(); rows.MoveNext(), ++k) {
        const platform::ado::Field email = rows.Fields(0);
        const std::string address = email.IsNull() ? std::string() : email.Value().ToText();
        if (address.empty())
            continue;
        if (!mail)
            mail = RenderEmail(LoadEmailTemplate(TemplatePath(agent.InstallFolder, templateName)), data);
        written.push_back(WriteQueueMessage(folder, MessageTo(address, *mail, agent), [&](int attempt) {
            return std::to_string((r - 1 + attempt) % kRandomNames + 1) + "-" + std::to_string(k) + ".xml";
        }));
    }
    return written;
}

}  // namespace agent
