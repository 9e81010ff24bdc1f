// The inbound pass as the poll driver's job: ReadIncomingEmail over the
// agent's mail objects with the installation's inbound journal, each
// message handed to ProcessIncomingEmail on the helpdesk database. What the
// pass noted goes to the poll's listener; a mailbox that fails does not end
// the poll, so the send pass still runs.
#pragma once

#include "agent/PollDriver.h"
#include "agent/ReadIncomingEmail.h"
#include "mail/MailObjectFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace agent {

// The handler of one pass of the running agent: ProcessIncomingEmail on its
// helpdesk, every message with the pass's PassCache.
IncomingEmailHandler ProcessingOf(const Helpdesk& helpdesk);
// Whether a write the journal was told of is stored in the database.
MessageJournal::WriteCheck StoredIn(HelpdeskDatabase& database);

class InboundMailReader : public PollJob {
public:
    explicit InboundMailReader(std::shared_ptr<platform::mail::MailObjectFactory> mailObjects =
                                   std::make_shared<platform::mail::MailObjectFactory>())
        : mailObjects_(std::move(mailObjects))
    {
    }
    void Run(MailAgent& agent, PollWindow& window) override;
    std::vector<std::string> TakeNotes() override;
    // "cdo: 3 read, 2 consumed, 0 failed"; failed when the mailbox could not
    // be read to its end, or the journal could not be read.
    StepOutcome TakeOutcome() override;

    const InboundPassReport& LastReport() const { return last_; }

private:
    std::shared_ptr<platform::mail::MailObjectFactory> mailObjects_;
    InboundPassReport last_;
    std::vector<std::string> notes_;
    StepOutcome outcome_;
};

}  // namespace agent
