#include "agent/PollDriver.h"

#include "error/Error.h"
#include "win/SystemText.h"

namespace agent {

std::string DescribeError(const platform::Error& error)
{
    if (error.Code() >= 0)
        return error.what();
    return std::string(error.what()) + " [" + platform::win::ErrorCodeText(error.Code()) + "]";
}

PollDriver::PollDriver(MailAgent& agent) : agent_(agent), log_(agent.GetClock(), agent.ProgramFolder()) {}

void PollDriver::Plug(PollStep step, std::unique_ptr<PollJob> job)
{
    jobs_[size_t(step)] = std::move(job);
}

void PollDriver::Listeners::PollStarted(platform::DateTime when)
{
    log_.PollStarted(when);
    if (listener_)
        listener_->PollStarted(when);
}

void PollDriver::Listeners::StepDone(const char* step, const std::string& summary)
{
    log_.StepDone(step, summary);
    if (listener_)
        listener_->StepDone(step, summary);
}

void PollDriver::Listeners::StepNotPlugged(const char* step)
{
    log_.StepNotPlugged(step);
    if (listener_)
        listener_->StepNotPlugged(step);
}

void PollDriver::Listeners::StepFailed(const char* step, const std::string& error)
{
    log_.StepFailed(step, error);
    if (listener_)
        listener_->StepFailed(step, error);
}

void PollDriver::Listeners::StepNotRun(const char* step, const std::string& reason)
{
    log_.StepNotRun(step, reason);
    if (listener_)
        listener_->StepNotRun(step, reason);
}

void PollDriver::Listeners::StepNote(const char* step, const std::string& note)
{
    log_.StepNote(step, note);
    if (listener_)
        listener_->StepNote(step, note);
}

void PollDriver::Listeners::PollEnded(bool completed)
{
    log_.PollEnded(completed);
    if (listener_)
        listener_->PollEnded(completed);
}

void PollDriver::Tick(PollWindow& window)
{
    const platform::DateTime now = agent_.GetClock().Now();
    const platform::DateTime since = agent_.LastPoll > lastAttempt_ ? agent_.LastPoll : lastAttempt_;
    if (!since.IsZero() && !(now > since.AddSeconds(agent_.PollInterval)))
        return;
    lastAttempt_ = now;
    PollCycle(window);
}

void PollDriver::PollCycle(PollWindow& window)
{
    Listener().PollStarted(agent_.GetClock().Now());

    bool ok = Reconnect(window);
    // Until the settings have been read once (the first poll, or polls whose
    // reload failed), they are read before the import.
    if (agent_.LastPoll.IsZero() || !settingsRead_) {
        ok = RunLoadSettings(window) && ok;
        ok = RunStep("ImportDirectoryUsers", PollStep::DirectoryImport, window, Needs::Database) && ok;
    } else {
        ok = RunStep("ImportDirectoryUsers", PollStep::DirectoryImport, window, Needs::Database) && ok;
        ok = RunLoadSettings(window) && ok;
    }
    ok = RunStep("ProcessEscalations", PollStep::Escalations, window, Needs::Database) && ok;
    ok = RunStep("ReadIncomingEmail", PollStep::InboundMail, window, Needs::Database) && ok;
    ok = RunStep("SendQueuedEmails", PollStep::SendPass, window, Needs::Nothing) && ok;

    // The send pass stops the poll timer while it runs and starts it again
    // at its end; a pass that failed half-way must not leave it stopped.
    if (agent_.Running)
        window.SetTimerAgentInterval(100);
    Listener().PollEnded(ok);
}

bool PollDriver::Reconnect(PollWindow& window)
{
    if (agent_.Database().Usable())
        return true;
    const int16_t code = agent_.ValidateInstallation(agent_.InstallFolder);
    const std::string status = "Couldn't validate installation. Error code " + std::to_string(code);
    if (!MailAgent::Passed(code)) {
        Fail("ValidateInstallation", status, status + ": " + agent_.ValidationError, window);
        return false;
    }
    Listener().StepDone("ValidateInstallation",
                        "the helpdesk database was not connected; connected again (code " + std::to_string(code) + ")");
    return true;
}

std::string PollDriver::WhyNotRun(Needs needs) const
{
    if (needs == Needs::Nothing)
        return {};
    if (!agent_.Database().Usable())
        return "the helpdesk database is not connected";
    if (!settingsRead_)
        return "the helpdesk settings have not been read yet";
    return {};
}

bool PollDriver::RunLoadSettings(PollWindow& window)
{
    if (!agent_.Database().Usable()) {
        Listener().StepNotRun("LoadSettings", "the helpdesk database is not connected");
        return false;
    }
    try {
        agent_.LoadSettings();
    } catch (const platform::Error& e) {
        Fail("LoadSettings", e.what(), DescribeError(e), window);
        return false;
    } catch (const std::exception& e) {
        Fail("LoadSettings", e.what(), e.what(), window);
        return false;
    }
    settingsRead_ = true;
    Listener().StepDone("LoadSettings", "");
    return true;
}

bool PollDriver::RunStep(const char* name, PollStep step, PollWindow& window, Needs needs)
{
    PollJob* job = jobs_[size_t(step)].get();
    if (!job) {
        Listener().StepNotPlugged(name);
        return true;
    }
    const std::string notRun = WhyNotRun(needs);
    if (!notRun.empty()) {
        Listener().StepNotRun(name, notRun);
        return false;
    }
    std::string error, status;
    try {
        job->Run(agent_, window);
    } catch (const platform::Error& e) {
        status = e.what();
        error = DescribeError(e);
    } catch (const std::exception& e) {
        status = error = e.what();
    }
    for (const std::string& note : job->TakeNotes())
        Listener().StepNote(name, note);
    StepOutcome outcome = job->TakeOutcome();
    if (!error.empty()) {
        Fail(name, status, error, window);
        return false;
    }
    // A failure the step reports itself leaves the status line to the
    // step's own texts.
    if (outcome.failed) {
        Listener().StepFailed(name, outcome.text.empty() ? std::string("failed") : outcome.text);
        return false;
    }
    Listener().StepDone(name, outcome.text);
    return true;
}

void PollDriver::Fail(const char* name, const std::string& status, const std::string& error, PollWindow& window)
{
    window.SetStatus("Running... Last poll failed at: " + agent_.GetClock().Now().ToDefaultText() + ". " + status);
    Listener().StepFailed(name, error);
}

}  // namespace agent
