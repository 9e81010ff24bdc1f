/*
 * Builds a throwaway helpdesk installation and times bare versions of the work an agent pass did
 * in it. Set-up statements go in first, then StartPass copies the database and empties the
 * recording, and the caller runs and times the pass. The recorded statements then go through
 * SplitUnits to BareStatementsMs, which replays them on the copy. Queue files go from TakeNewFiles
 * to BareFilesMs, which needs their names free again. The log wrapped around the agent's
 * connection and the recorded_ vector it fills tie the two halves together.
 */
#include "agent/bench/AgentBench.h"

#include "agent/Files.h"
#include "agent/QueueMessage.h"
#include "agent/tests/StatementLog.h"
#include "ado/Connection.h"
#include "lib/PerformanceCounter.h"
#include "odbc/Connection.h"
#include "odbc/Statement.h"
#include "testenv/HostPaths.h"

#include <cstdlib>
#include <stdexcept>

namespace agentbench {
namespace {

// Names no writer of the agent gives a queue file (r counts from 1).
const char kFillPrefix[] = "0-";

const char* const kTemplates[] = {"req_exp_spec",
                                  "req_esc1_spec",
                                  "req_esc2_spec",
                                  "req_esc3_spec",
                                  "req_autoreassign_exp_user",
                                  "req_autoreassign_esc1_user",
                                  "req_autoreassign_esc2_user",
                                  "req_autoreassign_esc3_user",
                                  "requestacknow",
                                  "req_assign_user",
                                  "commentacknow",
                                  "comment_add_notify"};

// The recording holds transaction calls as these bare names among the SQL texts, so an exact
// comparison tells them apart.
bool IsTransactionCall(const std::string& entry)
{
    return entry == "BeginTrans" || entry == "CommitTrans" || entry == "RollbackTrans";
}

void FillQueue(const std::string& queue, int count)
{
    const std::string bytes = "<message><toaddress>waiting@example.com</toaddress><subject>Waiting</subject>"
                              "<body>A notice that waits for the mail server.</body><importance>1</importance>"
                              "<returnaddress></returnaddress></message>";
    // Creation must fail on a name that exists, so the folder gains exactly count files or the
    // set-up stops.
    for (int i = 0; i < count; ++i)
        if (!agent::CreateNewFile(queue + "\\" + kFillPrefix + std::to_string(i) + ".xml", bytes))
            throw std::runtime_error("the queue folder holds files already");
}

}  // namespace

Installation::Installation(const testenv::TestFolder& folder, const std::string& name, int queuedFiles)
    : root_(folder.MakeFolder(name)), agent_(clock_, platform::ado::CreateConnection, folder.Path())
{
    const std::string database = root_ + "\\helpdesk.mdb";
    testenv::CopyFileTo(testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment("SERVORA_FRESH_INSTALLATION")) +
                            "\\helpdesk.mdb",
                        database);
    folder.WriteFile(name + "\\ConfigXML\\config.xml",
                     "<config><appodbc>" + database + "</appodbc><appdb>helpdesk</appdb></config>");
    std::string hours = "<hours>";
    // Day 1 gives <open1>08:00:00</open1><close1>17:00:00</close1>; days 6 and 7 get no entry.
    for (int day = 1; day <= 5; ++day) {
        const std::string n = std::to_string(day);
        hours += "<open" + n + ">08:00:00</open" + n + "><close" + n + ">17:00:00</close" + n + ">";
    }
    folder.WriteFile(name + "\\ConfigXML\\config_hours.xml", hours + "</hours>");
    for (const char* t : kTemplates)
        folder.WriteFile(name + "\\emailbodies\\" + t + ".xml",
                         std::string("<email><subject>") + t +
                             " {{sys_request_id}}</subject><body>{{sys_problemsummary}}\r\n{{sys_problemdesc}}"
                             "</body></email>");
    FillQueue(folder.MakeFolder(name + "\\EmailQueue"), queuedFiles);
    folder.MakeFolder(name + "\\export");

