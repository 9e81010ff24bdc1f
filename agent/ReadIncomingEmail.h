// The inbound pass of a poll: it opens the helpdesk's mailbox by the method
// the helpdesk setting inemailmethod names, hands every message (the
// sender's address, the subject without one reply and one forward prefix,
// the text) to inbound processing, and deletes each message that
// processing consumed. Messages that were not consumed stay in the mailbox
// and are offered again at the next poll.
//
//   "cdonts"    "cdonts.session"     LogonSMTP(inemailcdontsdisplay,
//               inemailcdontsaddress), Inbox.Messages in their order
//   "cdo"       "cdo.dropdirectory"  GetMessages(inemailcdodropdir),
//               numbered in their order, Delete by number
//   "exchange"  "MAPI.Session"       Logon to inemailexchangeserver LF
//               inemailexchangeusr, Inbox.Messages from Count down to 1,
//               Logoff
//
// Any other value (also another spelling of these) reads nothing.
#pragma once

#include "agent/HelpdeskSettings.h"
#include "agent/MessageJournal.h"
#include "mail/MailObjectFactory.h"

#include <functional>
#include <string>
#include <vector>

namespace agent {

// The subject without one leading "re:" and then without one leading
// "fw:", each compared without regard to case; nothing is trimmed.
std::string StripReplyPrefix(const std::string& subject);

// The address of a From text: what stands between the first "<" and the
// first ">" after it; without such a pair, the text after a lone "<",
// trimmed of blanks, or else the whole text less its comments ("(...)"),
// trimmed.
std::string ExtractAngleAddress(const std::string& text);

// The text without leading and trailing blanks.
std::string TrimBlanks(const std::string& text);

// Decides what one message becomes; true when it was consumed (a comment or
// a request row was written), and the reader must delete it. Notes on the
// message (why it stays, what failed after its row was written) go into
// notes. A failure is thrown; the message then stays, unless writes (the
// journal's entry of the message, when the pass keeps one) was told of a
// write and the database says it was stored.
using IncomingEmailHandler =
    std::function<bool(const std::string& sender, const std::string& subject, const std::string& body,
                       MessageWrites* writes, std::vector<std::string>& notes)>;

// What one inbound pass did.
struct InboundPassReport {
    std::string method;  // the inemailmethod value that was used; "" when none matched
    int offered = 0;     // messages handed to processing
    int consumed = 0;    // of these, consumed and deleted
    int failed = 0;      // messages that could not be read, processed or deleted
    bool completed = false;  // false when the mailbox could not be opened or walked to its end
    std::string failure;     // why it was not, when it was not
    std::vector<std::string> notes;  // one line per problem or message left in the mailbox
};

// Sets inemailimportcomments to "true" (comment import is always on while
// the agent runs), then reads the mailbox. A message that cannot be read or
// processed is noted and left in the mailbox; the pass goes on with the
// next one. A mailbox that cannot be opened ends the pass early; nothing
// is lost. Never throws for a mail or database failure.
//
// With a journal (the installation's MessageJournal, and check telling
// whether a write it was told of was stored), every message is made into
// one request or comment however the pass ends: first what earlier passes
// left is settled; a message the journal has as written is deleted, not
// processed; a message whose processing failed after it told the journal
// of its write is checked at once, and when the database cannot tell, the
// pass ends there, for the next one to settle first. A complete walk of
// the mailbox lets the journal forget the written messages it did not
// meet.
InboundPassReport ReadIncomingEmail(HelpdeskSettingsRecord& settings, platform::mail::MailObjectFactory& mailObjects,
                                    const IncomingEmailHandler& process, MessageJournal* journal = nullptr,
                                    const MessageJournal::WriteCheck& check = {});

}  // namespace agent
