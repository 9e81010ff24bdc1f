#include "agent/tests/AgentFixture.h"

#include "agent/WorkingTime.h"

#include <optional>

using agent::ClosedPeriod;
using agent::WorkingTime;
using agenttest::AgentTest;
using platform::DateTime;

namespace {

// Week of 4 March 2024: Monday the 4th ... Sunday the 10th.
DateTime Mar(int day, int hour = 0, int minute = 0, int second = 0)
{
    return DateTime::FromParts(2024, 3, day, hour, minute, second);
}

// Monday to Friday 08:00 to 17:00; the elements lie at different depths and
// a later open1 does not count.
const char* const kOfficeWeek =
    "<?xml version=\"1.0\"?>\r\n<hours>\r\n"
    "  <week><open1>08:00</open1><close1>17:00</close1></week>\r\n"
    "  <open2>08:00</open2><close2>17:00</close2><open3>08:00</open3><close3>17:00</close3>\r\n"
    "  <open4>08:00</open4><close4>17:00</close4><open5>8:00:00</open5><close5>17:00</close5>\r\n"
    "  <open6></open6><close6>17:00</close6><open7/><close7/>\r\n"
    "  <open1>06:00</open1>\r\n"
    "</hours>\r\n";

// The same week with Wednesday closed.
const char* const kWednesdayClosed =
    "<?xml version=\"1.0\"?>\r\n<hours>"
    "<open1>08:00</open1><close1>17:00</close1><open2>08:00</open2><close2>17:00</close2>"
    "<open3></open3><close3>17:00</close3><open4>08:00</open4><close4>17:00</close4>"
    "<open5>08:00</open5><close5>17:00</close5></hours>\r\n";

const char* const kNoWorkingDay = "<?xml version=\"1.0\"?>\r\n<hours><open1/><close1>17:00</close1></hours>\r\n";

std::string SqlText(DateTime t)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d %02d:%02d:%02d'", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return buffer;
}

class WorkingTimeTest : public AgentTest {
protected:
    void SetUp() override
    {
        root = MakeInstallation();
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        mailAgent.InstallFolder = root;
    }

    void WriteHours(const char* xml) { folder.WriteFile("hd\\ConfigXML\\config_hours.xml", xml); }

    // A suspend row; requestId 0 writes Null (a suspend of the whole helpdesk).
    void Suspend(int requestId, DateTime begin, std::optional<DateTime> end)
    {
        Sql("INSERT INTO suspend (sys_request_id, sys_suspend_begin, sys_suspend_end) VALUES (" +
            (requestId ? std::to_string(requestId) : std::string("NULL")) + ", " + SqlText(begin) + ", " +
            (end ? SqlText(*end) : std::string("NULL")) + ")");
    }

    std::optional<DateTime> Due(DateTime start, double hours, int requestId = 7, int horizon = 365)
    {
        WorkingTime engine(mailAgent.Database(), mailAgent.InstallFolder);
        engine.LoadWorkingHours();
        engine.BuildClosedPeriods(start, requestId, horizon);
        return engine.AddWorkingHours(start, hours, horizon);
    }

    std::string root;
};

std::string Show(const std::optional<DateTime>& t)
{
    return t ? t->ToDefaultText() : std::string("Null");
}

}  // namespace

TEST_F(WorkingTimeTest, DayTimesComeFromTheFirstElementOfTheWeekday)
{
    WriteHours(kOfficeWeek);
    WorkingTime engine(mailAgent.Database(), mailAgent.InstallFolder);
    engine.LoadWorkingHours();
    EXPECT_EQ(engine.DayOpenTime(Mar(4, 12)), "08:00");  // not the later open1
    EXPECT_EQ(engine.DayOpenTime(Mar(8)), "8:00:00");
    EXPECT_TRUE(engine.IsWorkingDay(Mar(8, 23)));
    EXPECT_FALSE(engine.IsWorkingDay(Mar(9)));  // empty text
    EXPECT_FALSE(engine.IsWorkingDay(Mar(10)));
    EXPECT_EQ(engine.DayOpenDateTime(Mar(4, 16, 30)), Mar(4, 8));
    EXPECT_EQ(engine.DayCloseDateTime(Mar(8, 7)), Mar(8, 17));
}

