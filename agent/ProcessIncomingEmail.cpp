#include "agent/ProcessIncomingEmail.h"

#include "agent/AutoAssignment.h"
#include "agent/QueueEmail.h"
#include "agent/ReadIncomingEmail.h"
#include "agent/RequestCreation.h"
#include "agent/Text.h"

#include <cstdint>

namespace agent {
namespace {

using platform::ado::FormatSql;
using platform::ado::Recordset;

void Note(std::vector<std::string>* notes, const std::string& text)
{
    if (notes)
        notes->push_back(text);
}

// The text of a field of the current row; Null reads as "".
std::string TextOf(const Recordset& rows, const std::string& field)
{
    return rows[field].ToText();
}

// The single value of a statement such as SELECT max(...): nothing when it
// returns no row or Null.
std::optional<int64_t> SingleNumber(MailAgent& agent, const std::string& sql)
{
    Recordset rows = agent.Execute(sql);
    if (rows.IsEof() || rows.FieldCount() == 0 || rows.Fields(0).IsNull())
        return std::nullopt;
    return rows.Fields(0).Value().ToInteger();
}

// "find" occurs in "text", as the helpdesk's keyword test compares them: an
// empty keyword is found in every text that is not empty.
bool Contains(const std::string& text, const std::string& find)
{
    if (text.empty())
        return false;
    return text.find(find) != std::string::npos;
}

// The request type of the last keyword row whose keyword occurs in text;
// "" when none does.
std::string KeywordType(MailAgent& agent, const std::string& text)
{
    const std::string lowered = LowerText(text);
    std::string type;
    for (Recordset rows = agent.Execute("SELECT * FROM emailkeywords;"); !rows.IsEof(); rows.MoveNext()) {
        if (rows["sys_keyword"].IsNull())
            continue;
        if (Contains(lowered, LowerText(rows["sys_keyword"].ToText())))
            type = TextOf(rows, "sys_requesttype_id");
    }
    return type;
}

// The request type a new request is routed to: the request type whose id is
// the subject, else the last keyword found in the subject, else the last
// keyword found in the body; "" when none.
std::string RouteRequestType(MailAgent& agent, const std::string& subject, const std::string& body)
{
    std::string type;
    const std::string wanted = LowerText(TrimBlanks(subject));
    for (Recordset rows = agent.Execute("SELECT sys_requesttype_id FROM requesttype;"); !rows.IsEof();
         rows.MoveNext()) {
        if (rows["sys_requesttype_id"].IsNull())
            continue;
        const std::string id = rows["sys_requesttype_id"].ToText();
        if (LowerText(id) == wanted)
            type = id;
    }
    if (type.empty())
        type = KeywordType(agent, subject);
    if (type.empty())
        type = KeywordType(agent, body);
    return type;
}

std::string PriorityOf(MailAgent& agent, const std::string& requestType)
{
    if (requestType.empty())
        return agent.HelpdeskSettings.appdefaultpriority.value_or("");
    Recordset rows =
        agent.Execute(FormatSql("SELECT sys_priority_id FROM requesttype WHERE sys_requesttype = %Q;", requestType));
    if (rows.IsEof())
        return {};
    return TextOf(rows, "sys_priority_id");
}

std::string RequestClassOf(MailAgent& agent, const std::string& requestType)
{
    std::string requestClass = "(Default)";
    for (Recordset rows = agent.Execute("SELECT sys_requestclass_id FROM requestclass;"); !rows.IsEof();
         rows.MoveNext()) {
        const platform::ado::Value& id = rows["sys_requestclass_id"];
        if (!id.IsNull() && id.ToText() == requestType)
            requestClass = id.ToText();
    }
    return requestClass;
}

// Queues one notice; a failure is noted and does not undo what was written.
void Notify(MailAgent& agent, std::vector<std::string>* notes, const char* templateName,
            const NullableText& endUser, const NullableText& user, const NullableText& group,
            const NullableText& excludeUser, const std::string& rowStatement)
{
    try {
        QueueNotification(agent, templateName, endUser, user, group, excludeUser, rowStatement);
    } catch (const std::exception& e) {
        Note(notes, std::string("the notice \"") + templateName + "\" could not be queued (" + e.what() + ")");
    }
}

bool CommentPath(MailAgent& agent, const std::string& endUser, int32_t requestId, const Recordset& request,
                 const std::string& subject, const std::string& body, std::vector<std::string>* notes)
{
    if (!IsFlagOn(agent.HelpdeskSettings.inemailimportcomments)) {
        Note(notes, "comment import is off; the message stays");
        return false;
    }
    const NullableText assignedUser = request["sys_assignedto"].ToNullableText();
    const NullableText assignedGroup = request["sys_assignedtoanalgroup"].ToNullableText();

    AddComment(agent, agent.GetClock().Now(), subject, body, endUser, std::to_string(requestId));

    // From here on the comment is written: the message is consumed whatever
    // happens to the notices.
    std::optional<int64_t> commentId;
    try {
        commentId = SingleNumber(
            agent, FormatSql("SELECT max(sys_comment_id) FROM comments WHERE sys_comment_euser = %Q;", endUser));
    } catch (const std::exception& e) {
        Note(notes, std::string("the new comment could not be found; no notices (") + e.what() + ")");
        return true;
    }
    if (!commentId) {
        Note(notes, "the new comment could not be found; no notices");
        return true;
    }
    Note(notes, "comment " + std::to_string(*commentId) + " on request " + std::to_string(requestId));
    const std::string row = FormatSql("SELECT [comments].*,[request].* FROM [request] INNER JOIN [comments] ON "
                                      "[request].sys_request_id = [comments].sys_request_id WHERE "
                                      "comments.sys_comment_id = %d;",
                                      *commentId);

    if (IsFlagOn(agent.HelpdeskSettings.appemailuserendusercomment)) {
        if (!assignedUser.value_or("").empty())
            Notify(agent, notes, "comment_add_notify", std::nullopt, assignedUser, std::nullopt, std::nullopt, row);
        else if (!assignedGroup.value_or("").empty())
            Notify(agent, notes, "comment_add_notify", std::nullopt, std::nullopt, assignedGroup,
                   assignedUser.value_or(""), row);
    }
    if (IsFlagOn(agent.HelpdeskSettings.inemailcommentacknowledge))
        Notify(agent, notes, "commentacknow", endUser, std::nullopt, std::nullopt, std::nullopt, row);
    return true;
}

bool RequestPath(MailAgent& agent, const std::string& endUser, const std::string& subject, const std::string& body,
                 std::vector<std::string>* notes)
{
    const platform::DateTime requestDate = agent.GetClock().Now();
    const std::string requestType = RouteRequestType(agent, subject, body);
    const std::string priority = PriorityOf(agent, requestType);
    const std::string requestClass = RequestClassOf(agent, requestType);
    const Assignee assignee = ChooseAssignee(agent, requestType);

    if (!IsFlagOn(agent.HelpdeskSettings.inemailimportrequests)) {
        Note(notes, "request import is off; the message stays");
        return false;
    }
    if (assignee.user.empty() && assignee.group.empty() &&
        !IsFlagOn(agent.HelpdeskSettings.inemailproccessunassignedreq)) {
        Note(notes, "nobody could be assigned; the message stays for the next poll");
        return false;
    }

    NewRequest request;
    request.requestClass = requestClass;
    request.endUser = endUser;
    request.requestDate = requestDate;
    request.requestType = requestType;
    request.subject = subject;
    request.body = body;
    request.priority = priority;
    request.assigneeUser = assignee.user;
    request.assigneeGroup = assignee.group;

    const std::string lastRequest =
        FormatSql("SELECT max(sys_request_id) FROM [request] WHERE sys_eusername = %Q;", endUser);
    // The end user's newest request before the insert tells, should the
    // creation fail part-way, whether the request row was written.
    const std::optional<int64_t> before = SingleNumber(agent, lastRequest);
    CreatedRequest created;
    try {
        created = CreateRequest(agent, request);
    } catch (const std::exception& e) {
        const std::optional<int64_t> after = SingleNumber(agent, lastRequest);
        if (after.value_or(0) <= before.value_or(0))
            throw;
        Note(notes, "request " + std::to_string(*after) + " was written, then its creation failed (" + e.what() +
                        "); no notices");
        return true;
    }

    // From here on the request is written: the message is consumed whatever
    // happens to the notices. The new request is the end user's newest.
    if (!created.problem.empty())
        Note(notes, created.problem);
    const std::optional<int64_t> requestId = created.requestId;
    if (!requestId) {
        Note(notes, "the new request could not be found; no notices");
        return true;
    }
    Note(notes, "request " + std::to_string(*requestId) + (requestType.empty() ? "" : " of type " + requestType) +
                    (assignee.user.empty() ? "" : " for " + assignee.user) +
                    (assignee.group.empty() ? "" : " for group " + assignee.group));
    const std::string row = FormatSql("SELECT [request].* FROM [request] WHERE sys_request_id = %d;", *requestId);

    if (IsFlagOn(agent.HelpdeskSettings.inemailnewreqacknowledge))
        Notify(agent, notes, "requestacknow", endUser, std::nullopt, std::nullopt, std::nullopt, row);
    if (IsFlagOn(agent.HelpdeskSettings.appemailautoassignusergroupflag) && !assignee.group.empty())
        Notify(agent, notes, "req_assign_user", std::nullopt, std::nullopt, assignee.group, std::nullopt, row);
    if (IsFlagOn(agent.HelpdeskSettings.appemailautoassignuserflag) && !assignee.user.empty())
        Notify(agent, notes, "req_assign_user", std::nullopt, assignee.user, std::nullopt, std::nullopt, row);
    return true;
}

}  // namespace

std::optional<int32_t> RequestNumberOfSubject(const std::string& subject)
{
    const size_t first = subject.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const size_t last = subject.find_last_not_of(' ');
    int64_t number = 0;
    for (size_t i = first; i <= last; ++i) {
        const char c = subject[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > INT32_MAX)
            return std::nullopt;
    }
    return int32_t(number);
}

bool ProcessIncomingEmail(MailAgent& agent, const std::string& sender, const std::string& subject,
                          const std::string& body, std::vector<std::string>* notes)
{
    // A message without a sender address belongs to nobody, even where an
    // end user's address is empty.
    if (sender.empty()) {
        Note(notes, "the message has no sender address; it stays");
        return false;
    }
    std::string endUser;
    {
        Recordset rows = agent.Execute(FormatSql("SELECT sys_eusername FROM [euser] WHERE sys_email =%Q;", sender));
        if (!rows.IsEof())
            endUser = TextOf(rows, "sys_eusername");
        if (rows.IsEof() || endUser.empty()) {
            Note(notes, "no end user has the address \"" + sender + "\"; the message stays");
            return false;
        }
    }

    // A reply names its request by number in the subject. Only the end
    // user's own request takes the comment: anybody else's number makes a
    // new request, so that nobody can write into or be mailed the data of
    // another end user's request.
    if (const std::optional<int32_t> number = RequestNumberOfSubject(subject)) {
        Recordset request = agent.Execute(
            FormatSql("SELECT * FROM [request] WHERE sys_request_id = %d AND sys_eusername = %Q;", *number, endUser));
        if (!request.IsEof())
            return CommentPath(agent, endUser, *number, request, subject, body, notes);
    }
    return RequestPath(agent, endUser, subject, body, notes);
}

}  // namespace agent
