// Delivery of one message to an SMTP server (RFC 5321): EHLO, falling back
// to HELO, MAIL FROM (an empty return path as "<>"), one RCPT TO per
// recipient, DATA with dot-stuffing, QUIT. A refused step throws MailError
// with the step's code (kErrServerRefused, kErrSenderRejected,
// kErrRecipientRejected, kErrMessageRejected) and the server's reply; a
// lost connection throws with the Winsock code or kErrConnectionClosed.
#pragma once

#include <string>
#include <vector>

namespace platform::mail {

struct SmtpEnvelope {
    std::string from;                     // return path, may be empty
    std::vector<std::string> recipients;  // bare addresses, at least one
};

// messageText: the RFC 5322 message, lines ending with CR LF. Connecting
// and each answer of the server are waited for timeoutSeconds at most.
void SendSmtp(const std::string& server, unsigned port, const SmtpEnvelope& envelope, const std::string& messageText,
              unsigned timeoutSeconds = 30);

// Dot-stuffs a message for DATA: every line that begins with "." gets a
// second "."; lines end with CR LF, the last one too.
std::string DotStuff(const std::string& messageText);

}  // namespace platform::mail
