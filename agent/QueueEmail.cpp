#include "agent/QueueEmail.h"

#include "agent/EmailTemplate.h"
#include "agent/PassCache.h"
#include "agent/QueueMessage.h"

#include <mutex>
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

// The template of the installation, once per pass when there is one.
EmailTemplate TemplateOf(const Helpdesk& helpdesk, const std::string& name)
{
    const std::string path = TemplatePath(helpdesk.installFolder, name);
    return helpdesk.pass ? helpdesk.pass->Template(path) : LoadEmailTemplate(path);
}

// Where the numbering of the date-and-time names stands: the folder and
// second of the latest name written, and the number after it. The next file
// of that second starts there, so that its name is free at the first try
// however many were written in the second; a name that is taken still moves
// the number on.
struct SecondNumbering {
    std::mutex lock;
    std::string second;
    int next = 1;
};
SecondNumbering& Numbering()
{
    static SecondNumbering numbering;
    return numbering;
}

// The generator of the random part of notification names, seeded once per
// run.
struct NotificationGenerator {
    std::mutex lock;
    std::optional<std::mt19937> generator;
};
NotificationGenerator& Generator()
{
    static NotificationGenerator generator;
    return generator;
}

}  // namespace

int DrawNotificationNumber(Clock& clock)
{
    NotificationGenerator& g = Generator();
    const std::lock_guard<std::mutex> hold(g.lock);
    if (!g.generator)
        g.generator.emplace(uint32_t(clock.Now().SerialSeconds()));
    return std::uniform_int_distribution<int>(1, kRandomNames)(*g.generator);
}

void SeedNotificationNumbers(uint32_t seed)
{
    NotificationGenerator& g = Generator();
    const std::lock_guard<std::mutex> hold(g.lock);
    g.generator.emplace(seed);
}

std::vector<std::string> QueueRequestEmail(const Helpdesk& helpdesk, const std::string& templateName,
                                           const NullableText& toAddress, int64_t requestId)
{
    std::vector<std::string> written;
    if (IsEmpty(toAddress))
        return written;
    const platform::ado::Recordset row = helpdesk.database.RequestRow(requestId);
    const RenderedEmail mail = RenderEmail(TemplateOf(helpdesk, templateName), row);

    const platform::DateTime now = helpdesk.clock.Now();
    const std::string stamp = std::to_string(now.Year()) + "-" + std::to_string(now.Month()) + "-" +
                              std::to_string(now.Day()) + "-" + std::to_string(now.Hour()) + "-" +
                              std::to_string(now.Minute()) + "-" + std::to_string(now.Second()) + "-";
    const std::string folder = QueueFolderOf(helpdesk.installFolder);
    SecondNumbering& numbering = Numbering();
    const std::lock_guard<std::mutex> hold(numbering.lock);
    const std::string second = folder + "\\" + stamp;
    const int first = numbering.second == second ? numbering.next : 1;
    int used = first;
    written.push_back(WriteQueueMessage(folder, MessageTo(*toAddress, mail, helpdesk), [&](int attempt) {
        used = first + attempt;
        return stamp + std::to_string(used) + ".xml";
    }));
    numbering.second = second;
    numbering.next = used + 1;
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

    // Each call draws its own r, so that the names of one second differ;
    // WriteQueueMessage moves a name that is taken all the same on.
    const int r = DrawNotificationNumber(helpdesk.clock);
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
            mail = RenderEmail(TemplateOf(helpdesk, templateName), data);
        written.push_back(WriteQueueMessage(target, MessageTo(address, *mail, helpdesk),
                                            [&](int attempt) { return NotificationFileName(r, k, attempt); }));
    }
    return written;
}

}  // namespace agent
