// The mail objects by ProgID, the way the agent creates them:
//
//   "CDONTS.newMail"     NewMail        message into the SMTP pickup folder
//   "CDO.Message"        CdoMessage     message over SMTP
//   "MAPI.Session"       MapiSession    mailbox over IMAP, sending over SMTP
//   "cdonts.session"     CdontsSession  inbox of the SMTP drop folder
//   "cdo.dropdirectory"  DropDirectory  messages of a drop folder
//
// ProgIDs match without regard to case. Each object takes its settings
// from the registry (MailSettings) when it is created.
#pragma once

#include <memory>
#include <string>

#include "mail/MailError.h"
#include "mail/MailObject.h"

namespace platform::mail {

// Creates the object a ProgID names with the registry's settings; throws
// MailError with CO_E_CLASSSTRING for any other ProgID.
std::unique_ptr<MailObject> CreateMailObject(const std::string& progId);

// The seam through which the agent creates its mail objects; a test hands
// in a factory of its own that makes fakes.
class MailObjectFactory {
public:
    virtual ~MailObjectFactory() = default;
    virtual std::unique_ptr<MailObject> Create(const std::string& progId) { return CreateMailObject(progId); }
};

// Creates an object and takes it as the class the caller works with;
// throws MailError with E_NOINTERFACE when the ProgID names another kind.
template <typename T>
std::unique_ptr<T> CreateMailObjectAs(MailObjectFactory& factory, const std::string& progId)
{
    std::unique_ptr<MailObject> object = factory.Create(progId);
    T* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        throw MailError(static_cast<long>(E_NOINTERFACE), "The object " + progId + " is not of the kind asked for");
    object.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace platform::mail
