// The send pass, the last step of every poll: it checks the installation
// again, stamps LastPoll, hands every file of the queue folder to the mail
// object that the helpdesk setting appemailobject names, deletes each file
// that was handed over, shows the result in the status line and writes its
// report to the out-log file beside the program.
#pragma once

#include "agent/PollDriver.h"
#include "mail/MailObjectFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace agent {

inline constexpr const char* kOutLogFileName = "svmailagent_outlog.txt";

// The mail objects by appemailobject (exact, case-sensitive):
//   "cdonts"    "CDONTS.newMail"  HTML body, importance, Send(from)
//   "cdo"       "CDO.Message"     HTML body, Send
//   "exchange"  "MAPI.Session"    logon to emailexchangeserver LF
//               emailexchangeusr, plain-text body, Send, Logoff
// Any other value sends nothing and keeps every file.
//
// A file that cannot be loaded, read or handed over stays in the folder and
// is tried again at the next pass; so does one whose deletion fails. The
// importance of a file is only the CDONTS object's: a file without one, or
// with one that is not a 16-bit number, fails for CDONTS (error 13 or 6)
// and is sent as usual by the other objects. A file whose hand-over fails
// because the mail server or the way to it failed (refused, timed out,
// dropped, or a server that refuses to serve) ends the pass: the files
// after it wait for the next pass instead of a time-out each, and a note
// says so.
//
// What one pass did: the files sent (handed over and deleted), those that
// failed (each with a note on why it stays), those not tried because the
// server failed, how many are left in the queue folder after it, and why
// the pass could not send at all.
struct SendPassReport {
    int sent = 0;
    int failed = 0;
    int waiting = 0;
    int left = 0;
    std::string failure;
    std::vector<std::string> notes;
    // "9 sent, 0 failed, 0 left in the queue", with "; 3 wait for the next
    // pass" when the server failed; failed when the pass could not send,
    // when mail was waiting and none of it could be sent, or when the
    // server failed with files waiting.
    StepOutcome Outcome() const;
};

// Throws FileError only when the out-log file cannot be written; the poll
// timer runs again in every case.
SendPassReport SendQueuedEmails(MailAgent& agent, PollWindow& window, platform::mail::MailObjectFactory& mailObjects);

// The send pass as the poll driver's job.
class QueueSender : public PollJob {
public:
    explicit QueueSender(std::shared_ptr<platform::mail::MailObjectFactory> mailObjects =
                             std::make_shared<platform::mail::MailObjectFactory>())
        : mailObjects_(std::move(mailObjects))
    {
    }
    void Run(MailAgent& agent, PollWindow& window) override
    {
        last_ = SendPassReport();
        last_ = SendQueuedEmails(agent, window, *mailObjects_);
    }
    std::vector<std::string> TakeNotes() override { return std::exchange(last_.notes, {}); }
    StepOutcome TakeOutcome() override { return last_.Outcome(); }

private:
    std::shared_ptr<platform::mail::MailObjectFactory> mailObjects_;
    SendPassReport last_;
};

}  // namespace agent
