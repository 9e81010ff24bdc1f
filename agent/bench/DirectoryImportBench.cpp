// Benchmark of the directory import (not a test): a unit of 100, 1 000 and
// 10 000 directory users on the test directory server, each with a mail
// address and a department mapped to euser columns; the first run creates
// every end user, the second updates every one. Beside each run, in the
// same run of the program: the run's own statements replayed bare through
// ODBC in one transaction. The directory is read by both runs; the baseline
// reads nothing from it.
//   cmake --build BUILD --target bench_agent_directory
// runs it beside the test directory server loaded with the units
// (make-bench-directory); by hand, under tools/testenv/ldap/ldap-server run
// --size-limit 500 (so that paged searches are not cut short) --fixture
// tools/testenv/ldap/fixture.ldif --fixture <the units' LDIF>, with
// the test environment's ODBC settings and SERVORA_FRESH_INSTALLATION:
//   tools/wine-run agent_directory_bench.exe [LARGEST]   (default 10000)
#include "agent/DirectoryImport.h"
#include "agent/bench/AgentBench.h"
#include "com/Automation.h"
#include "directory/DirectoryObject.h"
#include "lib/bench/BenchReport.h"
#include "testenv/HostPaths.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const int largest = agentbench::Argument(argc, argv, 1, 10000);
    platform::com::Apartment com;
    try {
        const std::string port = testenv::RequiredEnvironment("SERVORA_LDAP_PORT");
        const agent::DirectoryBinder anonymous = [](const std::string& path, platform::DirectoryObject& object) {
            return platform::BindDirectoryObject(path, platform::DirectorySettings{}, object);
        };
        bench::StageReport created("directory import, first run: every directory user created as an end user",
                                   "the same statements bare through ODBC in one transaction", "users");
        bench::StageReport updated("directory import, second run: every end user updated",
                                   "the same statements bare through ODBC in one transaction", "users");
        testenv::TestFolder folder;
        for (const DWORD size : bench::Sizes(DWORD(largest))) {
            const int users = int(size);
            agentbench::Installation hd(folder, "hd" + std::to_string(users), 0);
            hd.Sql("INSERT INTO directorymapping (sys_euser_attribute, sys_ad_attribute) VALUES "
                   "('sys_email', 'mail'), ('sys_department', 'department')");
            agent::MailAgent& mailAgent = hd.Agent();
            mailAgent.HelpdeskSettings.ldapqueryuserlist =
                "LDAP://127.0.0.1:" + port + "/ou=Bench" + std::to_string(users) + ",dc=servora,dc=test";
            mailAgent.HelpdeskSettings.ldapqueryfilteronemail = std::string("false");

            for (bench::StageReport* report : {&created, &updated}) {
                const std::string before = hd.StartPass();
                agent::StepOutcome outcome;
                const double ms = agentbench::ElapsedMs(
                    [&] { outcome = agent::DirectoryImport(mailAgent.ForJobs(), anonymous).ImportDirectoryUsers(); });
                const std::string wanted = std::to_string(users) + " users read, " +
                                           (report == &updated ? std::to_string(users) : std::string("0")) +
                                           " updated, " + (report == &created ? std::to_string(users) : "0") +
                                           " created, 0 failed";
                if (!bench::Check(!outcome.failed && outcome.text == wanted, "every user imported")) {
                    std::printf("  %s\n", outcome.text.c_str());
                    return 1;
                }
                const agentbench::Units run =
                    agentbench::SplitUnits(hd.Recorded(), [](const std::string&) { return false; });
                report->Add(size, ms, agentbench::BareStatementsMs(before, run));
                std::printf("%d users, %s: %.0f users/s, %zu statements\n", users,
                            report == &created ? "created" : "updated", users * 1000.0 / ms, hd.Recorded().size());
                std::fflush(stdout);
            }
        }
        created.Print();
        updated.Print();
        return 0;
    } catch (const std::exception& e) {
        std::printf("benchmark failed: %s\n", e.what());
        return 1;
    }
}
