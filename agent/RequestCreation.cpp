#include "agent/RequestCreation.h"

#include "agent/PassCache.h"
#include "agent/WorkingTime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace agent {
namespace {

using platform::DateTime;

// Days ahead of the request date that the calendar of its due dates covers.
constexpr int kDueDateHorizonDays = 365;

// The working hours of one due date, as the priority table holds them.
struct DueDate {
    explicit DueDate(const char* column) : hoursColumn(column) {}
    const char* hoursColumn;
    float hours = 0;
    std::optional<DateTime> due;
};

}  // namespace

std::optional<int32_t> DefaultStatusNumber(const NullableText& appdefaultstatus)
{
    if (!appdefaultstatus)
        return std::nullopt;
    const std::string& text = *appdefaultstatus;
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::nullopt;
    const size_t end = text.find_last_not_of(' ') + 1;
    const std::string number = text.substr(begin, end - begin);
    const size_t digits = number[0] == '-' ? 1 : 0;
    if (number.size() == digits || number.find_first_not_of("0123456789", digits) != std::string::npos)
        return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

namespace {

// The four due dates of the request, each its priority's hours after the
// request date on the installation's working-hours calendar; none where the
// priority has no such hours or the calendar gives no date.
DueDates DueDatesOf(const Helpdesk& helpdesk, const NewRequest& request)
{
    // The new request has no id yet, so only the helpdesk's own suspends
    // take part. A pass reads the calendar and those suspends once for all
    // its requests; without one they are read for this request alone.
    PassCache own;
    PassCache& pass = helpdesk.pass ? *helpdesk.pass : own;
    WorkingTime& calendar = pass.Calendar(helpdesk.database, helpdesk.installFolder);
    calendar.BuildClosedPeriods(request.requestDate, kDueDateHorizonDays,
                                pass.HelpdeskSuspends(calendar, request.requestDate));

    DueDate resolve("sys_resolvehours"), escalate1("sys_escalate1hours"), escalate2("sys_escalate2hours"),
        escalate3("sys_escalate3hours");
    platform::ado::Recordset priority = helpdesk.database.PriorityRow(request.priority);
    if (!priority.IsEof()) {
        for (DueDate* d : {&escalate1, &escalate2, &escalate3, &resolve}) {
            const platform::ado::Value& hours = priority[d->hoursColumn];
            if (!hours.IsNull())
                d->hours = float(hours.ToReal());
            if (d->hours > 0)
                d->due = calendar.AddWorkingHours(request.requestDate, d->hours, kDueDateHorizonDays);
        }
    }
    DueDates due;
    const DueDate* const order[] = {&resolve, &escalate1, &escalate2, &escalate3};
    for (size_t i = 0; i < due.size(); ++i)
        if (order[i]->hours > 0)
            due[i] = order[i]->due;
    return due;
}

// The audit trail of the request just inserted, once its id is found.
CreatedRequest AuditNewRequest(HelpdeskDatabase& database, const NewRequest& request)
{
    CreatedRequest created;
    created.requestId = database.InsertedRequestId(request.endUser);
    if (!created.requestId) {
        created.problem = "CreateRequest: the request of end user '" + request.endUser.value_or("") +
                          "' was written, but its id was not found; no audit rows were written";
        return created;
    }
    database.InsertAuditTrail(*created.requestId, request);
    return created;
}

}  // namespace

CreatedRequest CreateRequest(const Helpdesk& helpdesk, const NewRequest& request)
{
    // The status goes into the statement unquoted, so only a number may.
    const std::optional<int32_t> status = DefaultStatusNumber(helpdesk.settings.appdefaultstatus);
    if (!status) {
        const NullableText& setting = helpdesk.settings.appdefaultstatus;
        throw RequestError("CreateRequest: the setting appdefaultstatus (" +
                           (setting ? "'" + *setting + "'" : std::string("Null")) +
                           ") is not a status number; the request was not written");
    }
    const DueDates due = DueDatesOf(helpdesk, request);
    // The row, the lookup of its id and the audit trail are one
    // transaction: a failure part-way leaves neither a request without its
    // audit trail nor one that the message is made into again.
    HelpdeskTransaction transaction(helpdesk.database);
    helpdesk.database.InsertRequest(request, *status, due);
    CreatedRequest created = AuditNewRequest(helpdesk.database, request);
    transaction.Commit();
    return created;
}

}  // namespace agent
