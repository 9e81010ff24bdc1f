// What a poll tells about itself, step by step: the headless driver prints
// it, the agent's log file keeps it.
#pragma once

#include "com/DateTime.h"

#include <string>

namespace agent {

// Told what a poll does, step by step (the headless driver prints it, the
// agent's log file keeps it).
class PollListener {
public:
    virtual ~PollListener() = default;
    virtual void PollStarted(platform::DateTime) {}
    // step: "ValidateInstallation" (only when the poll found the helpdesk
    // database not connected), "LoadSettings", "ImportDirectoryUsers",
    // "ProcessEscalations", "ReadIncomingEmail" or "SendQueuedEmails".
    // summary: what the step did, "" when it has no counts to tell.
    virtual void StepDone(const char* step, const std::string& summary) {}
    virtual void StepNotPlugged(const char* step) {}
    virtual void StepFailed(const char* step, const std::string& error) {}
    // A step that could not run: the helpdesk database is not connected, or
    // the settings it works with were never read.
    virtual void StepNotRun(const char* step, const std::string& reason) {}
    virtual void StepNote(const char* step, const std::string& note) {}
    // completed: every step ran and none failed.
    virtual void PollEnded(bool completed) {}
};

}  // namespace agent
