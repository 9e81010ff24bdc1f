#include "lib/IniFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/LogFile.h"
#include "mfc/CException.h"
#include "mfc/CStdioFile.h"
#include "win/ExecutablePath.h"

namespace {

// A key or value as the file can hold it: without "[" and "]", and without
// line breaks, which would end the line early and let the rest of the text
// be read back as further entries.
CString StorableText(const char* text)
{
    CString result(text);
    result.Remove('[');
    result.Remove(']');
    result.Remove('\r');
    result.Remove('\n');
    return result;
}

// "<folder><name>.INI" of the process image.
CString ExecutableIniPath()
{
    return CString((platform::win::ExecutableFolder() + platform::win::ExecutableName() + ".INI").c_str());
}

}  // namespace

// CIniSection

int CIniSection::FindKey(const char* key) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->m_strKey.Compare(key) == 0)
            return i;
    return -1;
}

const CString* CIniSection::FindValue(const char* key) const
{
    const int index = FindKey(key);
    return index >= 0 ? &GetAt(index)->m_strValue : nullptr;
}

void CIniSection::SetValue(const char* key, const char* value)
{
    CIniEntry entry{StorableText(key), StorableText(value)};
    const int index = FindKey(entry.m_strKey);
    if (index >= 0)
        GetAt(index)->m_strValue = entry.m_strValue;
    else
        Add(entry);
}

BOOL CIniSection::RemoveKey(const char* key)
{
    const int index = FindKey(key);
    if (index < 0)
        return FALSE;
    for (DWORD i = static_cast<DWORD>(index); i + 1 < m_nCount; ++i)
        m_pData[i] = m_pData[i + 1];
    m_pData[--m_nCount] = CIniEntry();
    return TRUE;
}

DWORD CIniSection::GetKeysMulti(char* buffer, DWORD bufferSize) const
{
    DWORD needed = 1;
    for (int i = 0; i < GetSize(); ++i)
        needed += static_cast<DWORD>(GetAt(i)->m_strKey.GetLength()) + 1;
    if (bufferSize == 0 || buffer == nullptr)
        return needed;
    if (needed > bufferSize) {
        buffer[0] = '\0';
        return needed;
    }
    char* out = buffer;
    for (int i = 0; i < GetSize(); ++i) {
        const CString& key = GetAt(i)->m_strKey;
        memcpy(out, key.GetString(), key.GetLength() + 1);
        out += key.GetLength() + 1;
    }
    *out = '\0';
    return needed;
}

// CIniFile: construction and persistence

CIniFile::CIniFile(const char* path, DWORD flags)
    : m_strPath(path != nullptr ? CString(path) : ExecutableIniPath()), m_dwFlags(flags)
{
    if (!(m_dwFlags & kNoLoad))
        Load(nullptr);
}

CIniFile::~CIniFile()
{
    if (m_dwFlags & kNoSave)
        return;
    // An exception leaving a destructor ends the process: the failure is
    // logged instead, and the changes are lost.
    try {
        Save();
    } catch (CException* e) {
        char reason[200] = "";
        e->GetErrorMessage(reason, sizeof reason);
        e->Delete();
        CLogFile log(0);
        log.Printf("INI file %s could not be saved: %s\n", m_strPath.GetString(), reason);
    } catch (...) {
        CLogFile log(0);
        log.Printf("INI file %s could not be saved\n", m_strPath.GetString());
    }
}

