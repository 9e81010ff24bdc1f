// What the items of one pass share, read once in the pass: the e-mail
// templates its notices are rendered from, and the working-hours calendar
// and the helpdesk's own suspends that the due dates of its new requests are
// counted on. A pass keeps one for as long as it runs, so that a file or a
// suspend changed between polls is read again at the next poll; work done
// without one reads them afresh for every item.
#pragma once

#include "agent/EmailTemplate.h"
#include "agent/HelpdeskDatabase.h"
#include "agent/WorkingTime.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace agent {

class PassCache {
public:
    // The template of that path, loaded at the first call of the pass. A
    // template that cannot be loaded throws TemplateError, and is tried
    // again at the next call.
    const EmailTemplate& Template(const std::string& path);

    // The installation's calendar, its working hours loaded at the first
    // call of the pass (throws what WorkingTime::LoadWorkingHours throws).
    WorkingTime& Calendar(HelpdeskDatabase& database, const std::string& installFolder);

    // The suspends of the whole helpdesk (those of no request) for a
    // calendar from start: read at the first call, and again only for a
    // start before the one they were read for. Throws platform::ado::Error.
    const WorkingTime::Suspends& HelpdeskSuspends(WorkingTime& calendar, platform::DateTime start);

private:
    std::map<std::string, EmailTemplate> templates_;
    std::unique_ptr<WorkingTime> calendar_;
    std::optional<WorkingTime::Suspends> suspends_;
    platform::DateTime suspendsFrom_;
};

}  // namespace agent
