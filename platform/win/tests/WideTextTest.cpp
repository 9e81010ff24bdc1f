#include "win/WideText.h"

#include <gtest/gtest.h>

using platform::win::AnsiFromWide;
using platform::win::WideFromAnsi;

TEST(WideText, ConvertsBothWaysInTheNamedCodePage)
{
    using namespace std::string_literals;
    struct Case {
        std::string narrow;
        UINT codePage;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", CP_ACP, L""},
        {"plain", CP_ACP, L"plain"},
        {"Ren\xe9"
         "e",
         1252, L"Ren\u00e9e"},
        {"Ren\xc3\xa9"
         "e",
         CP_UTF8, L"Ren\u00e9e"},
        {"\xe2\x82\xac 5", CP_UTF8, L"\u20ac 5"},
        {"a\0b"s, CP_ACP, L"a\0b"s},  // a zero inside the text is part of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideFromAnsi(c.narrow, c.codePage), c.wide) << c.narrow;
        EXPECT_EQ(AnsiFromWide(c.wide, c.codePage), c.narrow) << c.narrow;
    }
}

TEST(WideText, ZeroTerminatedAndUnreadableTexts)
{
    EXPECT_EQ(AnsiFromWide(L"ends\0here"), "ends");
    EXPECT_EQ(AnsiFromWide(static_cast<const wchar_t*>(nullptr)), "");
    // A character the code page lacks becomes its default character.
    EXPECT_EQ(AnsiFromWide(L"\u20ac", 437), "?");
    // A code page the system does not know converts nothing.
    EXPECT_EQ(WideFromAnsi("text", 12345), L"");
    EXPECT_EQ(AnsiFromWide(std::wstring_view(L"text"), 12345), "");
}
