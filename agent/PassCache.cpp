#include "agent/PassCache.h"

namespace agent {

const EmailTemplate& PassCache::Template(const std::string& path)
{
    auto at = templates_.find(path);
    if (at == templates_.end())
        at = templates_.emplace(path, LoadEmailTemplate(path)).first;
    return at->second;
}

WorkingTime& PassCache::Calendar(HelpdeskDatabase& database, const std::string& installFolder)
{
    if (!calendar_) {
        auto calendar = std::make_unique<WorkingTime>(database, installFolder);
        calendar->LoadWorkingHours();
        calendar_ = std::move(calendar);
    }
    return *calendar_;
}

const WorkingTime::Suspends& PassCache::HelpdeskSuspends(WorkingTime& calendar, platform::DateTime start)
{
    if (!suspends_ || start < suspendsFrom_) {
        suspends_ = calendar.ReadSuspends(0, start);
        suspendsFrom_ = start;
    }
    return *suspends_;
}

}  // namespace agent
