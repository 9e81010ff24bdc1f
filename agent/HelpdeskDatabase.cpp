#include "agent/HelpdeskDatabase.h"

namespace agent {
namespace {

using platform::DateTime;
using platform::ado::FormatSql;
using platform::ado::Recordset;

bool HasText(const NullableText& value)
{
    return value && !value->empty();
}

const char kAuditInsert[] = "INSERT INTO auditrequest (sys_request_id, sys_timestamp, sys_user, sys_changesummary, "
                            "sys_changedfield, sys_changedfrom, sys_changedto) VALUES(%d,%t,'Admin','Created',";

}  // namespace

HelpdeskDatabase::HelpdeskDatabase(ConnectionFactory createConnection) : createConnection_(std::move(createConnection))
{
}

void HelpdeskDatabase::NewConnection()
{
    connection_ = createConnection_();
    ++connectionNumber_;
    broken_ = false;
    transactions_ = 0;
    rollbackOnly_ = false;
}

void HelpdeskDatabase::Open(const std::string& connectionText)
{
    connection_->Open(connectionText);
}

std::unique_ptr<platform::ado::Connection>
HelpdeskDatabase::ReplaceConnection(std::unique_ptr<platform::ado::Connection> connection)
{
    broken_ = false;
    ++connectionNumber_;
    transactions_ = 0;
    rollbackOnly_ = false;
    return std::exchange(connection_, std::move(connection));
}

template <typename Call>
auto HelpdeskDatabase::OnConnection(const Call& call)
{
    if (!connection_)
        throw platform::ado::Error(platform::ado::Error::kObjectClosed,
                                   "Operation is not allowed when the object is closed.");
    try {
        return call(*connection_);
    } catch (const platform::ado::Error& e) {
        // The connection itself failed (the server or the link went away),
        // not the statement: the next poll connects anew.
        if (e.SqlState().compare(0, 2, "08") == 0 || e.Code() == platform::ado::Error::kObjectClosed)
            broken_ = true;
        throw;
    }
}

Recordset HelpdeskDatabase::Execute(const std::string& sql)
{
    lastStatement_ = sql;
    return OnConnection([&](platform::ado::Connection& c) { return c.Execute(sql); });
}

HelpdeskTransaction::HelpdeskTransaction(HelpdeskDatabase& database)
    : database_(database), connectionNumber_(database.connectionNumber_), outermost_(database.transactions_ == 0)
{
    if (outermost_) {
        database_.OnConnection([](platform::ado::Connection& c) { return c.BeginTrans(); });
        database_.rollbackOnly_ = false;
    }
    ++database_.transactions_;
}

bool HelpdeskTransaction::Current() const
{
    return connectionNumber_ == database_.connectionNumber_;
}

void HelpdeskTransaction::Commit()
{
    if (ended_ || !Current())
        throw platform::ado::Error(platform::ado::Error::kIllegalOperation,
                                   "CommitTrans: the transaction has ended already.");
    ended_ = true;
    --database_.transactions_;
    if (!outermost_)
        return;
    if (database_.rollbackOnly_) {
        database_.OnConnection([](platform::ado::Connection& c) {
            c.RollbackTrans();
            return 0;
        });
        throw platform::ado::Error(platform::ado::Error::kIllegalOperation,
                                   "CommitTrans: a part of the transaction failed; nothing was stored.");
    }
    database_.OnConnection([](platform::ado::Connection& c) {
        c.CommitTrans();
        return 0;
    });
}

HelpdeskTransaction::~HelpdeskTransaction()
{
    if (ended_ || !Current())
        return;
    --database_.transactions_;
    if (!outermost_) {
        database_.rollbackOnly_ = true;
        return;
    }
    try {
        database_.OnConnection([](platform::ado::Connection& c) {
            c.RollbackTrans();
            return 0;
        });
    } catch (const platform::ado::Error&) {
        // The connection failed: the data source undoes the transaction.
    }
}

std::string HelpdeskDatabase::SqlDateLiteral(DateTime date) const
{
    return platform::ado::SqlDateLiteral(dialect_, date);
}

std::optional<int64_t> HelpdeskDatabase::SingleNumber(const std::string& sql)
{
    Recordset rows = Execute(sql);
    if (rows.IsEof() || rows.FieldCount() == 0 || rows.Fields(0).IsNull())
        return std::nullopt;
    return rows.Fields(0).Value().ToInteger();
}

HelpdeskSettingsRecord HelpdeskDatabase::ReadSettings()
{
    HelpdeskSettingsRecord read;
    for (const SettingKey& key : SettingKeys()) {
        Recordset rows = Execute(SettingStatement(key));
        read.*key.field = rows.IsEof() ? NullableText() : rows["sys_setting_value"].ToNullableText();
    }
    return read;
}

Recordset HelpdeskDatabase::RequestTypeTree()
{
    return Execute("SELECT * FROM requesttype ORDER BY sys_requesttypeparent_id, sys_requesttype_id desc;");
}

Recordset HelpdeskDatabase::RequestTypeIds()
{
    return Execute("SELECT sys_requesttype_id FROM requesttype;");
}

Recordset HelpdeskDatabase::PriorityOfRequestType(const std::string& requestType)
{
    return Execute(FormatSql("SELECT sys_priority_id FROM requesttype WHERE sys_requesttype = %Q;", requestType));
}

Recordset HelpdeskDatabase::PriorityRow(const NullableText& priority)
{
    return Execute(FormatSql("SELECT * FROM Priority WHERE sys_priority_id = '%q';", priority));
}

Recordset HelpdeskDatabase::RequestClasses()
{
    return Execute("SELECT sys_requestclass_id FROM requestclass;");
}

Recordset HelpdeskDatabase::EmailKeywords()
{
    return Execute("SELECT * FROM emailkeywords;");
}

Recordset HelpdeskDatabase::EndUserOfAddress(const std::string& address)
{
    return Execute(FormatSql("SELECT sys_eusername FROM [euser] WHERE sys_email =%Q;", address));
}

Recordset HelpdeskDatabase::OwnRequest(int32_t requestNumber, const std::string& endUser)
{
    return Execute(
        FormatSql("SELECT * FROM [request] WHERE sys_request_id = %d AND sys_eusername = %Q;", requestNumber, endUser));
}

std::optional<int64_t> HelpdeskDatabase::NewestRequestOf(const std::string& endUser)
{
    return SingleNumber(FormatSql("SELECT max(sys_request_id) FROM [request] WHERE sys_eusername = %Q;", endUser));
}

std::optional<int64_t> HelpdeskDatabase::NewestCommentOf(const std::string& endUser)
{
    return SingleNumber(FormatSql("SELECT max(sys_comment_id) FROM comments WHERE sys_comment_euser = %Q;", endUser));
}

bool HelpdeskDatabase::RequestWrittenSince(const std::string& endUser, std::optional<int64_t> after, DateTime date)
{
    return SingleNumber(Sql("SELECT count(*) FROM [request] WHERE sys_eusername = %Q AND sys_request_id > %d AND "
                            "sys_source = 'Email' AND sys_requestdate = %t;",
                            endUser, after.value_or(0), date))
               .value_or(0) > 0;
}

bool HelpdeskDatabase::CommentWrittenSince(const std::string& endUser, std::optional<int64_t> after, DateTime date)
{
    return SingleNumber(Sql("SELECT count(*) FROM comments WHERE sys_comment_euser = %Q AND sys_comment_id > %d AND "
                            "sys_commentdate = %t;",
                            endUser, after.value_or(0), date))
               .value_or(0) > 0;
}

void HelpdeskDatabase::InsertRequest(const NewRequest& request, int32_t status, const DueDates& due)
{
    std::string columns = "INSERT INTO [request] (sys_requestclass_id, sys_source, sys_requeststatus";
    std::string values = FormatSql("'%q','Email', %d", request.requestClass, status);
    if (!request.requestDate.IsZero()) {
        columns += ", sys_requestdate";
        values += Sql(",%t ", request.requestDate);
    }
    const std::pair<const char*, const NullableText*> texts[] = {
        {", sys_eusername", &request.endUser},        {", sys_problemsummary", &request.subject},
        {", sys_problemdesc", &request.body},         {", sys_requesttype_id", &request.requestType},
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
    for (const std::optional<DateTime>& date : due)
        values += date ? Sql(" ,%t", *date) : std::string(" , NULL");
    Execute(columns + values + ");");
}

std::optional<int64_t> HelpdeskDatabase::InsertedRequestId(const NullableText& endUser)
{
    return SingleNumber(FormatSql("SELECT MAX(sys_request_id) FROM request WHERE sys_eusername = '%q';", endUser));
}

void HelpdeskDatabase::InsertAuditTrail(int64_t requestId, const NewRequest& request)
{
    const std::string start = Sql(kAuditInsert, requestId, request.requestDate);
    Execute(start + " null, null, null);");
    const NullableText requestDateText =
        request.requestDate.IsZero() ? NullableText() : NullableText(request.requestDate.ToDefaultText());
    const std::pair<const char*, const NullableText*> audited[] = {
        {"sys_requestclass_id", &request.requestClass},
        {"sys_requestdate", &requestDateText},
        {"sys_eusername", &request.endUser},
        {"sys_problemsummary", &request.subject},
        {"sys_problemdesc", &request.body},
        {"sys_assignedto", &request.assigneeUser},
        {"sys_assignedtoanalgroup", &request.assigneeGroup},
    };
    for (const auto& [column, value] : audited)
        if (HasText(*value))
            Execute(start + FormatSql("%Q,null,%Q);", column, *value));
}

void HelpdeskDatabase::AddComment(DateTime commentDate, const NullableText& subject, const NullableText& body,
                                  const NullableText& endUser, const NullableText& requestId)
{
    std::string columns = "INSERT INTO [comments] (sys_commentdate, sys_visible_euser";
    std::string values = Sql(") VALUES (%t ,1", commentDate);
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
    Execute(columns + values + ");");
}

Recordset HelpdeskDatabase::RequestRow(int64_t requestId)
{
    return Execute(FormatSql("SELECT * FROM request WHERE sys_request_id = %d", requestId));
}

std::string HelpdeskDatabase::RequestNoticeRow(int64_t requestId)
{
    return FormatSql("SELECT [request].* FROM [request] WHERE sys_request_id = %d;", requestId);
}

std::string HelpdeskDatabase::CommentNoticeRow(int64_t commentId)
{
    return FormatSql("SELECT [comments].*,[request].* FROM [request] INNER JOIN [comments] ON "
                     "[request].sys_request_id = [comments].sys_request_id WHERE comments.sys_comment_id = %d;",
                     commentId);
}

std::optional<Recordset> HelpdeskDatabase::NoticeRecipients(const NullableText& endUser, const NullableText& user,
                                                            const NullableText& group, const NullableText& excludeUser)
{
    if (HasText(endUser))
        return Execute(FormatSql("SELECT sys_email FROM [euser] WHERE sys_eusername = %Q;", endUser));
    if (HasText(user))
        return Execute(FormatSql("SELECT sys_email FROM [user] WHERE sys_username = %Q;", user));
    if (HasText(group))
        return Execute(FormatSql("SELECT [user].sys_email FROM [user] INNER JOIN useranalgroup ON "
                                 "[user].sys_username = useranalgroup.sys_username WHERE [user].sys_username <> '%q' "
                                 "AND useranalgroup.sys_analgroup = %Q;",
                                 excludeUser, group));
    return std::nullopt;
}

Recordset HelpdeskDatabase::EndedSuspends(int32_t requestId, DateTime start)
{
    return Execute(Sql("SELECT * FROM suspend WHERE (sys_request_id = %d OR sys_request_id Is Null) AND "
                       "sys_suspend_end Is Not Null AND sys_suspend_begin >= %t ORDER BY sys_suspend_begin;",
                       requestId, start));
}

Recordset HelpdeskDatabase::OpenSuspends(int32_t requestId)
{
    return Execute(
        FormatSql("SELECT * FROM suspend WHERE sys_request_id = %d AND sys_suspend_end Is Null;", requestId));
}

Recordset HelpdeskDatabase::DirectoryFilters()
{
    return Execute("SELECT * FROM [directoryfilter];");
}

Recordset HelpdeskDatabase::DirectoryMappings()
{
    return Execute("SELECT * FROM [directorymapping]");
}

Recordset HelpdeskDatabase::KeyMappings()
{
    return Execute("SELECT * FROM directorymapping WHERE sys_euser_attribute = 'sys_eusername';");
}

Recordset HelpdeskDatabase::EndUserColumns()
{
    return Execute("SELECT * FROM [euser] WHERE 1=0");
}

Recordset HelpdeskDatabase::EndUsers()
{
    return Execute("SELECT * FROM euser;");
}

Recordset HelpdeskDatabase::KnownEndUsers()
{
    return Execute("SELECT * FROM [euser];");
}

Recordset HelpdeskDatabase::EndUserNamed(const std::string& name)
{
    return Execute(FormatSql("SELECT * FROM euser WHERE sys_eusername=%Q", name));
}

int64_t HelpdeskDatabase::UpdateEndUser(const std::string& name, const std::vector<EndUserValue>& values)
{
    // The columns are euser's own, as the database names them.
    std::string list;
    for (const EndUserValue& v : values) {
        if (!list.empty())
            list += ", ";
        list += v.value.empty() ? FormatSql("%s = NULL ", v.column) : FormatSql("%s = %Q", v.column, v.value);
    }
    return Execute(FormatSql("UPDATE [euser] SET %s WHERE sys_eusername = %Q;", list, name)).RecordsAffected();
}

void HelpdeskDatabase::InsertEndUser(const std::vector<EndUserValue>& values)
{
    std::string columns, literals;
    for (const EndUserValue& v : values) {
        if (!columns.empty()) {
            columns += ", ";
            literals += ", ";
        }
        columns += v.column;
        literals += FormatSql("%Q", v.value.empty() ? NullableText() : NullableText(v.value));
    }
    Execute(FormatSql("INSERT INTO [euser] (%s) VALUES (%s);", columns, literals));
}

void HelpdeskDatabase::StampDirectoryImport(DateTime end)
{
    Execute(Sql("UPDATE [scheduledevents] SET sys_lastexecution=%t WHERE sys_scheduleditem='LDAPImport';", end));
}

}  // namespace agent
