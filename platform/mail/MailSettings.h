// Settings of the mail objects, kept in the registry under
//   HKEY_CURRENT_USER\Software\Servora\Mail
// (per user, so that the agent's account and a test can set them without
// administrator rights). Values, each optional:
//
//   PickupFolder  REG_SZ     SMTP service pickup folder  default C:\Inetpub\mailroot\Pickup
//   DropFolder    REG_SZ     SMTP service drop folder    default C:\Inetpub\mailroot\Drop
//   SmtpServer    REG_SZ     SMTP server name            default localhost
//   SmtpPort      REG_DWORD  SMTP port                   default 25
//   SmtpTimeout   REG_DWORD  seconds the SMTP client     default 30
//                            waits for the connection and for each answer
//                            of the server (1 to 3600)
//   ImapPort      REG_DWORD  IMAP port of the mailbox    default 143, or
//                                                        993 with Imaps 1
//   Imaps         REG_DWORD  1: TLS from the first byte (IMAPS); 0 or
//                            absent: STARTTLS on the IMAP port
//   ImapAllowPlainText
//                 REG_DWORD  1: log on in plain text to a server that offers
//                            no STARTTLS; 0 or absent: refuse to send the
//                            password there. Only an administrator's choice
//                            for a server that cannot speak TLS.
//   ImapPassword  REG_BINARY IMAP password of the mailbox, protected with
//                            CryptProtectData for the current user; written
//                            by StoreImapPassword, never stored in clear
//
// The server's certificate must come from an authority the Windows root
// store trusts and name the server as the logon names it.
// The IMAP server and mailbox come with the session's logon, the SMTP
// server of a mailbox session is that same server.
#pragma once

#include <string>

namespace platform::mail {

extern const char* const kMailSettingsKey;  // below HKEY_CURRENT_USER

struct MailSettings {
    std::string pickupFolder = "C:\\Inetpub\\mailroot\\Pickup";
    std::string dropFolder = "C:\\Inetpub\\mailroot\\Drop";
    std::string smtpServer = "localhost";
    unsigned smtpPort = 25;
    unsigned smtpTimeout = 30;  // seconds
    unsigned imapPort = 143;
    bool imaps = false;
    bool imapAllowPlainText = false;
    std::string imapPassword;  // never logged, never part of an error text

    // Reads the registry key; a missing key or value gives the default. A
    // value of the wrong type or a password that cannot be unprotected
    // throws MailError.
    static MailSettings Load();
};

// Writes the password, protected for the current user, to ImapPassword.
// Throws MailError on failure.
void StoreImapPassword(const std::string& password);

}  // namespace platform::mail
