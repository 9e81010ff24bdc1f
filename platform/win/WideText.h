// 8-bit text of a code page (the system's, CP_ACP, unless one is named) as
// UTF-16 and back, for the wide entry points of the platform. Characters
// that the target lacks become its default character, as the platform
// converts them; a text the code page cannot read gives "".
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win {

std::wstring WideFromAnsi(std::string_view text, UINT codePage = CP_ACP);
std::string AnsiFromWide(std::wstring_view text, UINT codePage = CP_ACP);
// A zero-terminated text; null gives "".
std::string AnsiFromWide(const wchar_t* text, UINT codePage = CP_ACP);

}  // namespace platform::win
