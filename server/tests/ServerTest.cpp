/*
 * Registers the server DLL before the first test, unregisters it after the last, and gives the
 * tests their helpers. A NoMessageBoxes guard sets a hook on its own thread; the hook's procedure
 * counts refused dialogs in a thread-local that Refused reads back. The SQL helpers open a
 * connection for each call, and LogonDatabase and ConnectionsTo are built on them. A test that
 * reads the trace log calls ResetTraceLog before its work and TraceLines after it.
 */
#include "server/tests/ServerTest.h"

#include "odbc/Statement.h"
#include "testenv/HostPaths.h"
#include "testenv/TestFolder.h"
#include "testenv/VexamDatabase.h"
#include "win/Handles.h"

#include <sstream>

namespace servertest {
namespace {

// A hook procedure gets no object to count in, hence a variable per thread; each new guard sets it
// back to 0, so a thread should hold one guard at a time.
thread_local int refusedBoxes = 0;

LRESULT CALLBACK RefuseDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        // A window class arrives either as an atom in the low word or as a string pointer; the
        // HIWORD test keeps lstrcmpiW from reading an atom as an address.
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        // The dialog class of message boxes and every other dialog.
        if (create->lpcs->lpszClass == reinterpret_cast<LPCWSTR>(ULONG_PTR(32770)) ||
            (HIWORD(reinterpret_cast<ULONG_PTR>(create->lpcs->lpszClass)) &&
             lstrcmpiW(create->lpcs->lpszClass, L"#32770") == 0)) {
            ++refusedBoxes;
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Registers the server for the whole run and unregisters it at the end; the
// test program's thread is a single-threaded apartment throughout.
class RegisteredServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        apartment_ = new platform::com::Apartment;
        ASSERT_EQ(RunRegsvr32("/s"), 0u) << "regsvr32 /s " << ServerDllPath();
    }
    void TearDown() override
    {
        // Unused DLLs are let go while the apartment still stands. A failed unregistration is an
        // EXPECT, so the delete is reached either way.
        CoFreeUnusedLibraries();
        EXPECT_EQ(RunRegsvr32("/u /s"), 0u);
        delete apartment_;
    }

private:
    platform::com::Apartment* apartment_ = nullptr;
};

// Set up before main runs; gtest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new RegisteredServer);

}  // namespace

std::string ServerDllPath()
{
    return testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment("VEXAMSRV_DLL"));
}

DWORD RunRegsvr32(const std::string& arguments)
{
    std::string command = "regsvr32.exe " + arguments + " \"" + ServerDllPath() + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return DWORD(-1);
    platform::win::FileHandle thread(process.hThread);
    platform::win::FileHandle owner(process.hProcess);
    // If the process still runs after 60 seconds, the code read is STILL_ACTIVE (259), which is
    // not 0, so callers see a failure.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &code);
    return code;
}

NoMessageBoxes::NoMessageBoxes() : hook_(SetWindowsHookExW(WH_CBT, &RefuseDialogs, nullptr, GetCurrentThreadId()))
{
    refusedBoxes = 0;
}

NoMessageBoxes::~NoMessageBoxes()
{
    if (hook_)
        UnhookWindowsHookEx(hook_);
}

int NoMessageBoxes::Refused() const
{
    // Without a hook nothing was counted, so -1 makes TearDown's check against 0 fail instead of
    // passing unnoticed.
    return hook_ ? refusedBoxes : -1;
}

void ResetTraceLog()
{
    testenv::MakeFolders("C:\\TEMP");
    DeleteFileA(kTraceLogPath);
}

std::vector<std::string> TraceLines()
{
    std::vector<std::string> lines;
    if (!testenv::FileExists(kTraceLogPath))
        return lines;
    std::istringstream text(testenv::ReadFile(kTraceLogPath));
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

platform::com::DispatchObject NewServer()
{
    return platform::com::DispatchObject::Create("VexamSrv.VexDBInterface");
}

std::vector<std::string> PackedLines(const platform::com::Variant& v)
{
    SAFEARRAY* array = v.Type() == (VT_ARRAY | VT_VARIANT) ? V_ARRAY(v.get()) : nullptr;
    if (!array || SafeArrayGetDim(array) != 1)
        return {"<not a packed list>"};
    // If reading the lower bound fails, lower stays 1 and the list is refused. An empty list has
    // upper -1 and gives no lines, unlike the marker entry.
    LONG lower = 1, upper = 0;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    if (lower != 0)
        return {"<not a packed list>"};
    std::vector<std::string> lines;
    for (LONG i = 0; i <= upper; ++i) {
        VARIANT element;
        VariantInit(&element);
        const bool text = SUCCEEDED(SafeArrayGetElement(array, &i, &element)) && V_VT(&element) == VT_BSTR;
        if (text)
            lines.push_back(platform::com::AnsiFromBstr(V_BSTR(&element)));
        // The element is a copy that this function owns, so it is cleared before either way out.
        VariantClear(&element);
        if (!text)
            return {"<not a packed list>"};
    }
    return lines;
}

void RunSql(const std::string& database, const std::string& sql)
{
    platform::odbc::Connection connection;
    connection.Connect(testenv::vexam::ConnectString(database));
    platform::odbc::Statement statement(connection);
    statement.ExecDirect(sql);
    while (statement.MoreResults()) {
    }
}

std::string QueryText(const std::string& database, const std::string& sql)
{
    platform::odbc::Connection connection;
    connection.Connect(testenv::vexam::ConnectString(database));
    platform::odbc::Statement statement(connection);
    statement.ExecDirect(sql);
    return statement.Fetch() ? statement.GetText(1).value_or("<null>") : "<none>";
}

long ConnectionsTo(const std::string& database)
{
    // Asked from the database postgres, so that the query's own connection to it does not add to
    // another database's count. The loop tries up to 50 times with 20 ms between, about a second
    // of sleep, then the last count is returned.
    const std::string query = "select count(*) from pg_stat_activity where datname = '" + database + "'";
    std::string count;
    // A backend whose client has gone ends a moment later.
    for (int attempt = 0; attempt < 50 && (count = QueryText("postgres", query)) != "0"; ++attempt)
        Sleep(20);
    return std::stol(count);
}

const std::string& LogonDatabase()
{
    static const std::string name = [] {
        const std::string database = "vexam_logon";
        testenv::vexam::BuildDatabase(database, testenv::vexam::LayoutFiles(5, 12));
        RunSql(database,
               "insert into USERS (_USER, _PASSWD, _LEVEL) values ('jsmith', 'Secret', 3), ('o''brien', 'pa''ss', 2);"
               "update SECURITY set _ENABLED = 1 where _ID = 1");
        return database;
    }();
    return name;
}

}  // namespace servertest