TEST_F(WorkingTimeTest, MissingFileOrElementsAndBadTimes)
{
    // No config_hours.xml: every day closed.
    WorkingTime engine(mailAgent.Database(), mailAgent.InstallFolder);
    engine.LoadWorkingHours();
    for (int day = 4; day <= 10; ++day)
        EXPECT_FALSE(engine.IsWorkingDay(Mar(day))) << day;

    // An open day without a close time closes at its midnight; a time that
    // does not read is an error, not a guess.
    WriteHours("<hours><open1>08:00</open1><open2>eight</open2><close2>17:00</close2></hours>");
    engine.LoadWorkingHours();
    EXPECT_EQ(engine.DayCloseDateTime(Mar(4, 12)), Mar(4));
    EXPECT_THROW(engine.DayOpenDateTime(Mar(5)), std::runtime_error);
    EXPECT_THROW(engine.BuildClosedPeriods(Mar(4, 9), 0, 3), std::runtime_error);
}

TEST_F(WorkingTimeTest, ClosedPeriodsRunFromClosingToOpeningWithSuspendsInStartOrder)
{
    WriteHours(kOfficeWeek);
    Suspend(0, Mar(8, 11), Mar(8, 12));      // the whole helpdesk, Friday
    Suspend(7, Mar(8, 10, 30), Mar(8, 11));  // the request, earlier that day
    Suspend(8, Mar(8, 9), Mar(8, 10));       // another request: not read
    Suspend(7, Mar(8, 9), Mar(8, 9, 30));    // began before the start: not read
    Suspend(7, Mar(8, 14), std::nullopt);    // no end yet
    WorkingTime engine(mailAgent.Database(), mailAgent.InstallFolder);
    engine.LoadWorkingHours();
    engine.BuildClosedPeriods(Mar(8, 10), 7, 3);  // Friday 10:00 to Monday 10:00
    const std::vector<ClosedPeriod> expected = {
        {Mar(8), Mar(8, 8)},
        {Mar(8, 10, 30), Mar(8, 11)},
        {Mar(8, 11), Mar(8, 12)},
        {Mar(8, 17, 0, 1), Mar(11, 8)},
        {Mar(11, 17, 0, 1), Mar(12)},  // the first midnight after the horizon end
    };
    EXPECT_EQ(engine.ClosedPeriods, expected);
    EXPECT_EQ(engine.OpenSuspendBegin, Mar(8, 14));

    EXPECT_TRUE(engine.IsClosedTime(Mar(8, 17, 0, 1)));
    EXPECT_FALSE(engine.IsClosedTime(Mar(8, 17, 0, 0)));  // the closing minute still works
    EXPECT_EQ(engine.NextClosingTime(Mar(8, 12, 1), Mar(8, 10), 3), Mar(8, 17, 0, 1));
    EXPECT_EQ(engine.NextClosingTime(Mar(11, 18), Mar(8, 10), 3), Mar(11, 10));  // none: the horizon end
    EXPECT_EQ(engine.ReopeningTime(Mar(8, 10, 30)), Mar(8, 12));                 // touching suspends chain
    EXPECT_EQ(engine.ReopeningTime(Mar(9, 12)), Mar(11, 8));

    // Without a suspend of its own the request has no open suspend.
    engine.BuildClosedPeriods(Mar(8, 10), 0, 3);
    EXPECT_EQ(engine.OpenSuspendBegin, std::nullopt);
    EXPECT_EQ(engine.ClosedPeriods.size(), 4u);  // only the helpdesk's suspend
}