    agent_.InstallFolder = root_;
    // Runs after the database, configuration, templates and folders are in place, since it checks
    // the finished tree.
    if (!agent::MailAgent::Passed(agent_.ValidateInstallation(root_)))
        throw std::runtime_error("installation check failed: " + agent_.ValidationError);
    agent_.LoadSettings();
    agent::HelpdeskDatabase& db = agent_.Database();
    // The inner call takes the live connection out, and the log then wraps it and goes back in its
    // place. From here on anything run through the agent's database is appended to recorded_,
    // including a benchmark's own check queries, so copy Recorded() before running those.
    db.ReplaceConnection(std::make_unique<agenttest::StatementLog>(db.ReplaceConnection(nullptr), recorded_));
}

std::string Installation::Queue() const
{
    return agent::QueueFolderOf(root_);
}

void Installation::Sql(const std::string& sql)
{
    agent_.Database().Execute(sql);
}

std::string Installation::StartPass()
{
    // The counter gives each pass its own copy: two passes on one installation leave baseline1.mdb
    // and baseline2.mdb.
    const std::string copy = root_ + "\\baseline" + std::to_string(++copies_) + ".mdb";
    testenv::CopyFileTo(root_ + "\\helpdesk.mdb", copy);
    recorded_.clear();
    return copy;
}

Units SplitUnits(const std::vector<std::string>& statements,
                 const std::function<bool(const std::string& statement)>& startsUnit)
{
    Units units;
    for (const std::string& s : statements) {
        if (IsTransactionCall(s))
            continue;
        // The first statement opens a unit without startsUnit being asked, so a predicate that
        // keeps state never sees it. With a, BeginTrans, b, c and a predicate true only for c, the
        // units are {a, b} and {c}.
        if (units.empty() || startsUnit(s))
            units.emplace_back();
        units.back().push_back(s);
    }
    return units;
}

double BareStatementsMs(const std::string& databasePath, const Units& units)
{
    // Translation and connecting happen before the clock starts, so the result covers only
    // execution, fetching and commits.
    Units sqlite;
    for (const auto& unit : units) {
        sqlite.emplace_back();
        for (const std::string& s : unit)
            sqlite.back().push_back(platform::ado::TranslateJetDateLiterals(s));
    }
    platform::odbc::Connection connection;
    connection.Connect(
        platform::ado::OdbcTargetFor("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + databasePath).connectionString);
    return ElapsedMs([&] {
        for (const auto& unit : sqlite) {
            connection.BeginTransaction();
            for (const std::string& s : unit) {
                platform::odbc::Statement statement(connection);
                statement.ExecDirect(s);
                const int columns = statement.ColumnCount();
                // Statements without a result set report no columns and must not be fetched from.
                while (columns > 0 && statement.Fetch())
                    for (int c = 1; c <= columns; ++c)
                        statement.GetText(c);
            }
            connection.Commit();
        }
    });
}

Files TakeNewFiles(const std::string& queue)
{
    Files files;
    for (const std::string& name : agent::FilesInFolder(queue)) {
        // sizeof counts the terminating zero, hence the minus 1: two characters are compared, and
        // "0-12.xml" stays in the folder.
        if (name.compare(0, sizeof kFillPrefix - 1, kFillPrefix) == 0)
            continue;
        const std::string path = queue + "\\" + name;
        files.emplace_back(name, agent::ReadWholeFile(path).value_or(""));
        // Deleting frees the name, which BareFilesMs needs because it creates with CREATE_NEW.
        agent::DeleteFileAt(path);
    }
    return files;
}

double BareFilesMs(const std::string& queue, const Files& files)
{
    const double ms = ElapsedMs([&] {
        for (const auto& [name, bytes] : files) {
            HANDLE file = CreateFileA((queue + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr))
                throw std::runtime_error("cannot write " + name + " bare");
            CloseHandle(file);
        }
    });
    // Removal stays outside the timed part.
    for (const auto& file : files)
        agent::DeleteFileAt(queue + "\\" + file.first);
    return ms;
}

double ElapsedMs(const std::function<void()>& work)
{
    const LONGLONG before = vexlib::ReadPerformanceCounter();
    work();
    // The difference becomes a double before scaling, which keeps fractions: 25,000 ticks at
    // 10,000,000 per second give 2.5 ms.
    return double(vexlib::ReadPerformanceCounter() - before) * 1000.0 / double(vexlib::ReadPerformanceFrequency());
}

int Argument(int argc, char** argv, int index, int fallback)
{
    // Index 0 is the program name, so index 1 is the first argument. Text that is not a number
    // gives 0, not the fallback.
    return argc > index ? std::atoi(argv[index]) : fallback;
}

}  // namespace agentbench
