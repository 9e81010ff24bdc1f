// The one base of the errors that the platform layer and the programs throw:
// a code and a text. The code is the number the failing layer reports (an
// HRESULT, a driver's native error, an error number of the system's own);
// the text says what failed. Callers that log or return the number catch
// this base once instead of asking for each kind.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    Error(long code, const std::string& text) : std::runtime_error(text), code_(code) {}
    long Code() const { return code_; }

private:
    long code_;
};

// HRESULT_FROM_WIN32 of a Win32 or Winsock error number; E_FAIL for 0, which
// names no failure.
inline long CodeFromWin32(DWORD error)
{
    return error == 0 ? static_cast<long>(E_FAIL) : static_cast<long>(HRESULT_FROM_WIN32(error));
}

}  // namespace platform
