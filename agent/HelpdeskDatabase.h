// The helpdesk database as the agent sees it: its one connection
// (HelpdeskConnection, replaced at every installation check that reads
// config.xml), the dialect of the database the latest check named, and the
// statements the agent runs on it, each spelled here through FormatSql. A
// statement that fails throws platform::ado::Error, as does any statement
// before a check has made a connection. Writes that must be stored together
// or not at all run inside a HelpdeskTransaction (below).
#pragma once

#include "agent/HelpdeskSettings.h"
#include "agent/Text.h"
#include "ado/Connection.h"
#include "ado/SqlText.h"
#include "com/DateTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace agent {

// Creates the helpdesk connection object ("ADODB.Connection"); tests hand
// in their own.
using ConnectionFactory = std::function<std::unique_ptr<platform::ado::Connection>()>;

// The values of a new request. A text that is empty or Null leaves its column
// out of the insert and writes no audit row; a zero request date counts as
// empty.
struct NewRequest {
    NullableText requestClass;  // sys_requestclass_id, written always
    NullableText endUser;       // sys_eusername
    platform::DateTime requestDate;
    NullableText requestType;    // sys_requesttype_id
    NullableText subject;        // sys_problemsummary
    NullableText body;           // sys_problemdesc
    NullableText priority;       // sys_priority_id of the priority table
    NullableText assigneeUser;   // sys_assignedto
    NullableText assigneeGroup;  // sys_assignedtoanalgroup
};

// The four due dates of a request, in the order resolve, escalation 1 to 3;
// nothing writes NULL.
using DueDates = std::array<std::optional<platform::DateTime>, 4>;

// One column of an end user's row and the value the directory gives it.
struct EndUserValue {
    std::string column;  // as the database names it
    std::string value;   // empty: NULL
};

class HelpdeskTransaction;

class HelpdeskDatabase {
public:
    explicit HelpdeskDatabase(ConnectionFactory createConnection);

    // The connection and its dialect, as the installation check sets them.
    platform::ado::SqlDialect Dialect() const { return dialect_; }
    void SetDialect(platform::ado::SqlDialect dialect) { dialect_ = dialect; }
    // HelpdeskConnection := a new connection object, not open; the one
    // before is dropped.
    void NewConnection();
    // Opens the current connection; throws platform::ado::Error.
    void Open(const std::string& connectionText);
    // The current connection; null before the first check made one.
    platform::ado::Connection* HelpdeskConnection() const { return connection_.get(); }
    // True when there is an open connection that no statement has found
    // broken (a statement that failed at the connection itself, SQLSTATE
    // class 08, or on a closed connection).
    bool Usable() const { return connection_ && !broken_ && connection_->IsOpen(); }
    // Puts a connection in the place of the current one and answers the one
    // it replaces (tests wrap it to record the statements).
    std::unique_ptr<platform::ado::Connection> ReplaceConnection(std::unique_ptr<platform::ado::Connection> connection);

    // HelpdeskConnection.Execute.
    platform::ado::Recordset Execute(const std::string& sql);
    // The text of the latest statement run or tried, for reports of a failure.
    const std::string& LastStatement() const { return lastStatement_; }

    // A date as a literal of the dialect: '2024-3-5 9:7:3' for SQL Server,
    // #3-5-2024 9:7:3# for a Jet file, "" when no check has named a database.
    std::string SqlDateLiteral(platform::DateTime date) const;
    // A statement in the dialect (platform::ado::FormatSql).
    template <typename... Values>
    std::string Sql(std::string_view format, const Values&... values) const
    {
        return platform::ado::FormatSql(dialect_, format, values...);
    }

    // The setting table, key by key; a key without a row reads as Null.
    HelpdeskSettingsRecord ReadSettings();

    // Request types, priorities, classes and keywords.
    // SELECT * FROM requesttype ORDER BY sys_requesttypeparent_id, sys_requesttype_id desc;
    platform::ado::Recordset RequestTypeTree();
    // SELECT sys_requesttype_id FROM requesttype;
    platform::ado::Recordset RequestTypeIds();
    // SELECT sys_priority_id FROM requesttype WHERE sys_requesttype = '<type>';
    platform::ado::Recordset PriorityOfRequestType(const std::string& requestType);
    // SELECT * FROM Priority WHERE sys_priority_id = '<priority>';
    platform::ado::Recordset PriorityRow(const NullableText& priority);
    // SELECT sys_requestclass_id FROM requestclass;
    platform::ado::Recordset RequestClasses();
    // SELECT * FROM emailkeywords;
    platform::ado::Recordset EmailKeywords();

    // End users, requests and comments of inbound mail.
    // SELECT sys_eusername FROM [euser] WHERE sys_email ='<address>';
    platform::ado::Recordset EndUserOfAddress(const std::string& address);
    // The request of that number, only when it is the end user's own.
    platform::ado::Recordset OwnRequest(int32_t requestNumber, const std::string& endUser);
    // The end user's newest request and comment (the highest id); nothing
    // when there is none.
    std::optional<int64_t> NewestRequestOf(const std::string& endUser);
    std::optional<int64_t> NewestCommentOf(const std::string& endUser);

