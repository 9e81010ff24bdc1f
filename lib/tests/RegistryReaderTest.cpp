/*
 * Checks the registry reading functions and CRegKeyReader against real keys under
 * HKEY_CURRENT_USER. Each test writes its values through the fixture's Set helpers, reads them
 * back through the code under test, and compares the results. The keys live below a path that
 * contains the process ID; the fixture deletes that tree before and after each test. Enumerated
 * names and collected values are sorted before comparison, so no test relies on the order in which
 * the registry lists subkeys.
 */
#include "lib/RegistryReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kTestRoot[] = "Software\\ServoraTests";

// Deletes key and everything below it.
void DeleteTree(HKEY parent, const char* name)
{
    platform::win::RegKey key;
    HKEY raw = nullptr;
    // A key that does not exist ends the call quietly, which is the normal case when SetUp clears
    // the path.
    if (RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &raw) != ERROR_SUCCESS)
        return;
    key.reset(raw);
    char child[256];
    for (;;) {
        // RegEnumKeyExA overwrites length with the size of the name it found, so it must be set to
        // the full buffer size again for each call.
        DWORD length = sizeof child;
        // Index 0 every time: once a child is deleted the next one moves into its place, and a
        // rising index would skip keys.
        if (RegEnumKeyExA(key.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        DeleteTree(key.get(), child);
    }
    // The handle is closed first because Windows only marks a key for deletion while handles to it
    // are open. RegDeleteKeyA also refuses a key that still has subkeys, hence the children go
    // before the parent.
    key.reset();
    RegDeleteKeyA(parent, name);
}

// A private key tree under HKCU\Software\ServoraTests, removed afterwards.
class RegistryReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process ID keeps test processes that run at the same time apart. The deletion that
        // follows clears what an interrupted run with the same ID may have left.
        path_ = std::string(kTestRoot) + "\\LibRegistry" + std::to_string(GetCurrentProcessId());
        DeleteTree(HKEY_CURRENT_USER, path_.c_str());
    }
    void TearDown() override
    {
        DeleteTree(HKEY_CURRENT_USER, path_.c_str());
        platform::win::RegKey root;  // removes the common root when no other test uses it
        if (OpenRegistryKeyForRead(root, HKEY_CURRENT_USER, kTestRoot)) {
            // Starts at 1 so that a failed query leaves the common root in place.
            DWORD subKeys = 1;
            RegQueryInfoKeyA(root.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
            root.reset();
            if (subKeys == 0)
                RegDeleteKeyA(HKEY_CURRENT_USER, kTestRoot);
        }
    }

    std::string Path(const char* sub = nullptr) const { return sub ? path_ + "\\" + sub : path_; }

    void Set(const char* sub, const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY raw = nullptr;
        // Creates missing parent keys too and opens a key that already exists, so tests can add
        // values in any order. An ASSERT that fails here leaves only this helper; the calling test
        // goes on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Path(sub).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw,
                                  nullptr),
                  ERROR_SUCCESS);
        platform::win::RegKey key(raw);
        // A null name creates the key without any value.
        if (name != nullptr) {
            ASSERT_EQ(RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        }
    }
    void SetString(const char* sub, const char* name, const std::string& text, DWORD type = REG_SZ)
    {
        // The size includes the terminating null, as the registry expects for string data.
        Set(sub, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }
    void SetDword(const char* sub, const char* name, DWORD value) { Set(sub, name, REG_DWORD, &value, sizeof value); }

    std::string path_;
};

std::vector<std::string> Sorted(const CGrowArray<CString>& array)
{
    std::vector<std::string> v;
    for (int i = 0; i < array.GetSize(); ++i)
        v.push_back(array.GetAt(i)->GetString());
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST_F(RegistryReaderTest, ReadsStringsAndDwords)
{
    SetString(nullptr, "Company", "Acme Ltd");
    SetString(nullptr, "Folder", "%TEMP%\\acme", REG_EXPAND_SZ);
    // 14 bytes: 6 for "first" and 7 for "second" with their nulls, plus the literal's own null,
    // which ends the list.
    Set(nullptr, "Names", REG_MULTI_SZ, "first\0second\0", 14);
    SetDword(nullptr, "Count", 0x12345678);
    SetString(nullptr, "Long", std::string(1000, 'L'));
    SetString(nullptr, "Short", "s");

    struct Case { const char* value; const char* text; DWORD dword; };
    const Case cases[] = {
        {"Company", "Acme Ltd", 0},
        {"Folder", "%TEMP%\\acme", 0},   // not expanded
        {"Names", "first", 0},           // the first string only
        {"Count", "", 0x12345678},
        {"Missing", "", 0},
        {"Short", "s", 0},
    };
    const std::string path = Path();
    CRegKeyReader reader(HKEY_CURRENT_USER, path.c_str());
    ASSERT_TRUE(reader.IsOpen());
    for (const auto& c : cases) {
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, path.c_str(), c.value), c.text) << c.value;
        EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, path.c_str(), c.value), c.dword) << c.value;
        EXPECT_EQ(reader.GetString(c.value), c.text) << c.value;
        // A dword of 0 in the table means that no number can be read. ReadRegistryDword reports
        // that as 0, but the reader as DWORD(-1), so the expected value is swapped here.
        EXPECT_EQ(reader.GetDword(c.value), c.dword ? c.dword : DWORD(-1)) << c.value;
    }
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, path.c_str(), "Long"), std::string(1000, 'L').c_str());

    const std::string missing = Path("NoSuchKey");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, missing.c_str(), "Company"), "");
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, missing.c_str(), "Count"), 0u);
}

