// Results of the directory objects: every operation answers one of these,
// None on success. A failure never leaves a half-filled result behind.
#pragma once

namespace platform {

enum class DirectoryError {
    None = 0,
    BadPath,             // not LDAP://[server[:port]/]DN, an empty DN, or a DN the server cannot parse
    NoDefaultServer,     // an LDAP://DN path, and the settings name no default server
    BadSettings,         // a settings value of the wrong type, or a password that cannot be unprotected
    ServerDown,          // the server cannot be reached, or it did not answer in time
    InvalidCredentials,  // the server refused the bind (or a user was set without a password)
    PlainTextRefused,    // the server offers no TLS and the settings do not allow the password in plain text
    NoSuchObject,        // no entry of that name that the account may see
    NoSuchAttribute,     // Get: the entry holds no value of the attribute
    AccessDenied,        // the server refused the operation to the account
    SizeLimit,           // the server stopped an enumeration before its end
    NotBound,            // the object was never bound to an entry
    Failed,              // any other failure of the directory service
};

// A short English text for logs; never contains settings or credentials.
const char* DirectoryErrorText(DirectoryError error);

}  // namespace platform
