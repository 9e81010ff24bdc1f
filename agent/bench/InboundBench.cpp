// Benchmark of the inbound pass (not a test): one pass takes 100, 1 000 and
// 10 000 messages from the mailbox into new requests (routed by keyword,
// assigned by load balancing over ten helpdesk users, with due dates, audit
// rows and the queued acknowledgement and assignment notices, each message
// through the inbound journal) and deletes each. The queue folder holds
// some thousands of waiting files before the pass, as a busy helpdesk's
// does. Beside it, in the same run: the pass's own statements replayed bare
// through ODBC with one transaction per message, and those statements plus
// the pass's queue files written bare into the same folder.
//   cmake --build BUILD --target bench_agent_inbound
// runs it beside the test mail servers; by hand, under
// tools/testenv/mail/mail-servers run with the test environment's ODBC
// settings and SERVORA_FRESH_INSTALLATION:
//   tools/wine-run agent_inbound_bench.exe [LARGEST] [QUEUED] [METHOD]
// (defaults 10000 messages, 3000 waiting queue files, "exchange": the IMAP
// mailbox; "cdo" reads a drop folder instead).
#include "agent/Files.h"
#include "agent/InboundMailReader.h"
#include "agent/bench/AgentBench.h"
#include "com/Automation.h"
#include "lib/bench/BenchReport.h"
#include "mail/MailSettings.h"
#include "mail/tests/MailTestSupport.h"
#include "testenv/HostPaths.h"

#include <cstdio>
#include <string>

namespace {

const int kEndUsers = 200;
const int kHelpdeskUsers = 10;

std::string Message(int i)
{
    const std::string user = std::to_string(i % kEndUsers);
    return "From: User " + user + " <user" + user +
           "@example.com>\r\nTo: helpdesk@example.test\r\nSubject: " + (i % 2 ? "Toner" : "Cable") + " problem " +
           std::to_string(i) + "\r\nMessage-ID: <bench" + std::to_string(i) +
           "@example.com>"
           "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
           "The device on floor 2 stopped working this morning.\r\nPlease have a look.\r\n";
}

void Seed(agentbench::Installation& hd)
{
    std::string users = "INSERT INTO euser (sys_eusername, sys_email) VALUES ";
    for (int u = 0; u < kEndUsers; ++u)
        users += (u ? ", " : "") + std::string("('user") + std::to_string(u) + "', 'user" + std::to_string(u) +
                 "@example.com')";
    hd.Sql(users);
    std::string staff = "INSERT INTO user (sys_username, sys_email, sys_assign, sys_autoassign) VALUES ";
    for (int u = 0; u < kHelpdeskUsers; ++u)
        staff += (u ? ", " : "") + std::string("('tech") + std::to_string(u) + "', 'tech" + std::to_string(u) +
                 "@example.com', 1, 1)";
    hd.Sql(staff);
    hd.Sql("INSERT INTO requesttype (sys_requesttype_id, sys_requesttype, sys_priority_id) VALUES "
           "('Printer', 'Printer', 'High'), ('Network', 'Network', 'Normal')");
    hd.Sql("INSERT INTO emailkeywords (sys_keyword, sys_requesttype_id) VALUES "
           "('toner', 'Printer'), ('cable', 'Network')");
    hd.Sql("INSERT INTO priority (sys_priority_id, sys_resolvehours, sys_escalate1hours) VALUES "
           "('High', 4, 2), ('Normal', 16, 8)");
    hd.Sql("UPDATE setting SET sys_setting_value = 'load balancing' "
           "WHERE sys_setting_name = 'appautoassignenduserrequest'");
}

}  // namespace

int main(int argc, char** argv)
{
    const int largest = agentbench::Argument(argc, argv, 1, 10000);
    const int queued = agentbench::Argument(argc, argv, 2, 3000);
    const std::string method = argc > 3 ? argv[3] : "exchange";
    platform::com::Apartment com;
    try {
        mailtest::ScopedSettingsKey settings;
        settings.SetText("SmtpServer", "127.0.0.1");
        settings.SetNumber("ImapPort", mailtest::ServerPort("SERVORA_IMAP_PORT"));
        platform::mail::StoreImapPassword(testenv::RequiredEnvironment("SERVORA_IMAP_PASSWORD"));
        const std::string imapNew = mailtest::ServerFolder("SERVORA_IMAP_MAILDIR_WIN") + "\\new";

        const std::string what = "inbound pass (" + method + "), mail to requests with queued notices, " +
                                 std::to_string(queued) + " files waiting in the queue folder";
        bench::StageReport tx(what.c_str(), "the same statements bare through ODBC, one transaction per message",
                              "messages");
        bench::StageReport floor(
            what.c_str(), "those statements plus the pass's queue files written bare into that folder", "messages");
        testenv::TestFolder folder;
        for (const DWORD size : bench::Sizes(DWORD(largest))) {
            const int messages = int(size);
            agentbench::Installation hd(folder, "hd" + std::to_string(messages), queued);
            Seed(hd);
            agent::MailAgent& mailAgent = hd.Agent();
            mailAgent.LoadSettings();
            mailAgent.HelpdeskSettings.inemailmethod = method;
            const std::string drop = folder.MakeFolder("hd" + std::to_string(messages) + "\\maildrop");
            mailAgent.HelpdeskSettings.inemailcdodropdir = drop;
            mailAgent.HelpdeskSettings.inemailexchangeserver = testenv::RequiredEnvironment("SERVORA_IMAP_HOST");
            mailAgent.HelpdeskSettings.inemailexchangeusr = testenv::RequiredEnvironment("SERVORA_IMAP_USER");
            for (int i = 0; i < messages; ++i) {
                if (method == "cdo")
                    mailtest::WriteFileText(drop + "\\" + std::to_string(i) + ".eml", Message(i));
                else
                    mailtest::WriteFileText(imapNew + "\\17100" + std::to_string(100000 + i) + ".M" +
                                                std::to_string(i) + "P1.bench",
                                            Message(i));
            }

            const std::string before = hd.StartPass();
            platform::mail::MailObjectFactory factory;
            agent::MessageJournal journal(hd.Root());
            agent::InboundPassReport report;
            const double ms = agentbench::ElapsedMs([&] {
                report = agent::ReadIncomingEmail(mailAgent.HelpdeskSettings, factory,
                                                  agent::ProcessingOf(mailAgent.ForJobs()), &journal,
                                                  agent::StoredIn(mailAgent.Database()));
            });
            if (!bench::Check(report.completed && report.consumed == messages, "every message became a request")) {
                std::printf("  %s; %d of %d consumed\n", report.failure.c_str(), report.consumed, messages);
                for (size_t n = 0; n < report.notes.size() && n < 10; ++n)
                    std::printf("  %s\n", report.notes[n].c_str());
                return 1;
            }
            const agentbench::Units units = agentbench::SplitUnits(hd.Recorded(), [](const std::string& s) {
                return s.rfind("SELECT sys_eusername FROM [euser] WHERE sys_email", 0) == 0;
            });
            const double statementsMs = agentbench::BareStatementsMs(before, units);
            const agentbench::Files files = agentbench::TakeNewFiles(hd.Queue());
            if (!bench::Check(int(files.size()) == 2 * messages, "two notices per message"))
                return 1;
            const double filesMs = agentbench::BareFilesMs(hd.Queue(), files);
            tx.Add(size, ms, statementsMs);
            floor.Add(size, ms, statementsMs + filesMs);
            std::printf("%d messages: %.0f messages/s, %zu statements in %zu units, %zu queue files\n", messages,
                        messages * 1000.0 / ms, hd.Recorded().size(), units.size(), files.size());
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
