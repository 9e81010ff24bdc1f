// An INI file held whole in memory: an ordered list of sections, each an
// ordered list of key/value entries. It is read at construction, answers
// typed reads and writes against a current section, counts changes, and is
// written back at destruction (or at once when a write asks for it).
//
// The text is this class's own format, read and written without the
// system's profile functions:
//   reading  trailing blanks, tabs, CR and LF are cut; empty lines skipped;
//            "[name]" (text up to the first "]") opens a section; a line
//            with "=" is key (before the first "=") and value (the rest),
//            neither trimmed, "[" and "]" removed from both; anything else,
//            and an entry before the first section, is ignored
//   writing  "[name]" and "key=value" lines, a blank line between sections,
//            nothing else; text mode, so every line ends in CR LF
// A key or value that is set loses its "[", "]" and line breaks, so that it
// stays one entry on one line of the file.
// Section names and keys are compared with case.
#pragma once

#include <windows.h>

#include "lib/GrowArray.h"
#include "mfc/CString.h"
#include "mfc/CTime.h"

struct CIniEntry {
    CString m_strKey;
    CString m_strValue;
};

class CIniSection : public CGrowArray<CIniEntry> {
public:
    CIniSection() = default;
    explicit CIniSection(const char* name) : m_strName(name) {}
    ~CIniSection() override = default;

    // Index of the entry with this key, or -1.
    int FindKey(const char* key) const;
    // The value of key, or null when the section has no such key.
    const CString* FindValue(const char* key) const;

    // Removes every "[" and "]" and every line break from key and value,
    // then replaces the value of the entry with that key or appends a new
    // entry.
    void SetValue(const char* key, const char* value);
    // Removes the entry with this key; answers whether there was one.
    BOOL RemoveKey(const char* key);

    // Writes every key as a zero-terminated string, one after the other, and
    // a final zero, when all of that fits in bufferSize bytes; otherwise
    // writes only the final zero (when bufferSize is not 0). Answers the
    // number of bytes the whole list needs, final zero included, so a result
    // above bufferSize means the buffer was too small.
    DWORD GetKeysMulti(char* buffer, DWORD bufferSize) const;

    CString m_strName;
};

class CIniFile : public CGrowArray<CIniSection> {
public:
    enum {
        kNoLoad = 1,  // do not load at construction
        kNoSave = 2,  // do not save at destruction
    };
    enum { kLoadFailed = 3 };

    // A null path is "<exe folder>\<exe name>.INI" of the process image.
    explicit CIniFile(const char* path = nullptr, DWORD flags = 0);
    // Saves unless kNoSave is set. A failed save is written to the module's
    // log and does not leave the destructor.
    ~CIniFile() override;

    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    const CString& GetPath() const { return m_strPath; }
    int GetCurrentSection() const { return m_nCurSection; }
    DWORD GetChangeCount() const { return m_nChanges; }

    // Reads the file (path given: it replaces the stored one). Answers 0 when
    // read, kLoadFailed when it does not open or cannot be read, in which
    // case the store keeps its content. The change counter becomes 0.
    int Load(const char* path = nullptr);
    // Writes the whole store when a change was counted; answers 0. A file
    // that cannot be written raises CFileException*.
    int Save();

    // Sections. Finding or adding a section is not a change.
    int FindSection(const char* name) const;
    int FindOrAddSection(const char* name);
    int SetSection(const char* name);
    void SetSectionFromWindow(HWND window);
    int GetSectionNames(CGrowArray<CString>& names) const;
    int GetKeyNames(const char* section, CGrowArray<CString>& keys) const;
    void DeleteSection(const char* name, BOOL save);
    void DeleteAll(BOOL save);

    // Typed reads of the current section; the default when there is none or
    // the key is absent.
    CString GetString(const char* key, const char* defaultValue) const;
    int GetInt(const char* key, int defaultValue) const;
    // 1 for a value beginning with Y, y, T, t or 1, else 0.
    BOOL GetBool(const char* key, BOOL defaultValue) const;
    // Makes section current first. A value that does not begin with a
    // hexadecimal number gives the default.
    DWORD GetHex(const char* section, const char* key, DWORD defaultValue);
    // "yyyy-mm-dd hh:mm:ss" read by fixed positions as local time.
    CTime GetTime(const char* key, CTime defaultValue) const;
    // Moves the window to "left;top;width;height" of key (null: "Position");
    // 0 without moving when the value is absent or empty.
    BOOL RestoreWindowPos(HWND window, const char* key = nullptr) const;
    CString GetSectionString(const char* section, const char* key, const char* defaultValue);

    // Typed writes to the current section (nothing without one); each counts
    // a change, and save writes the file at once.
    void SetString(const char* key, const char* value, BOOL save = FALSE);
    void SetInt(const char* key, int value, BOOL save = FALSE);
    void SetBool(const char* key, BOOL value, BOOL save = FALSE);
    void SetHex(const char* section, const char* key, DWORD value, BOOL save = FALSE);
    // The window's normal (restored) rectangle as "left;top;width;height".
    void SaveWindowPos(HWND window, const char* key = nullptr);
    void SetSectionString(const char* section, const char* key, const char* value, BOOL save = FALSE);
    void DeleteKey(const char* key, BOOL save = FALSE);

private:
    // The value of key in the current section, or null.
    const CString* FindCurrentValue(const char* key) const;
    void RemoveSectionAt(int index);
    void ParseLine(CString line);

    CString m_strPath;
    int m_nCurSection = -1;
    DWORD m_nChanges = 0;
    DWORD m_dwFlags = 0;
};
