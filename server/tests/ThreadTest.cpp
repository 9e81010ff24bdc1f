// Objects in two apartments at once: what they share (the module's class
// factory, lock count, type information and trace log) stays whole. Both
// threads start together on a freshly loaded module, so the first class
// object and the first type information are asked for at the same time.
#include "server/tests/ServerTest.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace servertest;
using platform::com::Variant;

namespace {

constexpr int kRounds = 25;

struct ThreadResult {
    std::string failure;
    int boxes = 0;
};

// Runs one client in its own apartment with its own guard, since the hook sees one thread alone.
// Exceptions end up in result because one leaving a std::thread's function would terminate the
// program.
void Client(HANDLE start, ThreadResult& result)
{
    try {
        platform::com::Apartment apartment;
        NoMessageBoxes guard;
        WaitForSingleObject(start, INFINITE);
        {
            // The inner block releases the server before Refused is read, so a box tried during
            // its release counts too, and before the apartment ends.
            platform::com::DispatchObject server = NewServer();
            server.Call("Trace", {Variant(1)});
            if (server.Call("Open", {"", ""}).ToLong() != 12345)
                result.failure = "Open: " + server.Call("GetDBError").ToText();
            for (int i = 0; i < kRounds && result.failure.empty(); ++i) {
                server.Call("Logon", {Variant(0), Variant("u"), Variant("p")});
                server.Call("GetVersionInfo");
                if (server.Get("IsOpen", {Variant(0)}).ToLong() != 1)
                    result.failure = "not open";
            }
            server.Call("Close", {Variant(0)});
        }
        result.boxes = guard.Refused();
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
}

class ThreadTest : public ServerTest {};

TEST_F(ThreadTest, TwoApartmentsTraceIntoOneLogWithoutMixingLines)
{
    ResetTraceLog();
    CoFreeUnusedLibraries();
    // A manual-reset event, not yet set: one SetEvent lets both threads go, and a thread that
    // arrives late passes as well.
    platform::win::FileHandle start(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ThreadResult results[2];
    std::thread first(Client, start.get(), std::ref(results[0]));
    std::thread second(Client, start.get(), std::ref(results[1]));
    SetEvent(start.get());
    first.join();
    second.join();
    // Each thread wrote its own entry and has been joined, so no lock is needed here.
    for (const ThreadResult& r : results) {
        EXPECT_EQ(r.failure, "");
        EXPECT_EQ(r.boxes, 0);
    }

    std::map<std::string, int> counts;
    // Start lines carry a time and are counted under one key. A line mixed from two threads would
    // become a key of its own and fail the comparison; with 25 rounds, each line written once a
    // round must come 2 * 25 = 50 times.
    for (const std::string& line : TraceLines())
        ++counts[line.rfind("*** TRACING STARTED AT ", 0) == 0 ? "*** TRACING STARTED" : line];
    const std::map<std::string, int> expected = {
        {"*** TRACING STARTED", 2},
        {"VexamSrv Instantiated", 2},
        {"VexamSrv::Logon", 2 * kRounds},
        {"CVexDBInterface::GetVersionInfo", 2 * kRounds},
        {"Vexamir Linkvane Version is Vexamir SQL Server COM Interface Version 5, 1, 3, 0", 2 * kRounds},
        {"VexamSrv::get_IsOpen", 2 * kRounds},
        {"Close Called...Closing Interface", 2},
        {"VexamSrv Closing Down", 2},
    };
    EXPECT_EQ(counts, expected);
}

}  // namespace
