#include "lib/FileUtils.h"
#include "lib/ModuleInfo.h"
#include "lib/PathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testenv/TestFolder.h"
#include "ui/MessageBox.h"

namespace {

std::vector<std::string> Sorted(const CStringList& names)
{
    std::vector<std::string> result;
    for (POSITION p = names.GetHeadPosition(); p != nullptr;)
        result.push_back(names.GetNext(p).GetString());
    std::sort(result.begin(), result.end());
    return result;
}

// Sets a file's last write time to a day in 2010 plus minutes.
void SetWriteTime(const std::string& path, int minutes)
{
    SYSTEMTIME system = {2010, 6, 0, 15, 12, 0, 0, 0};
    FILETIME time;
    SystemTimeToFileTime(&system, &time);
    ULARGE_INTEGER value = {{time.dwLowDateTime, time.dwHighDateTime}};
    value.QuadPart += static_cast<ULONGLONG>(minutes) * 60 * 10000000;
    time.dwLowDateTime = value.LowPart;
    time.dwHighDateTime = value.HighPart;
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

std::string ThisProgram()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

TEST(PathUtils, Table)
{
    struct Backslash { const char* path; const char* result; };
    const Backslash backslashes[] = {{"C:\\Temp", "C:\\Temp\\"}, {"C:\\Temp\\", "C:\\Temp\\"}, {"", "\\"}, {"a/", "a/\\"}};
    for (const auto& c : backslashes) {
        CString path(c.path);
        EXPECT_EQ(AddTrailingBackslash(path), c.result) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }

    struct Join { const char* folder; const char* file; const char* path; };
    const Join joins[] = {{"C:\\A", "x.txt", "C:\\A\\x.txt"}, {"C:\\A\\", "x.txt", "C:\\A\\x.txt"}, {"", "x", "\\x"}};
    for (const auto& c : joins)
        EXPECT_EQ(MakePath(c.folder, c.file), c.path) << c.folder;

    struct Extension { const char* name; const char* extension; };
    const Extension extensions[] = {{"a.b.c", "b.c"}, {"file.txt", "txt"}, {"noext", ""}, {"trailing.", ""}, {".hidden", "hidden"}, {"", ""}};
    for (const auto& c : extensions)
        EXPECT_EQ(GetFileExtension(c.name), c.extension) << c.name;

    struct Unc { const char* path; BOOL unc; };
    const Unc uncs[] = {{"\\\\srv\\share", 1}, {"\\\\", 1}, {"C:\\", 0}, {"\\", 0}, {"", 0}, {"\\x\\\\y", 0}, {"//srv/share", 0}};
    for (const auto& c : uncs)
        EXPECT_EQ(IsUncPath(c.path, FALSE), c.unc) << c.path;
}

TEST(PathUtils, UncCheckNeedsAReachableFolder)
{
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, before);
    EXPECT_EQ(IsUncPath("\\\\no-such-server-here\\share", TRUE), 0);
    char after[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
}

TEST(PathUtils, ShortPathNamesTheSameFile)
{
    testenv::TestFolder folder;
    const std::string longName = (folder / "A long file name.text");
    testenv::WriteWholeFile(longName, "content");
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxSink sink([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });

    const CString shortPath = GetShortPath(longName.c_str());
    ASSERT_FALSE(shortPath.IsEmpty());
    EXPECT_EQ(testenv::ReadFile(shortPath.GetString()), "content");
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(GetShortPath((folder / "missing.txt").c_str()), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_EQ(boxes[0].text.find("\n\n"), std::string::npos);  // the system text alone
}

TEST(FileUtils, ListDirectoryNamesEveryEntry)
{
    testenv::TestFolder folder;
    testenv::WriteWholeFile((folder / "a.txt"), "a");
    testenv::WriteWholeFile((folder / "b.dat"), "b");
    CreateDirectoryA((folder / "sub").c_str(), nullptr);

    CStringList names;
    names.AddTail("left over");
    EXPECT_EQ(ListDirectory(names, (folder.Path() + "\\").c_str(), nullptr), 5);
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{".", "..", "a.txt", "b.dat", "sub"}));

    EXPECT_EQ(ListDirectory(names, (folder.Path() + "\\").c_str(), "*.txt"), 1);
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a.txt"}));

    EXPECT_EQ(ListDirectory(names, (folder / "missing\\").c_str(), nullptr), 0);
    EXPECT_TRUE(names.IsEmpty());
}

TEST(FileUtils, CopyIfNewerCopiesOnlyOverOlderTargets)
{
    testenv::TestFolder folder;
    const std::string source = (folder / "source.txt");
    const std::string target = (folder / "target.txt");
    testenv::WriteWholeFile(source, "new");
    testenv::WriteWholeFile(target, "old");

    SetWriteTime(source, 10);
    SetWriteTime(target, 20);
    EXPECT_EQ(CopyIfNewer(source.c_str(), target.c_str()), 1);
    EXPECT_EQ(testenv::ReadFile(target), "old");  // the target is newer

    SetWriteTime(target, 10);
    EXPECT_EQ(CopyIfNewer(source.c_str(), target.c_str()), 1);
    EXPECT_EQ(testenv::ReadFile(target), "old");  // as new as the source

    SetWriteTime(target, 9);
    EXPECT_EQ(CopyIfNewer(source.c_str(), target.c_str()), 1);
    EXPECT_EQ(testenv::ReadFile(target), "new");

    const std::string fresh = (folder / "fresh.txt");
    EXPECT_EQ(CopyIfNewer(source.c_str(), fresh.c_str()), 1);
    EXPECT_EQ(testenv::ReadFile(fresh), "new");

    EXPECT_EQ(CopyIfNewer((folder / "missing.txt").c_str(), (folder / "other.txt").c_str()), 0);
    EXPECT_FALSE(testenv::FileExists((folder / "other.txt")));
}

TEST(FileUtils, Crc16OfFiles)
{
    testenv::TestFolder folder;
    struct Case { const char* name; std::string bytes; WORD crc; };
    std::string pattern;
    for (int i = 0; i < 5 * 256; ++i)
        pattern += static_cast<char>(i & 0xFF);
    const Case cases[] = {
        {"check.bin", "123456789", 0x31C3},  // the check value of CRC-16/XMODEM
        {"empty.bin", "", 0x0000},
        {"blocks.bin", pattern, 0x5E64},     // more than one block of 1024
    };
    for (const auto& c : cases) {
        testenv::WriteWholeFile((folder / c.name), c.bytes);
        EXPECT_EQ(FileCrc16((folder / c.name).c_str()), c.crc) << c.name;
    }
    EXPECT_EQ(FileCrc16((folder / "missing.bin").c_str()), 0);
}

TEST(ModuleInfo, VersionStringsOfThisProgram)
{
    const std::string program = ThisProgram();
    EXPECT_EQ(GetFileVersionString(program.c_str(), "ProductVersion"), "5, 1, 3, 0");
    EXPECT_EQ(GetFileVersionString(program.c_str(), "FileDescription"), "Library tests");
    EXPECT_EQ(GetFileVersionString(program.c_str(), "CompanyName"), "");

    testenv::TestFolder folder;
    testenv::WriteWholeFile((folder / "plain.txt"), "not a program");
    EXPECT_EQ(GetFileVersionString((folder / "plain.txt").c_str(), "ProductVersion"), "");
    EXPECT_EQ(GetFileVersionString((folder / "missing.exe").c_str(), "ProductVersion"), "");
}

// A 16-bit Windows executable as far as the description is concerned: the
// old header, the new header at 0x40, the non-resident name table at 0x80.
std::string NeFixture(DWORD newHeader = 0x40, DWORD names = 0x80, const std::string& description = "Test Program")
{
    std::string file(0x80, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    auto put = [&file](size_t at, DWORD value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(0x3C, newHeader);
    file[0x40] = 'N';
    file[0x41] = 'E';
    put(0x40 + 0x2C, names);
    file += static_cast<char>(description.size());
    file += description;
    file += std::string("\x03" "ONE\0\0", 6);  // the first exported name
    return file;
}

TEST(ModuleInfo, NeDescriptionFromWholeAndDamagedFiles)
{
    testenv::TestFolder folder;
    const std::string whole = NeFixture();
    struct Case { const char* what; std::string bytes; const char* description; };
    std::string notMz = whole;
    notMz[0] = 'X';
    std::string notNe = whole;
    notNe[0x41] = 'X';
    const Case cases[] = {
        {"whole", whole, "Test Program"},
        {"empty", "", ""},
        {"old header cut", whole.substr(0, 63), ""},
        {"new header cut", whole.substr(0, 0x40 + 63), ""},
        {"name table missing", whole.substr(0, 0x80), ""},
        {"description cut", whole.substr(0, 0x80 + 1 + 11), ""},
        {"not MZ", notMz, ""},
        {"not NE", notNe, ""},
        {"new header inside the old", NeFixture(0x3F), ""},
        {"new header far outside", NeFixture(0x7FFFFFF0), ""},
        {"name table at the end of the offsets", NeFixture(0x40, 0xFFFFFFFF), ""},
        {"name table past the end", NeFixture(0x40, 0x1000), ""},
        {"empty description", NeFixture(0x40, 0x80, ""), ""},
    };
    for (const auto& c : cases) {
        const std::string path = (folder / "fixture.exe");
        testenv::WriteWholeFile(path, c.bytes);
        EXPECT_EQ(GetNeModuleDescription(path.c_str()), c.description) << c.what;
    }
    EXPECT_EQ(GetNeModuleDescription(ThisProgram().c_str()), "");  // a 32-bit program
    EXPECT_EQ(GetNeModuleDescription((folder / "missing.exe").c_str()), "");
}

}  // namespace
