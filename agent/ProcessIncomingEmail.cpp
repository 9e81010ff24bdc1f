#include "agent/ProcessIncomingEmail.h"

#include "agent/AutoAssignment.h"
#include "agent/QueueEmail.h"
#include "agent/ReadIncomingEmail.h"
#include "agent/RequestCreation.h"
#include "agent/Text.h"

#include <cstdint>
#include <functional>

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

// Queues one notice into folder; a failure is noted and does not undo what
// was written.
void Notify(const Helpdesk& helpdesk, std::vector<std::string>* notes, const std::string& folder,
            const char* templateName, const NullableText& endUser, const NullableText& user,
            const NullableText& group, const NullableText& excludeUser, const std::string& rowStatement)
{
    try {
        QueueNotification(helpdesk, templateName, endUser, user, group, excludeUser, rowStatement, folder);
    } catch (const std::exception& e) {
        Note(notes, std::string("the notice \"") + templateName + "\" could not be queued (" + e.what() + ")");
    }
}

// Writes the rows of a message and queues its notices. With a journal
// (writes), it is told first what is written, and the notices go into its
// folder inside the transaction, so that they exist once the rows are
// stored; without one they are queued after the commit. writeRows runs in
// the transaction and answers the notices' row statement ("" for none);
// queueNotices queues them into the folder it is given.
bool WriteMessage(const Helpdesk& helpdesk, MessageWrites* writes, const PendingWrite& pending,
                  const std::function<std::string()>& writeRows,
                  const std::function<void(const std::string& folder, const std::string& row)>& queueNotices)
{
    const std::string journalled = writes ? writes->BeforeWrite(pending) : std::string();
    std::string row;
    {
        HelpdeskTransaction transaction(helpdesk.database);
        row = writeRows();
        if (writes && !row.empty())
            queueNotices(journalled, row);
        transaction.Commit();
    }
    // From here on the rows are stored: the message is consumed whatever
    // happens to the notices.
    if (!writes && !row.empty())
        queueNotices(std::string(), row);
    return true;
}

bool CommentPath(const Helpdesk& helpdesk, const std::string& endUser, int32_t requestId, const Recordset& request,
                 const std::string& subject, const std::string& body, std::vector<std::string>* notes,
                 MessageWrites* writes)
{
    if (!IsFlagOn(helpdesk.settings.inemailimportcomments)) {
        Note(notes, "comment import is off; the message stays");
        return false;
    }
    const NullableText assignedUser = request["sys_assignedto"].ToNullableText();
    const NullableText assignedGroup = request["sys_assignedtoanalgroup"].ToNullableText();
    const platform::DateTime commentDate = helpdesk.clock.Now();
    const PendingWrite pending{PendingWrite::Kind::Comment, endUser, helpdesk.database.NewestCommentOf(endUser),
                               commentDate};

    const auto writeRows = [&] {
        helpdesk.database.AddComment(commentDate, subject, body, endUser, std::to_string(requestId));
        const std::optional<int64_t> commentId = helpdesk.database.NewestCommentOf(endUser);
        if (!commentId) {
            Note(notes, "the new comment could not be found; no notices");
            return std::string();
        }
        Note(notes, "comment " + std::to_string(*commentId) + " on request " + std::to_string(requestId));
        return HelpdeskDatabase::CommentNoticeRow(*commentId);
    };
    const auto queueNotices = [&](const std::string& folder, const std::string& row) {
        if (IsFlagOn(helpdesk.settings.appemailuserendusercomment)) {
            if (!assignedUser.value_or("").empty())
                Notify(helpdesk, notes, folder, "comment_add_notify", std::nullopt, assignedUser, std::nullopt,
                       std::nullopt, row);
            else if (!assignedGroup.value_or("").empty())
                Notify(helpdesk, notes, folder, "comment_add_notify", std::nullopt, std::nullopt, assignedGroup,
                       assignedUser.value_or(""), row);
        }
        if (IsFlagOn(helpdesk.settings.inemailcommentacknowledge))
            Notify(helpdesk, notes, folder, "commentacknow", endUser, std::nullopt, std::nullopt, std::nullopt, row);
    };
    return WriteMessage(helpdesk, writes, pending, writeRows, queueNotices);
}

bool RequestPath(const Helpdesk& helpdesk, const std::string& endUser, const std::string& subject,
                 const std::string& body, std::vector<std::string>* notes, MessageWrites* writes)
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
    const PendingWrite pending{PendingWrite::Kind::Request, endUser, database.NewestRequestOf(endUser), requestDate};

    const auto writeRows = [&] {
        const CreatedRequest created = CreateRequest(helpdesk, request);
        if (!created.problem.empty())
            Note(notes, created.problem);
        if (!created.requestId) {
            Note(notes, "the new request could not be found; no notices");
            return std::string();
        }
        Note(notes, "request " + std::to_string(*created.requestId) +
                        (requestType.empty() ? "" : " of type " + requestType) +
                        (assignee.user.empty() ? "" : " for " + assignee.user) +
                        (assignee.group.empty() ? "" : " for group " + assignee.group));
        return HelpdeskDatabase::RequestNoticeRow(*created.requestId);
    };
    const auto queueNotices = [&](const std::string& folder, const std::string& row) {
        if (IsFlagOn(helpdesk.settings.inemailnewreqacknowledge))
            Notify(helpdesk, notes, folder, "requestacknow", endUser, std::nullopt, std::nullopt, std::nullopt, row);
        if (IsFlagOn(helpdesk.settings.appemailautoassignusergroupflag) && !assignee.group.empty())
            Notify(helpdesk, notes, folder, "req_assign_user", std::nullopt, std::nullopt, assignee.group,
                   std::nullopt, row);
        if (IsFlagOn(helpdesk.settings.appemailautoassignuserflag) && !assignee.user.empty())
            Notify(helpdesk, notes, folder, "req_assign_user", std::nullopt, assignee.user, std::nullopt,
                   std::nullopt, row);
    };
    return WriteMessage(helpdesk, writes, pending, writeRows, queueNotices);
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
                          const std::string& body, std::vector<std::string>* notes, MessageWrites* writes)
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
            return CommentPath(helpdesk, endUser, *number, request, subject, body, notes, writes);
    }
    return RequestPath(helpdesk, endUser, subject, body, notes, writes);
}

}  // namespace agent
