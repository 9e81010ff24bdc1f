#include "agent/ProcessIncomingEmail.h"

#include "agent/AutoAssignment.h"
#include "agent/QueueEmail.h"
#include "agent/ReadIncomingEmail.h"
#include "agent/RequestCreation.h"
#include "agent/Text.h"

#include <cstdint>

namespace agent {
namespace {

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
std::string KeywordType(HelpdeskDatabase& database, const std::string& text)
{
    const std::string lowered = LowerText(text);
    std::string type;
    for (Recordset rows = database.EmailKeywords(); !rows.IsEof(); rows.MoveNext()) {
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
std::string RouteRequestType(HelpdeskDatabase& database, const std::string& subject, const std::string& body)
{
    std::string type;
    const std::string wanted = LowerText(TrimBlanks(subject));
    for (Recordset rows = database.RequestTypeIds(); !rows.IsEof(); rows.MoveNext()) {
        if (rows["sys_requesttype_id"].IsNull())
            continue;
        const std::string id = rows["sys_requesttype_id"].ToText();
        if (LowerText(id) == wanted)
            type = id;
    }
    if (type.empty())
        type = KeywordType(database, subject);
    if (type.empty())
        type = KeywordType(database, body);
    return type;
}

std::string PriorityOf(const Helpdesk& helpdesk, const std::string& requestType)
{
    if (requestType.empty())
        return helpdesk.settings.appdefaultpriority.value_or("");
    Recordset rows = helpdesk.database.PriorityOfRequestType(requestType);
    if (rows.IsEof())
        return {};
    return TextOf(rows, "sys_priority_id");
}

std::string RequestClassOf(HelpdeskDatabase& database, const std::string& requestType)
{
    std::string requestClass = "(Default)";
    for (Recordset rows = database.RequestClasses(); !rows.IsEof(); rows.MoveNext()) {
        const platform::ado::Value& id = rows["sys_requestclass_id"];
        if (!id.IsNull() && id.ToText() == requestType)
            requestClass = id.ToText();
    }
    return requestClass;
}

// Queues one notice; a failure is noted and does not undo what was written.
void Notify(const Helpdesk& helpdesk, std::vector<std::string>* notes, const char* templateName,
            const NullableText& endUser, const NullableText& user, const NullableText& group,
            const NullableText& excludeUser, const std::string& rowStatement)
{
    try {
        QueueNotification(helpdesk, templateName, endUser, user, group, excludeUser, rowStatement);
    } catch (const std::exception& e) {
        Note(notes, std::string("the notice \"") + templateName + "\" could not be queued (" + e.what() + ")");
    }
}

bool CommentPath(const Helpdesk& helpdesk, const std::string& endUser, int32_t requestId, const Recordset& request,
                 const std::string& subject, const std::string& body, std::vector<std::string>* notes)
{
    if (!IsFlagOn(helpdesk.settings.inemailimportcomments)) {
        Note(notes, "comment import is off; the message stays");
        return false;
    }
    const NullableText assignedUser = request["sys_assignedto"].ToNullableText();
    const NullableText assignedGroup = request["sys_assignedtoanalgroup"].ToNullableText();

    helpdesk.database.AddComment(helpdesk.clock.Now(), subject, body, endUser, std::to_string(requestId));

    // From here on the comment is written: the message is consumed whatever
    // happens to the notices.
    std::optional<int64_t> commentId;
    try {
        commentId = helpdesk.database.NewestCommentOf(endUser);
    } catch (const std::exception& e) {
        Note(notes, std::string("the new comment could not be found; no notices (") + e.what() + ")");
        return true;
    }
    if (!commentId) {
        Note(notes, "the new comment could not be found; no notices");
        return true;
    }
    Note(notes, "comment " + std::to_string(*commentId) + " on request " + std::to_string(requestId));
    const std::string row = HelpdeskDatabase::CommentNoticeRow(*commentId);

    if (IsFlagOn(helpdesk.settings.appemailuserendusercomment)) {
        if (!assignedUser.value_or("").empty())
            Notify(helpdesk, notes, "comment_add_notify", std::nullopt, assignedUser, std::nullopt, std::nullopt, row);
        else if (!assignedGroup.value_or("").empty())
            Notify(helpdesk, notes, "comment_add_notify", std::nullopt, std::nullopt, assignedGroup,
                   assignedUser.value_or(""), row);
    }
    if (IsFlagOn(helpdesk.settings.inemailcommentacknowledge))
        Notify(helpdesk, notes, "commentacknow", endUser, std::nullopt, std::nullopt, std::nullopt, row);
    return true;
}

bool RequestPath(const Helpdesk& helpdesk, const std::string& endUser, const std::string& subject,
                 const std::string& body, std::vector<std::string>* notes)
{
    HelpdeskDatabase& database = helpdesk.database;
    const platform::DateTime requestDate = helpdesk.clock.Now();
    const std::string requestType = RouteRequestType(database, subject, body);
    const std::string priority = PriorityOf(helpdesk, requestType);
    const std::string requestClass = RequestClassOf(database, requestType);
    const Assignee assignee = ChooseAssignee(database, helpdesk.settings, requestType);

    if (!IsFlagOn(helpdesk.settings.inemailimportrequests)) {
        Note(notes, "request import is off; the message stays");
        return false;
    }
    if (assignee.user.empty() && assignee.group.empty() && !IsFlagOn(helpdesk.settings.inemailproccessunassignedreq)) {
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

    // The end user's newest request before the insert tells, should the
    // creation fail part-way, whether the request row was written.
    const std::optional<int64_t> before = database.NewestRequestOf(endUser);
    CreatedRequest created;
    try {
        created = CreateRequest(helpdesk, request);
    } catch (const std::exception& e) {
        const std::optional<int64_t> after = database.NewestRequestOf(endUser);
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
    const std::string row = HelpdeskDatabase::RequestNoticeRow(*requestId);

    if (IsFlagOn(helpdesk.settings.inemailnewreqacknowledge))
        Notify(helpdesk, notes, "requestacknow", endUser, std::nullopt, std::nullopt, std::nullopt, row);
    if (IsFlagOn(helpdesk.settings.appemailautoassignusergroupflag) && !assignee.group.empty())
        Notify(helpdesk, notes, "req_assign_user", std::nullopt, std::nullopt, assignee.group, std::nullopt, row);
    if (IsFlagOn(helpdesk.settings.appemailautoassignuserflag) && !assignee.user.empty())
        Notify(helpdesk, notes, "req_assign_user", std::nullopt, assignee.user, std::nullopt, std::nullopt, row);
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

bool ProcessIncomingEmail(const Helpdesk& helpdesk, const std::string& sender, const std::string& subject,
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
        Recordset rows = helpdesk.database.EndUserOfAddress(sender);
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
        Recordset request = helpdesk.database.OwnRequest(*number, endUser);
        if (!request.IsEof())
            return CommentPath(helpdesk, endUser, *number, request, subject, body, notes);
    }
    return RequestPath(helpdesk, endUser, subject, body, notes);
}

}  // namespace agent
