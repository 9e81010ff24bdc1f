// Automatic assignment of a request that arrives by e-mail: the helpdesk
// user or analyst group with the fewest open requests, chosen by the mode of
// the setting appautoassignenduserrequest. The preference modes look for
// candidates linked to the request type and climb the request-type tree
// until some are found. Only reads the helpdesk database.
#pragma once

#include "agent/HelpdeskDatabase.h"
#include "agent/HelpdeskSettings.h"
#include "agent/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace agent {

// Who gets the request: at most one of the two is non-empty; both empty
// means nobody was found.
struct Assignee {
    std::string user;   // sys_username
    std::string group;  // sys_analgroup
    bool operator==(const Assignee&) const = default;
};

// The request types with their parents, in the order of
// SELECT * FROM requesttype ORDER BY sys_requesttypeparent_id, sys_requesttype_id desc;
struct RequestTypeTable {
    struct Entry {
        NullableText id;        // sys_requesttype_id
        NullableText parentId;  // sys_requesttypeparent_id; Null for a top-level type
    };
    std::vector<Entry> entries;

    // Throws platform::ado::Error when the statement fails.
    static RequestTypeTable Load(HelpdeskDatabase& database);
    // The index of the first entry whose id equals id exactly; nothing for
    // an empty id or one that names no entry.
    std::optional<size_t> Find(const NullableText& id) const;
};

// The candidate statements; type ids are quoted.
std::string SkilledUsersStatement(const std::string& requestTypeId);
std::string AllUsersStatement();
std::string TypeGroupsStatement(const std::string& requestTypeId);
// plainGroupMode: the statement of mode "load balancing group" (ends in
// "FROM analgroup;"), else that of the preference mode's fallback.
std::string AllGroupsStatement(bool plainGroupMode);

// Chooses the assignee of a new request of the given type (empty: routing
// found none) by the setting appautoassignenduserrequest, compared in
// lower case: "preference load balancing", "load balancing", "preference
// load balancing group" or "load balancing group"; any other value chooses
// nobody. A preference mode falls back to every candidate only when
// appautoassigncontrainskills is exactly "false". The walk up the type tree
// ends with nothing at a Null parent, a parent that names no type, and a
// parent seen before (a cycle). Throws platform::ado::Error when a statement
// fails.
Assignee ChooseAssignee(HelpdeskDatabase& database, const HelpdeskSettingsRecord& settings,
                        const NullableText& requestTypeId);

}  // namespace agent
