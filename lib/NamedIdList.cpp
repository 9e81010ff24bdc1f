#include "lib/NamedIdList.h"

#include <cstdlib>
#include <cstring>
#include <vector>

BOOL CNamedId::NameDiffers(const char* text) const
{
    return std::strcmp(static_cast<const char*>(m_strName), text) != 0;
}

bool CNamedId::operator==(const CNamedId& other) const
{
    return m_nId == other.m_nId && m_nData == other.m_nData && !NameDiffers(other.m_strName);
}

template <>
CString CGrowArray<CNamedId>::LookupName(DWORD id) const
{
    for (DWORD i = 0; i < m_nCount; ++i)
        if (m_pData[i].GetId() == id)
            return m_pData[i].GetName();
    return CString();
}

int CNamedIdList::Add(const CNamedId& record)
{
    m_bSorted = 0;
    return CGrowArray<CNamedId>::Add(record);
}

int CNamedIdList::AddUnique(const CNamedId& record)
{
    int index = Find(record);
    return index >= 0 ? index : Add(record);
}

CNamedId* CNamedIdList::GetAt(int index)
{
    if (!m_bSorted)
        Sort();
    return CGrowArray<CNamedId>::GetAt(index);
}

namespace {

// A sort row: the name (zero-terminated, at most the row's name width), then
// the id and the data. Names are cut to this many characters.
const size_t kMaxSortName = 255;

int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int CompareRowNames(const void* a, const void* b)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        int d = FoldAscii(*x) - FoldAscii(*y);
        if (d != 0 || *x == 0)
            return d;
    }
}

}  // namespace

void CNamedIdList::Sort()
{
    if (m_nCount < 2)
        return;

    size_t width = 0;
    for (DWORD i = 0; i < m_nCount; ++i) {
        size_t len = static_cast<size_t>(m_pData[i].GetName().GetLength());
        if (len > width)
            width = len;
    }
    if (width > kMaxSortName)
        width = kMaxSortName;
    const size_t rowSize = width + 9;

    std::vector<char> rows(rowSize * m_nCount, 0);
    for (DWORD i = 0; i < m_nCount; ++i) {
        char* row = &rows[i * rowSize];
        const CNamedId& r = m_pData[i];
        std::strncpy(row, r.GetName(), width);
        DWORD id = r.GetId(), data = r.GetData();
        std::memcpy(row + width + 1, &id, 4);
        std::memcpy(row + width + 5, &data, 4);
    }

    std::qsort(rows.data(), m_nCount, rowSize, CompareRowNames);

    const DWORD count = m_nCount;
    RemoveAll();
    for (DWORD i = 0; i < count; ++i) {
        const char* row = &rows[i * rowSize];
        DWORD id, data;
        std::memcpy(&id, row + width + 1, 4);
        std::memcpy(&data, row + width + 5, 4);
        Add(CNamedId(row, id, data));
    }
    m_bSorted = 1;
}

int CNamedIdList::FindName(const char* text)
{
    if (!m_bSorted)
        Sort();
    for (DWORD i = 0; i < m_nCount; ++i)
        if (!m_pData[i].NameDiffers(text))
            return static_cast<int>(i);
    return -1;
}

DWORD CNamedIdList::FindIdByName(const char* text) const
{
    for (DWORD i = 0; i < m_nCount; ++i)
        if (!m_pData[i].NameDiffers(text))
            return m_pData[i].GetId();
    return 0;
}
