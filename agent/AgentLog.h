// The agent's log file, svmailagent_log.txt beside the program with the
// settings file and the out-log: what each step of every poll did, why a
// step failed or did not run, why a message stays in the mailbox or a file
// in the queue, the detail behind a failed installation check, and a
// settings file that could not be written. One line per entry, each with its
// time, 8-bit text, lines ended by CR LF. A log that grows past kMaxBytes is
// renamed svmailagent_log.old.txt (replacing the one before) and begun anew,
// so that months of polls keep no more than twice that.
#pragma once

#include "agent/Clock.h"
#include "agent/PollListener.h"

#include <cstdint>
#include <string>

namespace agent {

inline constexpr const char* kAgentLogFileName = "svmailagent_log.txt";
inline constexpr const char* kOldAgentLogFileName = "svmailagent_log.old.txt";

class AgentLog : public PollListener {
public:
    static constexpr int64_t kMaxBytes = 1 << 20;

    AgentLog(Clock& clock, std::string programFolder);

    // Appends "<time> <line>". A log that cannot be written loses the line:
    // the agent goes on.
    void Write(const std::string& line);
    const std::string& Path() const { return path_; }

    // PollListener: every step's line, indented below its poll's.
    void PollStarted(platform::DateTime when) override;
    void StepDone(const char* step, const std::string& summary) override;
    void StepFailed(const char* step, const std::string& error) override;
    void StepNotRun(const char* step, const std::string& reason) override;
    void StepNote(const char* step, const std::string& note) override;
    void PollEnded(bool completed) override;

private:
    Clock& clock_;
    std::string path_;
    std::string oldPath_;
};

}  // namespace agent
