// Benchmark of the send pass: how many queue files per second one pass hands
// to the test SMTP server (and deletes). Runs beside the test mail servers:
//   cmake --build BUILD --target bench_agent_send
// or by hand under tools/testenv/mail/mail-servers run -- tools/wine-run
// agent_send_bench.exe [FILES] [OBJECT]   (default 1000 files, "cdo";
// "exchange" goes over SMTP too, "cdonts" into a pickup folder).
#include "agent/Files.h"
#include "agent/MailAgent.h"
#include "agent/QueueMessage.h"
#include "agent/QueueSender.h"
#include "com/Automation.h"
#include "mail/MailSettings.h"
#include "testenv/HostPaths.h"
#include "testenv/TestFolder.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

class NoWindow : public agent::PollWindow {
public:
    void SetTimerAgentInterval(int) override {}
    void SetStatus(const std::string& text) override { status = text; }
    std::string Status() const override { return status; }
    std::string status;
};

// The mail objects' settings for the run; removed again at the end.
class MailSettingsKey {
public:
    MailSettingsKey(const std::string& pickup, DWORD port)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, platform::mail::kMailSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key_.put(), nullptr);
        const std::string server = "127.0.0.1";
        RegSetValueExA(key_.get(), "SmtpServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                       DWORD(server.size() + 1));
        RegSetValueExA(key_.get(), "PickupFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(pickup.c_str()),
                       DWORD(pickup.size() + 1));
        RegSetValueExA(key_.get(), "SmtpPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port);
    }
    ~MailSettingsKey()
    {
        key_.reset();
        RegDeleteKeyA(HKEY_CURRENT_USER, platform::mail::kMailSettingsKey);
    }

private:
    platform::win::RegKey key_;
};

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string object = argc > 2 ? argv[2] : "cdo";
    platform::com::Apartment com;
    try {
        testenv::TestFolder folder;
        const std::string root = folder.MakeFolder("hd");
        const std::string database = root + "\\helpdesk.mdb";
        testenv::CopyFileTo(testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment("SERVORA_FRESH_INSTALLATION")) +
                                "\\helpdesk.mdb",
                            database);
        folder.WriteFile("hd\\ConfigXML\\config.xml",
                         "<config><appodbc>" + database + "</appodbc><appdb>helpdesk</appdb></config>");
        const std::string queue = folder.MakeFolder("hd\\EmailQueue");
        const std::string pickup = folder.MakeFolder("pickup");
        MailSettingsKey settings(pickup, DWORD(std::stoul(testenv::RequiredEnvironment("SERVORA_SMTP_PORT"))));

        agent::SystemClock clock;
        agent::MailAgent mailAgent(clock, platform::ado::CreateConnection, folder.Path());
        mailAgent.InstallFolder = root;
        mailAgent.WriteLog = 1;
        if (!agent::MailAgent::Passed(mailAgent.ValidateInstallation(root))) {
            std::printf("installation check failed: %s\n", mailAgent.ValidationError.c_str());
            return 1;
        }
        mailAgent.LoadSettings();
        mailAgent.HelpdeskSettings.appemailobject = object;
        mailAgent.HelpdeskSettings.emailexchangeserver = std::string("127.0.0.1");
        mailAgent.HelpdeskSettings.emailexchangeusr = std::string("servicedesk@example.com");

        const std::string body = "<HTML><BODY><FONT face=verdana>Request 1: Printer on floor 2 jams<BR>\n"
                                 "Priority: High<BR>\nPlease look at it today.</FONT></BODY></HTML>";
        for (int i = 0; i < files; ++i) {
            agent::QueueMessage message{"tech" + std::to_string(i) + "@example.com",
                                        "Request " + std::to_string(i) + " has reached escalation level 1", body,
                                        "1", "helpdesk@example.com"};
            agent::WriteQueueMessage(queue, message, [i](int attempt) {
                return std::to_string(i) + "-" + std::to_string(attempt) + ".xml";
            });
        }

        NoWindow window;
        platform::mail::MailObjectFactory factory;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        agent::SendQueuedEmails(mailAgent, window, factory);
        QueryPerformanceCounter(&end);

        const size_t left = agent::FilesInFolder(queue).size();
        const double seconds = Seconds(start, end);
        std::printf("send pass (%s): %d queue files in %.2f s, %.0f files/s; %zu left in the queue\n",
                    object.c_str(), files, seconds, double(files - int(left)) / seconds, left);
        std::printf("status: %s\n", window.status.c_str());
        return left == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("benchmark failed: %s\n", e.what());
        return 1;
    }
}
