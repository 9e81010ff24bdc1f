#include "lib/StringTable.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lib/LogFile.h"
#include "mfc/CException.h"

namespace {

const DWORD kMaxUsage = 0xFFFFFFFF;

// Slots a block's arrays are made for before its texts are read.
const DWORD kSlotsAhead = 1024;

const CString& EmptyText()
{
    static const CString empty;
    return empty;
}

// The text as the pool stores it: up to its first zero byte, and cut to its
// first kMaxPoolText characters.
CString PoolText(const char* text)
{
    if (text == nullptr)
        return CString();
    size_t length = strnlen(text, kMaxPoolText + 1);
    return CString(text, static_cast<int>(std::min<size_t>(length, kMaxPoolText)));
}

// Smallest power of two not below n (1 for 0 and 1).
DWORD PowerOfTwoNotBelow(DWORD n)
{
    DWORD step = 1;
    while (step < n && step < 0x80000000u)
        step <<= 1;
    return step;
}

// A text prepared for the right-aligned numeric order: blanks on the left up
// to width.
CString PadLeft(const CString& text, int width)
{
    if (text.GetLength() >= width)
        return text;
    return CString(' ', width - text.GetLength()) + text;
}

}  // namespace

CStringTable::CStringTable(const CStringTable& other) : CObject(other)
{
    *this = other;
}

CStringTable& CStringTable::operator=(const CStringTable& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    m_bCompact = other.m_bCompact;
    m_nCount = other.m_nCount;
    m_nCapacity = other.m_nCount;
    m_strings.assign(other.m_strings.begin(), other.m_strings.begin() + other.m_nCount);
    m_usage.assign(other.m_usage.begin(), other.m_usage.begin() + other.m_nCount);
    m_sorted.assign(other.m_sorted.begin(), other.m_sorted.begin() + other.m_nCount);
    m_bValidate = other.m_bValidate;
    return *this;
}

void CStringTable::Grow(DWORD capacity)
{
    m_strings.resize(capacity);
    m_usage.resize(capacity, 0);
    m_sorted.resize(capacity, 0);
    m_nCapacity = capacity;
}

void CStringTable::SetSize(DWORD n)
{
    if (n == 0) {
        DWORD step = m_nCapacity / 10;
        Grow(m_nCapacity + (step > 10 ? step : 10));
    } else if (n > m_nCapacity) {
        Grow(n);
    }
}

void CStringTable::RemoveAll()
{
    m_strings = std::vector<CString>();
    m_usage = std::vector<DWORD>();
    m_sorted = std::vector<DWORD>();
    m_nCount = 0;
    m_nCapacity = 0;
}

DWORD CStringTable::FindInsertPos(const char* text) const
{
    const char* wanted = text ? text : "";
    DWORD step = PowerOfTwoNotBelow(m_nCount);
    LONGLONG position = -1;
    bool forward = true;
    while (step != 0) {
        position += forward ? step : -static_cast<LONGLONG>(step);
        if (position >= static_cast<LONGLONG>(m_nCount)) {
            forward = false;
        } else {
            int order = std::strcmp(m_strings[m_sorted[position]], wanted);
            if (order == 0)
                return static_cast<DWORD>(position);
            forward = order < 0;
        }
        step >>= 1;
    }
    return static_cast<DWORD>(forward ? position + 1 : position);
}

DWORD CStringTable::Add(const char* text)
{
    const CString stored = PoolText(text);
    const DWORD position = FindInsertPos(stored);
    if (position < m_nCount) {
        const DWORD index = m_sorted[position];
        if (m_strings[index] == stored) {
            // A count read at the top of its range stays there: one more use
            // must not wrap it to 0 and make a string in use idle.
            if (m_usage[index] != kMaxUsage)
                ++m_usage[index];
            return index;
        }
    }
    if (m_nCount >= m_nCapacity)
        SetSize(0);
    const DWORD index = m_nCount;
    m_strings[index] = stored;
    m_usage[index] = 1;
    std::copy_backward(m_sorted.begin() + position, m_sorted.begin() + m_nCount, m_sorted.begin() + m_nCount + 1);
    m_sorted[position] = index;
    ++m_nCount;
    return index;
}

void CStringTable::Remove(DWORD index)
{
    if (index < m_nCount && m_usage[index] > 0)
        --m_usage[index];
}

