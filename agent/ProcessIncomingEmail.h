// Inbound processing: what one e-mail becomes in the helpdesk database.
// The sender names the end user (euser.sys_email). A subject that is the
// number of one of that end user's own requests makes the message a comment
// on it; any other message becomes a new request, routed to a request type
// by its subject and the keyword table, with the type's priority, its
// request class and an assignee chosen by load balancing. The
// acknowledgements and notices that the helpdesk settings ask for are
// written as queue files.
#pragma once

#include "agent/Helpdesk.h"
#include "agent/MessageJournal.h"

#include <optional>
#include <string>
#include <vector>

namespace agent {

// The request number a subject names: a whole number in plain digits, with
// blanks around it allowed; nothing for any other subject, and for a number
// too large for a request id.
std::optional<int32_t> RequestNumberOfSubject(const std::string& subject);

// Processes one message; true (consumed) exactly when a comment row or a
// request row was written, and the reader must then delete the message.
// subject is already stripped of its reply and forward prefixes and
// trimmed. False means nothing was written and the message stays for the
// next poll: an unknown sender (or none), comment or request import
// switched off, or no assignee while unassigned requests are not wanted.
//
// The rows of the message (the request with its audit trail, or the
// comment) are stored in one transaction. A failing statement is thrown
// (platform::ado::Error) and nothing is stored, nor consumed; only a commit
// that fails leaves open whether the rows were stored. Once they are, the
// result is true whatever follows; a failure to queue a notice is added to
// notes (when given) and does not undo the rows.
//
// With writes (the inbound journal's entry of the message), writes is told
// what is about to be written before anything is, and the notices are
// written into the folder it answers, before the commit; without it they
// are queued after the commit.
bool ProcessIncomingEmail(const Helpdesk& helpdesk, const std::string& sender, const std::string& subject,
                          const std::string& body, std::vector<std::string>* notes = nullptr,
                          MessageWrites* writes = nullptr);

}  // namespace agent
