#include "agent/InboundMailReader.h"

#include "agent/PassCache.h"
#include "agent/ProcessIncomingEmail.h"

#include <memory>
#include <optional>
#include <utility>

namespace agent {

IncomingEmailHandler ProcessingOf(const Helpdesk& helpdesk)
{
    // The messages of the pass share what it reads once.
    auto pass = std::make_shared<PassCache>();
    Helpdesk forPass = helpdesk;
    forPass.pass = pass.get();
    return [forPass, pass](const std::string& sender, const std::string& subject, const std::string& body,
                           MessageWrites* writes, std::vector<std::string>& notes) {
        return ProcessIncomingEmail(forPass, sender, subject, body, &notes, writes);
    };
}

MessageJournal::WriteCheck StoredIn(HelpdeskDatabase& database)
{
    return [&database](const PendingWrite& write) {
        return write.kind == PendingWrite::Kind::Comment
                   ? database.CommentWrittenSince(write.endUser, write.newestBefore, write.date)
                   : database.RequestWrittenSince(write.endUser, write.newestBefore, write.date);
    };
}

void InboundMailReader::Run(MailAgent& agent, PollWindow&)
{
    std::optional<MessageJournal> journal;
    try {
        journal.emplace(agent.InstallFolder);
    } catch (const std::exception& e) {
        last_ = {};
        notes_.clear();
        outcome_ = {true, std::string("no mail was read: ") + e.what() +
                              " (moved away, the pass runs again; a message it names may then be made into a "
                              "request twice)"};
        return;
    }
    last_ = ReadIncomingEmail(agent.HelpdeskSettings, *mailObjects_, ProcessingOf(agent.ForJobs()), &*journal,
                              StoredIn(agent.Database()));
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
