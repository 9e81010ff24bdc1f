/*
 * Gives the tests direct access to the server beside the dialog, and stands in for the user at
 * message boxes. Sql opens its own connection from ConnectString, and DropDatabase works through
 * one to master. Boxes records each request before answering it, so a test can check the texts in
 * order afterwards.
 */
#include "dbadmin/tests/AdminFixture.h"

#include "dbadmin/drive/DialogDriver.h"
#include "odbc/SqlServerDialect.h"
#include "odbc/Statement.h"
#include "testenv/HostPaths.h"
#include "testenv/VexamDatabase.h"
#include "win/Handles.h"

namespace admintest {

std::string Server()
{
    return testenv::RequiredEnvironment("SERVORA_PG_SERVER");
}

std::string ScriptFolder()
{
    return testenv::vexam::ScriptFolder();
}

std::string ConnectString(const std::string& database)
{
    return "Driver=SQL Server;Server=" + Server() + ";Database=" + database;
}

Sql::Sql(const std::string& database)
{
    platform::odbc::ConnectAsSqlServerClient(connection, ConnectString(database),
                                             platform::odbc::Connection::Prompt::Never, nullptr);
}

void Sql::Run(const std::string& sql)
{
    platform::odbc::Statement s(connection);
    s.ExecDirect(sql);
    // Steps through the remaining results, as an error in a later statement of a batch surfaces
    // only when its result is reached.
    while (s.MoreResults()) {
    }
}

// "NULL" stands both for no row and for a null value, so callers can't tell the two apart.
std::string Scalar(platform::odbc::Connection& c, const std::string& sql)
{
    platform::odbc::Statement s(c);
    s.ExecDirect(sql);
    if (!s.Fetch())
        return "NULL";
    return s.GetText(1).value_or("NULL");
}

std::string Sql::Scalar(const std::string& sql)
{
    return admintest::Scalar(connection, sql);
}

ServerReadableCopy::ServerReadableCopy(const std::string& folder) : folder_(testenv::ServerReadableFolder())
{
    WIN32_FIND_DATAA found;
    const platform::win::FindHandle find(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (!find)
        return;
    do {
        // Subfolders are skipped, and with them the "." and ".." entries.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            testenv::CopyFileTo(folder + "\\" + found.cFileName, Path() + "\\" + found.cFileName);
    } while (FindNextFileA(find.get(), &found));
}

void DropDatabase(const std::string& name)
{
    Sql master;
    // FORCE ends other sessions on the database, which would otherwise make the drop fail.
    master.Run("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

Boxes::Boxes()
    : sink_([this](const platform::MessageBoxRequest& box) {
          shown.push_back(box);
          // Queued answers go first, whatever the kind of box.
          if (!answers.empty()) {
              const int answer = answers.front();
              answers.pop_front();
              return answer;
          }
          return (box.style & 0xF) == MB_YESNO ? (yesByDefault ? IDYES : IDNO) : IDOK;
      })
{
}

std::vector<std::string> Boxes::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& b : shown)
        texts.push_back(b.text);
    return texts;
}

bool Boxes::Showed(const std::string& text) const
{
    for (const auto& b : shown)
        if (b.text.find(text) != std::string::npos)
            return true;
    return false;
}

OutputList::OutputList()
    : parent_(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr))
{
    CWnd* parent = CWnd::FromHandle(parent_);
    list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 380, 280), parent, 1008);
}

OutputList::~OutputList()
{
    // The list goes before the parent, which would otherwise destroy it as its child.
    list.DestroyWindow();
    DestroyWindow(parent_);
}

std::vector<std::vector<std::string>> OutputList::Rows()
{
    return tabrixdrive::Rows(list);
}

}  // namespace admintest
