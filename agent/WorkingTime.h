// The working-time engine: turns a start date and a number of working hours
// into a due date on the helpdesk's working-hours calendar, the weekly
// opening and closing times of ConfigXML\config_hours.xml plus the suspend
// periods of the suspend table. The calendar of one calculation is held as an
// ordered list of closed (non-working) periods; the due date is found by
// walking the open stretches between them and counting their minutes.
#pragma once

#include "agent/HelpdeskDatabase.h"
#include "com/DateTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace agent {

// One closed period, both ends included. An entry whose start equals its end
// is empty.
struct ClosedPeriod {
    platform::DateTime start;
    platform::DateTime end;

    bool IsEmpty() const { return start == end; }
    bool Holds(platform::DateTime t) const { return start <= t && t <= end; }
    bool operator==(const ClosedPeriod&) const = default;
};

class WorkingTime {
public:
    // The calendar of the installation in installFolder, with the suspends
    // of the database.
    WorkingTime(HelpdeskDatabase& database, std::string installFolder)
        : database_(database), installFolder_(std::move(installFolder))
    {
    }

    // The closed periods of the latest BuildClosedPeriods, sorted by start.
    std::vector<ClosedPeriod> ClosedPeriods;
    // Begin of the request's suspend that has no end yet; nothing when none.
    std::optional<platform::DateTime> OpenSuspendBegin;

    // Reads installFolder\ConfigXML\config_hours.xml: the first element
    // open<N> and close<N> (N = 1 for Monday ... 7 for Sunday) anywhere below
    // the root element. A missing file, root or element reads as empty text,
    // which closes the day. Throws platform::com::ComError when the XML
    // document object cannot be created.
    void LoadWorkingHours();
    // InstallFolder/configXML/config_hours.xml.
    static std::string HoursFilePath(const std::string& installFolder);

    // The open or close text of the date's weekday, as loaded.
    std::string DayOpenTime(platform::DateTime date) const;
    std::string DayCloseTime(platform::DateTime date) const;
    // True when the day's open text is not empty.
    bool IsWorkingDay(platform::DateTime date) const;
    // The date at midnight in the platform's default date text, a blank and
    // the day's open or close text, read back as a date-time (an empty text
    // reads as midnight). Throws std::runtime_error when the time text cannot
    // be read.
    platform::DateTime DayOpenDateTime(platform::DateTime date) const;
    platform::DateTime DayCloseDateTime(platform::DateTime date) const;

    // Fills ClosedPeriods for horizonDays days after start: for every working
    // day the closed time ends at the opening time and starts again one
    // second after the closing time; then the ended suspends of the request
    // (and of the whole helpdesk) that began at or after start are put in by
    // their begin. Also sets OpenSuspendBegin from the request's suspend
    // without an end. Throws platform::ado::Error when a statement fails.
    void BuildClosedPeriods(platform::DateTime start, int32_t requestId, int horizonDays);

    // The suspends a calendar takes in: the ended ones by their begin, and
    // the begin of the one without an end.
    struct Suspends {
        std::vector<ClosedPeriod> ended;
        std::optional<platform::DateTime> openBegin;
    };
    // The ended suspends of the request (or of the whole helpdesk) that
    // began at or after start, and the request's suspend without an end.
    // Throws platform::ado::Error when a statement fails.
    Suspends ReadSuspends(int32_t requestId, platform::DateTime start);
    // BuildClosedPeriods from suspends read before (for a start at or
    // before this one): those that began before start take no part.
    void BuildClosedPeriods(platform::DateTime start, int horizonDays, const Suspends& suspends);

    // True when some entry of ClosedPeriods (empty ones too) holds t.
    bool IsClosedTime(platform::DateTime t) const;
    // The start of the first non-empty entry, in list order, at or after
    // from; base plus horizonDays days when there is none.
    platform::DateTime NextClosingTime(platform::DateTime from, platform::DateTime base, int horizonDays) const;
    // The end of the chain of touching or overlapping closed periods that
    // holds t (the first entry's end when none holds it).
    platform::DateTime ReopeningTime(platform::DateTime t) const;

    // The due date-time, seconds 0, of hours working hours after start on the
    // calendar of the latest BuildClosedPeriods (same start and horizon).
    // Nothing when the working time inside the horizon does not cover the
    // hours (also a calendar without a working day and a horizon of 0 days),
    // and when the result falls at or after OpenSuspendBegin.
    std::optional<platform::DateTime> AddWorkingHours(platform::DateTime start, double hours, int horizonDays) const;

private:
    const std::string& DayText(const std::array<std::string, 7>& texts, platform::DateTime date) const;
    platform::DateTime DayDateTime(platform::DateTime date, const std::string& time, const char* element,
                                   std::unordered_map<int64_t, platform::DateTime>& known) const;
    std::optional<platform::DateTime> FirstClosingAtOrAfter(platform::DateTime from) const;

    HelpdeskDatabase& database_;
    std::string installFolder_;
    // The day texts of the loaded config_hours.xml, Monday first; the
    // document is read once at load, every later lookup is by weekday.
    std::array<std::string, 7> openTimes_;
    std::array<std::string, 7> closeTimes_;
    // The opening and closing date-times of the days asked for since the
    // load, by the day's serial seconds: each day's text is read back once.
    mutable std::unordered_map<int64_t, platform::DateTime> openings_;
    mutable std::unordered_map<int64_t, platform::DateTime> closings_;
};

}  // namespace agent
