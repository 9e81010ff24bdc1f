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

// While no new text waits, one whose place has at most this many entries
// after it goes into the sorted index at once: moving them costs less than a
// node of the waiting set, so small pools never use the set. A text that
// sorts after every merged one goes in at once too (nothing moves), so texts
// that come in ascending order never wait.
const DWORD kShortShift = 1024;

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

bool CStringTable::TextOrder::operator()(DWORD a, DWORD b) const
{
    return std::strcmp(pool->m_strings[a], pool->m_strings[b]) < 0;
}

bool CStringTable::TextOrder::operator()(DWORD slot, const char* text) const
{
    return std::strcmp(pool->m_strings[slot], text) < 0;
}

bool CStringTable::TextOrder::operator()(const char* text, DWORD slot) const
{
    return std::strcmp(text, pool->m_strings[slot]) < 0;
}

CStringTable& CStringTable::operator=(const CStringTable& other)
{
    if (this == &other)
        return *this;
    other.SettleIndex();
    RemoveAll();
    m_bCompact = other.m_bCompact;
    m_nCount = other.m_nCount;
    m_nCapacity = other.m_nCount;
    m_strings.assign(other.m_strings.begin(), other.m_strings.begin() + other.m_nCount);
    m_usage.assign(other.m_usage.begin(), other.m_usage.begin() + other.m_nCount);
    m_sorted.assign(other.m_sorted.begin(), other.m_sorted.begin() + other.m_nCount);
    m_bValidate = other.m_bValidate;
    m_bPlainOrder = other.m_bPlainOrder;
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
    m_pending.clear();
    m_pendingMemory.release();
    m_nCount = 0;
    m_nCapacity = 0;
    m_bPlainOrder = true;
}

DWORD CStringTable::FindInsertPos(const char* text) const
{
    SettleIndex();
    return SearchSorted(text ? text : "", m_nCount);
}

