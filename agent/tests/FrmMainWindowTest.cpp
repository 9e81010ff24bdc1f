// FrmMain's real window, headless under wine, driven by the messages a user's
// actions send.
#include "agent/tests/AgentFixture.h"

#include "agent/FrmMainWindow.h"

using agenttest::AgentTest;
using agenttest::MessageBoxes;

namespace {

// Drives the window by sending messages straight to it. SendMessageA returns only after the window
// has handled the message, so a test can check texts and agent values on the next line without
// pumping messages.
class FrmMainWindowTest : public AgentTest {
protected:
    // Not done in a SetUp because creating the window already reads the settings: a test has to
    // write svmailagent.ini, and put its own MessageBoxes in place if it expects a box, before it
    // calls this. The callback only sets closed, so an accepted exit can be checked and the test
    // goes on.
    void Open()
    {
        window = std::make_unique<agent::FrmMainWindow>(form, [this] { closed = true; });
        ASSERT_NE(window->Create(GetModuleHandleA(nullptr), SW_HIDE), nullptr);
    }
    std::string Text(int id) const
    {
        char text[512] = {};
        GetWindowTextA(window->Control(id), text, sizeof text);
        return text;
    }
    void Type(int id, const std::string& text) { SetWindowTextA(window->Control(id), text.c_str()); }
    // Tells the parent window that the button was clicked, as the button itself would. The control
    // gets no message, so a check box keeps its state and has to be set with BM_SETCHECK first.
    void Click(int id)
    {
        SendMessageA(window->Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(window->Control(id)));
    }
    // Delivers a timer message whether or not that timer is running, so no test waits for real
    // time and a tick can also arrive while the agent is stopped.
    void Tick(int timer) { SendMessageA(window->Handle(), WM_TIMER, WPARAM(timer), 0); }
    LRESULT Combo(UINT message, WPARAM w = 0, LPARAM l = 0)
    {
        return SendMessageA(window->Control(agent::kCmbPollingInt), message, w, l);
    }
    bool Checked() { return SendMessageA(window->Control(agent::kChkLog), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // No real box may appear in a test: boxes a test does not answer itself
    // are answered OK here.
    MessageBoxes unexpectedBoxes;
    // The order of these members matters: each is built from the ones before it, and destruction
    // runs backwards, so the window goes before the form and driver it was built on.
    agent::PollDriver driver{mailAgent};
    agent::FrmMain form{mailAgent, driver};
    std::unique_ptr<agent::FrmMainWindow> window;
    bool closed = false;
};

class StepLog : public agent::PollListener {
public:
    void StepDone(const char* step, const std::string&) override { steps.push_back(step); }
    std::vector<std::string> steps;
};

// Sends nothing and does only what the polling depends on: it moves LastPoll to the fake clock's
// time, from which the next interval is counted, and leaves the timer at 100 and the status text
// the test compares.
class SendPass : public agent::PollJob {
public:
    void Run(agent::MailAgent& a, agent::PollWindow& w) override
    {
        w.SetTimerAgentInterval(0);
        a.LastPoll = a.GetClock().Now();
        w.SetStatus("Running... Last polled: " + a.LastPoll.ToDefaultText());
        w.SetTimerAgentInterval(100);
    }
};

class Nothing : public agent::PollJob {
public:
    void Run(agent::MailAgent&, agent::PollWindow&) override {}
};

}  // namespace

TEST_F(FrmMainWindowTest, LoadFillsTheIntervalsAndShowsTheSettingsRead)
{
    struct Case {
        const char* file;  // nullptr: none
        const char* folder;
        int selected;  // CB_ERR: none
        int32_t interval;
        bool checked;
        size_t boxes;
    };
    // The selected column is an index into the interval list: 30 seconds is entry 3, 60 is 4 and
    // 3600 is 12. An interval outside the list, 45, is kept but selects nothing. Missing lines
    // take their defaults without a box, while an unquoted value drops the whole file: the last
    // row ends at 60 although its pollint is 5.
    const Case cases[] = {
        {"sv=\"d:\\hd\"\r\npollint=\"30\"\r\nwritelog=\"0\"\r\n", "d:\\hd", 3, 30, false, 0},
        {nullptr, "c:\\korvanehelpdesk", 4, 60, false, 1},
        {"pollint=\"45\"\r\n", "c:\\korvanehelpdesk", CB_ERR, 45, false, 0},
        {"pollint=\"3600\"\r\nwritelog=\"2\"\r\n", "c:\\korvanehelpdesk", 12, 3600, true, 0},
        {"sv=unquoted\r\npollint=\"5\"\r\n", "c:\\korvanehelpdesk", 4, 60, false, 1},
    };
    for (const auto& c : cases) {
        // Removes the file of the row before, or the row without a file would read that one.
        DeleteFileA(mailAgent.SettingsFilePath().c_str());
        if (c.file)
            folder.WriteFile("svmailagent.ini", c.file);
        // Has to exist before Open, since the box about unreadable settings appears while the
        // window is loading.
        MessageBoxes boxes;
        Open();
        const std::string label = c.file ? c.file : "(no file)";
        ASSERT_EQ(Combo(CB_GETCOUNT), 13) << label;
        for (int i = 0; i < 13; ++i) {
            char entry[64] = {};
            // CB_GETLBTEXT is given no buffer size, so entry must hold the longest interval text
            // and its terminating zero.
            Combo(CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
            EXPECT_EQ(entry, std::string(agent::PollingIntervals()[size_t(i)].text));
            EXPECT_EQ(Combo(CB_GETITEMDATA, WPARAM(i)), agent::PollingIntervals()[size_t(i)].seconds);
        }
        EXPECT_EQ(Combo(CB_GETCURSEL), c.selected) << label;
        EXPECT_EQ(mailAgent.PollInterval, c.interval) << label;
        EXPECT_EQ(Text(agent::kTxtsv), c.folder) << label;
        EXPECT_EQ(Checked(), c.checked) << label;
        EXPECT_EQ(mailAgent.WriteLog, c.checked ? 1 : 0) << label;  // a 2 read becomes 1
        EXPECT_EQ(Text(agent::kLblStatus), "Stopped...") << label;
        EXPECT_EQ(Text(agent::kCmdStartStop), "Start");
        ASSERT_EQ(boxes.shown.size(), c.boxes) << label;
        if (c.boxes) {
            EXPECT_EQ(boxes.shown[0].text,
                      "Error Retrieving Servora Mail Agent Settings. Asuming Default settings.");
            EXPECT_EQ(boxes.shown[0].caption, "");
            EXPECT_EQ(boxes.shown[0].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
            EXPECT_EQ(boxes.shown[0].owner, window->Handle());
        }
        // The next row gets a new window but the same form and agent, so each load must replace
        // what the last one left: the fourth row leaves WriteLog at 1 and the fifth expects 0.
        window.reset();
    }
    // The last row's unquoted file is still on disk, so this load fails again; its box goes to
    // unexpectedBoxes because the loop's own object is gone.
    Open();
    char caption[64] = {};
    GetWindowTextA(window->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Servora Mail Agent");
    EXPECT_EQ(Text(agent::kLabel4), "Servora Mail Agent");
    EXPECT_EQ(Text(agent::kLabel1), "Servora Instalation:");
    EXPECT_EQ(Text(agent::kLabel5), "Polling Interval:");
    EXPECT_EQ(Text(agent::kLabel2), "Write Log File:");
    EXPECT_EQ(Text(agent::kCmdExit), "Exit");
    EXPECT_EQ(Text(agent::kLblTime), "...Time");

    // The user's choices reach the agent values.
    Combo(CB_SETCURSEL, 7);
    // CB_SETCURSEL does not notify the parent when it comes from code, so the test sends
    // CBN_SELCHANGE itself. Entry 7 stands for 300 seconds.
    SendMessageA(window->Handle(), WM_COMMAND, MAKEWPARAM(agent::kCmbPollingInt, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(window->Control(agent::kCmbPollingInt)));
    EXPECT_EQ(mailAgent.PollInterval, 300);
    SendMessageA(window->Control(agent::kChkLog), BM_SETCHECK, BST_CHECKED, 0);
    Click(agent::kChkLog);
    EXPECT_EQ(mailAgent.WriteLog, 1);
    Tick(agent::kTimerTime);
    EXPECT_EQ(Text(agent::kLblTime), clock.now.ToDefaultText());
}

TEST_F(FrmMainWindowTest, StartWithAFailingCheckShowsTheBoxAndStaysStopped)
{
    Open();
    const std::string sqlServer = folder.MakeFolder("sql");
    folder.MakeFolder("sql\\EmailQueue");
    folder.WriteFile("sql\\ConfigXML\\config.xml", agenttest::ConfigXml("HD01", "helpdesk", "sa", "pw"));
    // The sql folder has a queue and a readable config.xml, so its check gets as far as the
    // connection and fails there with 20000. The folder named empty is never created and fails
    // earlier, with 0.
    connections->sqlServerOpens = false;
    struct Case {
        std::string folder;
        int code;
    };
    const Case cases[] = {{folder / "empty", 0}, {sqlServer, 20000}};
    for (const auto& c : cases) {
        MessageBoxes boxes;
        Type(agent::kTxtsv, c.folder);
        Click(agent::kCmdStartStop);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Servora Email Agent couldn't validate installation '" + c.folder +
                                           "' Error Code " + std::to_string(c.code));
        EXPECT_EQ(boxes.shown[0].caption, "");
        EXPECT_EQ(boxes.shown[0].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(Text(agent::kLblStatus), "Couldn't validate installation. Error code " + std::to_string(c.code));
        EXPECT_EQ(Text(agent::kCmdStartStop), "Start");
        EXPECT_FALSE(mailAgent.Running);
        EXPECT_EQ(form.TimerAgentInterval, 0);
        // A failed Start still takes over the typed folder; text that was typed without a Start
        // does not reach InstallFolder.
        EXPECT_EQ(mailAgent.InstallFolder, c.folder);
    }
    // The detail behind each code is in the agent's log.
    const std::string log = testenv::ReadFile(driver.Log().Path());
    // The / binds tighter than +, so the path is joined before the text is put around it.
    EXPECT_NE(
        log.find("Couldn't validate installation '" + folder / "empty" + "'. Error code 0: no readable config.xml"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Couldn't validate installation '" + sqlServer + "'. Error code 20000: "), std::string::npos)
        << log;
}

TEST_F(FrmMainWindowTest, StartRunsPollsInOrderAtTheIntervalAndStopAlwaysStops)
{
    // The interval has to be in the file before Open. It is short so that both sides of its limit
    // can be tested with small clock steps.
    folder.WriteFile("svmailagent.ini", "pollint=\"10\"\r\n");
    StepLog log;
    driver.SetListener(&log);
    driver.Plug(agent::PollStep::DirectoryImport, std::make_unique<Nothing>());
    driver.Plug(agent::PollStep::Escalations, std::make_unique<Nothing>());
    driver.Plug(agent::PollStep::InboundMail, std::make_unique<Nothing>());
    driver.Plug(agent::PollStep::SendPass, std::make_unique<SendPass>());
    const std::string root = MakeInstallation();
    Open();
    MessageBoxes boxes;

    // Ticks while stopped do nothing.
    Tick(agent::kTimerAgent);
    EXPECT_TRUE(log.steps.empty());

    Type(agent::kTxtsv, root);
    Click(agent::kCmdStartStop);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Text(agent::kLblStatus), "Running...");
    EXPECT_EQ(Text(agent::kCmdStartStop), "Stop");
    EXPECT_EQ(form.TimerAgentInterval, 100);

    // A copy, because the clock moves on while the status keeps showing the time of this poll.
    const auto first = clock.now;
    Tick(agent::kTimerAgent);
    // LoadSettings is not among the jobs plugged above, yet it is reported. It comes first only in
    // the first poll; the second poll below runs the directory import ahead of it.
    EXPECT_EQ(log.steps, (std::vector<std::string>{"LoadSettings", "ImportDirectoryUsers", "ProcessEscalations",
                                                   "ReadIncomingEmail", "SendQueuedEmails"}));
    EXPECT_EQ(Text(agent::kLblStatus), "Running... Last polled: " + first.ToDefaultText());
    EXPECT_EQ(form.TimerAgentInterval, 100);

    log.steps.clear();
    // Exactly 10 seconds after the last poll is still too early: the elapsed time must be greater
    // than the interval, so the tick at 11 seconds is the first to poll.
    clock.Advance(10);
    Tick(agent::kTimerAgent);
    EXPECT_TRUE(log.steps.empty());
    clock.Advance(1);
    Tick(agent::kTimerAgent);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"ImportDirectoryUsers", "LoadSettings", "ProcessEscalations",
                                                   "ReadIncomingEmail", "SendQueuedEmails"}));
    const auto second = clock.now;

    Click(agent::kCmdStartStop);
    EXPECT_EQ(Text(agent::kLblStatus), "Stopped... Last polled: " + second.ToDefaultText());
    EXPECT_EQ(Text(agent::kCmdStartStop), "Start");
    EXPECT_EQ(form.TimerAgentInterval, 0);
    log.steps.clear();
    // 60 seconds is well past the interval of 10, so only the stopped state can hold this tick
    // back.
    clock.Advance(60);
    Tick(agent::kTimerAgent);  // a tick queued before the stop
    EXPECT_TRUE(log.steps.empty());

    // After a restart the interval since the last send pass has passed: at once.
    Click(agent::kCmdStartStop);
    EXPECT_EQ(Text(agent::kLblStatus), "Running... Last polled: " + second.ToDefaultText());
    Tick(agent::kTimerAgent);
    // The import leads here too, so stopping and starting again does not bring back the order of
    // the very first poll.
    EXPECT_EQ(log.steps.front(), "ImportDirectoryUsers");

    // Stop stops even when the check fails at that moment, without the time.
    DeleteFileA((root + "\\ConfigXML\\config.xml").c_str());
    Click(agent::kCmdStartStop);
    EXPECT_EQ(Text(agent::kLblStatus), "Stopped...");
    EXPECT_FALSE(mailAgent.Running);
    // This object has been collecting since before the first Start, so the line covers the whole
    // test: unlike a failing Start, a Stop whose check fails shows no box.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FrmMainWindowTest, ExitAnsweredNoChangesNothingYesWritesTheThreeLines)
{
    // Two parts of this text cannot survive a save, the writelog of 2 and the extra line, so a
    // save shows in the file even if the user changed nothing.
    const std::string original = "sv=\"d:\\hd\"\r\npollint=\"30\"\r\nwritelog=\"2\"\r\nother=\"kept until exit\"\r\n";
    folder.WriteFile("svmailagent.ini", original);
    Open();
    Type(agent::kTxtsv, "e:\\typed but never started");

    {
        MessageBoxes no(IDNO);
        Click(agent::kCmdExit);
        // The Exit button and closing the window ask the same question, hence two boxes below;
        // after No the window must still exist and the file be unchanged to the byte.
        SendMessageA(window->Handle(), WM_CLOSE, 0, 0);
        ASSERT_EQ(no.shown.size(), 2u);
        for (const auto& box : no.shown) {
            EXPECT_EQ(box.text, "Do you wish to Exit?");
            EXPECT_EQ(box.caption, "Exit");
            EXPECT_EQ(box.style, UINT(MB_YESNO | MB_ICONQUESTION));
        }
        EXPECT_FALSE(closed);
        EXPECT_TRUE(IsWindow(window->Handle()));
        EXPECT_EQ(testenv::ReadFile(mailAgent.SettingsFilePath()), original);
    }
    {
        MessageBoxes yes(IDYES);
        Click(agent::kCmdExit);
        ASSERT_EQ(yes.shown.size(), 1u);
        EXPECT_TRUE(closed);
        // The folder typed without a Start is not saved; the 2 read is saved as 1.
        EXPECT_EQ(testenv::ReadFile(mailAgent.SettingsFilePath()),
                  "sv=\"d:\\hd\"\r\npollint=\"30\"\r\nwritelog=\"1\"\r\n");
    }
}

TEST_F(FrmMainWindowTest, ClosingTheWindowAsksAndSavesToo)
{
    // Created before Open because there is no settings file, so the load shows a box as well. This
    // object answers both boxes with Yes.
    MessageBoxes yes(IDYES);
    Open();
    SendMessageA(window->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(yes.shown.size(), 2u);  // the missing file at load, then the question
    EXPECT_EQ(yes.shown[1].text, "Do you wish to Exit?");
    EXPECT_TRUE(closed);
    // There was no file to read, so the save creates one from the defaults.
    EXPECT_EQ(testenv::ReadFile(mailAgent.SettingsFilePath()),
              "sv=\"c:\\korvanehelpdesk\"\r\npollint=\"60\"\r\nwritelog=\"0\"\r\n");
}

// Logoff and shutdown: nobody can answer a box, so nothing is asked and the
// end of the session is never refused; the settings are saved when it ends.
TEST_F(FrmMainWindowTest, EndOfTheSessionSavesTheSettingsWithoutAsking)
{
    folder.WriteFile("svmailagent.ini", "sv=\"d:\\hd\"\r\npollint=\"30\"\r\nwritelog=\"0\"\r\n");
    Open();
    MessageBoxes none;
    // Sets the form's value directly and calls its handler, without the control. The agent now
    // holds 1 while the file says 0, which makes the moment of saving visible.
    form.ChkLog = true;
    form.ChkLogClick();
    EXPECT_EQ(SendMessageA(window->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    // A FALSE here means that the session goes on after all, so neither this message nor the query
    // before it may write the file; only the TRUE below does.
    SendMessageA(window->Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);  // called off
    EXPECT_EQ(testenv::ReadFile(mailAgent.SettingsFilePath()), "sv=\"d:\\hd\"\r\npollint=\"30\"\r\nwritelog=\"0\"\r\n");
    SendMessageA(window->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(testenv::ReadFile(mailAgent.SettingsFilePath()), "sv=\"d:\\hd\"\r\npollint=\"30\"\r\nwritelog=\"1\"\r\n");
    EXPECT_TRUE(none.shown.empty());
}