int CIniFile::Load(const char* path)
{
    if (path != nullptr)
        m_strPath = path;
    m_nChanges = 0;

    // All lines are read before the store changes, so that a file that
    // cannot be read leaves the store as it was.
    std::vector<CString> lines;
    CStdioFile file;
    if (!file.Open(m_strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
        return kLoadFailed;
    try {
        CString line;
        while (file.ReadString(line))
            lines.push_back(line);
    } catch (CFileException* e) {
        e->Delete();
        return kLoadFailed;
    }
    file.Abort();

    RemoveAll();
    m_nCurSection = -1;
    for (const CString& line : lines)
        ParseLine(line);
    return 0;
}

void CIniFile::ParseLine(CString line)
{
    line.TrimRight(" \t\r\n");
    if (line.IsEmpty())
        return;
    if (line[0] == '[') {
        const int close = line.Find(']');
        m_nCurSection = FindOrAddSection(close > 0 ? line.Mid(1, close - 1) : CString());
        return;
    }
    const int equals = line.Find('=');
    if (equals < 0 || m_nCurSection < 0)
        return;
    GetAt(m_nCurSection)->SetValue(line.Left(equals), line.Mid(equals + 1));
}

int CIniFile::Save()
{
    if (m_nChanges == 0)
        return 0;
    CString text;
    for (int i = 0; i < GetSize(); ++i) {
        const CIniSection& section = *GetAt(i);
        if (i > 0)
            text += "\n";
        text.AppendFormat("[%s]\n", section.m_strName.GetString());
        for (int j = 0; j < section.GetSize(); ++j)
            text.AppendFormat("%s=%s\n", section.GetAt(j)->m_strKey.GetString(),
                              section.GetAt(j)->m_strValue.GetString());
    }
    CStdioFile file(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString(text);
    file.Close();
    m_nChanges = 0;
    return 0;
}

// Sections

int CIniFile::FindSection(const char* name) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->m_strName.Compare(name) == 0)
            return i;
    return -1;
}

int CIniFile::FindOrAddSection(const char* name)
{
    const int index = FindSection(name);
    return index >= 0 ? index : Add(CIniSection(name));
}

int CIniFile::SetSection(const char* name)
{
    m_nCurSection = FindOrAddSection(name);
    return m_nCurSection;
}

void CIniFile::SetSectionFromWindow(HWND window)
{
    // The whole title, however long.
    const int length = GetWindowTextLengthA(window);
    std::vector<char> title(length > 0 ? length + 1 : 1, '\0');
    if (length > 0)
        GetWindowTextA(window, title.data(), length + 1);
    SetSection(title.data());
}

int CIniFile::GetSectionNames(CGrowArray<CString>& names) const
{
    names.RemoveAll();
    for (int i = 0; i < GetSize(); ++i)
        names.Add(GetAt(i)->m_strName);
    return names.GetSize();
}

int CIniFile::GetKeyNames(const char* section, CGrowArray<CString>& keys) const
{
    keys.RemoveAll();
    const int index = FindSection(section);
    if (index < 0)
        return 0;
    const CIniSection& found = *GetAt(index);
    for (int i = 0; i < found.GetSize(); ++i)
        keys.Add(found.GetAt(i)->m_strKey);
    return keys.GetSize();
}

void CIniFile::RemoveSectionAt(int index)
{
    for (DWORD i = static_cast<DWORD>(index); i + 1 < m_nCount; ++i)
        m_pData[i] = m_pData[i + 1];
    m_pData[--m_nCount] = CIniSection();
    // The current section keeps addressing the same section.
    if (m_nCurSection == index)
        m_nCurSection = -1;
    else if (m_nCurSection > index)
        --m_nCurSection;
}

void CIniFile::DeleteSection(const char* name, BOOL save)
{
    const int index = FindSection(name);
    if (index >= 0) {
        RemoveSectionAt(index);
        ++m_nChanges;
    }
    if (save)
        Save();
}

void CIniFile::DeleteAll(BOOL save)
{
    RemoveAll();
    m_nCurSection = -1;
    ++m_nChanges;
    if (save)
        Save();
}

// Typed reads

const CString* CIniFile::FindCurrentValue(const char* key) const
{
    if (m_nCurSection < 0 || m_nCurSection >= GetSize())
        return nullptr;
    return GetAt(m_nCurSection)->FindValue(key);
}

CString CIniFile::GetString(const char* key, const char* defaultValue) const
{
    const CString* value = FindCurrentValue(key);
    return value != nullptr ? *value : CString(defaultValue);
}

int CIniFile::GetInt(const char* key, int defaultValue) const
{
    const CString* value = FindCurrentValue(key);
    return value != nullptr ? atoi(*value) : defaultValue;
}

BOOL CIniFile::GetBool(const char* key, BOOL defaultValue) const
{
    const CString* value = FindCurrentValue(key);
    if (value == nullptr)
        return defaultValue;
    return !value->IsEmpty() && strchr("YyTt1", value->GetAt(0)) != nullptr ? 1 : 0;
}

DWORD CIniFile::GetHex(const char* section, const char* key, DWORD defaultValue)
{
    SetSection(section);
    const CString* value = FindCurrentValue(key);
    if (value == nullptr)
        return defaultValue;
    const char* text = value->GetString();
    char* end = nullptr;
    const unsigned long number = strtoul(text, &end, 16);
    return end != text ? static_cast<DWORD>(number) : defaultValue;
}

CTime CIniFile::GetTime(const char* key, CTime defaultValue) const
{
    const CString* value = FindCurrentValue(key);
    if (value == nullptr || value->IsEmpty())
        return defaultValue;
    const CString& text = *value;
    return CTime(atoi(text.Mid(0)), atoi(text.Mid(5)), atoi(text.Mid(8)), atoi(text.Mid(11)), atoi(text.Mid(14)),
                 atoi(text.Mid(17)));
}

BOOL CIniFile::RestoreWindowPos(HWND window, const char* key) const
{
    const CString* value = FindCurrentValue(key != nullptr ? key : "Position");
    if (value == nullptr || value->IsEmpty())
        return 0;
    int numbers[4] = {0, 0, 0, 0};
    int start = 0;
    for (int& number : numbers) {
        if (start < 0 || start > value->GetLength())
            break;
        const int separator = value->Find(';', start);
        const int end = separator >= 0 ? separator : value->GetLength();
        number = atoi(value->Mid(start, end - start));
        start = separator >= 0 ? separator + 1 : -1;
    }
    MoveWindow(window, numbers[0], numbers[1], numbers[2], numbers[3], TRUE);
    return 1;
}

CString CIniFile::GetSectionString(const char* section, const char* key, const char* defaultValue)
{
    SetSection(section);
    return GetString(key, defaultValue);
}

// Typed writes

void CIniFile::SetString(const char* key, const char* value, BOOL save)
{
    if (m_nCurSection >= 0 && m_nCurSection < GetSize()) {
        GetAt(m_nCurSection)->SetValue(key, value);
        ++m_nChanges;
    }
    if (save)
        Save();
}

void CIniFile::SetInt(const char* key, int value, BOOL save)
{
    CString text;
    text.Format("%d", value);
    SetString(key, text, save);
}

void CIniFile::SetBool(const char* key, BOOL value, BOOL save)
{
    SetString(key, value ? "Y" : "N", save);
}

void CIniFile::SetHex(const char* section, const char* key, DWORD value, BOOL save)
{
    SetSection(section);
    CString text;
    text.Format("%lX", static_cast<unsigned long>(value));
    SetString(key, text, save);
}

void CIniFile::SaveWindowPos(HWND window, const char* key)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return;
    const RECT& rect = placement.rcNormalPosition;
    CString text;
    text.Format("%d;%d;%d;%d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top));
    SetString(key != nullptr ? key : "Position", text, FALSE);
}

void CIniFile::SetSectionString(const char* section, const char* key, const char* value, BOOL save)
{
    SetSection(section);
    SetString(key, value, save);
}

void CIniFile::DeleteKey(const char* key, BOOL save)
{
    if (m_nCurSection >= 0 && m_nCurSection < GetSize()) {
        GetAt(m_nCurSection)->RemoveKey(key);
        ++m_nChanges;
    }
    if (save)
        Save();
}
