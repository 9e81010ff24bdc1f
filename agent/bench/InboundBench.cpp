// Benchmark of the inbound pass: how many messages per second one pass takes
// from a drop folder of .eml files into new requests (routed by keyword,
// assigned by load balancing, with due dates, audit rows and the queued
// acknowledgement and assignment notices, each message through the inbound
// journal), deleting each file it consumed.
//   cmake --build BUILD --target bench_agent_inbound
// or by hand: tools/wine-run agent_inbound_bench.exe [MESSAGES] (default 1000)
// with the test environment's ODBC settings and SERVORA_FRESH_INSTALLATION.
#include "agent/Files.h"
#include "agent/InboundMailReader.h"
#include "agent/MailAgent.h"
#include "agent/ReadIncomingEmail.h"
#include "com/Automation.h"
#include "testenv/HostPaths.h"
#include "testenv/TestFolder.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv)
{
    const int messages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int endUsers = 50;
    platform::com::Apartment com;
    try {
        testenv::TestFolder folder;
        const std::string root = folder.MakeFolder("hd");
        const std::string database = root + "\\helpdesk.mdb";
        testenv::CopyFileTo(
            testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment("SERVORA_FRESH_INSTALLATION")) +
                "\\helpdesk.mdb",
            database);
        folder.WriteFile("hd\\ConfigXML\\config.xml",
                         "<config><appodbc>" + database + "</appodbc><appdb>helpdesk</appdb></config>");
        std::string hours = "<hours>";
        for (int day = 1; day <= 5; ++day) {
            const std::string n = std::to_string(day);
            hours += "<open" + n + ">08:00:00</open" + n + "><close" + n + ">17:00:00</close" + n + ">";
        }
        folder.WriteFile("hd\\ConfigXML\\config_hours.xml", hours + "</hours>");
        for (const char* name : {"requestacknow", "req_assign_user"})
            folder.WriteFile(std::string("hd\\emailbodies\\") + name + ".xml",
                             "<email><subject>Request {{sys_request_id}}</subject>"
                             "<body>{{sys_problemsummary}}\r\n{{sys_problemdesc}}</body></email>");
        const std::string queue = folder.MakeFolder("hd\\EmailQueue");
        const std::string drop = folder.MakeFolder("hd\\maildrop");

        agent::SystemClock clock;
        agent::MailAgent mailAgent(clock, platform::ado::CreateConnection, folder.Path());
        mailAgent.InstallFolder = root;
        if (!agent::MailAgent::Passed(mailAgent.ValidateInstallation(root))) {
            std::printf("installation check failed: %s\n", mailAgent.ValidationError.c_str());
            return 1;
        }
        std::string users = "INSERT INTO euser (sys_eusername, sys_email) VALUES ";
        for (int u = 0; u < endUsers; ++u)
            users += (u ? ", " : "") + std::string("('user") + std::to_string(u) + "', 'user" + std::to_string(u) +
                     "@example.com')";
        mailAgent.Database().Execute(users);
        mailAgent.Database().Execute("INSERT INTO user (sys_username, sys_email, sys_assign, sys_autoassign) VALUES "
                                     "('tess', 'tess@example.com', 1, 1), ('uma', 'uma@example.com', 1, 1)");
        mailAgent.Database().Execute(
            "INSERT INTO requesttype (sys_requesttype_id, sys_requesttype, sys_priority_id) VALUES "
            "('Printer', 'Printer', 'High'), ('Network', 'Network', 'Normal')");
        mailAgent.Database().Execute("INSERT INTO emailkeywords (sys_keyword, sys_requesttype_id) VALUES "
                                     "('toner', 'Printer'), ('cable', 'Network')");
        mailAgent.Database().Execute(
            "INSERT INTO priority (sys_priority_id, sys_resolvehours, sys_escalate1hours) VALUES "
            "('High', 4, 2), ('Normal', 16, 8)");
        mailAgent.LoadSettings();
        mailAgent.HelpdeskSettings.inemailmethod = std::string("cdo");
        mailAgent.HelpdeskSettings.inemailcdodropdir = drop;

        for (int i = 0; i < messages; ++i)
            folder.WriteFile("hd\\maildrop\\" + std::to_string(i) + ".eml",
                             "From: User " + std::to_string(i % endUsers) + " <user" + std::to_string(i % endUsers) +
                                 "@example.com>\r\nTo: helpdesk@example.com\r\nSubject: " +
                                 (i % 2 ? "Toner" : "Cable") + " problem " + std::to_string(i) +
                                 "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
                                 "The device on floor 2 stopped working this morning.\r\nPlease have a look.\r\n");

        platform::mail::MailObjectFactory factory;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        agent::MessageJournal journal(root);
        const agent::InboundPassReport report =
            agent::ReadIncomingEmail(mailAgent.HelpdeskSettings, factory, agent::ProcessingOf(mailAgent.ForJobs()),
                                     &journal, agent::StoredIn(mailAgent.Database()));
        QueryPerformanceCounter(&end);

        const size_t left = agent::FilesInFolder(drop).size();
        const size_t queued = agent::FilesInFolder(queue).size();
        const double seconds = Seconds(start, end);
        std::printf("inbound pass (cdo drop folder): %d messages in %.2f s, %.0f messages/s; %d consumed, "
                    "%zu left in the drop folder, %zu queue files\n",
                    messages, seconds, double(report.consumed) / seconds, report.consumed, left, queued);
        if (report.failed)
            for (const auto& note : report.notes)
                std::printf("  %s\n", note.c_str());
        return left == 0 && report.consumed == messages ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("benchmark failed: %s\n", e.what());
        return 1;
    }
}
