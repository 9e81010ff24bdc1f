// svmailagent.ini: the agent's own settings file beside the program. Lines
// key="value" in the system code page, ended by CR LF; the agent writes sv,
// pollint and writelog, in that order.
#pragma once

#include <cstdint>
#include <string>

namespace agent {

inline constexpr const char* kDefaultInstallFolder = "c:\\korvanehelpdesk";
inline constexpr const char* kSettingsFileName = "svmailagent.ini";

// The three values of the file, with their defaults.
struct AgentSettings {
    std::string installFolder = kDefaultInstallFolder;
    int32_t pollInterval = 60;  // seconds
    int16_t writeLog = 0;       // 0 or 1
};

// Reads the file at path into settings. False when reading stopped at an
// error (a missing file, a value without its closing quote, a value that is
// not a number); the values read before it stay.
bool ReadAgentSettingsFile(const std::string& path, AgentSettings& settings);
// Creates or overwrites the file with its three lines; false when it cannot
// be written.
bool WriteAgentSettingsFile(const std::string& path, const AgentSettings& settings);

}  // namespace agent
