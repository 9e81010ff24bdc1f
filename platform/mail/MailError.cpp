#include "mail/MailError.h"

namespace platform::mail {

void ThrowWin32(DWORD error, const std::string& text)
{
    throw MailError(CodeFromWin32(error), text + " (error " + std::to_string(error) + ")");
}

}  // namespace platform::mail