DWORD CStringTable::SearchSorted(const char* wanted, DWORD count) const
{
    DWORD step = PowerOfTwoNotBelow(count);
    LONGLONG position = -1;
    bool forward = true;
    while (step != 0) {
        position += forward ? step : -static_cast<LONGLONG>(step);
        if (position >= static_cast<LONGLONG>(count)) {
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

void CStringTable::SettleIndex() const
{
    if (m_pending.empty())
        return;
    const DWORD waiting = static_cast<DWORD>(m_pending.size());
    DWORD end = m_nCount - waiting;
    // Many new texts find their places by one walk down the merged entries
    // (n + k comparisons); a few, by a binary search each (k log n).
    DWORD depth = 1;
    for (DWORD n = end; n > 1; n >>= 1)
        ++depth;
    const bool walk = static_cast<ULONGLONG>(waiting) * depth > static_cast<ULONGLONG>(end) + waiting;
    // From the last new text to the first: the merged entries after its
    // place move up by the number of new texts still to come before them,
    // so every entry moves once.
    DWORD to = m_nCount;
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        const char* text = m_strings[*it];
        DWORD position = end;
        if (walk) {
            while (position > 0 && std::strcmp(m_strings[m_sorted[position - 1]], text) > 0)
                --position;
        } else {
            position = SearchSorted(text, end);
        }
        std::copy_backward(m_sorted.begin() + position, m_sorted.begin() + end, m_sorted.begin() + to);
        to -= end - position;
        m_sorted[--to] = *it;
        end = position;
    }
    m_pending.clear();
    m_pendingMemory.release();
}

DWORD CStringTable::Add(const char* text)
{
    const CString stored = PoolText(text);
    const DWORD merged = m_nCount - static_cast<DWORD>(m_pending.size());
    const DWORD position = SearchSorted(stored, merged);
    DWORD index = kDroppedString;
    auto waiting = m_pending.end();
    if (position < merged && m_strings[m_sorted[position]] == stored) {
        index = m_sorted[position];
    } else if (!m_pending.empty()) {
        waiting = m_pending.lower_bound(stored.GetString());
        if (waiting != m_pending.end() && m_strings[*waiting] == stored)
            index = *waiting;
    }
    if (index != kDroppedString) {
        // A count read at the top of its range stays there: one more use
        // must not wrap it to 0 and make a string in use idle.
        if (m_usage[index] != kMaxUsage)
            ++m_usage[index];
        return index;
    }

    if (m_nCount >= m_nCapacity)
        SetSize(0);
    index = m_nCount;
    m_strings[index] = stored;
    if (m_bPlainOrder && position != merged && (!m_pending.empty() || merged - position > kShortShift)) {
        m_pending.emplace_hint(waiting, index);
    } else {
        // Into the merged entries, which are sorted whatever waits.
        std::copy_backward(m_sorted.begin() + position, m_sorted.begin() + merged, m_sorted.begin() + merged + 1);
        m_sorted[position] = index;
    }
    m_usage[index] = 1;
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
    const DWORD merged = m_nCount - static_cast<DWORD>(m_pending.size());
    const DWORD position = SearchSorted(wanted, merged);
    if (position < merged && m_strings[m_sorted[position]] == wanted)
        return static_cast<int>(m_sorted[position]);
    const auto waiting = m_pending.find(wanted.GetString());
    return waiting != m_pending.end() ? static_cast<int>(*waiting) : -1;
}

DWORD CStringTable::GetSortedAt(DWORD position) const
{
    SettleIndex();
    return position < m_nCount ? m_sorted[position] : kDroppedString;
}

const CString& CStringTable::GetAt(DWORD index) const
{
    return index < m_nCount ? m_strings[index] : EmptyText();
}

std::unique_ptr<DWORD[]> CStringTable::Compact()
{
    if (m_nCount == 0)
        return nullptr;
    SettleIndex();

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
    SettleIndex();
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
    SettleIndex();
    if (m_nCount == 0)
        return -1;
    text = m_strings[m_sorted[m_nCount - 1]];
    return static_cast<int>(m_nCount - 1);
}

int CStringTable::GetPrev(CString& text, int position) const
{
    SettleIndex();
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
        SettleIndex();
        std::vector<DWORD> sorted(m_nCount);
        for (DWORD i = 0; i < m_nCount; ++i)
            sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(), less);
        const bool unchanged = std::equal(sorted.begin(), sorted.end(), m_sorted.begin());
        sorted.resize(m_nCapacity, 0);
        m_sorted.swap(sorted);
        m_bPlainOrder = IndexIsStrictlyAscending();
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
    SortIndex(TextOrder{this});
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

bool CStringTable::IndexIsSound(bool& strict) const
{
    strict = true;
    std::vector<bool> seen(m_nCount, false);
    for (DWORD p = 0; p < m_nCount; ++p) {
        const DWORD index = m_sorted[p];
        if (index >= m_nCount || seen[index])
            return false;
        seen[index] = true;
        if (p > 0) {
            const int order = std::strcmp(m_strings[m_sorted[p - 1]], m_strings[index]);
            if (order > 0)
                return false;
            strict = strict && order < 0;
        }
    }
    return true;
}

bool CStringTable::IndexIsStrictlyAscending() const
{
    for (DWORD p = 1; p < m_nCount; ++p)
        if (std::strcmp(m_strings[m_sorted[p - 1]], m_strings[m_sorted[p]]) >= 0)
            return false;
    return true;
}

void CStringTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SettleIndex();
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
    bool strict = false;
    if (m_bCompact) {
        strict = IndexIsStrictlyAscending();
    } else if (!IndexIsSound(strict)) {
        RebuildIndex();
        rebuilt = true;
    }
    if (!rebuilt)
        m_bPlainOrder = strict;
    if (m_bValidate && !rebuilt)
        RebuildIndex();
}

void CStringTable::Dump(CStdioFile& file) const
{
    SettleIndex();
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
    SettleIndex();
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
