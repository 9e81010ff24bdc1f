// Benchmark of the escalation pass (not a test): 100, 1 000 and 10 000 open
// requests past their resolve and escalation 1 dates (beside as many that
// are not due yet), each handled at both levels: per level one notice to
// the priority's address and one to the user who takes the request over,
// and the level's two flags: four notices and four updates per request. The
// queue folder holds some thousands of waiting files before the pass.
// Beside it, in the same run: the pass's own statements replayed bare
// through ODBC with one transaction per request and level, and those
// statements plus the pass's queue files written bare into the same folder.
//   cmake --build BUILD --target bench_agent_escalation
// or by hand, with the test environment's ODBC settings and
// SERVORA_FRESH_INSTALLATION:
//   tools/wine-run agent_escalation_bench.exe [LARGEST] [QUEUED]
// (defaults 10000 requests, 3000 waiting queue files).
#include "agent/Escalations.h"
#include "agent/bench/AgentBench.h"
#include "com/Automation.h"
#include "lib/bench/BenchReport.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The request a statement names (sys_request_id = <number>); none for the
// level's selection.
std::optional<std::string> RequestOf(const std::string& statement)
{
    const size_t at = statement.find("sys_request_id");
    if (at == std::string::npos)
        return std::nullopt;
    size_t i = statement.find_first_not_of(' ', at + 14);
    if (i == std::string::npos || statement[i] != '=')
        return std::nullopt;
    i = statement.find_first_not_of(' ', i + 1);
    const size_t end = statement.find_first_not_of("0123456789", i);
    if (i == std::string::npos || end == i)
        return std::nullopt;
    return statement.substr(i, end - i);
}

void Seed(agentbench::Installation& hd, int requests)
{
    std::string staff = "INSERT INTO user (sys_username, sys_email) VALUES ('rita', 'rita@example.com'), "
                        "('ezra', 'ezra@example.com')";
    for (int u = 0; u < 10; ++u)
        staff += ", ('tech" + std::to_string(u) + "', 'tech" + std::to_string(u) + "@example.com')";
    hd.Sql(staff);
    hd.Sql("INSERT INTO priority (sys_priority_id, sys_resolvehours, sys_escalate1hours, sys_resolveemail, "
           "sys_escalate1email, sys_autoresolve_assignto, sys_autoesc1_assignto) VALUES "
           "('Urgent', 4, 2, 'resolve@example.com', 'esc1@example.com', 'rita', 'ezra')");
    // Due ones (past both dates) and as many that are not due yet.
    for (const char* dates : {"'2024-01-02 13:00:00', '2024-01-02 11:00:00'", "'2999-01-02 13:00:00', "
                                                                              "'2999-01-02 11:00:00'"})
        hd.Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(requests) +
               ") INSERT INTO request (sys_requestclass_id, sys_source, sys_requeststatus, sys_requestdate, "
               "sys_eusername, sys_problemsummary, sys_problemdesc, sys_requestpriority, sys_assignedto, "
               "sys_resolve, sys_escalate1) SELECT '(Default)', 'Email', 1, '2024-01-02 09:00:00', 'user' || (i % "
               "200), 'Printer jam ' || i, 'The printer on floor 2 jams.', 'Urgent', 'tech' || (i % 10), " +
               dates + " FROM n");
}

}  // namespace

int main(int argc, char** argv)
{
    const int largest = agentbench::Argument(argc, argv, 1, 10000);
    const int queued = agentbench::Argument(argc, argv, 2, 3000);
    platform::com::Apartment com;
    try {
        const std::string what = "escalation pass, 2 levels due, 4 notices and 4 updates per request, " +
                                 std::to_string(queued) + " files waiting in the queue folder";
        bench::StageReport tx(
            what.c_str(), "the same statements bare through ODBC, one transaction per request and level", "requests");
        bench::StageReport floor(
            what.c_str(), "those statements plus the pass's queue files written bare into that folder", "requests");
        testenv::TestFolder folder;
        for (const DWORD size : bench::Sizes(DWORD(largest))) {
            const int requests = int(size);
            agentbench::Installation hd(folder, "hd" + std::to_string(requests), queued);
            Seed(hd, requests);
            agent::MailAgent& mailAgent = hd.Agent();
            mailAgent.HelpdeskSettings.appemailescflag = std::string("true");
            mailAgent.HelpdeskSettings.appemailautoreassignuserflag = std::string("true");

            const std::string before = hd.StartPass();
            std::string summary;
            const double ms = agentbench::ElapsedMs([&] { summary = agent::ProcessEscalations(mailAgent.ForJobs()); });
            const std::vector<std::string> recorded = hd.Recorded();
            const platform::ado::Recordset handled = mailAgent.Database().Execute(
                "SELECT count(*) FROM request WHERE sys_resolve_emailed = 1 AND sys_resolve_assigned = 1 AND "
                "sys_escalate1_emailed = 1 AND sys_escalate1_assigned = 1 AND sys_assignedto = 'ezra'");
            if (!bench::Check(handled.Fields(0).Value().ToInteger() == requests, "every due request handled")) {
                std::printf("  %s\n", summary.c_str());
                return 1;
            }
            std::optional<std::string> current;
            const agentbench::Units units = agentbench::SplitUnits(recorded, [&](const std::string& s) {
                const std::optional<std::string> request = RequestOf(s);
                if (!request || request == current)
                    return false;
                current = request;
                return true;
            });
            const double statementsMs = agentbench::BareStatementsMs(before, units);
            const agentbench::Files files = agentbench::TakeNewFiles(hd.Queue());
            if (!bench::Check(int(files.size()) == 4 * requests, "four notices per request"))
                return 1;
            const double filesMs = agentbench::BareFilesMs(hd.Queue(), files);
            tx.Add(size, ms, statementsMs);
            floor.Add(size, ms, statementsMs + filesMs);
            std::printf("%d requests: %.0f requests/s, %zu statements in %zu units, %zu queue files; %s\n", requests,
                        requests * 1000.0 / ms, recorded.size(), units.size(), files.size(), summary.c_str());
            std::fflush(stdout);
        }
        tx.Print();
        floor.Print();
        return 0;
    } catch (const std::exception& e) {
        std::printf("benchmark failed: %s\n", e.what());
        return 1;
    }
}
