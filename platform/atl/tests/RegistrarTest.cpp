// The registrar on scripts whose root keys go to a key of the test's own
// below HKEY_CURRENT_USER; the registry is read back as a sorted list of
// lines, "key" for each key and "key [value] = text" for each value.
#include "atl/Registrar.h"

#include "win/WideText.h"
#include "win/Handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::atl::RegistrarRoots;
using platform::atl::RunRegistrarScript;
using platform::win::AnsiFromWide;
using platform::win::RegKey;

namespace {

const wchar_t kTestRoot[] = L"Software\\ServoraTests";  // shared with other test programs
const wchar_t kTestKey[] = L"Software\\ServoraTests\\Registrar";

void Collect(HKEY key, const std::string& path, std::vector<std::string>& lines)
{
    wchar_t name[256];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = ARRAYSIZE(name), dataLength = sizeof data - sizeof(wchar_t), type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        data[dataLength] = data[dataLength + 1] = 0;
        lines.push_back(path + " [" + AnsiFromWide(name) +
                        "] = " + (type == REG_SZ ? AnsiFromWide(reinterpret_cast<wchar_t*>(data)) : "?"));
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = ARRAYSIZE(name);
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::string sub = (path.empty() ? "" : path + "\\") + AnsiFromWide(name);
        lines.push_back(sub);
        RegKey child;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, child.put()) == ERROR_SUCCESS)
            Collect(child.get(), sub, lines);
    }
}

void DeleteAll(HKEY parent, const wchar_t* name)
{
    RegKey key;
    if (RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS)
        return;
    wchar_t sub[256];
    DWORD length = ARRAYSIZE(sub);
    while (RegEnumKeyExW(key.get(), 0, sub, &(length = ARRAYSIZE(sub)), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS)
        DeleteAll(key.get(), sub);
    key.reset();
    RegDeleteKeyW(parent, name);
}

class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteAll(HKEY_CURRENT_USER, kTestKey);
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root.put(), nullptr),
            ERROR_SUCCESS);
        roots = {{L"HKCR", root.get()}};
    }
    void TearDown() override
    {
        root.reset();
        DeleteAll(HKEY_CURRENT_USER, kTestKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot);  // only when no other test holds a key below it
    }

    HRESULT Run(const std::wstring& script, bool registering, std::wstring* error = nullptr)
    {
        return RunRegistrarScript(script, {{L"MODULE", L"C:\\Program Files\\O'Neil 100%\\Srv.dll"}}, registering,
                                  &roots, error);
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        Collect(root.get(), "", lines);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    void Write(const wchar_t* key, const wchar_t* value, const wchar_t* text)
    {
        RegKey k;
        ASSERT_EQ(RegCreateKeyExW(root.get(), key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k.get(), value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
    }

    RegKey root;
    RegistrarRoots roots;
};

const wchar_t kScript[] = LR"(HKCR
{
    Prog.Class.1 = s 'A Class'
    {
        CLSID = s '{11111111-2222-3333-4444-555555555555}'
    }
    NoRemove CLSID
    {
        ForceRemove {11111111-2222-3333-4444-555555555555} = s 'A Class'
        {
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            'TypeLib' = s 'it''s 50%%'
        }
    }
})";

TEST_F(RegistrarTest, RegistersAndRemovesExactlyWhatTheScriptNames)
{
    // Left from an older registration: ForceRemove clears the class key.
    Write(L"CLSID\\{11111111-2222-3333-4444-555555555555}\\Stale", nullptr, L"old");
    ASSERT_EQ(Run(kScript, true), S_OK);
    const std::vector<std::string> registered = {
        "CLSID",
        "CLSID\\{11111111-2222-3333-4444-555555555555}",
        "CLSID\\{11111111-2222-3333-4444-555555555555} [] = A Class",
        "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32",
        "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32 [ThreadingModel] = Apartment",
        "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32 [] = C:\\Program Files\\O'Neil 100%\\Srv.dll",
        "CLSID\\{11111111-2222-3333-4444-555555555555}\\Programmable",
        "CLSID\\{11111111-2222-3333-4444-555555555555}\\TypeLib",
        "CLSID\\{11111111-2222-3333-4444-555555555555}\\TypeLib [] = it's 50%",
        "Prog.Class.1",
        "Prog.Class.1 [] = A Class",
        "Prog.Class.1\\CLSID",
        "Prog.Class.1\\CLSID [] = {11111111-2222-3333-4444-555555555555}",
    };
    EXPECT_EQ(Lines(), registered);
    // Registering again changes nothing.
    ASSERT_EQ(Run(kScript, true), S_OK);
    EXPECT_EQ(Lines(), registered);

    // What others wrote stays: another class under CLSID, a value of their
    // own beside ours.
    Write(L"CLSID\\{99999999-2222-3333-4444-555555555555}", nullptr, L"Other");
    Write(L"Prog.Class.1", L"Theirs", L"kept");
    ASSERT_EQ(Run(kScript, false), S_OK);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "CLSID",
                           "CLSID\\{99999999-2222-3333-4444-555555555555}",
                           "CLSID\\{99999999-2222-3333-4444-555555555555} [] = Other",
                           "Prog.Class.1",
                           "Prog.Class.1 [Theirs] = kept",
                       }));
    // Unregistering what is not there is no error.
    ASSERT_EQ(Run(kScript, false), S_OK);
}

TEST_F(RegistrarTest, ScriptWithAMistakeChangesNothing)
{
    struct Case {
        const wchar_t* script;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {L"HKCR { A = s 'x' { B = s 'y' }", L"the script ends inside a key"},
        {L"HKCR { A = s 'never closed }", L"a text in apostrophes is not closed"},
        {L"HKLM { A = s 'x' }", L"the root key HKLM is not allowed here"},
        {L"HKXX { A = s 'x' }", L"unknown root key HKXX"},
        {L"HKCR { A = s '%NOTHING%' }", L"no value for %NOTHING%"},
        {L"HKCR { A = d '5' }", L"unsupported value type d"},
        {L"HKCR { A = s 'x' } { B }", L"unknown root key {"},
        {L"HKCR A", L"expected { before A"},
    };
    for (const Case& c : cases) {
        std::wstring reason;
        EXPECT_EQ(Run(c.script, true, &reason), HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) << AnsiFromWide(c.script);
        EXPECT_EQ(AnsiFromWide(reason.c_str()), AnsiFromWide(c.reason));
        EXPECT_TRUE(Lines().empty()) << AnsiFromWide(c.script);
    }
}

}  // namespace
