// What the jobs of a poll work with: the helpdesk database, the agent's
// clock, the installation folder and the helpdesk's settings as of the
// latest LoadSettings. The agent hands it out (MailAgent::ForJobs); the
// jobs read the settings and never change the agent's own values. A pass
// sets pass to what it reads once for all its items (PassCache).
#pragma once

#include "agent/Clock.h"
#include "agent/HelpdeskDatabase.h"
#include "agent/HelpdeskSettings.h"

#include <string>

namespace agent {

class PassCache;

struct Helpdesk {
    HelpdeskDatabase& database;
    Clock& clock;
    const std::string& installFolder;
    const HelpdeskSettingsRecord& settings;
    PassCache* pass = nullptr;  // none: every item reads the files afresh
};

}  // namespace agent
