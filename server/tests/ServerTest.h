// What the server's tests share: the server DLL registered in the test
// prefix for the whole run (regsvr32 /s at the start, /u /s at the end), a
// guard that fails a test when any message box is about to show (the box is
// refused, so nothing waits on it), the trace log, and objects made by
// ProgID.
#pragma once

#include "com/Automation.h"
#include "win/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace servertest {

// The Windows path of VexamSrv.dll as the build names it.
std::string ServerDllPath();

// Runs regsvr32 with arguments (for example "/s" or "/u /s") on the server
// DLL and answers its exit code.
DWORD RunRegsvr32(const std::string& arguments);

// Counts the dialog windows (message boxes) the calling thread tries to
// create while the guard lives, and refuses them: the call that would show
// one returns at once.
class NoMessageBoxes {
public:
    NoMessageBoxes();
    ~NoMessageBoxes();
    NoMessageBoxes(const NoMessageBoxes&) = delete;
    NoMessageBoxes& operator=(const NoMessageBoxes&) = delete;

    int Refused() const;

private:
    HHOOK hook_;
};

// The trace log that Trace(1) opens.
inline constexpr char kTraceLogPath[] = "C:\\TEMP\\Servora.Log";
// Creates C:\TEMP when missing and removes the log.
void ResetTraceLog();
// The log's lines without their line ends, empty lines left out.
std::vector<std::string> TraceLines();

// A new VexDBInterface made by its ProgID, late-bound.
platform::com::DispatchObject NewServer();

// The lines of a packed list as a client reads them (ANSI), or a single
// entry "<not a packed list>" when v is not one.
std::vector<std::string> PackedLines(const platform::com::Variant& v);

// The asset databases on the test server. The data source Vexam names
// "vexam", of the current layout, with the security switch off and no users.
// Each statement runs in database on a connection of its own.
void RunSql(const std::string& database, const std::string& sql);
// The first column of the first row of a query in database, as text.
std::string QueryText(const std::string& database, const std::string& sql);
// The connections now open to database, waiting (a bounded while) for those
// that are closing to go.
long ConnectionsTo(const std::string& database);
// "vexam_logon", made once: the current layout with the security switch on
// and the users jsmith (password Secret, level 3) and o'brien (pa'ss, 2).
const std::string& LogonDatabase();

// The base of the server's tests: every test runs with the guard above and
// fails when anything tried to show a box.
class ServerTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(boxes_.Refused(), 0) << "a message box was about to show"; }

private:
    NoMessageBoxes boxes_;
};

}  // namespace servertest
