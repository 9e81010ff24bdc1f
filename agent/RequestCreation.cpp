#include "agent/RequestCreation.h"

#include "agent/WorkingTime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace agent {
namespace {

using platform::DateTime;
using platform::ado::FormatSql;

// Days ahead of the request date that the calendar of its due dates covers.
constexpr int kDueDateHorizonDays = 365;

bool HasText(const NullableText& value)
{
    return value && !value->empty();
}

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

CreatedRequest CreateRequest(MailAgent& agent, const NewRequest& request)
{
    // The status goes into the statement unquoted, so only a number may.
    const std::optional<int32_t> status = DefaultStatusNumber(agent.HelpdeskSettings.appdefaultstatus);
    if (!status) {
        const NullableText& setting = agent.HelpdeskSettings.appdefaultstatus;
        throw RequestError("CreateRequest: the setting appdefaultstatus (" +
                           (setting ? "'" + *setting + "'" : std::string("Null")) +
                           ") is not a status number; the request was not written");
    }

    const bool hasDate = !request.requestDate.IsZero();

    std::string columns = "INSERT INTO [request] (sys_requestclass_id, sys_source, sys_requeststatus";
    std::string values = FormatSql("'%q','Email', %d", request.requestClass, *status);
    if (hasDate) {
        columns += ", sys_requestdate";
        values += agent.Sql(",%t ", request.requestDate);
    }
    const std::pair<const char*, const NullableText*> texts[] = {
        {", sys_eusername", &request.endUser},         {", sys_problemsummary", &request.subject},
        {", sys_problemdesc", &request.body},          {", sys_requesttype_id", &request.requestType},
        {", sys_requestpriority", &request.priority},
    };
    for (const auto& [column, value] : texts) {
        if (HasText(*value)) {
            columns += column;
            values += FormatSql(",%Q", *value);
        }
    }
    const std::pair<const char*, const NullableText*> assignees[] = {
        {", sys_assignedto", &request.assigneeUser}, {", sys_assignedtoanalgroup", &request.assigneeGroup}};
    for (const auto& [column, value] : assignees) {
        if (HasText(*value)) {
            columns += column;
            values += FormatSql(", %Q", *value);
        }
    }
    columns += ", sys_resolve, sys_escalate1, sys_escalate2, sys_escalate3 ) VALUES (";

    // Due dates: the new request has no id yet, so only the helpdesk's own
    // suspends take part.
    WorkingTime calendar(agent);
    calendar.LoadWorkingHours();
    calendar.BuildClosedPeriods(request.requestDate, 0, kDueDateHorizonDays);

    DueDate resolve("sys_resolvehours"), escalate1("sys_escalate1hours"), escalate2("sys_escalate2hours"),
        escalate3("sys_escalate3hours");
    platform::ado::Recordset priority =
        agent.Execute(FormatSql("SELECT * FROM Priority WHERE sys_priority_id = '%q';", request.priority));
    if (!priority.IsEof()) {
        for (DueDate* d : {&escalate1, &escalate2, &escalate3, &resolve}) {
            const platform::ado::Value& hours = priority[d->hoursColumn];
            if (!hours.IsNull())
                d->hours = float(hours.ToReal());
            if (d->hours > 0)
                d->due = calendar.AddWorkingHours(request.requestDate, d->hours, kDueDateHorizonDays);
        }
    }
    for (const DueDate* d : {&resolve, &escalate1, &escalate2, &escalate3})
        values += d->due && d->hours > 0 ? agent.Sql(" ,%t", *d->due) : std::string(" , NULL");
    values += ");";
    agent.Execute(columns + values);

    CreatedRequest created;
    platform::ado::Recordset id = agent.Execute(
        FormatSql("SELECT MAX(sys_request_id) FROM request WHERE sys_eusername = '%q';", request.endUser));
    if (!id.IsEof() && id.FieldCount() > 0 && !id.Fields(0).IsNull())
        created.requestId = id.Fields(0).Value().ToInteger();
    if (!created.requestId) {
        created.problem = "CreateRequest: the request of end user '" + request.endUser.value_or("") +
                          "' was written, but its id was not found; no audit rows were written";
        return created;
    }

    const std::string auditStart =
        agent.Sql("INSERT INTO auditrequest (sys_request_id, sys_timestamp, sys_user, sys_changesummary, "
                  "sys_changedfield, sys_changedfrom, sys_changedto) VALUES(%d,%t,'Admin','Created',",
                  *created.requestId, request.requestDate);
    agent.Execute(auditStart + " null, null, null);");
    const NullableText requestDateText =
        hasDate ? NullableText(request.requestDate.ToDefaultText()) : NullableText();
    const std::pair<const char*, const NullableText*> audited[] = {
        {"sys_requestclass_id", &request.requestClass}, {"sys_requestdate", &requestDateText},
        {"sys_eusername", &request.endUser},            {"sys_problemsummary", &request.subject},
        {"sys_problemdesc", &request.body},             {"sys_assignedto", &request.assigneeUser},
        {"sys_assignedtoanalgroup", &request.assigneeGroup},
    };
    for (const auto& [column, value] : audited)
        if (HasText(*value))
            agent.Execute(auditStart + FormatSql("%Q,null,%Q);", column, *value));
    return created;
}

void AddComment(MailAgent& agent, DateTime commentDate, const NullableText& subject, const NullableText& body,
                const NullableText& endUser, const NullableText& requestId)
{
    std::string columns = "INSERT INTO [comments] (sys_commentdate, sys_visible_euser";
    std::string values = agent.Sql(") VALUES (%t ,1", commentDate);
    const std::pair<const char*, const NullableText*> texts[] = {
        {", sys_commentsubject", &subject},
        {", sys_comment", &body},
        {", sys_comment_euser", &endUser},
        {", sys_request_id", &requestId},
    };
    for (const auto& [column, value] : texts) {
        if (HasText(*value)) {
            columns += column;
            values += FormatSql(",%Q", *value);
        }
    }
    agent.Execute(columns + values + ");");
}

}  // namespace agent
