#include "agent/AutoAssignment.h"

#include <cstdint>
#include <functional>
#include <set>

namespace agent {
namespace {

using platform::ado::FormatSql;

const char* const kUserCount = "(SELECT Count(sys_request_id) FROM request WHERE sys_assignedto = [user].sys_username "
                               "AND sys_requeststatus > 0) AS [reqcount] ";
const char* const kGroupCount = "(SELECT Count(request.sys_request_id) FROM request WHERE sys_assignedtoanalgroup = "
                                "analgroup.sys_analgroup AND sys_requeststatus > 0) AS reqcount ";

// Every candidate with this many open requests or more is passed over.
constexpr int32_t kNoCandidateYet = 9999999;

// The candidate with the fewest open requests, the earliest row on a tie;
// nothing when the statement returns no rows (the caller's mode decides what
// comes next), an empty name when every row has too many.
std::optional<std::string> PickFrom(HelpdeskDatabase& database, const std::string& statement, const char* nameColumn)
{
    platform::ado::Recordset rows = database.Execute(statement);
    if (rows.IsEof())
        return std::nullopt;
    int32_t lowest = kNoCandidateYet;
    std::string choice;
    for (; !rows.IsEof(); rows.MoveNext()) {
        const int64_t count = rows["reqcount"].ToInteger();
        if (count < lowest) {
            choice = rows[nameColumn].ToText();
            lowest = int32_t(count);
        }
    }
    return choice;
}

// Runs the candidate statement for the request type, then for its parent,
// its grandparent and so on, and picks from the first that returns rows.
std::optional<std::string> PreferenceWalk(HelpdeskDatabase& database, const NullableText& requestTypeId,
                                          const std::function<std::string(const std::string&)>& statementFor,
                                          const char* nameColumn)
{
    const RequestTypeTable table = RequestTypeTable::Load(database);
    std::optional<size_t> entry = table.Find(requestTypeId);
    std::set<size_t> visited;
    while (entry && visited.insert(*entry).second) {
        const RequestTypeTable::Entry& type = table.entries[*entry];
        if (auto choice = PickFrom(database, statementFor(*type.id), nameColumn))
            return choice;
        if (!type.parentId)
            return std::nullopt;
        entry = table.Find(type.parentId);
    }
    return std::nullopt;  // no such type, a parent that names none, or a cycle
}

}  // namespace

RequestTypeTable RequestTypeTable::Load(HelpdeskDatabase& database)
{
    RequestTypeTable table;
    platform::ado::Recordset rows = database.RequestTypeTree();
    for (; !rows.IsEof(); rows.MoveNext())
        table.entries.push_back(
            {rows["sys_requesttype_id"].ToNullableText(), rows["sys_requesttypeparent_id"].ToNullableText()});
    return table;
}

std::optional<size_t> RequestTypeTable::Find(const NullableText& id) const
{
    if (!id || id->empty())
        return std::nullopt;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return i;
    return std::nullopt;
}

std::string SkilledUsersStatement(const std::string& requestTypeId)
{
    return FormatSql("SELECT userrequesttype.sys_requesttype_id, [user].sys_username, [user].sys_assign, "
                     "[user].sys_autoassign, %sFROM [user] LEFT JOIN userrequesttype ON [user].sys_username = "
                     "userrequesttype.sys_username WHERE userrequesttype.sys_requesttype_id=%Q AND "
                     "[user].sys_assign=1 AND [user].sys_autoassign=1;",
                     kUserCount, requestTypeId);
}

std::string AllUsersStatement()
{
    return std::string("SELECT [user].sys_username, [user].sys_assign, [user].sys_autoassign, ") + kUserCount +
           "FROM [user] " + "WHERE sys_assign = 1 AND sys_autoassign = 1 ";
}

std::string TypeGroupsStatement(const std::string& requestTypeId)
{
    return FormatSql("SELECT requesttypeanalgroup.sys_requesttype_id, analgroup.sys_analgroup, %sFROM analgroup "
                     "INNER JOIN requesttypeanalgroup ON analgroup.sys_analgroup = requesttypeanalgroup.sys_analgroup "
                     "WHERE requesttypeanalgroup.sys_requesttype_id =%Q;",
                     kGroupCount, requestTypeId);
}

std::string AllGroupsStatement(bool plainGroupMode)
{
    return std::string("SELECT analgroup.sys_analgroup, ") + kGroupCount +
           (plainGroupMode ? "FROM analgroup;" : "FROM analgroup ");
}

Assignee ChooseAssignee(HelpdeskDatabase& database, const HelpdeskSettingsRecord& settings,
                        const NullableText& requestTypeId)
{
    const std::string mode = LowerText(settings.appautoassignenduserrequest.value_or(""));
    // Only the exact text "false" lets a preference mode take candidates
    // without the request type.
    const bool fallBack = IsChoice(settings.appautoassigncontrainskills, "false");

    Assignee assignee;
    if (mode == "preference load balancing") {
        auto user = PreferenceWalk(database, requestTypeId, SkilledUsersStatement, "sys_username");
        if (!user && fallBack)
            user = PickFrom(database, AllUsersStatement(), "sys_username");
        assignee.user = user.value_or("");
    } else if (mode == "load balancing") {
        assignee.user = PickFrom(database, AllUsersStatement(), "sys_username").value_or("");
    } else if (mode == "preference load balancing group") {
        auto group = PreferenceWalk(database, requestTypeId, TypeGroupsStatement, "sys_analgroup");
        if (!group && fallBack)
            group = PickFrom(database, AllGroupsStatement(false), "sys_analgroup");
        assignee.group = group.value_or("");
    } else if (mode == "load balancing group") {
        assignee.group = PickFrom(database, AllGroupsStatement(true), "sys_analgroup").value_or("");
    }
    return assignee;
}

}  // namespace agent
