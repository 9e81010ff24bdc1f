#include "win/ExecutablePath.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(ExecutablePath, NamesThisProgramsFileItsFolderAndItsName)
{
    char module[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
    const std::string path = platform::win::ExecutablePath();
    EXPECT_EQ(path, module);

    const std::string folder = platform::win::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(platform::win::ExecutableName(), "platform_win_tests");
    EXPECT_EQ(folder + platform::win::ExecutableName() + ".exe", path);
}
