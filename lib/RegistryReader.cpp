#include "lib/RegistryReader.h"

#include <utility>
#include <vector>

namespace {

// The text of a string-typed value read into a buffer of bufferSize bytes,
// up to its first zero.
CString QueryString(HKEY key, const char* valueName, DWORD bufferSize)
{
    std::vector<BYTE> buffer(bufferSize + 1, 0);  // one spare zero ends any text
    DWORD size = bufferSize;
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return CString();
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return CString();
    return CString(reinterpret_cast<const char*>(buffer.data()));
}

// A REG_DWORD value read into a buffer of bufferSize bytes; false when the
// value is missing, too large for the buffer or of another type.
bool QueryDword(HKEY key, const char* valueName, DWORD bufferSize, DWORD& value)
{
    std::vector<BYTE> buffer(bufferSize < sizeof(DWORD) ? sizeof(DWORD) : bufferSize, 0);
    DWORD size = bufferSize;
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    value = *reinterpret_cast<const DWORD*>(buffer.data());
    return true;
}

}  // namespace

bool OpenRegistryKeyForRead(platform::win::RegKey& key, HKEY parent, const char* subKey)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(parent, subKey, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        opened = nullptr;
    key.reset(opened);
    return key.valid();
}

CString ReadRegistryString(HKEY root, const char* subKey, const char* valueName)
{
    platform::win::RegKey key;
    if (!OpenRegistryKeyForRead(key, root, subKey))
        return CString();
    DWORD maxValueData = 0;
    if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &maxValueData, nullptr, nullptr) != ERROR_SUCCESS)
        return CString();
    return QueryString(key.get(), valueName, maxValueData + 1);
}

DWORD ReadRegistryDword(HKEY root, const char* subKey, const char* valueName)
{
    platform::win::RegKey key;
    DWORD value = 0;
    if (!OpenRegistryKeyForRead(key, root, subKey) || !QueryDword(key.get(), valueName, 128, value))
        return 0;
    return value;
}

CRegKeyReader::CRegKeyReader(CRegKeyReader&& other) noexcept
{
    *this = std::move(other);
}

CRegKeyReader& CRegKeyReader::operator=(CRegKeyReader&& other) noexcept
{
    if (this != &other) {
        m_key = std::move(other.m_key);
        m_nSubKeys = std::exchange(other.m_nSubKeys, 0);
        m_nValues = std::exchange(other.m_nValues, 0);
        m_nMaxSubKeyName = std::exchange(other.m_nMaxSubKeyName, 0);
        m_nMaxValueName = std::exchange(other.m_nMaxValueName, 0);
        m_nMaxValueData = std::exchange(other.m_nMaxValueData, 0);
    }
    return *this;
}

BOOL CRegKeyReader::Open(HKEY parent, const char* subKey)
{
    Close();
    if (!OpenRegistryKeyForRead(m_key, parent, subKey))
        return 0;
    if (RegQueryInfoKeyA(m_key.get(), nullptr, nullptr, nullptr, &m_nSubKeys, &m_nMaxSubKeyName, nullptr,
                         &m_nValues, &m_nMaxValueName, &m_nMaxValueData, nullptr, nullptr) != ERROR_SUCCESS) {
        m_nSubKeys = m_nValues = m_nMaxSubKeyName = m_nMaxValueName = m_nMaxValueData = 0;
    }
    return IsOpen();
}

void CRegKeyReader::Close()
{
    m_key.reset();
    m_nSubKeys = m_nValues = m_nMaxSubKeyName = m_nMaxValueName = m_nMaxValueData = 0;
}

CRegKeyReader CRegKeyReader::OpenSubKey(const char* name) const
{
    CRegKeyReader reader;
    if (IsOpen())
        reader.Open(m_key.get(), name);
    return reader;
}

CString CRegKeyReader::GetString(const char* valueName) const
{
    if (!IsOpen())
        return CString();
    return QueryString(m_key.get(), valueName, m_nMaxValueData + 1);
}

DWORD CRegKeyReader::GetDword(const char* valueName) const
{
    DWORD value = 0;
    if (!IsOpen() || !QueryDword(m_key.get(), valueName, m_nMaxValueData + 1, value))
        return static_cast<DWORD>(-1);
    return value;
}

int CRegKeyReader::EnumSubKeyNames(CGrowArray<CString>& names) const
{
    if (IsOpen()) {
        std::vector<char> name(m_nMaxSubKeyName + 1);
        for (DWORD i = 0; i < m_nSubKeys; ++i) {
            DWORD length = static_cast<DWORD>(name.size());
            if (RegEnumKeyExA(m_key.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
                ERROR_SUCCESS)
                names.Add(CString(name.data()));
        }
    }
    return names.GetSize();
}

int CRegKeyReader::CollectValues(const char* valueName, CGrowArray<CString>& values, DWORD filter) const
{
    int found = 0;
    CString value = GetString(valueName);
    if (!value.IsEmpty() && (filter == static_cast<DWORD>(-1) || GetDword("Characteristics") == filter)) {
        values.AddUnique(value);
        ++found;
    }

    CGrowArray<CString> subKeys;
    EnumSubKeyNames(subKeys);
    for (int i = 0; i < subKeys.GetSize(); ++i) {
        CRegKeyReader subKey = OpenSubKey(*subKeys.GetAt(i));
        if (subKey.IsOpen())
            found += subKey.CollectValues(valueName, values, static_cast<DWORD>(-1));
    }
    return found;
}
