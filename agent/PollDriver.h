// The poll driver: at every tick of the poll timer it decides whether a poll
// is due and runs one poll cycle. The jobs of a poll (directory import,
// escalations, inbound mail, send pass) are plugged in by their modules; a
// step whose job is not plugged is left out of the cycle.
#pragma once

#include "agent/AgentLog.h"
#include "agent/MailAgent.h"
#include "agent/PollListener.h"
#include "error/Error.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace agent {

// What a job may change of the window: the poll timer and the status line.
class PollWindow {
public:
    virtual ~PollWindow() = default;
    // 0 stops the poll timer; 100 runs it (milliseconds).
    virtual void SetTimerAgentInterval(int milliseconds) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual std::string Status() const = 0;
};

// What a step did, in one line: its counts ("9 sent, 0 failed, 0 left"),
// or, when it failed, why.
struct StepOutcome {
    bool failed = false;
    std::string text;
};

// One job of a poll. It reports a failure either by throwing or in its
// outcome; either way the step has failed and the poll goes on with the
// next one.
class PollJob {
public:
    virtual ~PollJob() = default;
    virtual void Run(MailAgent& agent, PollWindow& window) = 0;
    // Lines the job has to report about its last run (problems it handled
    // itself), handed to the listener after the run; each call empties them.
    virtual std::vector<std::string> TakeNotes() { return {}; }
    // What the last run did; each call empties it. A job without counts
    // reports nothing but having run.
    virtual StepOutcome TakeOutcome() { return {}; }
};

enum class PollStep { DirectoryImport, Escalations, InboundMail, SendPass };

class PollDriver {
public:
    // Every poll is written to the agent's log file beside the program, and
    // told to the listener when one is set.
    explicit PollDriver(MailAgent& agent);

    void Plug(PollStep step, std::unique_ptr<PollJob> job);
    void SetListener(PollListener* listener) { listener_ = listener; }
    AgentLog& Log() { return log_; }

    // One tick of the poll timer. A poll is due at the first tick after
    // start, and later once PollInterval seconds have passed since the last
    // send pass began (LastPoll) or since the last poll began, whichever is
    // later: a poll that ended early is retried after the interval, not at
    // the next tick.
    void Tick(PollWindow& window);

    // The order of the steps: the first poll after the program starts
    // (LastPoll zero) reloads the settings before the directory import, as
    // does every poll until a reload has succeeded; every later poll imports
    // first, with the settings of the poll before.
    // A poll that finds the helpdesk database not connected (a check that
    // could not open it, a connection that broke) runs the installation
    // check first, so the agent reconnects by itself once the database is
    // back. A step that fails ends only itself and the poll goes on; a step
    // that throws is told in the status line too, until a later step writes
    // its own (a failure a step reports itself leaves the status line to the
    // step's texts). The steps
    // that read the database do not run without it, nor before the settings
    // were first read; the send pass always runs (it checks the installation
    // itself). The poll timer runs again while the agent runs.
    void PollCycle(PollWindow& window);

private:
    enum class Needs { Nothing, Database };
    bool RunStep(const char* name, PollStep step, PollWindow& window, Needs needs);
    bool RunLoadSettings(PollWindow& window);
    bool Reconnect(PollWindow& window);
    // Why a step that needs the database cannot run; "" when it can.
    std::string WhyNotRun(Needs needs) const;
    void Fail(const char* name, const std::string& status, const std::string& error, PollWindow& window);

    // The log and the listener, as one.
    class Listeners : public PollListener {
    public:
        Listeners(PollListener& log, PollListener*& listener) : log_(log), listener_(listener) {}
        void PollStarted(platform::DateTime when) override;
        void StepDone(const char* step, const std::string& summary) override;
        void StepNotPlugged(const char* step) override;
        void StepFailed(const char* step, const std::string& error) override;
        void StepNotRun(const char* step, const std::string& reason) override;
        void StepNote(const char* step, const std::string& note) override;
        void PollEnded(bool completed) override;

    private:
        PollListener& log_;
        PollListener*& listener_;
    };
    PollListener& Listener() { return listeners_; }

    MailAgent& agent_;
    std::array<std::unique_ptr<PollJob>, 4> jobs_;
    AgentLog log_;
    PollListener* listener_ = nullptr;
    Listeners listeners_{log_, listener_};
    platform::DateTime lastAttempt_;
    bool settingsRead_ = false;  // a LoadSettings of this run has succeeded
};

// The text of a platform failure for a log: what it says and, when its code
// is an HRESULT, the code with the system's words for it.
std::string DescribeError(const platform::Error& error);

}  // namespace agent
