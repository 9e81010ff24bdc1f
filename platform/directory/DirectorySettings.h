// Settings of the directory objects, kept per user in the registry:
//
//   HKEY_CURRENT_USER\Software\Servora\Directory
//     DefaultServer  REG_SZ      host name or address of the server that serves
//                                "LDAP://DN" paths
//     Port           REG_DWORD   its port, 1..65535; 389 when absent (636 with
//                                Ldaps 1)
//     Ldaps          REG_DWORD   1: TLS from the first byte (LDAPS); 0 or
//                                absent: StartTLS on the LDAP port
//     BindUser       REG_SZ      the name the simple bind presents (a DN, or
//                                whatever name the server accepts); absent or
//                                empty: every bind is anonymous
//     BindPassword   REG_BINARY  the password of BindUser, protected for the
//                                current user (CryptProtectData); never stored
//                                or logged in clear
//     AllowPlainTextBind
//                    REG_DWORD   1: bind with the password in plain text to a
//                                server that offers no StartTLS; 0 or absent:
//                                refuse that bind. Only an administrator's
//                                choice for a server that cannot speak TLS.
//
// Every bind uses BindUser and BindPassword, and these TLS choices, whichever
// server the path names. An anonymous bind sends no password: it uses TLS
// when the server offers StartTLS and goes on in plain text when it does not.
// A missing key or value takes its default; a value of the wrong type, or a
// password that cannot be unprotected, is BadSettings.
#pragma once

#include "directory/DirectoryError.h"

#include <string>

namespace platform {

extern const char kDirectorySettingsKey[];  // below HKEY_CURRENT_USER

struct DirectorySettings {
    std::string defaultServer;
    unsigned long port = 389;
    std::string bindUser;
    std::string bindPassword;  // in clear only in memory
    bool ldaps = false;
    bool allowPlainTextBind = false;
};

// Reads the settings of the current user into settings.
DirectoryError ReadDirectorySettings(DirectorySettings& settings);

// Writes every value, the password protected; an empty password removes the
// BindPassword value.
DirectoryError WriteDirectorySettings(const DirectorySettings& settings);

// Writes BindPassword alone, protected; an empty password removes it.
DirectoryError StoreBindPassword(const std::string& password);

}  // namespace platform
