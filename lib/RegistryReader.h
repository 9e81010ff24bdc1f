// Read-only access to the registry: one string or 32-bit value under a key,
// and a reader that keeps one key open with its counts and longest lengths.
#pragma once

#include <windows.h>

#include "lib/GrowArray.h"
#include "win/Handles.h"
#include "mfc/CString.h"

// The text of a REG_SZ, REG_EXPAND_SZ (not expanded) or REG_MULTI_SZ (its
// first string) value; empty when the key or value is missing or of another
// type.
CString ReadRegistryString(HKEY root, const char* subKey, const char* valueName);

// A REG_DWORD value; 0 when the key or value is missing or of another type.
DWORD ReadRegistryDword(HKEY root, const char* subKey, const char* valueName);

// Opens subKey under parent for reading into key (closing what it held);
// answers whether it opened.
bool OpenRegistryKeyForRead(platform::win::RegKey& key, HKEY parent, const char* subKey);

class CRegKeyReader {
public:
    CRegKeyReader() = default;
    CRegKeyReader(HKEY parent, const char* subKey) { Open(parent, subKey); }
    CRegKeyReader(CRegKeyReader&& other) noexcept;
    CRegKeyReader& operator=(CRegKeyReader&& other) noexcept;
    ~CRegKeyReader() { Close(); }

    // Opens subKey under parent for reading and reads its counts and longest
    // lengths; an open key is closed first. Answers IsOpen().
    BOOL Open(HKEY parent, const char* subKey);
    void Close();
    BOOL IsOpen() const { return m_key.get() != nullptr; }

    // A reader on a subkey of this key; closed when it does not open.
    CRegKeyReader OpenSubKey(const char* name) const;

    // As ReadRegistryString, on this key.
    CString GetString(const char* valueName) const;
    // A REG_DWORD value of this key, or -1.
    DWORD GetDword(const char* valueName) const;

    // Appends the names of the subkeys; answers the array's size.
    int EnumSubKeyNames(CGrowArray<CString>& names) const;

    // Collects the string value valueName of this key and of every key below
    // it, each distinct text once (compared with case); answers the number of
    // values found, repeated ones included. A filter other than -1 takes this
    // key's value only when its DWORD "Characteristics" equals the filter;
    // keys below are not filtered.
    int CollectValues(const char* valueName, CGrowArray<CString>& values, DWORD filter) const;

private:
    platform::win::RegKey m_key;
    DWORD m_nSubKeys = 0;
    DWORD m_nValues = 0;
    DWORD m_nMaxSubKeyName = 0;   // characters, without the terminating zero
    DWORD m_nMaxValueName = 0;    // characters
    DWORD m_nMaxValueData = 0;    // bytes
};
