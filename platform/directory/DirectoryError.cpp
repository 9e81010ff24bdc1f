/*
 * Turns a DirectoryError into a fixed English phrase for logs.
 */
#include "directory/DirectoryError.h"

namespace platform {

// Returns string literals, so the pointer stays valid for the life of the program and the caller
// frees nothing.
const char* DirectoryErrorText(DirectoryError error)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a new one missing here.
    switch (error) {
    case DirectoryError::None: return "success";
    case DirectoryError::BadPath: return "not a valid directory path";
    case DirectoryError::NoDefaultServer: return "no default directory server is set";
    case DirectoryError::BadSettings: return "the directory settings cannot be read";
    case DirectoryError::ServerDown: return "the directory server cannot be reached";
    case DirectoryError::InvalidCredentials: return "the directory server refused the logon";
    case DirectoryError::PlainTextRefused:
        return "the directory server offers no TLS, so the password is not sent (the directory setting "
               "AllowPlainTextBind = 1 would send it in plain text)";
    case DirectoryError::NoSuchObject: return "no such directory object";
    case DirectoryError::NoSuchAttribute: return "the directory object has no such attribute";
    case DirectoryError::AccessDenied: return "access to the directory object is denied";
    case DirectoryError::SizeLimit: return "the directory server stopped the listing at its size limit";
    case DirectoryError::NotBound: return "the directory object is not bound";
    case DirectoryError::Failed: return "the directory operation failed";
    }
    // Reached by a value outside the enumerators, such as a cast integer, which then reads like
    // Failed.
    return "the directory operation failed";
}

}  // namespace platform