    // Whether the end user has a request from e-mail of that request date
    // (a comment of that comment date) whose id is above after (any id
    // when there is none): what a message may have been made into before
    // its processing was cut short.
    bool RequestWrittenSince(const std::string& endUser, std::optional<int64_t> after, platform::DateTime date);
    bool CommentWrittenSince(const std::string& endUser, std::optional<int64_t> after, platform::DateTime date);

    // Writing requests and comments.
    // Inserts the request with source 'Email', the status number and the
    // due dates.
    void InsertRequest(const NewRequest& request, int32_t status, const DueDates& due);
    // The id of the request just inserted for the end user: the highest of
    // their requests, found as the request creation spells it; nothing when
    // there is none.
    std::optional<int64_t> InsertedRequestId(const NullableText& endUser);
    // The general audit row of a new request, by 'Admin' at the request
    // date, then one row per non-empty value.
    void InsertAuditTrail(int64_t requestId, const NewRequest& request);
    // Inserts a comment row: the comment date, visible to the end user, and
    // the non-empty values of subject, body, end user and request id.
    void AddComment(platform::DateTime commentDate, const NullableText& subject, const NullableText& body,
                    const NullableText& endUser, const NullableText& requestId);

    // What the notices of a request or a comment are rendered from.
    // SELECT * FROM request WHERE sys_request_id = <id>
    platform::ado::Recordset RequestRow(int64_t requestId);
    static std::string RequestNoticeRow(int64_t requestId);
    static std::string CommentNoticeRow(int64_t commentId);
    // The addresses of a notice's recipients: the end user's, else the
    // user's, else those of the group's members other than excludeUser;
    // nothing when none of the three is given.
    std::optional<platform::ado::Recordset> NoticeRecipients(const NullableText& endUser, const NullableText& user,
                                                             const NullableText& group,
                                                             const NullableText& excludeUser);

    // The suspends of the working-time calendar: the ended ones of the
    // request (or of the whole helpdesk) that began at or after start, by
    // their begin; the request's suspend without an end.
    platform::ado::Recordset EndedSuspends(int32_t requestId, platform::DateTime start);
    platform::ado::Recordset OpenSuspends(int32_t requestId);

    // The directory import's tables.
    // SELECT * FROM [directoryfilter];
    platform::ado::Recordset DirectoryFilters();
    // SELECT * FROM [directorymapping]
    platform::ado::Recordset DirectoryMappings();
    // SELECT * FROM directorymapping WHERE sys_euser_attribute = 'sys_eusername';
    platform::ado::Recordset KeyMappings();
    // SELECT * FROM [euser] WHERE 1=0: euser's columns as the database names them.
    platform::ado::Recordset EndUserColumns();
    // SELECT * FROM euser; (the end users the directory may no longer hold)
    platform::ado::Recordset EndUsers();
    // SELECT * FROM [euser]; (the end users the directory may add to)
    platform::ado::Recordset KnownEndUsers();
    // SELECT * FROM euser WHERE sys_eusername='<name>'
    platform::ado::Recordset EndUserNamed(const std::string& name);
    // Sets the values of the end user of that name (values not empty);
    // answers the rows changed.
    int64_t UpdateEndUser(const std::string& name, const std::vector<EndUserValue>& values);
    // Inserts an end user with the values, in their order.
    void InsertEndUser(const std::vector<EndUserValue>& values);
    // Stamps the directory import's run in scheduledevents.
    void StampDirectoryImport(platform::DateTime end);

private:
    friend class HelpdeskTransaction;

    // The single value of a statement such as SELECT max(...): nothing when
    // it returns no row or Null.
    std::optional<int64_t> SingleNumber(const std::string& sql);
    // Runs a call on the connection; a failure of the connection itself
    // (SQLSTATE class 08, a closed connection) marks it broken.
    template <typename Call>
    auto OnConnection(const Call& call);

    ConnectionFactory createConnection_;
    std::unique_ptr<platform::ado::Connection> connection_;
    unsigned connectionNumber_ = 0;  // counts the connections made or put in place
    platform::ado::SqlDialect dialect_ = platform::ado::SqlDialect::None;
    std::string lastStatement_;
    bool broken_ = false;
    int transactions_ = 0;       // HelpdeskTransactions open on the connection
    bool rollbackOnly_ = false;  // an inner one ended without its commit
};

// One transaction on the helpdesk connection, for writes that must be
// stored together or not at all: Commit stores them, and a transaction that
// ends without its Commit (an error thrown past it) is rolled back. One made
// while another is open joins it: only the outermost begins, commits and
// rolls back, and it commits nothing once a joined one ended without its
// Commit. A transaction whose connection has been replaced meanwhile ended
// with that connection. Beginning and Commit throw platform::ado::Error.
class HelpdeskTransaction {
public:
    explicit HelpdeskTransaction(HelpdeskDatabase& database);
    ~HelpdeskTransaction();
    HelpdeskTransaction(const HelpdeskTransaction&) = delete;
    HelpdeskTransaction& operator=(const HelpdeskTransaction&) = delete;

    void Commit();

private:
    bool Current() const;

    HelpdeskDatabase& database_;
    unsigned connectionNumber_;
    bool outermost_;
    bool ended_ = false;
};

}  // namespace agent
