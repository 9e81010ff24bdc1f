// The agent values, held for the whole run and read by every job of a poll,
// and the agent's own procedures on them: the settings file beside the
// program, the installation check that opens the helpdesk database, the date
// literal of the connected dialect, and the reload of the setting table.
#pragma once

#include "agent/Clock.h"
#include "agent/HelpdeskSettings.h"
#include "ado/Connection.h"
#include "ado/SqlText.h"
#include "com/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace agent {

// Creates the helpdesk connection object ("ADODB.Connection"); tests hand
// in their own.
using ConnectionFactory = std::function<std::unique_ptr<platform::ado::Connection>()>;

inline constexpr const char* kDefaultInstallFolder = "c:\\korvanehelpdesk";
inline constexpr const char* kSettingsFileName = "svmailagent.ini";

class MailAgent {
public:
    // programFolder: where svmailagent.ini lives (the running executable's
    // folder unless a test gives another).
    MailAgent(Clock& clock, ConnectionFactory createConnection, std::string programFolder);

    // Window, settings file and poll driver.
    std::string InstallFolder = kDefaultInstallFolder;
    int32_t PollInterval = 60;  // seconds
    int16_t WriteLog = 0;       // 0 or 1
    bool Running = false;
    platform::DateTime LastPoll;  // start of the last send pass; zero: none yet

    // Installation check and database connection.
    std::string SqlServerName;
    std::string JetDatabasePath;
    std::string DatabaseName;
    std::string DatabaseUser;
    std::string DatabasePassword;
    std::unique_ptr<platform::ado::Connection> HelpdeskConnection;
    int16_t ValidationCode = 0;
    // Why the latest check stopped where it did (the driver's or platform's
    // text); empty when it passed. For diagnostics only.
    std::string ValidationError;

    // The helpdesk's setting table, as of the latest LoadSettings.
    HelpdeskSettingsRecord HelpdeskSettings;

    Clock& GetClock() const { return clock_; }
    const std::string& ProgramFolder() const { return programFolder_; }
    std::string SettingsFilePath() const;

    // Sets the defaults, then reads svmailagent.ini. False when reading
    // stopped at an error (missing file, a value without its closing quote,
    // a value that is not a number); the values read before it stay.
    bool LoadAgentSettings();
    // Creates or overwrites svmailagent.ini with its three lines; false when
    // the file cannot be written.
    bool SaveAgentSettings() const;

    // Checks the installation folder and opens a new HelpdeskConnection;
    // returns the ValidationCode (10111 and 20111 pass). Never throws.
    int16_t ValidateInstallation(const std::string& folder);
    static bool Passed(int16_t code) { return code == 10111 || code == 20111; }

    // A date as a literal of the dialect named by the latest check that read
    // an appodbc: '2024-3-5 9:7:3' for SQL Server, #3-5-2024 9:7:3# for a
    // Jet file, "" when none has.
    std::string SqlDateLiteral(platform::DateTime date) const;
    // A statement in the dialect of the latest check (platform::ado::FormatSql).
    template <typename... Values>
    std::string Sql(std::string_view format, const Values&... values) const
    {
        return platform::ado::FormatSql(dialect_, format, values...);
    }

    // Refills HelpdeskSettings from the setting table. A key without a row
    // reads as Null. A failing statement throws platform::ado::Error and
    // leaves HelpdeskSettings as it was.
    void LoadSettings();

    // HelpdeskConnection.Execute; throws platform::ado::Error when no check
    // has made a connection yet.
    platform::ado::Recordset Execute(const std::string& sql);

private:
    Clock& clock_;
    ConnectionFactory createConnection_;
    std::string programFolder_;
    platform::ado::SqlDialect dialect_ = platform::ado::SqlDialect::None;
};

// The folder of the running executable, without a trailing backslash.
std::string RunningProgramFolder();
// True when path names an existing folder (the file system object's
// GetFolder succeeds).
bool FolderExists(const std::string& path);

}  // namespace agent
