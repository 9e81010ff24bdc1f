/*
 * Keeps the directory bind settings of the current user in the registry, one value per setting.
 * Reading collects everything in a local DirectorySettings and moves it to the caller at the end,
 * so a failed read leaves the caller's settings as they were. An absent value means its default,
 * while one of the wrong type or range is BadSettings. The password is stored by a function of its
 * own, encrypted with CryptProtectData, and both directions must use the same entropy.
 */
#include "directory/DirectorySettings.h"

#include <windows.h>
#include <wincrypt.h>

#include "win/Handles.h"

#include <utility>
#include <vector>

namespace platform {

const char kDirectorySettingsKey[] = "Software\\Servora\\Directory";

namespace {

const char kDefaultServer[] = "DefaultServer";
const char kPort[] = "Port";
const char kBindUser[] = "BindUser";
const char kBindPassword[] = "BindPassword";
const char kLdaps[] = "Ldaps";
const char kAllowPlainTextBind[] = "AllowPlainTextBind";

// Ties the protected password to this use, so that another program's
// protected blob is not taken for it.
const char kEntropy[] = "Servora directory bind password";

using platform::win::RegKey;

// Frees memory that LocalAlloc gave (CryptProtectData's output), wiped first
// since it may hold the password in clear.
void WipeAndFree(BYTE* memory)
{
    SecureZeroMemory(memory, LocalSize(memory));
    LocalFree(memory);
}
using WipedLocalMemory = platform::win::UniqueAny<BYTE*, &WipeAndFree>;

// Used for protecting and unprotecting alike: if these bytes change, passwords already stored no
// longer decrypt. The closing NUL is left out of the length, and the blob points at static
// storage, so it is not freed.
DATA_BLOB EntropyBlob()
{
    return DATA_BLOB{sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
}

enum class ValueRead { Absent, Read, WrongType };

// Asks for type and size first, then fetches the data into a buffer of that size. WrongType also
// stands for other registry errors, and callers turn it into BadSettings; Absent is kept apart
// because it selects a default.
ValueRead ReadValue(HKEY key, const char* name, DWORD wantedType, std::vector<BYTE>& data)
{
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND)
        return ValueRead::Absent;
    if (rc != ERROR_SUCCESS || type != wantedType)
        return ValueRead::WrongType;
    data.assign(size, 0);
    // An empty value needs no second call and counts as Read with no data. ReadSwitch and
    // ReadPassword refuse that, ReadString takes it as an empty text.
    if (size && RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return ValueRead::WrongType;
    data.resize(size);
    return ValueRead::Read;
}

DirectoryError ReadString(HKEY key, const char* name, std::string& value)
{
    std::vector<BYTE> data;
    switch (ReadValue(key, name, REG_SZ, data)) {
    case ValueRead::Absent:
        value.clear();
        return DirectoryError::None;
    case ValueRead::WrongType:
        return DirectoryError::BadSettings;
    case ValueRead::Read:
        break;
    }
    value.assign(data.begin(), data.end());
    // A stored dc1 with its terminator arrives as 4 bytes and is cut to 3; without a terminator
    // the text is kept whole.
    size_t end = value.find('\0');  // the stored terminator, when there is one
    if (end != std::string::npos)
        value.resize(end);
    return DirectoryError::None;
}

// A switch: REG_DWORD 0 or 1, false when absent.
DirectoryError ReadSwitch(HKEY key, const char* name, bool& value)
{
    std::vector<BYTE> data;
    switch (ReadValue(key, name, REG_DWORD, data)) {
    case ValueRead::Absent:
        value = false;
        return DirectoryError::None;
    case ValueRead::WrongType:
        return DirectoryError::BadSettings;
    case ValueRead::Read:
        break;
    }
    // The size is tested before the bytes are read as a DWORD. A 2 is refused rather than taken as
    // true.
    if (data.size() != sizeof(DWORD) || *reinterpret_cast<const DWORD*>(data.data()) > 1)
        return DirectoryError::BadSettings;
    value = *reinterpret_cast<const DWORD*>(data.data()) == 1;
    return DirectoryError::None;
}

DirectoryError ReadPassword(HKEY key, std::string& password)
{
    std::vector<BYTE> data;
    switch (ReadValue(key, kBindPassword, REG_BINARY, data)) {
    case ValueRead::Absent:
        password.clear();
        return DirectoryError::None;
    case ValueRead::WrongType:
        return DirectoryError::BadSettings;
    case ValueRead::Read:
        break;
    }
    DATA_BLOB in{static_cast<DWORD>(data.size()), data.data()};
    DATA_BLOB entropy = EntropyBlob();
    if (data.empty())
        return DirectoryError::BadSettings;
    DATA_BLOB out{0, nullptr};
    const BOOL unprotected =
        CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    // Takes the buffer before the result is tested, so both returns below wipe and free it.
    const WipedLocalMemory owner(out.pbData);
    if (!unprotected)
        return DirectoryError::BadSettings;
    // The length comes from cbData, since StoreBindPassword protects the characters without a
    // terminator.
    password.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    return DirectoryError::None;
}

}  // namespace

DirectoryError ReadDirectorySettings(DirectorySettings& settings)
{
    DirectorySettings read;
    RegKey key;
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kDirectorySettingsKey, 0, KEY_QUERY_VALUE, key.put());
    // A missing key is no error: the caller gets the defaults of DirectorySettings.
    if (rc == ERROR_FILE_NOT_FOUND) {
        settings = std::move(read);
        return DirectoryError::None;
    }
    if (rc != ERROR_SUCCESS)
        return DirectoryError::BadSettings;

