#include "agent/InboundMailReader.h"

#include "agent/ProcessIncomingEmail.h"

#include <utility>

namespace agent {

IncomingEmailHandler ProcessingOf(const Helpdesk& helpdesk)
{
    return [helpdesk](const std::string& sender, const std::string& subject, const std::string& body,
                      std::vector<std::string>& notes) {
        return ProcessIncomingEmail(helpdesk, sender, subject, body, &notes);
    };
}

void InboundMailReader::Run(MailAgent& agent, PollWindow&)
{
    last_ = ReadIncomingEmail(agent.HelpdeskSettings, *mailObjects_, ProcessingOf(agent.ForJobs()));
    notes_ = last_.notes;
    if (last_.method.empty())
        outcome_ = {false, "no mailbox: inemailmethod names no method"};
    else if (!last_.completed)
        outcome_ = {true, last_.failure};
    else
        outcome_ = {false, last_.method + ": " + std::to_string(last_.offered) + " read, " +
                               std::to_string(last_.consumed) + " consumed, " + std::to_string(last_.failed) +
                               " failed"};
}

std::vector<std::string> InboundMailReader::TakeNotes()
{
    return std::exchange(notes_, {});
}

StepOutcome InboundMailReader::TakeOutcome()
{
    return std::exchange(outcome_, {});
}

}  // namespace agent
