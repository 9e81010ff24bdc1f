// Name/ID records and the keyed list that sorts them by name on first read.
#pragma once

#include "lib/GrowArray.h"

// One (name, id, data) record.
class CNamedId {
public:
    CNamedId() = default;
    CNamedId(const char* name, DWORD id, DWORD data) : m_strName(name), m_nId(id), m_nData(data) {}

    const CString& GetName() const { return m_strName; }
    DWORD GetId() const { return m_nId; }
    DWORD GetData() const { return m_nData; }

    // Nonzero when the name is not exactly text (case-sensitive bytes).
    BOOL NameDiffers(const char* text) const;

    // Equal when id, data and the exact name are equal.
    bool operator==(const CNamedId& other) const;

private:
    CString m_strName;
    DWORD m_nId = 0;
    DWORD m_nData = 0;
};

template <>
CString CGrowArray<CNamedId>::LookupName(DWORD id) const;

// A list of records that sorts itself by name (letter case ignored) the first
// time it is read after a change.
class CNamedIdList : public CGrowArray<CNamedId> {
public:
    // Appends the record and marks the list unsorted.
    int Add(const CNamedId& record);

    // Adds the record unless an equal one is present (scanned in storage
    // order, without sorting). An appended record marks the list unsorted, so
    // that it takes its place in name order on the next read.
    int AddUnique(const CNamedId& record);

    // Sorts when unsorted, then answers record index.
    CNamedId* GetAt(int index);

    // Sorts by name; records with names longer than 255 characters keep only
    // their first 255.
    void Sort();

    // Sorts when unsorted, then answers the index of the first record named
    // exactly text, or -1.
    int FindName(const char* text);

    // The id of the first record, in present order, named exactly text; 0
    // when none. Does not sort.
    DWORD FindIdByName(const char* text) const;

private:
    BOOL m_bSorted = 0;
};