TEST_F(WorkingTimeTest, DueDatesOnTheWorkingWeek)
{
    struct Case {
        const char* what;
        const char* hours;  // config_hours.xml
        DateTime start;
        double workingHours;
        int horizon;
        std::optional<DateTime> due;
    };
    const Case cases[] = {
        {"Monday 16:00 + 2 h", kOfficeWeek, Mar(4, 16), 2, 365, Mar(5, 9)},
        {"Saturday 10:00 + 1 h", kOfficeWeek, Mar(9, 10), 1, 365, Mar(11, 9)},
        {"Monday 07:00 + 9 h", kOfficeWeek, Mar(4, 7), 9, 365, Mar(4, 17)},
        {"ends at the closing minute", kOfficeWeek, Mar(4, 10), 7, 365, Mar(4, 17)},
        {"seconds of the start are not counted", kOfficeWeek, Mar(4, 16, 30, 45), 1, 365, Mar(5, 8, 30)},
        {"a fraction of an hour", kOfficeWeek, Mar(8, 16), 1.5, 365, Mar(11, 8, 30)},
        {"start at the opening", kOfficeWeek, Mar(4, 8), 0.25, 365, Mar(4, 8, 15)},
        {"start one second after closing", kOfficeWeek, Mar(4, 17, 0, 1), 1, 365, Mar(5, 9)},
        {"a closed day inside the week", kWednesdayClosed, Mar(5, 16), 2, 365, Mar(7, 9)},
        {"two weeks of hours", kOfficeWeek, Mar(4, 8), 90, 365, Mar(15, 17)},
        {"more hours than the horizon holds", kOfficeWeek, Mar(4, 8), 3000, 365, std::nullopt},
        {"more hours than a short horizon holds", kOfficeWeek, Mar(4, 16), 20, 1, std::nullopt},
        {"a calendar without a working day", kNoWorkingDay, Mar(4, 9), 1, 365, std::nullopt},
        {"a horizon of 0 days", kOfficeWeek, Mar(4, 9), 1, 0, std::nullopt},
        {"a horizon of 0 days at midnight", kOfficeWeek, Mar(4), 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        WriteHours(c.hours);
        EXPECT_EQ(Show(Due(c.start, c.workingHours, 7, c.horizon)), Show(c.due)) << c.what;
    }
}

TEST_F(WorkingTimeTest, SuspendedTimeDoesNotCount)
{
    WriteHours(kOfficeWeek);
    struct Case {
        const char* what;
        std::vector<std::pair<DateTime, DateTime>> suspends;  // of request 7
        int helpdeskWide;                                      // how many of them have no request id
        DateTime start;
        double hours;
        DateTime due;
    };
    const Case cases[] = {
        {"Tuesday 10:00 to Wednesday 10:00", {{Mar(5, 10), Mar(6, 10)}}, 0, Mar(4, 16), 4, Mar(6, 11)},
        {"the same for the whole helpdesk", {{Mar(5, 10), Mar(6, 10)}}, 1, Mar(4, 16), 4, Mar(6, 11)},
        {"touching suspends", {{Mar(5, 10), Mar(5, 12)}, {Mar(5, 12), Mar(5, 13)}}, 0, Mar(4, 16), 4, Mar(5, 14)},
        {"overlapping suspends", {{Mar(5, 10), Mar(5, 12)}, {Mar(5, 11), Mar(5, 13)}}, 0, Mar(4, 16), 4,
         Mar(5, 14)},
        {"a suspend across the opening", {{Mar(4, 16), Mar(5, 9)}}, 0, Mar(4, 15), 3, Mar(5, 11)},
        {"a suspend ending in closed time", {{Mar(4, 16), Mar(4, 18)}}, 0, Mar(4, 15), 3, Mar(5, 10)},
        {"a suspend that began before the start", {{Mar(5, 10), Mar(6, 10)}}, 0, Mar(5, 11), 2, Mar(5, 13)},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM suspend");
        int wide = c.helpdeskWide;
        for (const auto& [begin, end] : c.suspends)
            Suspend(wide-- > 0 ? 0 : 7, begin, end);
        Suspend(8, Mar(4, 16, 30), Mar(15, 8));  // another request's suspend never counts
        EXPECT_EQ(Show(Due(c.start, c.hours)), Show(c.due)) << c.what;
    }
}

TEST_F(WorkingTimeTest, AnOpenSuspendOfTheRequestEndsTheDueDates)
{
    WriteHours(kOfficeWeek);
    // Monday 16:00 + 2 h is Tuesday 09:00.
    Suspend(7, Mar(5, 12), std::nullopt);
    EXPECT_EQ(Show(Due(Mar(4, 16), 2)), Show(Mar(5, 9)));       // the suspend begins after the due date
    EXPECT_EQ(Show(Due(Mar(4, 16), 5)), Show(std::nullopt));    // ... before it
    EXPECT_EQ(Show(Due(Mar(4, 16), 5, 0)), Show(Mar(5, 12)));   // not the new request's suspend
    Sql("DELETE FROM suspend");
    Suspend(7, Mar(4, 9), std::nullopt);                        // still open at the start
    EXPECT_EQ(Show(Due(Mar(4, 16), 2)), Show(std::nullopt));
    Suspend(0, Mar(4, 16, 30), std::nullopt);                   // an open helpdesk-wide suspend: no effect
    EXPECT_EQ(Show(Due(Mar(4, 16), 2, 0)), Show(Mar(5, 9)));
}
