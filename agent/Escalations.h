// ProcessEscalations: the escalation step of every poll. For each of the four
// due dates of an open request (resolve, escalations 1 to 3) it selects the
// requests whose date has passed and whose level is not handled yet, queues
// the level's notices, hands the request to the priority's auto-assign user
// of that level and marks the level handled in the request's two flag
// columns (the pass's only memory: a handled level is never selected again).
#pragma once

#include "agent/Helpdesk.h"
#include "agent/PollDriver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace agent {

// The columns and templates of one level.
struct EscalationLevel {
    const char* name;              // "resolve", "escalation 1", ... (for the poll's log)
    const char* dueColumn;         // request: the level's due date
    const char* noticeFlag;        // request: Null until the notices went out (or were skipped)
    const char* reassignFlag;      // request: Null until the reassignment was done (or was not needed)
    const char* addressColumn;     // priority: the level's notice address
    const char* userRoute;         // alias: the assigned user's notice address of the level
    const char* groupRoute;        // alias: the assigned analyst group's notice address of the level
    const char* autoAssignColumn;  // priority: the user who takes the request over at this level
    const char* noticeTemplate;
    const char* reassignTemplate;
};

// The four levels, in the order the pass handles them.
const std::array<EscalationLevel, 4>& EscalationLevels();

// The statement that selects the level's due rows: every column of the
// request and its priority, the auto-assign user's sys_email and the two
// routes; only open requests (status above 0) with a priority row and a due
// date at or before nowLiteral (a date literal of the connected dialect)
// whose notice or reassign flag is still Null.
std::string EscalationSelect(const EscalationLevel& level, const std::string& nowLiteral);
// UPDATE request SET <notice flag> = 1 WHERE request.sys_request_id=<id>;
std::string NoticeFlagUpdate(const EscalationLevel& level, int64_t requestId);
// UPDATE request SET <reassign flag> = 1 WHERE request.sys_request_id=<id>;
std::string ReassignFlagUpdate(const EscalationLevel& level, int64_t requestId);
// UPDATE request SET sys_assignedto = '<user>', <reassign flag> = 1 WHERE
// request.sys_request_id=<id>; the user's quotes doubled.
std::string ReassignUpdate(const EscalationLevel& level, const std::string& user, int64_t requestId);

// Why a pass ended early: the level, and the request when it ended at one,
// followed by the text of the failure (a statement the database refused, a
// notice that could not be queued).
class EscalationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the four levels once on the helpdesk's database, at the time of the
// clock taken anew for each level. Notices go out only when appemailescflag
// is "true", the e-mail to the new assignee only when
// appemailautoreassignuserflag is "true"; the flags and the reassignment are
// written either way. Each request's level is one transaction: its two
// flags and its reassignment are stored together or not at all. The first
// failure ends the pass with an EscalationError; what was stored before it
// stays, and the notices of the request's level that failed are taken back
// out of the queue, so that the next pass, which selects it again, queues
// them once. Each template is loaded once in the pass (helpdesk.pass, or a
// PassCache of the pass's own). Answers what the pass did: "3 level(s)
// handled on 2 request(s), 1 reassigned".
std::string ProcessEscalations(const Helpdesk& helpdesk);

// The pass as the escalation step of the poll driver.
std::unique_ptr<PollJob> MakeEscalationJob();

}  // namespace agent
