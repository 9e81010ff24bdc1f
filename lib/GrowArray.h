// The library's growable array: elements held by value in one contiguous
// block that grows by at least ten elements or a tenth of its capacity and
// never shrinks while in use. Indexes are not checked; callers keep them
// below GetSize().
#pragma once

#include <windows.h>

#include "mfc/CString.h"

#include <memory>

template <class T>
class CGrowArray {
public:
    CGrowArray() = default;
    CGrowArray(const CGrowArray& other) { *this = other; }
    virtual ~CGrowArray() { RemoveAll(); }

    int GetSize() const { return static_cast<int>(m_nCount); }
    BOOL IsEmpty() const { return m_nCount == 0; }

    T* GetAt(int index) { return &m_pData[index]; }
    const T* GetAt(int index) const { return &m_pData[index]; }

    // Appends a copy of value and returns its index (the old count).
    int Add(const T& value);

    // n == 0 grows by max(10, capacity / 10); n > 0 grows to at least n.
    // The count is unchanged and the block never shrinks.
    void SetSize(int n);

    // Destroys every element and releases the block.
    void RemoveAll();

    // Replaces the contents with a copy of other, capacity included.
    CGrowArray& operator=(const CGrowArray& other);

    // Adds every element of other in index order.
    void Append(const CGrowArray& other);

    // Index of the first element equal to value, or -1.
    int Find(const T& value) const;

    // Index of the first element equal to value (scanned in storage order),
    // or the index at which value was added.
    int AddUnique(const T& value);

    // Defined for CGrowArray<CNamedId> (NamedIdList.h): the name of the first
    // record with this id, or an empty string.
    CString LookupName(DWORD id) const;

    // Defined for CGrowArray<CNameValuePair> (NameValuePair.h): index of the
    // first pair whose qualified name equals text exactly, or -1.
    int FindName(const char* text) const;

protected:
    DWORD m_nCount = 0;     // elements in use
    DWORD m_nCapacity = 0;  // elements the block holds, all constructed
    T* m_pData = nullptr;   // null while the capacity is 0
};

// (asset ID, application ID) and similar pairs of 32-bit values.
struct CIdPair {
    DWORD first;
    DWORD second;
};

template <class T>
int CGrowArray<T>::Add(const T& value)
{
    if (m_nCount >= m_nCapacity) {
        // The value may be an element of this array; growing would free it.
        if (&value >= m_pData && &value < m_pData + m_nCount) {
            T copy(value);
            SetSize(0);
            m_pData[m_nCount] = copy;
            return static_cast<int>(m_nCount++);
        }
        SetSize(0);
    }
    m_pData[m_nCount] = value;
    return static_cast<int>(m_nCount++);
}

template <class T>
void CGrowArray<T>::SetSize(int n)
{
    DWORD capacity;
    if (n == 0) {
        DWORD step = m_nCapacity / 10;
        capacity = m_nCapacity + (step > 10 ? step : 10);
    } else {
        DWORD wanted = static_cast<DWORD>(n);
        capacity = wanted > m_nCapacity ? wanted : m_nCapacity;
    }
    // The new block is owned until every element is in it: an assignment
    // that throws frees it and leaves the array as it was.
    std::unique_ptr<T[]> block(new T[capacity]());
    for (DWORD i = 0; i < m_nCount; ++i)
        block[i] = m_pData[i];
    delete[] m_pData;
    m_pData = block.release();
    m_nCapacity = capacity;
}

template <class T>
void CGrowArray<T>::RemoveAll()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
}

template <class T>
CGrowArray<T>& CGrowArray<T>::operator=(const CGrowArray& other)
{
    if (this == &other)
        return *this;
    // Copied before the old block goes: an assignment that throws leaves
    // this array as it was.
    std::unique_ptr<T[]> block(other.m_nCapacity != 0 ? new T[other.m_nCapacity]() : nullptr);
    for (DWORD i = 0; i < other.m_nCount; ++i)
        block[i] = other.m_pData[i];
    RemoveAll();
    m_pData = block.release();
    m_nCount = other.m_nCount;
    m_nCapacity = other.m_nCapacity;
    return *this;
}

template <class T>
void CGrowArray<T>::Append(const CGrowArray& other)
{
    // Counted up front so that appending an array to itself terminates.
    const DWORD count = other.m_nCount;
    for (DWORD i = 0; i < count; ++i)
        Add(other.m_pData[i]);
}

template <class T>
int CGrowArray<T>::Find(const T& value) const
{
    for (DWORD i = 0; i < m_nCount; ++i)
        if (m_pData[i] == value)
            return static_cast<int>(i);
    return -1;
}

template <class T>
int CGrowArray<T>::AddUnique(const T& value)
{
    int index = Find(value);
    return index >= 0 ? index : Add(value);
}