    DirectoryError error = ReadString(key.get(), kDefaultServer, read.defaultServer);
    if (error != DirectoryError::None)
        return error;
    if ((error = ReadSwitch(key.get(), kLdaps, read.ldaps)) != DirectoryError::None ||
        (error = ReadSwitch(key.get(), kAllowPlainTextBind, read.allowPlainTextBind)) != DirectoryError::None)
        return error;
    // Ldaps is read before Port since it decides the default: Ldaps 1 with no Port gives 636,
    // Ldaps 1 with Port 1636 gives 1636.
    if (read.ldaps)
        read.port = 636;
    std::vector<BYTE> port;
    switch (ReadValue(key.get(), kPort, REG_DWORD, port)) {
    case ValueRead::Absent:
        break;
    case ValueRead::WrongType:
        return DirectoryError::BadSettings;
    case ValueRead::Read: {
        if (port.size() != sizeof(DWORD))
            return DirectoryError::BadSettings;
        DWORD value = *reinterpret_cast<const DWORD*>(port.data());
        if (value < 1 || value > 65535)
            return DirectoryError::BadSettings;
        read.port = value;
        break;
    }
    }
    if ((error = ReadString(key.get(), kBindUser, read.bindUser)) != DirectoryError::None)
        return error;
    if ((error = ReadPassword(key.get(), read.bindPassword)) != DirectoryError::None)
        return error;
    settings = std::move(read);
    return DirectoryError::None;
}

DirectoryError WriteDirectorySettings(const DirectorySettings& settings)
{
    // Tested before the key is opened, so a bad port changes nothing in the registry.
    // ReadDirectorySettings accepts the same range.
    if (settings.port < 1 || settings.port > 65535)
        return DirectoryError::BadSettings;
    RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDirectorySettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return DirectoryError::BadSettings;

    auto setString = [&](const char* name, const std::string& value) {
        // The extra byte is the terminating NUL that belongs to REG_SZ data: dc1 is written as 4
        // bytes.
        return RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    };
    auto setNumber = [&](const char* name, DWORD value) {
        return RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                              sizeof value) == ERROR_SUCCESS;
    };
    if (!setString(kDefaultServer, settings.defaultServer) || !setNumber(kPort, settings.port) ||
        !setString(kBindUser, settings.bindUser) || !setNumber(kLdaps, settings.ldaps ? 1 : 0) ||
        !setNumber(kAllowPlainTextBind, settings.allowPlainTextBind ? 1 : 0))
        return DirectoryError::BadSettings;
    return StoreBindPassword(settings.bindPassword);
}

// An empty password removes the value, which ReadPassword then reports as an empty one.
DirectoryError StoreBindPassword(const std::string& password)
{
    RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDirectorySettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return DirectoryError::BadSettings;
    if (password.empty()) {
        LONG rc = RegDeleteValueA(key.get(), kBindPassword);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? DirectoryError::None
                                                                 : DirectoryError::BadSettings;
    }
    // CryptProtectData takes a pointer to non-const bytes, so the password is copied. The copy is
    // wiped before the result is tested, on success and failure alike.
    std::vector<BYTE> clear(password.begin(), password.end());
    DATA_BLOB in{static_cast<DWORD>(clear.size()), clear.data()};
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB out{0, nullptr};
    // Without the machine-wide flag the result is tied to the current user, matching the key under
    // HKEY_CURRENT_USER.
    BOOL protectedOk = CryptProtectData(&in, L"", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    const WipedLocalMemory owner(out.pbData);
    SecureZeroMemory(clear.data(), clear.size());
    if (!protectedOk)
        return DirectoryError::BadSettings;
    return RegSetValueExA(key.get(), kBindPassword, 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS
               ? DirectoryError::None
               : DirectoryError::BadSettings;
}

}  // namespace platform