TEST_F(RegistryReaderTest, ReaderOpensClosesAndReopens)
{
    SetString("One", "Name", "one");
    SetString("Two", "Name", "two");
    CRegKeyReader reader(HKEY_CURRENT_USER, Path("Missing").c_str());
    EXPECT_FALSE(reader.IsOpen());
    // A closed reader answers as it does for a missing value.
    EXPECT_EQ(reader.GetString("Name"), "");
    EXPECT_EQ(reader.GetDword("Name"), DWORD(-1));

    EXPECT_TRUE(reader.Open(HKEY_CURRENT_USER, Path("One").c_str()));
    EXPECT_EQ(reader.GetString("Name"), "one");
    EXPECT_TRUE(reader.Open(HKEY_CURRENT_USER, Path("Two").c_str()));
    EXPECT_EQ(reader.GetString("Name"), "two");
    EXPECT_FALSE(reader.Open(HKEY_CURRENT_USER, Path("Missing").c_str()));  // the old key is closed first
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.Open(HKEY_CURRENT_USER, Path().c_str()));
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
}

TEST_F(RegistryReaderTest, EnumeratesAndOpensSubKeys)
{
    SetString("Gamma", "Name", "g");
    SetString("Alpha", "Name", "a");
    // Creates Beta on the way to Inner; neither key gets a value.
    Set("Beta\\Inner", nullptr, 0, nullptr, 0);
    CRegKeyReader reader(HKEY_CURRENT_USER, Path().c_str());
    CGrowArray<CString> names;
    names.Add("(already there)");
    // The result is the size of the array, not the number of names added: one entry was there and
    // three subkeys joined it. Inner is missing from the list because only direct subkeys are
    // enumerated.
    EXPECT_EQ(reader.EnumSubKeyNames(names), 4);
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"(already there)", "Alpha", "Beta", "Gamma"}));

    CRegKeyReader gamma = reader.OpenSubKey("Gamma");
    ASSERT_TRUE(gamma.IsOpen());
    EXPECT_EQ(gamma.GetString("Name"), "g");
    // A subkey that does not exist yields a closed reader.
    EXPECT_FALSE(reader.OpenSubKey("Delta").IsOpen());
    CRegKeyReader beta = reader.OpenSubKey("Beta");
    CGrowArray<CString> inner;
    EXPECT_EQ(beta.EnumSubKeyNames(inner), 1);
    EXPECT_EQ(*inner.GetAt(0), "Inner");
}

TEST_F(RegistryReaderTest, CollectValuesFiltersOnlyTheTopKey)
{
    // The walk goes below direct subkeys, down to S2\Deep. Four texts count: Top, Same twice and
    // Deep, while the list holds Same once.
    SetString(nullptr, "DisplayName", "Top");
    SetDword(nullptr, "Characteristics", 5);
    SetString("S1", "DisplayName", "Same");
    SetDword("S1", "Characteristics", 7);
    SetString("S2", "DisplayName", "Same");
    SetString("S2\\Deep", "DisplayName", "Deep");
    SetString("S3", "DisplayName", "");     // empty texts are not values
    SetDword("S4", "DisplayName", 1);       // nor are DWORDs

    struct Case { DWORD filter; int found; std::vector<std::string> values; };
    const Case cases[] = {
        {DWORD(-1), 4, {"Deep", "Same", "Top"}},
        {5, 4, {"Deep", "Same", "Top"}},
        {7, 3, {"Deep", "Same"}},  // S1's 7 does not count: only the top key is filtered
    };
    CRegKeyReader reader(HKEY_CURRENT_USER, Path().c_str());
    for (const auto& c : cases) {
        CGrowArray<CString> values;
        EXPECT_EQ(reader.CollectValues("DisplayName", values, c.filter), c.found) << c.filter;
        EXPECT_EQ(Sorted(values), c.values) << c.filter;
    }

    // Two subkeys with the same text count twice and are listed once.
    CRegKeyReader s2(HKEY_CURRENT_USER, Path("S2").c_str());
    CGrowArray<CString> values;
    values.Add("Same");
    // S2 has no Characteristics, and DWORD(-1) still accepts it. Its Same is counted although the
    // array already holds that text, so the result is 2 while only Deep is added.
    EXPECT_EQ(s2.CollectValues("DisplayName", values, DWORD(-1)), 2);
    EXPECT_EQ(Sorted(values), (std::vector<std::string>{"Deep", "Same"}));
}
