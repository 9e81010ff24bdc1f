#include "agent/Escalations.h"

#include "agent/PassCache.h"
#include "agent/QueueEmail.h"
#include "agent/QueueMessage.h"
#include "agent/Text.h"

#include <set>
#include <vector>
#include <utility>

namespace agent {
namespace {

using platform::ado::FormatSql;

const std::array<EscalationLevel, 4> kLevels = {{
    {"resolve", "sys_resolve", "sys_resolve_emailed", "sys_resolve_assigned", "sys_resolveemail",
     "resolveuserroute", "resolvegrouproute", "sys_autoresolve_assignto", "req_exp_spec",
     "req_autoreassign_exp_user"},
    {"escalation 1", "sys_escalate1", "sys_escalate1_emailed", "sys_escalate1_assigned", "sys_escalate1email",
     "escalate1userroute", "escalate1grouproute", "sys_autoesc1_assignto", "req_esc1_spec",
     "req_autoreassign_esc1_user"},
    {"escalation 2", "sys_escalate2", "sys_escalate2_emailed", "sys_escalate2_assigned", "sys_escalate2email",
     "escalate2userroute", "escalate2grouproute", "sys_autoesc2_assignto", "req_esc2_spec",
     "req_autoreassign_esc2_user"},
    {"escalation 3", "sys_escalate3", "sys_escalate3_emailed", "sys_escalate3_assigned", "sys_escalate3email",
     "escalate3userroute", "escalate3grouproute", "sys_autoesc3_assignto", "req_esc3_spec",
     "req_autoreassign_esc3_user"},
}};

bool IsResolve(const EscalationLevel& level)
{
    return &level == &kLevels[0];
}

// The auto-assign user of the row; none when the column is Null or empty
// (an empty name would take the request away from its assignee and give it
// to nobody).
NullableText AutoAssignUser(const platform::ado::Recordset& row, const EscalationLevel& level)
{
    NullableText user = row[level.autoAssignColumn].ToNullableText();
    if (user && user->empty())
        return std::nullopt;
    return user;
}

// What one pass did.
struct PassCounts {
    int levels = 0;
    std::set<int64_t> requests;
    int reassigned = 0;
};

// The queue files of a request's level whose flags are not stored yet:
// they are taken back out of the queue when the level ends without Keep
// (its flags or its reassignment could not be stored, or a notice could not
// be queued), so that the next pass, which selects the row again, queues
// each of them once.
class LevelNotices {
public:
    explicit LevelNotices(std::string queue) : queue_(std::move(queue)) {}
    ~LevelNotices()
    {
        for (const std::string& name : names_)
            DeleteFileA((queue_ + "\\" + name).c_str());
    }
    LevelNotices(const LevelNotices&) = delete;
    LevelNotices& operator=(const LevelNotices&) = delete;

