#include "agent/WorkingTime.h"

#include "com/XmlDocument.h"

#include <cmath>
#include <stdexcept>

namespace agent {

using platform::DateTime;

void WorkingTime::LoadWorkingHours()
{
    platform::com::XmlDocument document = platform::com::XmlDocument::Create("microsoft.xmldom");
    document.Load(HoursFilePath(installFolder_));
    openings_.clear();
    closings_.clear();
    const auto root = document.DocumentElement();
    for (int day = 1; day <= 7; ++day) {
        std::string& open = openTimes_[size_t(day - 1)];
        std::string& close = closeTimes_[size_t(day - 1)];
        open.clear();
        close.clear();
        if (!root)
            continue;
        const auto opens = root->ElementsByTagName("open" + std::to_string(day));
        if (!opens.empty())
            open = opens.front().Text();
        if (open.empty())
            continue;  // a closed day; its close element does not count
        const auto closes = root->ElementsByTagName("close" + std::to_string(day));
        if (!closes.empty())
            close = closes.front().Text();
    }
}

std::string WorkingTime::HoursFilePath(const std::string& installFolder)
{
    return installFolder + "/configXML/config_hours.xml";
}

const std::string& WorkingTime::DayText(const std::array<std::string, 7>& texts, DateTime date) const
{
    return texts[size_t(date.Weekday() - 1)];
}

std::string WorkingTime::DayOpenTime(DateTime date) const
{
    return DayText(openTimes_, date);
}

std::string WorkingTime::DayCloseTime(DateTime date) const
{
    return IsWorkingDay(date) ? DayText(closeTimes_, date) : std::string();
}

bool WorkingTime::IsWorkingDay(DateTime date) const
{
    return !DayText(openTimes_, date).empty();
}

DateTime WorkingTime::DayDateTime(DateTime date, const std::string& time, const char* element,
                                  std::unordered_map<int64_t, DateTime>& known) const
{
    const DateTime day = date.DatePart();
    if (const auto at = known.find(day.SerialSeconds()); at != known.end())
        return at->second;
    const std::string text = day.ToDefaultText() + " " + time;
    if (const auto read = DateTime::FromText(text))
        return known.emplace(day.SerialSeconds(), *read).first->second;
    throw std::runtime_error("config_hours.xml: the time '" + time + "' of " + element +
                             std::to_string(date.Weekday()) + " is not a time of day");
}

DateTime WorkingTime::DayOpenDateTime(DateTime date) const
{
    return DayDateTime(date, DayOpenTime(date), "open", openings_);
}

DateTime WorkingTime::DayCloseDateTime(DateTime date) const
{
    return DayDateTime(date, DayCloseTime(date), "close", closings_);
}

void WorkingTime::BuildClosedPeriods(DateTime start, int32_t requestId, int horizonDays)
{
    BuildClosedPeriods(start, horizonDays, ReadSuspends(requestId, start));
}

WorkingTime::Suspends WorkingTime::ReadSuspends(int32_t requestId, DateTime start)
{
    Suspends read;
    platform::ado::Recordset ended = database_.EndedSuspends(requestId, start);
    for (; !ended.IsEof(); ended.MoveNext())
        read.ended.push_back({ended["sys_suspend_begin"].ToDate(), ended["sys_suspend_end"].ToDate()});
    platform::ado::Recordset open = database_.OpenSuspends(requestId);
    if (!open.IsEof() && !open["sys_suspend_begin"].IsNull())
        read.openBegin = open["sys_suspend_begin"].ToDate();
    return read;
}

void WorkingTime::BuildClosedPeriods(DateTime start, int horizonDays, const Suspends& suspends)
{
    DateTime day = start.DatePart();
    const DateTime horizonEnd = start.AddDays(horizonDays);

    // The builder walks day by day, closing the current entry at an opening
    // and starting the next one a second after the closing.
    std::vector<ClosedPeriod> periods;
    periods.push_back({day, day});
    bool waitingForOpening = true;
    while (day < horizonEnd) {
        if (waitingForOpening) {
            if (IsWorkingDay(day)) {
                periods.back().end = DayOpenDateTime(day);
                periods.push_back({});
                waitingForOpening = false;
            } else {
                day = day.AddDays(1);
            }
        } else {
            if (IsWorkingDay(day)) {
                periods.back().start = DayCloseDateTime(day).AddSeconds(1);
                waitingForOpening = true;
            }
            day = day.AddDays(1);
        }
    }
    periods.back().end = day;

    for (const ClosedPeriod& suspend : suspends.ended) {
        if (suspend.start < start)
            continue;
        auto at = periods.begin();
        while (at != periods.end() && at->start < suspend.start)
            ++at;
        periods.insert(at, suspend);
    }
    ClosedPeriods = std::move(periods);
    OpenSuspendBegin = suspends.openBegin;
}

bool WorkingTime::IsClosedTime(DateTime t) const
{
    for (const ClosedPeriod& period : ClosedPeriods)
        if (period.Holds(t))
            return true;
    return false;
}

std::optional<DateTime> WorkingTime::FirstClosingAtOrAfter(DateTime from) const
{
    for (const ClosedPeriod& period : ClosedPeriods)
        if (!period.IsEmpty() && period.start >= from)
            return period.start;
    return std::nullopt;
}

DateTime WorkingTime::NextClosingTime(DateTime from, DateTime base, int horizonDays) const
{
    return FirstClosingAtOrAfter(from).value_or(base.AddDays(horizonDays));
}

DateTime WorkingTime::ReopeningTime(DateTime t) const
{
    if (ClosedPeriods.empty())
        return t;
    size_t first = 0;
    for (size_t i = 0; i < ClosedPeriods.size(); ++i) {
        if (!ClosedPeriods[i].IsEmpty() && ClosedPeriods[i].Holds(t)) {
            first = i;
            break;
        }
    }
    // Touching and overlapping periods after it make one closed stretch.
    DateTime reopening = ClosedPeriods[first].end;
    for (size_t i = first; i < ClosedPeriods.size(); ++i)
        if (!ClosedPeriods[i].IsEmpty() && ClosedPeriods[i].Holds(reopening))
            reopening = ClosedPeriods[i].end;
    return reopening;
}

std::optional<DateTime> WorkingTime::AddWorkingHours(DateTime start, double hours, int horizonDays) const
{
    double remaining = hours * 60;
    if (horizonDays <= 0 || !std::isfinite(remaining))
        return std::nullopt;

    DateTime opening = start;
    DateTime closing = start;
    bool lookingForReopening = IsClosedTime(start);
    // Every closing step lands on a later period start than the one before,
    // so the walk visits each period at most once; the bound only guards
    // against a list that breaks that order.
    size_t steps = 2 * ClosedPeriods.size() + 2;
    while (remaining > 0) {
        if (steps-- == 0)
            return std::nullopt;
        if (lookingForReopening) {
            opening = ReopeningTime(closing);
        } else {
            const std::optional<DateTime> next = FirstClosingAtOrAfter(opening);
            closing = next.value_or(start.AddDays(horizonDays));
            if (closing > opening)
                remaining -= double(DateTime::MinutesBetween(opening, closing));
            // No closed period lies ahead: the open time of the horizon is
            // used up, and walking on would not move.
            if (!next && remaining > 0)
                return std::nullopt;
        }
        lookingForReopening = !lookingForReopening;
    }

    // remaining is zero or negative: the due time lies inside the last open
    // stretch or at its closing minute.
    const DateTime due = closing.AddSeconds(std::llround(remaining * 60)).WholeMinute();
    if (OpenSuspendBegin && due >= *OpenSuspendBegin)
        return std::nullopt;
    return due;
}

}  // namespace agent
