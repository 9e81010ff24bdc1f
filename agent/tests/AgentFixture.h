// Shared pieces of the agent's tests: a clock the test sets, helpdesk
// installations built in a test folder from the sample database, and a
// connection factory that records every connection text.
#pragma once

#include "agent/MailAgent.h"
#include "agent/PollDriver.h"
#include "com/Automation.h"
#include "testenv/TestFolder.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace agenttest {

class FakeClock : public agent::Clock {
public:
    platform::DateTime now = platform::DateTime::FromParts(2024, 3, 5, 9, 0, 0);
    platform::DateTime Now() override { return now; }
    void Advance(int seconds) { now = now.AddSeconds(seconds); }
};

// The database file of the fresh sample installation (built from
// db/helpdesk with make-sample --fresh): the helpdesk's settings, with no
// people, requests or mail.
std::string SampleDatabase();

// config.xml text with the given children; an element given as nullptr is left out.
std::string ConfigXml(const char* appodbc, const char* appdb = nullptr, const char* appdbuid = nullptr,
                      const char* appdbpwd = nullptr);

// Records the text of every Open. SQL Server texts (no server runs here)
// open when sqlServerOpens is set and fail otherwise; every other text opens
// the real connection.
struct ConnectionLog {
    std::vector<std::string> opened;
    bool sqlServerOpens = true;
    int created = 0;
};
agent::ConnectionFactory RecordingConnections(std::shared_ptr<ConnectionLog> log);

// The poll timer and status line as a job leaves them; a running agent's
// to begin with.
class RecordingWindow : public agent::PollWindow {
public:
    void SetTimerAgentInterval(int ms) override { interval = ms; }
    void SetStatus(const std::string& text) override { status = text; }
    std::string Status() const override { return status; }
    int interval = 100;
    std::string status = "Running...";
};

// Every message box shown while it lives, answered with a chosen button.
class MessageBoxes {
public:
    explicit MessageBoxes(int answer = IDOK);
    std::vector<platform::MessageBoxRequest> shown;
    int answer;

private:
    platform::ScopedMessageBoxSink sink_;
};

// A test with its own folder (also the program folder of the agent), a fake
// clock and an agent whose connections are recorded.
class AgentTest : public ::testing::Test {
protected:
    AgentTest();

    // A helpdesk installation in folder / name: config.xml in ConfigXML
    // pointing at a copy of the sample database, and the queue folder.
    std::string MakeInstallation(const std::string& name = "hd");
    // A statement on the installation's database, through the agent's connection.
    void Sql(const std::string& sql);
    // The rows of a query, each as its fields joined by "|" (Null: "-").
    std::vector<std::string> Rows(const std::string& sql);
    // Records in log every statement that runs from now on, on the
    // connection of the latest check.
    void LogStatements(std::vector<std::string>& log);

    platform::com::Apartment com;
    testenv::TestFolder folder;
    FakeClock clock;
    std::shared_ptr<ConnectionLog> connections = std::make_shared<ConnectionLog>();
    agent::MailAgent mailAgent;
};

}  // namespace agenttest
