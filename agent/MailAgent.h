// The agent values, held for the whole run: the window's and the settings
// file's, the installation check's and the helpdesk's settings, with the
// helpdesk database the latest check connected. The agent's own procedures
// work on them: the settings file beside the program, the installation check
// and the reload of the setting table. The jobs of a poll take the part they
// work with (ForJobs).
#pragma once

#include "agent/AgentSettingsFile.h"
#include "agent/Clock.h"
#include "agent/Helpdesk.h"
#include "agent/HelpdeskDatabase.h"
#include "agent/HelpdeskSettings.h"
#include "agent/InstallationLock.h"
#include "com/DateTime.h"

#include <cstdint>
#include <string>

namespace agent {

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

    // Installation check.
    std::string SqlServerName;
    std::string JetDatabasePath;
    std::string DatabaseName;
    std::string DatabaseUser;
    std::string DatabasePassword;
    int16_t ValidationCode = 0;
    // Why the latest check stopped where it did (the driver's or platform's
    // text); empty when it passed. For diagnostics only.
    std::string ValidationError;

    // The helpdesk's setting table, as of the latest LoadSettings.
    HelpdeskSettingsRecord HelpdeskSettings;

    HelpdeskDatabase& Database() { return database_; }
    Clock& GetClock() const { return clock_; }
    // The database, the clock, the installation folder and the settings.
    Helpdesk ForJobs() { return Helpdesk{database_, clock_, InstallFolder, HelpdeskSettings}; }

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
    // returns the ValidationCode (10111 and 20111 pass). The latest appodbc
    // read names the dialect of the database. Never throws.
    int16_t ValidateInstallation(const std::string& folder);
    static bool Passed(int16_t code) { return code == 10111 || code == 20111; }

    // Refills HelpdeskSettings from the setting table. A key without a row
    // reads as Null. A failing statement throws platform::ado::Error and
    // leaves HelpdeskSettings as it was.
    void LoadSettings();

    // The agent holds InstallFolder while it runs (InstallationLock). When
    // it cannot, why says so: who holds it (InUse), or what kept the lock
    // from being made (Failed).
    enum class Hold { Held, InUse, Failed };
    Hold HoldInstallation(std::string& why);
    void ReleaseInstallation() { lock_.Release(); }

private:
    Clock& clock_;
    std::string programFolder_;
    HelpdeskDatabase database_;
    InstallationLock lock_;
};

// The folder of the running executable, without a trailing backslash.
std::string RunningProgramFolder();

}  // namespace agent
