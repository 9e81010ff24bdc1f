#include "mail/CdoMessage.h"

#include "mail/MailError.h"

#include "mail/Address.h"
#include "mail/HtmlText.h"
#include "mail/MessageWriter.h"
#include "mail/SmtpClient.h"

namespace platform::mail {

void CdoMessage::Send()
{
    SmtpEnvelope envelope;
    envelope.from = BareAddress(From);
    for (const auto& entry : SplitAddressList(To))
        envelope.recipients.push_back(BareAddress(entry));

    OutgoingMessage m;
    m.from = From;
    m.to = To;
    m.subject = Subject;
    m.htmlBody = HTMLBody;
    m.textBody = TextBody.empty() && !HTMLBody.empty() ? HtmlToText(HTMLBody) : TextBody;
    SendSmtp(settings_.smtpServer, settings_.smtpPort, envelope, ComposeMessage(m), settings_.smtpTimeout);
}

}  // namespace platform::mail
