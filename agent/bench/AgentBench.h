// Pieces of the agent's benchmarks (plain programs, not tests): a helpdesk
// installation of the fresh database for one size of a stage, whose
// connection records every statement the agent runs; the baselines beside a
// pass: the same statements run bare through ODBC, each unit of work (a
// message, a request, a run) in one transaction, on a copy of the database
// as it stood before the pass, and the same queue files written bare into
// the same folder; and a queue folder that already holds files, as a busy
// helpdesk's does.
#pragma once

#include "agent/Clock.h"
#include "agent/MailAgent.h"
#include "testenv/TestFolder.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace agentbench {

// Statements grouped into units of work, each run in one transaction.
using Units = std::vector<std::vector<std::string>>;

// Queue files by name and bytes.
using Files = std::vector<std::pair<std::string, std::string>>;

class Installation {
public:
    // folder\name: a copy of the fresh installation's database, config.xml,
    // working hours Monday to Friday 8:00 to 17:00, every template the
    // agent uses (a subject naming it and the request, a short body), the
    // queue folder holding queuedFiles files already, and the export
    // folder. Checks it, loads the settings and starts recording.
    Installation(const testenv::TestFolder& folder, const std::string& name, int queuedFiles);

    agent::MailAgent& Agent() { return agent_; }
    const std::string& Root() const { return root_; }
    std::string Queue() const;
    // A statement of the set-up, through the agent's connection.
    void Sql(const std::string& sql);
    // A copy of the database as it stands now (for the baseline), and the
    // recording emptied: what is recorded from here on is the pass's.
    std::string StartPass();
    // The statements run since StartPass.
    const std::vector<std::string>& Recorded() const { return recorded_; }

private:
    std::string root_;
    agent::SystemClock clock_;
    agent::MailAgent agent_;
    std::vector<std::string> recorded_;
    int copies_ = 0;
};

// The recorded statements in units: a new unit begins at each statement for
// which startsUnit answers true (and at the first). The transaction calls
// of the recording are left out.
Units SplitUnits(const std::vector<std::string>& statements,
                 const std::function<bool(const std::string& statement)>& startsUnit);

// Runs the units bare through ODBC on the SQLite database file: each unit in
// one transaction, each statement executed (Jet date literals already in
// SQLite's form) and every row and column of its result read. Answers the
// milliseconds; throws when a statement fails.
double BareStatementsMs(const std::string& databasePath, const Units& units);

// The files the pass added to the queue folder (every file not written by
// FillQueue), with their bytes, taken out of the folder again.
Files TakeNewFiles(const std::string& queue);
// Creates the files bare (CreateFile, WriteFile) in the folder, as a writer
// that knows a free name at once does; answers the milliseconds. The files
// are removed again afterwards.
double BareFilesMs(const std::string& queue, const Files& files);

// Milliseconds of one run of work.
double ElapsedMs(const std::function<void()>& work);

// The number of an argument, or fallback when it is not given.
int Argument(int argc, char** argv, int index, int fallback);

}  // namespace agentbench
