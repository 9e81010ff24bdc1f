// A new request in the helpdesk database, as an inbound e-mail asks for it:
// the request row with its SLA due dates on the working-hours calendar, and
// its audit trail (the statements are the HelpdeskDatabase's; a comment on a
// request is HelpdeskDatabase::AddComment).
#pragma once

#include "agent/Helpdesk.h"
#include "agent/HelpdeskDatabase.h"
#include "agent/Text.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace agent {

// The outcome of a request whose row was written.
struct CreatedRequest {
    // The new request's id: the highest sys_request_id of the end user after
    // the insert. Nothing when that lookup found none (an empty end user);
    // the request then has no audit rows.
    std::optional<int64_t> requestId;
    // For the poll's log: what went wrong after the row was written (the id
    // not found); empty when nothing did.
    std::string problem;
};

// A request that could not be written because of the helpdesk's settings;
// nothing was written, and the message that asked for it should be kept for
// the next poll.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The setting appdefaultstatus as the status number it must be (a whole
// number, blanks around it allowed); nothing for any other value, Null and
// empty included.
std::optional<int32_t> DefaultStatusNumber(const NullableText& appdefaultstatus);

// Inserts the request with source 'Email', the status of the setting
// appdefaultstatus and the four due dates (resolve, escalation 1 to 3), each
// the priority's hours after the request date on the installation's
// working-hours calendar, NULL when the priority has no such hours or the
// calendar gives no date. Then writes the general audit row and one per
// non-empty value. The row and its audit rows are stored in one
// transaction (HelpdeskTransaction, joining one the caller holds open).
// Within a pass (helpdesk.pass) the calendar and the helpdesk's suspends
// are those the pass read first.
// Throws RequestError, before any statement, when appdefaultstatus is not a
// status number; platform::ado::Error when a statement fails (nothing of the
// request is then stored); the errors of the working-time engine.
CreatedRequest CreateRequest(const Helpdesk& helpdesk, const NewRequest& request);

}  // namespace agent
