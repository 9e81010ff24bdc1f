#include "win/WideText.h"

#include <cwchar>

namespace platform::win {

std::wstring WideFromAnsi(std::string_view text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string AnsiFromWide(std::wstring_view text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string narrow(size_t(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

std::string AnsiFromWide(const wchar_t* text, UINT codePage)
{
    return text ? AnsiFromWide(std::wstring_view(text, std::wcslen(text)), codePage) : std::string();
}

}  // namespace platform::win
