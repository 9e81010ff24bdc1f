#include "mail/MailObject.h"

#include <windows.h>

#include "mail/CdoMessage.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MapiSession.h"
#include "mail/NewMail.h"

namespace platform::mail {

std::unique_ptr<MailObject> CreateMailObject(const std::string& progId)
{
    auto is = [&](const char* name) { return lstrcmpiA(progId.c_str(), name) == 0; };
    if (!(is("CDONTS.newMail") || is("CDO.Message") || is("MAPI.Session") || is("cdonts.session") ||
          is("cdo.dropdirectory")))
        throw MailError(static_cast<long>(CO_E_CLASSSTRING), "No mail object has the ProgID \"" + progId + "\"");
    MailSettings settings = MailSettings::Load();
    if (is("CDONTS.newMail"))
        return std::make_unique<NewMail>(settings);
    if (is("CDO.Message"))
        return std::make_unique<CdoMessage>(settings);
    if (is("MAPI.Session"))
        return std::make_unique<MapiSession>(settings);
    if (is("cdonts.session"))
        return std::make_unique<CdontsSession>(settings);
    return std::make_unique<DropDirectory>(settings);
}

}  // namespace platform::mail
