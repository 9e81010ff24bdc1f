#include "mail/MailObjectFactory.h"

#include <windows.h>

#include "mail/CdoMessage.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MapiSession.h"
#include "mail/NewMail.h"

namespace platform::mail {
namespace {

template <typename T>
std::unique_ptr<MailObject> Make(const MailSettings& settings)
{
    return std::make_unique<T>(settings);
}

// The ProgID registry.
struct Registration {
    const char* progId;
    std::unique_ptr<MailObject> (*create)(const MailSettings&);
};
const Registration kRegistry[] = {
    {"CDONTS.newMail", &Make<NewMail>},          {"CDO.Message", &Make<CdoMessage>},
    {"MAPI.Session", &Make<MapiSession>},        {"cdonts.session", &Make<CdontsSession>},
    {"cdo.dropdirectory", &Make<DropDirectory>},
};

}  // namespace

std::unique_ptr<MailObject> CreateMailObject(const std::string& progId)
{
    for (const Registration& r : kRegistry)
        if (lstrcmpiA(progId.c_str(), r.progId) == 0)
            return r.create(MailSettings::Load());
    throw MailError(static_cast<long>(CO_E_CLASSSTRING), "No mail object has the ProgID \"" + progId + "\"");
}

}  // namespace platform::mail