int CStringTable::Find(const char* text) const
{
    const CString wanted = PoolText(text);
    const DWORD position = FindInsertPos(wanted);
    if (position < m_nCount && m_strings[m_sorted[position]] == wanted)
        return static_cast<int>(m_sorted[position]);
    return -1;
}

const CString& CStringTable::GetAt(DWORD index) const
{
    return index < m_nCount ? m_strings[index] : EmptyText();
}

std::unique_ptr<DWORD[]> CStringTable::Compact()
{
    if (m_nCount == 0)
        return nullptr;

    std::unique_ptr<DWORD[]> map(new DWORD[m_nCount]);
    DWORD live = 0;
    for (DWORD i = 0; i < m_nCount; ++i)
        map[i] = m_usage[i] > 0 ? live++ : kDroppedString;

    std::vector<CString> strings(live);
    std::vector<DWORD> usage(live);
    std::vector<DWORD> sorted;
    sorted.reserve(live);
    for (DWORD i = 0; i < m_nCount; ++i) {
        if (map[i] != kDroppedString) {
            strings[map[i]] = m_strings[i];
            usage[map[i]] = m_usage[i];
        }
    }
    for (DWORD p = 0; p < m_nCount; ++p) {
        const DWORD index = m_sorted[p];
        if (index < m_nCount && map[index] != kDroppedString)
            sorted.push_back(map[index]);
    }
    m_strings.swap(strings);
    m_usage.swap(usage);
    m_sorted.swap(sorted);
    m_nCount = live;
    m_nCapacity = live;
    return map;
}

int CStringTable::GetFirst(CString& text) const
{
    if (m_nCount == 0)
        return -1;
    return GetNext(text, -1);
}

int CStringTable::GetNext(CString& text, int position) const
{
    LONGLONG p = static_cast<LONGLONG>(position) + 1;
    if (p < 0)
        p = 0;
    for (; p < static_cast<LONGLONG>(m_nCount); ++p) {
        const DWORD index = m_sorted[p];
        if (m_usage[index] > 0) {
            text = m_strings[index];
            return static_cast<int>(p);
        }
    }
    return -1;
}

int CStringTable::GetLast(CString& text) const
{
    if (m_nCount == 0)
        return -1;
    text = m_strings[m_sorted[m_nCount - 1]];
    return static_cast<int>(m_nCount - 1);
}

int CStringTable::GetPrev(CString& text, int position) const
{
    LONGLONG p = static_cast<LONGLONG>(position) - 1;
    if (p >= static_cast<LONGLONG>(m_nCount))
        p = static_cast<LONGLONG>(m_nCount) - 1;
    for (; p >= 0; --p) {
        const DWORD index = m_sorted[p];
        if (m_usage[index] > 0) {
            text = m_strings[index];
            return static_cast<int>(p);
        }
    }
    return -1;
}

template <class Less>
void CStringTable::SortIndex(Less less)
{
    CLogFile log(CLogFile::kProgramLog);
    try {
        std::vector<DWORD> sorted(m_nCount);
        for (DWORD i = 0; i < m_nCount; ++i)
            sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(), less);
        const bool unchanged = std::equal(sorted.begin(), sorted.end(), m_sorted.begin());
        sorted.resize(m_nCapacity, 0);
        m_sorted.swap(sorted);
        if (m_bValidate)
            log.Write(unchanged ? "No String Index errors in " : "Fixed corrupt String Table Index in ", 0, 1);
    } catch (CMemoryException* e) {
        char message[256] = "";
        e->GetErrorMessage(message, sizeof message);
        e->Delete();
        log.Printf("*** Failed to rebuild String Table index - %s ***...", message);
    } catch (const std::bad_alloc&) {
        log.Printf("*** Failed to rebuild String Table index - %s ***...", "out of memory");
    }
}

void CStringTable::RebuildIndex()
{
    SortIndex([this](DWORD a, DWORD b) { return std::strcmp(m_strings[a], m_strings[b]) < 0; });
}

void CStringTable::RebuildIndexNumeric()
{
    bool numeric = true;
    int width = 0;
    for (DWORD i = 0; i < m_nCount; ++i) {
        const CString& text = m_strings[i];
        if (!text.IsEmpty() && std::strchr("0123456789-", text[0]) == nullptr)
            numeric = false;
        width = std::max(width, std::min(text.GetLength(), kMaxPoolText));
    }
    if (!numeric) {
        RebuildIndex();
        return;
    }
    std::vector<CString> padded(m_nCount);
    for (DWORD i = 0; i < m_nCount; ++i)
        padded[i] = PadLeft(m_strings[i], width);
    SortIndex([&padded](DWORD a, DWORD b) { return std::strcmp(padded[a], padded[b]) < 0; });
}

