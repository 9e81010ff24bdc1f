#include "mail/MailError.h"

namespace platform::mail {

long CodeFromWin32(DWORD error)
{
    return error == 0 ? static_cast<long>(E_FAIL) : static_cast<long>(HRESULT_FROM_WIN32(error));
}

void ThrowWin32(DWORD error, const std::string& text)
{
    throw MailError(CodeFromWin32(error), text + " (error " + std::to_string(error) + ")");
}

}  // namespace platform::mail
