#include "mail/MailSettings.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <vector>

#include "mail/Handles.h"
#include "mail/MailError.h"

namespace platform::mail {

const char* const kMailSettingsKey = "Software\\Servora\\Mail";

namespace {

// Reads one value; false when it does not exist.
bool ReadValue(HKEY key, const char* name, DWORD& type, std::vector<BYTE>& data)
{
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND)
        return false;
    if (rc != ERROR_SUCCESS)
        ThrowWin32(rc, std::string("Cannot read mail setting ") + name);
    data.resize(size);
    rc = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS)
        ThrowWin32(rc, std::string("Cannot read mail setting ") + name);
    data.resize(size);
    return true;
}

void ReadText(HKEY key, const char* name, std::string& value)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(key, name, type, data))
        return;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw MailError(static_cast<long>(HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE)),
                        std::string("Mail setting ") + name + " is not a text");
    std::string text(data.begin(), data.end());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    value = text;
}

// A REG_DWORD from low to high; what names such a number in the error.
void ReadNumber(HKEY key, const char* name, DWORD low, DWORD high, const char* what, unsigned& value)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(key, name, type, data))
        return;
    if (type != REG_DWORD || data.size() != sizeof(DWORD))
        throw MailError(static_cast<long>(HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE)),
                        std::string("Mail setting ") + name + " is not a number");
    DWORD number = 0;
    memcpy(&number, data.data(), sizeof number);
    if (number < low || number > high)
        throw MailError(static_cast<long>(E_INVALIDARG),
                        std::string("Mail setting ") + name + " is not " + what + ": " + std::to_string(number));
    value = number;
}

void ReadPort(HKEY key, const char* name, unsigned& value)
{
    ReadNumber(key, name, 1, 65535, "a port", value);
}

// A switch: REG_DWORD 0 or 1. False when absent.
bool ReadSwitch(HKEY key, const char* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(key, name, type, data))
        return false;
    DWORD value = 2;
    if (type == REG_DWORD && data.size() == sizeof(DWORD))
        memcpy(&value, data.data(), sizeof value);
    if (value > 1)
        throw MailError(static_cast<long>(HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE)),
                        std::string("Mail setting ") + name + " is not 0 or 1");
    return value == 1;
}

void ReadPassword(HKEY key, std::string& value)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(key, "ImapPassword", type, data))
        return;
    if (type != REG_BINARY)
        throw MailError(static_cast<long>(HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE)),
                        "Mail setting ImapPassword is not a protected password");
    DATA_BLOB in{static_cast<DWORD>(data.size()), data.data()};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        ThrowWin32(GetLastError(), "Cannot unprotect mail setting ImapPassword");
    LocalMemory owner(out.pbData);
    value.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
}

}  // namespace

MailSettings MailSettings::Load()
{
    MailSettings s;
    HKEY raw = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kMailSettingsKey, 0, KEY_QUERY_VALUE, &raw);
    if (rc == ERROR_FILE_NOT_FOUND)
        return s;
    if (rc != ERROR_SUCCESS)
        ThrowWin32(rc, "Cannot open the mail settings key");
    RegKey key(raw);
    ReadText(key.get(), "PickupFolder", s.pickupFolder);
    ReadText(key.get(), "DropFolder", s.dropFolder);
    ReadText(key.get(), "SmtpServer", s.smtpServer);
    ReadPort(key.get(), "SmtpPort", s.smtpPort);
    ReadNumber(key.get(), "SmtpTimeout", 1, 3600, "a number of seconds from 1 to 3600", s.smtpTimeout);
    s.imaps = ReadSwitch(key.get(), "Imaps");
    s.imapAllowPlainText = ReadSwitch(key.get(), "ImapAllowPlainText");
    if (s.imaps)
        s.imapPort = 993;
    ReadPort(key.get(), "ImapPort", s.imapPort);
    ReadPassword(key.get(), s.imapPassword);
    return s;
}

void StoreImapPassword(const std::string& password)
{
    DATA_BLOB in{static_cast<DWORD>(password.size()), reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Servora mail", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        ThrowWin32(GetLastError(), "Cannot protect the IMAP password");
    LocalMemory owner(out.pbData);
    HKEY raw = nullptr;
    LONG rc =
        RegCreateKeyExA(HKEY_CURRENT_USER, kMailSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr);
    if (rc != ERROR_SUCCESS)
        ThrowWin32(rc, "Cannot create the mail settings key");
    RegKey key(raw);
    rc = RegSetValueExA(key.get(), "ImapPassword", 0, REG_BINARY, out.pbData, out.cbData);
    if (rc != ERROR_SUCCESS)
        ThrowWin32(rc, "Cannot write mail setting ImapPassword");
}

}  // namespace platform::mail
