#include "win/SystemText.h"

#include <windows.h>

#include <gtest/gtest.h>

using platform::win::ErrorCodeText;
using platform::win::SystemErrorText;

TEST(SystemText, HresultsInHexWithTheSystemsWordsOtherNumbersAsTheyAre)
{
    const long refused = static_cast<long>(HRESULT_FROM_WIN32(WSAECONNREFUSED));
    const std::string words = SystemErrorText(refused);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.find_last_of("\r\n"), std::string::npos) << words;
    std::string expected = words;
    if (expected.back() == '.')
        expected.pop_back();
    EXPECT_EQ(ErrorCodeText(refused), "0x8007274D (" + expected + ")");

    // A driver's own number is no Win32 error: no system text goes with it.
    EXPECT_EQ(ErrorCodeText(3704), "3704");
    EXPECT_EQ(ErrorCodeText(0), "0");
    // A code the system has no words for keeps its number.
    EXPECT_EQ(SystemErrorText(static_cast<long>(0x80040612)), "");
    EXPECT_EQ(ErrorCodeText(static_cast<long>(0x80040612)), "0x80040612");
}