    void Add(const std::vector<std::string>& names) { names_.insert(names_.end(), names.begin(), names.end()); }
    void Keep() { names_.clear(); }

private:
    std::string queue_;
    std::vector<std::string> names_;
};

// One request at one level: its notices, its flags and its reassignment.
// The flags and the reassignment are one transaction, stored together or
// not at all, with the notices kept only once it is stored.
void HandleRow(const Helpdesk& helpdesk, const EscalationLevel& level, const platform::ado::Recordset& row,
               PassCounts& counts)
{
    const int64_t id = row["sys_request_id"].ToInteger();
    LevelNotices notices(QueueFolderOf(helpdesk.installFolder));
    HelpdeskTransaction transaction(helpdesk.database);
    if (IsFlagOn(helpdesk.settings.appemailescflag) && row[level.noticeFlag].IsNull()) {
        for (const char* column : {level.addressColumn, level.userRoute, level.groupRoute})
            notices.Add(QueueRequestEmail(helpdesk, level.noticeTemplate, row[column].ToNullableText(), id));
    }
    // Set also when no notice went out: a level is notified at most once.
    helpdesk.database.Execute(NoticeFlagUpdate(level, id));

    const NullableText user = AutoAssignUser(row, level);
    if (!user) {
        helpdesk.database.Execute(ReassignFlagUpdate(level, id));
    } else {
        // Rendered from the request before the change, so it shows the
        // assignee the request is taken from.
        if (IsFlagOn(helpdesk.settings.appemailautoreassignuserflag))
            notices.Add(QueueRequestEmail(helpdesk, level.reassignTemplate, row["sys_email"].ToNullableText(), id));
        helpdesk.database.Execute(ReassignUpdate(level, *user, id));
    }
    transaction.Commit();
    notices.Keep();

    ++counts.levels;
    counts.requests.insert(id);
    if (user)
        ++counts.reassigned;
}

void ProcessLevel(const Helpdesk& helpdesk, const EscalationLevel& level, PassCounts& counts)
{
    std::string where = std::string("at the ") + level.name + " level";
    try {
        const platform::DateTime now = helpdesk.clock.Now();
        // The record set holds all its rows, so the updates below may run on
        // the same connection while it is read.
        platform::ado::Recordset rows =
            helpdesk.database.Execute(EscalationSelect(level, helpdesk.database.SqlDateLiteral(now)));
        for (; !rows.IsEof(); rows.MoveNext()) {
            where = std::string("at the ") + level.name + " level of request " + rows["sys_request_id"].ToText();
            HandleRow(helpdesk, level, rows, counts);
        }
    } catch (const std::exception& e) {
        throw EscalationError("Escalations stopped " + where + ": " + e.what());
    }
}

class EscalationJob : public PollJob {
public:
    void Run(MailAgent& agent, PollWindow&) override { summary_ = ProcessEscalations(agent.ForJobs()); }
    StepOutcome TakeOutcome() override { return {false, std::exchange(summary_, {})}; }

private:
    std::string summary_;
};

}  // namespace

const std::array<EscalationLevel, 4>& EscalationLevels()
{
    return kLevels;
}

std::string EscalationSelect(const EscalationLevel& level, const std::string& nowLiteral)
{
    // The resolve statement names the route columns with their table and has
    // one blank before FROM; the escalation statements name them bare, which
    // the innermost table answers, and have two.
    const std::string userColumn = IsResolve(level) ? std::string("[user].") + level.addressColumn : level.addressColumn;
    const std::string groupColumn =
        IsResolve(level) ? std::string("[analgroup].") + level.addressColumn : level.addressColumn;
    const char* beforeFrom = IsResolve(level) ? " " : "  ";
    return std::string("SELECT request.*, priority.*, [user].sys_email, (SELECT ") + userColumn +
           " FROM [user] WHERE [user].sys_username = request.sys_assignedto) AS " + level.userRoute + ", (SELECT " +
           groupColumn + " FROM [analgroup] WHERE [analgroup].sys_analgroup = request.sys_assignedtoanalgroup) AS " +
           level.groupRoute + beforeFrom +
           "FROM [user] RIGHT JOIN (priority INNER JOIN request ON priority.sys_priority_id = "
           "request.sys_requestpriority) ON [user].sys_username = priority." +
           level.autoAssignColumn + " " + "WHERE (request." + level.noticeFlag + " IS NULL OR request." +
           level.reassignFlag + " IS NULL) AND request.sys_requeststatus > 0 AND " + level.dueColumn +
           " <= " + nowLiteral + ";";
}

std::string NoticeFlagUpdate(const EscalationLevel& level, int64_t requestId)
{
    return FormatSql("UPDATE request SET %s = 1 WHERE request.sys_request_id=%d;", level.noticeFlag, requestId);
}

std::string ReassignFlagUpdate(const EscalationLevel& level, int64_t requestId)
{
    return FormatSql("UPDATE request SET %s = 1 WHERE request.sys_request_id=%d;", level.reassignFlag, requestId);
}

std::string ReassignUpdate(const EscalationLevel& level, const std::string& user, int64_t requestId)
{
    return FormatSql("UPDATE request SET sys_assignedto = %Q, %s = 1 WHERE request.sys_request_id=%d;", user,
                     level.reassignFlag, requestId);
}

std::string ProcessEscalations(const Helpdesk& helpdesk)
{
    // The notices of the pass share its templates.
    PassCache own;
    Helpdesk forPass = helpdesk;
    if (!forPass.pass)
        forPass.pass = &own;
    PassCounts counts;
    for (const EscalationLevel& level : kLevels)
        ProcessLevel(forPass, level, counts);
    return std::to_string(counts.levels) + " level(s) handled on " + std::to_string(counts.requests.size()) +
           " request(s), " + std::to_string(counts.reassigned) + " reassigned";
}

std::unique_ptr<PollJob> MakeEscalationJob()
{
    return std::make_unique<EscalationJob>();
}

}  // namespace agent
