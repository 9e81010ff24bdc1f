// "CDO.Message": one message delivered over SMTP to the configured server
// (MailSettings smtpServer and smtpPort).
#pragma once

#include <string>

#include "mail/MailObject.h"
#include "mail/MailSettings.h"

namespace platform::mail {

class CdoMessage : public MailObject {
public:
    explicit CdoMessage(MailSettings settings = {}) : settings_(std::move(settings)) {}

    std::string From;  // return address; empty sends with "MAIL FROM:<>"
    std::string Subject;
    std::string To;        // recipients separated by ';' or ','
    std::string HTMLBody;  // with TextBody empty, the text part is made from it
    std::string TextBody;

    // Sends the message: text/plain for a text body, multipart/alternative
    // for an HTML body (its text made from the HTML when TextBody is empty).
    // Every recipient must be accepted. Throws MailError.
    virtual void Send();

private:
    MailSettings settings_;
};

}  // namespace platform::mail
