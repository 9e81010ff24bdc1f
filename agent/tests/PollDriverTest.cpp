#include "agent/tests/AgentFixture.h"

#include "agent/PollDriver.h"

#include <functional>

using agenttest::AgentTest;
using agenttest::RecordingWindow;

namespace {

// Records the steps as the driver reports them.
class StepLog : public agent::PollListener {
public:
    void StepDone(const char* step, const std::string&) override { steps.push_back(step); }
    void StepFailed(const char* step, const std::string&) override { steps.push_back(std::string(step) + " failed"); }
    void StepNotRun(const char* step, const std::string&) override { steps.push_back(std::string(step) + " not run"); }
    void PollEnded(bool completed) override { steps.push_back(completed ? "end" : "ended early"); }
    std::vector<std::string> steps;
};

class FakeJob : public agent::PollJob {
public:
    explicit FakeJob(std::function<void(agent::MailAgent&, agent::PollWindow&)> run) : run_(std::move(run)) {}
    void Run(agent::MailAgent& a, agent::PollWindow& w) override { run_(a, w); }

private:
    std::function<void(agent::MailAgent&, agent::PollWindow&)> run_;
};

class PollDriverTest : public AgentTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mailAgent.ValidateInstallation(MakeInstallation()), 10111);
        mailAgent.Running = true;
        driver.SetListener(&log);
        auto nothing = [](agent::MailAgent&, agent::PollWindow&) {};
        driver.Plug(agent::PollStep::DirectoryImport, std::make_unique<FakeJob>([this](agent::MailAgent& a, auto&) {
                        termSeenByImport.push_back(a.HelpdeskSettings.appenduserterm.value_or("(none)"));
                    }));
        driver.Plug(agent::PollStep::Escalations, std::make_unique<FakeJob>([this](agent::MailAgent& a, auto&) {
                        termSeenByEscalations.push_back(a.HelpdeskSettings.appenduserterm.value_or("(none)"));
                    }));
        driver.Plug(agent::PollStep::InboundMail, std::make_unique<FakeJob>(nothing));
        // What the send pass does to the driver's state: timer off, LastPoll, timer on.
        driver.Plug(agent::PollStep::SendPass,
                    std::make_unique<FakeJob>([this](agent::MailAgent& a, agent::PollWindow& w) {
                        w.SetTimerAgentInterval(0);
                        a.LastPoll = a.GetClock().Now();
                        if (sendPassThrows)
                            throw std::runtime_error("mail object failed");
                        w.SetTimerAgentInterval(100);
                    }));
    }

    // Ticks once and returns the steps of the poll it ran (empty: none).
    std::vector<std::string> Tick()
    {
        log.steps.clear();
        driver.Tick(window);
        return log.steps;
    }

    agent::PollDriver driver{mailAgent};
    RecordingWindow window;
    StepLog log;
    std::vector<std::string> termSeenByImport, termSeenByEscalations;
    bool sendPassThrows = false;
};

const std::vector<std::string> kFirstPoll = {"LoadSettings",       "ImportDirectoryUsers", "ProcessEscalations",
                                             "ReadIncomingEmail",  "SendQueuedEmails",     "end"};
const std::vector<std::string> kLaterPoll = {"ImportDirectoryUsers", "LoadSettings",     "ProcessEscalations",
                                             "ReadIncomingEmail",    "SendQueuedEmails", "end"};

}  // namespace

TEST_F(PollDriverTest, FirstPollLoadsSettingsFirstLaterPollsImportFirstOncePerInterval)
{
    mailAgent.PollInterval = 60;
    const auto start = clock.now;
    EXPECT_EQ(Tick(), kFirstPoll);
    EXPECT_EQ(mailAgent.LastPoll, start);

    clock.Advance(1);
    EXPECT_TRUE(Tick().empty());
    clock.now = start.AddSeconds(60);  // not later than LastPoll + PollInterval
    EXPECT_TRUE(Tick().empty());

    Sql("UPDATE setting SET sys_setting_value = 'Customer' WHERE sys_setting_name = 'appenduserterm'");
    clock.Advance(1);
    EXPECT_EQ(Tick(), kLaterPoll);
    // The import of a later poll works with the settings of the poll before.
    EXPECT_EQ(termSeenByImport, (std::vector<std::string>{"End User", "End User"}));
    EXPECT_EQ(termSeenByEscalations, (std::vector<std::string>{"End User", "Customer"}));
    EXPECT_EQ(window.interval, 100);

    // A changed interval counts from the last send pass.
    mailAgent.PollInterval = 5;
    clock.Advance(5);
    EXPECT_TRUE(Tick().empty());
    clock.Advance(1);
    EXPECT_EQ(Tick(), kLaterPoll);
}

