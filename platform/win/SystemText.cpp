#include "win/SystemText.h"

#include "win/Handles.h"

#include <windows.h>

#include <cstdio>

namespace platform::win {

std::string SystemErrorText(long code)
{
    LocalText buffer;
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(buffer.put()), 0, nullptr);
    std::string text = n && buffer ? std::string(buffer.get(), n) : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string HexCode(long code)
{
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
    return number;
}

std::string ErrorCodeText(long code)
{
    if (code >= 0)
        return std::to_string(code);
    std::string text = SystemErrorText(code);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text.empty() ? HexCode(code) : HexCode(code) + " (" + text + ")";
}

}  // namespace platform::win
