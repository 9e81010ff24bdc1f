// The one error type of the mail objects. Every failure carries a 32-bit
// code that callers log in decimal: Win32 and Winsock failures as
// HRESULT_FROM_WIN32, protocol and object failures as the codes below
// (FACILITY_ITF, object-specific), TLS failures as Schannel's SEC_E_ codes
// and refused certificates as CERT_E_ codes, bad indexes as DISP_E_BADINDEX
// and an unknown ProgID as CO_E_CLASSSTRING. The text says what failed and where;
// it never holds a password.
#pragma once

#include "error/Error.h"

#include <string>

namespace platform::mail {

constexpr long MailCode(unsigned n)
{
    return static_cast<long>(0x80040600u + n);
}

constexpr long kErrServerRefused = MailCode(1);       // greeting, EHLO/HELO or QUIT refused
constexpr long kErrSenderRejected = MailCode(2);      // MAIL FROM refused
constexpr long kErrRecipientRejected = MailCode(3);   // RCPT TO refused
constexpr long kErrMessageRejected = MailCode(4);     // DATA or the message text refused
constexpr long kErrNoRecipients = MailCode(5);        // nothing to send to
constexpr long kErrConnectionClosed = MailCode(6);    // the server closed the connection
constexpr long kErrProtocol = MailCode(7);            // a reply that is not the protocol's
constexpr long kErrLogonFailed = MailCode(8);         // mailbox logon refused or incomplete
constexpr long kErrCommandFailed = MailCode(9);       // an IMAP command answered NO or BAD
constexpr long kErrNotLoggedOn = MailCode(10);        // session used before Logon or after Logoff
constexpr long kErrBadAddress = MailCode(11);         // an address that cannot go on the wire
constexpr long kErrMessageDeleted = MailCode(12);     // a message used after its Delete
constexpr long kErrMessageUnreadable = MailCode(13);  // a stored message that cannot be read
constexpr long kErrNotFound = MailCode(14);           // an unknown address entry
constexpr long kErrAlreadySent = MailCode(15);        // a message sent twice
constexpr long kErrPlainTextRefused = MailCode(16);   // a password that would go without TLS

class MailError : public platform::Error {
public:
    using platform::Error::Error;
};

using platform::CodeFromWin32;

// Whether a failure is the server's or the way to it, not one message's: a
// connection that could not be made, was lost or timed out (Winsock codes,
// kErrConnectionClosed), or a server that refused to serve at all
// (kErrServerRefused). Every message to that server would fail the same way.
bool IsServerFailure(long code);

// Throws MailError with CodeFromWin32(error) and the text followed by the
// error number.
[[noreturn]] void ThrowWin32(DWORD error, const std::string& text);

}  // namespace platform::mail