DWORD CStringTable::GetArchiveSize() const
{
    DWORD size = 8;
    for (DWORD i = 0; i < m_nCount; ++i)
        size += ArchiveStringSize(m_strings[i]);
    if (!m_bCompact)
        size += 8 * m_nCount;
    return size;
}

bool CStringTable::IndexIsSound() const
{
    std::vector<bool> seen(m_nCount, false);
    for (DWORD p = 0; p < m_nCount; ++p) {
        const DWORD index = m_sorted[p];
        if (index >= m_nCount || seen[index])
            return false;
        seen[index] = true;
        if (p > 0 && std::strcmp(m_strings[m_sorted[p - 1]], m_strings[index]) > 0)
            return false;
    }
    return true;
}

void CStringTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_bCompact << m_nCount;
        for (DWORD i = 0; i < m_nCount; ++i) {
            ar << m_strings[i];
            if (!m_bCompact)
                ar << m_sorted[i] << m_usage[i];
        }
        return;
    }

    RemoveAll();
    DWORD count = 0;
    ar >> m_bCompact >> count;
    // Every slot takes at least its one-byte length, in full form 8 more.
    CheckArchiveRoom(ar, count, m_bCompact ? 1 : 9);

    // Read aside, so that a block that ends early leaves an empty pool. The
    // arrays grow with the texts read, not with the count: a count that
    // damage raised costs no more than the texts that the file holds.
    const size_t ahead = std::min<DWORD>(count, kSlotsAhead);
    std::vector<CString> strings;
    std::vector<DWORD> sorted, usage;
    strings.reserve(ahead);
    if (!m_bCompact) {
        sorted.reserve(ahead);
        usage.reserve(ahead);
    }
    CString text;
    DWORD entry = 0, uses = 0;
    for (DWORD i = 0; i < count; ++i) {
        ar >> text;
        // As every text that enters a pool: cut to kMaxPoolText and at a
        // zero byte, which only damage puts there. A text that kept one
        // would equal another for the sorted index (strcmp) but not as a
        // CString.
        strings.push_back(PoolText(text));
        if (!m_bCompact) {
            ar >> entry >> uses;
            sorted.push_back(entry);
            usage.push_back(uses);
        }
    }

    bool rebuilt = false;
    if (m_bCompact) {
        // Every text takes the slot it was stored in, idle, as adding and
        // releasing each in turn gives. A text that damage repeated keeps
        // its own slot too, so that the cells after it still name the texts
        // stored for them; the holder re-interns such a pool (a table does).
        sorted.resize(count);
        for (DWORD i = 0; i < count; ++i)
            sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&strings](DWORD a, DWORD b) { return std::strcmp(strings[a], strings[b]) < 0; });
        usage.assign(count, 0);
    }
    m_strings.swap(strings);
    m_sorted.swap(sorted);
    m_usage.swap(usage);
    m_nCount = count;
    m_nCapacity = count;
    if (!m_bCompact && !IndexIsSound()) {
        RebuildIndex();
        rebuilt = true;
    }
    if (m_bValidate && !rebuilt)
        RebuildIndex();
}

void CStringTable::Dump(CStdioFile& file) const
{
    file.WriteString("\nString Table\n");
    file.WriteString("Value,Usage,Index Posn\n");
    CString line;
    for (DWORD i = 0; i < m_nCount; ++i) {
        line.Format("%s,%d,%d\n", m_strings[i].GetString(), static_cast<int>(m_usage[i]),
                    static_cast<int>(m_sorted[i]));
        file.WriteString(line);
    }
}

BOOL CStringTable::HasRepeatedTexts() const
{
    for (DWORD p = 1; p < m_nCount; ++p)
        if (std::strcmp(m_strings[m_sorted[p - 1]], m_strings[m_sorted[p]]) == 0)
            return 1;
    return 0;
}

void CStringTable::SetUsageCounts(const std::vector<DWORD>& usage)
{
    for (DWORD i = 0; i < m_nCount && i < usage.size(); ++i)
        m_usage[i] = usage[i];
}
