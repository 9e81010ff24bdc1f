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
    if (!last_.method.empty())
        notes_.push_back(last_.method + ": " + std::to_string(last_.offered) + " message(s) read, " +
                         std::to_string(last_.consumed) + " consumed, " + std::to_string(last_.failed) + " failed");
}

std::vector<std::string> InboundMailReader::TakeNotes()
{
    return std::exchange(notes_, {});
}

}  // namespace agent