TEST_F(PollDriverTest, FailedReloadHoldsBackTheStepsThatNeedTheSettingsAndThePollGoesOn)
{
    mailAgent.PollInterval = 30;
    const auto start = clock.now;
    Sql("ALTER TABLE setting RENAME TO setting_away");  // the database no longer answers the reload
    // Nothing runs on settings that were never read; the send pass checks
    // the installation itself and runs.
    EXPECT_EQ(Tick(), (std::vector<std::string>{"LoadSettings failed", "ImportDirectoryUsers not run",
                                                "ProcessEscalations not run", "ReadIncomingEmail not run",
                                                "SendQueuedEmails", "ended early"}));
    EXPECT_TRUE(termSeenByImport.empty());
    EXPECT_EQ(mailAgent.LastPoll, start);
    EXPECT_EQ(window.interval, 100);

    // Not at every tick: after the interval.
    for (int s = 1; s <= 30; ++s) {
        clock.now = start.AddSeconds(s);
        ASSERT_TRUE(Tick().empty()) << s;
    }
    Sql("ALTER TABLE setting_away RENAME TO setting");
    clock.Advance(1);
    EXPECT_EQ(Tick(), kFirstPoll);  // still the first poll's order: the settings were never read
    clock.Advance(31);
    EXPECT_EQ(Tick(), kLaterPoll);
}

TEST_F(PollDriverTest, SendPassFailingHalfWayLeavesThePollTimerRunning)
{
    sendPassThrows = true;
    EXPECT_EQ(Tick(), (std::vector<std::string>{"LoadSettings", "ImportDirectoryUsers", "ProcessEscalations",
                                                 "ReadIncomingEmail", "SendQueuedEmails failed", "ended early"}));
    EXPECT_EQ(window.interval, 100);
    EXPECT_NE(window.status.find("mail object failed"), std::string::npos) << window.status;

    // Stopped meanwhile: the driver does not start the timer again.
    mailAgent.Running = false;
    window.interval = 0;
    clock.Advance(61);
    Tick();
    EXPECT_EQ(window.interval, 0);
}

TEST_F(AgentTest, PollWithoutPluggedJobsRunsWhatExists)
{
    ASSERT_EQ(mailAgent.ValidateInstallation(MakeInstallation()), 10111);
    struct Log : agent::PollListener {
        void StepDone(const char* s, const std::string&) override { steps.push_back(std::string(s) + " done"); }
        void StepNotPlugged(const char* s) override { steps.push_back(std::string(s) + " left out"); }
        std::vector<std::string> steps;
    } log;
    agent::PollDriver driver(mailAgent);
    driver.SetListener(&log);
    RecordingWindow window;
    driver.Tick(window);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"LoadSettings done", "ImportDirectoryUsers left out",
                                                   "ProcessEscalations left out", "ReadIncomingEmail left out",
                                                   "SendQueuedEmails left out"}));
    EXPECT_EQ(mailAgent.HelpdeskSettings.appenduserterm, "End User");
}

// Months of polls keep the agent's log to two files of about kMaxBytes.
TEST_F(AgentTest, TheLogFileIsRenamedOnceItIsFull)
{
    agent::AgentLog log(clock, folder.Path());
    const std::string line(100000, 'x');
    while (!testenv::FileExists(log.Path()) ||
           testenv::ReadFile(log.Path()).size() < size_t(agent::AgentLog::kMaxBytes))
        log.Write(line);
    EXPECT_FALSE(testenv::FileExists(folder / agent::kOldAgentLogFileName));
    log.Write("the first line of the new log");
    EXPECT_GE(testenv::ReadFile(folder / agent::kOldAgentLogFileName).size(), size_t(agent::AgentLog::kMaxBytes));
    EXPECT_EQ(testenv::ReadFile(log.Path()), clock.now.ToDefaultText() + " the first line of the new log\r\n");
}

// A connection whose link has gone: the statement fails at the connection
// (SQLSTATE class 08), while the connection object still counts as open.
class LostLink : public platform::ado::Connection {
public:
    void Open(const std::string&) override {}
    bool IsOpen() const override { return true; }
    void Close() override {}
    platform::ado::Recordset Execute(const std::string&) override { Lost(); }
    long BeginTrans() override { Lost(); }
    void CommitTrans() override { Lost(); }
    void RollbackTrans() override { Lost(); }

private:
    [[noreturn]] static void Lost() { throw platform::ado::Error(10054, "could not send data to server", "08S01"); }
};

TEST_F(PollDriverTest, AConnectionThatBreaksHoldsBackTheDatabaseStepsAndIsReplacedAtTheNextPoll)
{
    mailAgent.InstallFolder = folder / "hd";
    EXPECT_EQ(Tick(), kFirstPoll);
    mailAgent.Database().ReplaceConnection(std::make_unique<LostLink>());
    clock.Advance(61);
    // The import meets the broken link; the steps after it do not run on it.
    // (The send pass of a real poll would connect again.)
    EXPECT_EQ(Tick(), (std::vector<std::string>{"ImportDirectoryUsers", "LoadSettings failed",
                                                 "ProcessEscalations not run", "ReadIncomingEmail not run",
                                                 "SendQueuedEmails", "ended early"}));
    EXPECT_FALSE(mailAgent.Database().Usable());
    clock.Advance(61);
    EXPECT_EQ(Tick(), (std::vector<std::string>{"ValidateInstallation", "ImportDirectoryUsers", "LoadSettings",
                                                 "ProcessEscalations", "ReadIncomingEmail", "SendQueuedEmails", "end"}));
    EXPECT_TRUE(mailAgent.Database().Usable());
}
