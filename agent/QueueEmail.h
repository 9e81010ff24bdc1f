// The two writers of queue files: QueueRequestEmail (escalation notices,
// rendered from a request row, to one address) and QueueNotification
// (acknowledgements and notices of inbound mail, to an end user, a user or
// the members of a group). Each file is a QueueMessage in the queue folder,
// which the send pass sends later.
#pragma once

#include "agent/Helpdesk.h"
#include "agent/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace agent {

// Renders the template of the installation against "SELECT * FROM request
// WHERE sys_request_id = " + requestId and writes one queue file to
// toAddress, with the helpdesk's return address, named
// year-month-day-hour-minute-second-1.xml from the clock. The last number
// goes on from the one the file written before it in that second and
// folder took, and counts up while a name is taken. An empty or Null
// toAddress writes nothing. Within a pass (helpdesk.pass) the template is
// the one the pass loaded first. Returns the names of the files written.
// Throws TemplateError for a missing or broken template, platform::ado::Error
// when the statement fails, QueueError, FileError or ComError when the file
// cannot be written.
std::vector<std::string> QueueRequestEmail(const Helpdesk& helpdesk, const std::string& templateName,
                                           const NullableText& toAddress, int64_t requestId);

// Writes one queue file per recipient address: the end user's (endUser
// given), the user's (else user given), or the addresses of the group's
// members other than excludeUser (else group given); the template is
// rendered against the first row of dataStatement. Files are named r-k.xml,
// r drawn once per call (DrawNotificationNumber), k the recipient row's
// position from 0 (rows without an address are counted too); a name that
// is taken moves r on. The files go into folder, the queue folder when it
// is empty. The template is loaded as QueueRequestEmail loads it. Returns
// the names of the files written; throws as QueueRequestEmail does.
std::vector<std::string> QueueNotification(const Helpdesk& helpdesk, const std::string& templateName,
                                           const NullableText& endUser, const NullableText& user,
                                           const NullableText& group, const NullableText& excludeUser,
                                           const std::string& dataStatement, const std::string& folder = {});

// The file name of QueueNotification's attempt-th try (from 0) for the
// recipient row k of a call that drew r: r-k.xml, r moving on (after
// 1000001 back to 1) while a name is taken.
std::string NotificationFileName(int r, int k, int attempt);
// The r and k of such a name; nothing for any other name.
std::optional<std::pair<int, int>> NotificationFileNumbers(const std::string& name);

// The r of a notification's names: from 1 to 1000001, drawn from a
// generator seeded from the clock at the first draw of the run, so that the
// calls of one second draw numbers of their own.
int DrawNotificationNumber(Clock& clock);
// Seeds that generator anew; the draws after it repeat for the same seed.
void SeedNotificationNumbers(uint32_t seed);

}  // namespace agent
