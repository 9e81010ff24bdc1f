/*
 * Drives CProgressTracker against a real static control and progress bar, and checks the text and
 * bar position read back from them. The fixture installs a clock source that returns one of its
 * own members, so time stands still until a test calls At(). SetPos and Step leave the windows
 * alone within the second of the last refresh, so a test moves the clock before it expects a
 * change, while Update refreshes at once. After another Start, elapsed time counts from that
 * moment.
 */
#include "lib/ProgressTracker.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "lib/Clock.h"
#include "lib/tests/TestWindow.h"

namespace {

// A tracker with a real status window and progress bar on a clock the test
// moves.
class ProgressTrackerTest : public ::testing::Test {
protected:
    ProgressTrackerTest()
        : status_("STATIC", ""), bar_(PROGRESS_CLASSA, "", WS_POPUP),
          clock_([this] { return now_; }), tracker_("Loading", status_.Get(), bar_.Get())
    {
    }

    void At(int seconds) { now_ = start_ + CTimeSpan(seconds); }
    std::string Status() const { return status_.Text(); }
    int BarPos() const { return static_cast<int>(SendMessageA(bar_.Get(), PBM_GETPOS, 0, 0)); }

    const CTime start_ = CTime(2008, 3, 5, 10, 0, 0);
    CTime now_ = start_;
    // Declaration order matters here: the windows must exist before tracker_ takes their handles,
    // and clock_ must be in place before the tracker is built. Destruction runs in reverse, so the
    // tracker goes first.
    TestWindow status_;
    TestWindow bar_;
    vexlib::ScopedClockSource clock_;
    CProgressTracker tracker_;
};

TEST_F(ProgressTrackerTest, StartShowsTheLabelAndResetsTheBar)
{
    ASSERT_NE(status_.Get(), nullptr);
    ASSERT_NE(bar_.Get(), nullptr);
    // Gives the bar a foreign range and position, so that the checks below prove Start resets
    // both.
    SendMessageA(bar_.Get(), PBM_SETRANGE32, 0, 1000);
    SendMessageA(bar_.Get(), PBM_SETPOS, 700, 0);
    tracker_.Start(100, "");  // an empty text keeps the label
    EXPECT_EQ(Status(), "Loading");
    EXPECT_EQ(BarPos(), 0);
    PBRANGE range = {};
    SendMessageA(bar_.Get(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);

    tracker_.Start(0, "Saving");  // a total of 0 keeps the total
    At(1);
    tracker_.SetPos(25);
    EXPECT_EQ(BarPos(), 25);
    EXPECT_EQ(Status(), "Saving");
}

TEST_F(ProgressTrackerTest, TimeToGoOnlyFalls)
{
    tracker_.Start(100, nullptr);
    At(1);
    tracker_.SetPos(1);
    EXPECT_EQ(Status(), "Loading");  // no estimate in the first two seconds
    At(3);
    tracker_.SetPos(1);  // 3 s for 1 of 100: 300 s in all
    EXPECT_EQ(Status(), "Loading - 4m57s to go");
    At(4);
    // 4 s for 2 of 100 makes 200 s in all, less the 4 s gone: 196 s, or 3m16s.
    tracker_.SetPos(2);
    EXPECT_EQ(Status(), "Loading - 3m16s to go");
    At(5);
    tracker_.SetPos(2);  // the estimate grows to 245 s to go: the text stays
    EXPECT_EQ(Status(), "Loading - 3m16s to go");
    tracker_.SetPos(90);  // the same second: no refresh at all
    EXPECT_EQ(BarPos(), 2);
    At(30);
    // 30 s for 80 of 100 makes 37.5 s in all, so 7 whole seconds remain.
    tracker_.SetPos(80);
    EXPECT_EQ(Status(), "Loading - 7s to go");
    EXPECT_EQ(BarPos(), 80);
    At(31);
    tracker_.SetPos(100);
    EXPECT_EQ(Status(), "Loading - 0s to go");
    EXPECT_EQ(BarPos(), 100);

    // A new start forgets the last time shown.
    tracker_.Start(10, nullptr);
    // Three seconds after the start at 31: 3 s for 1 of 10 makes 30 s, less 3.
    At(34);
    tracker_.SetPos(1);
    EXPECT_EQ(Status(), "Loading - 27s to go");
}

TEST_F(ProgressTrackerTest, PercentAndStepTexts)
{
    tracker_.SetStyle(CProgressTracker::kPercent | CProgressTracker::kStepOfTotal);
    tracker_.Start(8, nullptr);
    At(1);
    // 3 of 8 is 37.5 percent, cut to 37. With both flags set, the percentage is shown and the step
    // text is not.
    tracker_.SetPos(3);
    EXPECT_EQ(Status(), "Loading 37% complete");
    EXPECT_EQ(BarPos(), 37);

    tracker_.SetStyle(CProgressTracker::kPercent | CProgressTracker::kTimeToGo);
    At(4);
    tracker_.SetPos(4);
    EXPECT_EQ(Status(), "Loading 50% complete - 4s to go");

    tracker_.SetStyle(CProgressTracker::kStepOfTotal);
    tracker_.Start(10, nullptr);
    tracker_.Update();
    EXPECT_EQ(Status(), "Loading 1 of 10");
}

TEST_F(ProgressTrackerTest, StepOfTotalNeverPassesTheTotal)
{
    tracker_.SetStyle(CProgressTracker::kStepOfTotal);
    tracker_.Start(3, nullptr);
    // The text shows the position plus one, the step being worked on, so the third step would read
    // 4 of 3 without the cap.
    const char* const shown[] = {"Loading 2 of 3", "Loading 3 of 3", "Loading 3 of 3"};
    for (int step = 0; step < 3; ++step) {
        At(step + 1);
        tracker_.Step();
        EXPECT_EQ(Status(), shown[step]) << "after step " << step + 1;
    }
    EXPECT_EQ(BarPos(), 100);
}

TEST_F(ProgressTrackerTest, StepDispatchesWaitingMessages)
{
    RecordingWindow window;
    tracker_.Start(10, nullptr);
    PostMessageA(window.Get(), WM_APP + 1, 0, 0);
    tracker_.Step();  // the same second as the start: no refresh, but the message is handled
    EXPECT_EQ(window.Received(), std::vector<UINT>{WM_APP + 1});
    EXPECT_EQ(BarPos(), 0);
}

TEST_F(ProgressTrackerTest, FinishTellsTheTimeTaken)
{
    struct Case { int seconds; const char* text; };
    const Case cases[] = {
        {0, "Loading completed"},
        {3, "Loading completed"},
        {4, "Loading completed"},
        {5, "Loading completed in 5s"},
        {59, "Loading completed in 59s"},
        {60, "Loading completed in 01m00s"},
        {125, "Loading completed in 02m05s"},
    };
    // Finish fills the bar although no position was set. The time is named from 5 s on, and from
    // 60 s as two-digit minutes and seconds: 125 s is 02m05s.
    for (const auto& c : cases) {
        At(0);
        tracker_.Start(10, nullptr);
        At(c.seconds);
        EXPECT_EQ(tracker_.Finish(), static_cast<DWORD>(c.seconds));
        EXPECT_EQ(Status(), c.text);
        EXPECT_EQ(BarPos(), 100);
    }
}

TEST_F(ProgressTrackerTest, CancelAndNoWindows)
{
    tracker_.Start(10, nullptr);
    tracker_.Cancel();
    EXPECT_EQ(Status(), "Cancelled by user");

    CProgressTracker headless;
    // Without windows the tracker still keeps time, so Finish returns the 10 seconds.
    headless.Start(5, "Quiet");
    At(10);
    headless.SetPos(3);
    EXPECT_EQ(headless.Finish(), 10u);
    headless.Cancel();
}

}  // namespace
