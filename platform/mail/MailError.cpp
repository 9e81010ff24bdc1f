#include "mail/MailError.h"

namespace platform::mail {

bool IsServerFailure(long code)
{
    if (code == kErrConnectionClosed || code == kErrServerRefused)
        return true;
    // Winsock's codes (WSAE..., WSAHOST_NOT_FOUND, ...) run from 10000 to 11999.
    const unsigned long value = static_cast<unsigned long>(code);
    const unsigned long win32 = value & 0xFFFF;
    return (value & 0xFFFF0000ul) == 0x80070000ul && win32 >= 10000 && win32 < 12000;
}

void ThrowWin32(DWORD error, const std::string& text)
{
    throw MailError(CodeFromWin32(error), text + " (error " + std::to_string(error) + ")");
}

}  // namespace platform::mail
