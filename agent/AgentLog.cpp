#include "agent/AgentLog.h"

#include "win/Handles.h"

#include <windows.h>

#include <cstdio>

namespace agent {
namespace {

std::string StepLine(const char* step, const std::string& text)
{
    char name[32];
    std::snprintf(name, sizeof name, "  %-22s ", step);
    return name + text;
}

}  // namespace

AgentLog::AgentLog(Clock& clock, std::string programFolder)
    : clock_(clock), path_(programFolder + "\\" + kAgentLogFileName),
      oldPath_(std::move(programFolder) + "\\" + kOldAgentLogFileName)
{
}

void AgentLog::Write(const std::string& line)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &data) &&
        ((int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow) >= kMaxBytes)
        MoveFileExA(path_.c_str(), oldPath_.c_str(), MOVEFILE_REPLACE_EXISTING);
    platform::win::FileHandle file(CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const std::string text = clock_.Now().ToDefaultText() + " " + line + "\r\n";
    DWORD written = 0;
    WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr);
}

void AgentLog::PollStarted(platform::DateTime)
{
    Write("poll started");
}

void AgentLog::StepDone(const char* step, const std::string& summary)
{
    Write(StepLine(step, summary.empty() ? std::string("done") : "done: " + summary));
}

void AgentLog::StepFailed(const char* step, const std::string& error)
{
    Write(StepLine(step, "failed: " + error));
}

void AgentLog::StepNotRun(const char* step, const std::string& reason)
{
    Write(StepLine(step, "not run: " + reason));
}

void AgentLog::StepNote(const char* step, const std::string& note)
{
    Write(StepLine(step, note));
}

void AgentLog::PollEnded(bool completed)
{
    Write(completed ? "poll completed" : "poll ended with failures");
}

}  // namespace agent
