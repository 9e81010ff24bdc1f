// The library's interned string pool. Each distinct text is held once in a
// slot whose index never changes until Compact; a usage count tells how many
// holders refer to it, and a sorted index over the texts makes lookup a
// binary search. Flat-file tables keep their text cells as indexes into a
// pool of their own, and the table file stores the pool as one block.
//
// A new text takes its slot at once, but in a large pool it joins the sorted
// index later: new texts wait in a set ordered by text, lookups search both,
// and every operation that reads positions of the sorted index first merges
// them in, in one pass. So a run of adds (a table built row by row, a CSV
// import, the re-interning of a table read in rebuild mode) costs n log n
// instead of a shift of the index per text, and the index that results is
// the one that inserting the texts one at a time gives.
#pragma once

#include <windows.h>

#include <memory>
#include <memory_resource>
#include <set>
#include <vector>

#include "lib/ArchiveFormat.h"
#include "mfc/CArchive.h"
#include "mfc/CObject.h"
#include "mfc/CStdioFile.h"
#include "mfc/CString.h"

// Texts longer than this are cut wherever they enter a pool.
const int kMaxPoolText = 4096;

// Entry of a Compact index map for a slot that was dropped.
const DWORD kDroppedString = 0xFFFFFFFF;

class CStringTable : public CObject {
public:
    CStringTable() = default;
    CStringTable(const CStringTable& other);
    CStringTable& operator=(const CStringTable& other);
    ~CStringTable() override = default;

    // Interns text (cut to kMaxPoolText): an equal text gains one use and
    // keeps its index (a count at 0xFFFFFFFF stays there); a new one takes
    // the next free slot with usage 1.
    DWORD Add(const char* text);

    // Releases one use; a string at usage 0 stays (idle) until Compact. An
    // index the pool never gave is ignored.
    void Remove(DWORD index);

    // Frees everything: count and capacity 0.
    void RemoveAll();

    // Index of the text equal to text (cut to kMaxPoolText), whatever its
    // usage, or -1.
    int Find(const char* text) const;

    // Slots in use, idle ones included.
    DWORD GetCount() const { return m_nCount; }

    // The text of a slot; an index at or past the count reads as "". The
    // reference is valid until the pool next changes.
    const CString& GetAt(DWORD index) const;

    // Uses of a slot (0 for an index at or past the count).
    DWORD GetUsage(DWORD index) const { return index < m_nCount ? m_usage[index] : 0; }

    // String index at a position of the sorted index (kDroppedString past
    // the end).
    DWORD GetSortedAt(DWORD position) const;

    // Drops the idle strings and renumbers the live ones from 0, keeping
    // their relative order. The map has one entry per old slot: the new
    // index, or kDroppedString for a dropped one. Null for an empty pool.
    std::unique_ptr<DWORD[]> Compact();

    // n == 0 grows the capacity by max(10, capacity / 10); otherwise it is
    // raised to n when n is larger.
    void SetSize(DWORD n);

    // Position of an equal text in the sorted index, or the number of texts
    // that sort before text.
    DWORD FindInsertPos(const char* text) const;

    // Walks over the strings in use (usage above 0) in sorted order. Each
    // answers the sorted position it stopped at, or -1, and copies its text.
    // GetLast answers the last sorted position whatever its usage.
    int GetFirst(CString& text) const;
    int GetNext(CString& text, int position) const;
    int GetLast(CString& text) const;
    int GetPrev(CString& text, int position) const;

    // Re-sorts the index from the texts (strcmp order). In validate mode the
    // outcome is logged.
    void RebuildIndex();

    // As RebuildIndex, but when every non-empty text starts with a digit or
    // "-" the texts compare right-aligned (9 before 10). Such an index is for
    // walking only: Add and Find assume the plain order.
    void RebuildIndexNumeric();

    void SetValidate() { m_bValidate = 1; }
    BOOL IsValidating() const { return m_bValidate; }

    // Compact form: Serialize writes and reads only the texts.
    void SetCompact(BOOL compact) { m_bCompact = compact ? 1 : 0; }
    BOOL IsCompact() const { return m_bCompact; }

    // Bytes that Serialize writes.
    DWORD GetArchiveSize() const;

    // Writes or reads the string block: compact flag, count, then per slot
    // its text and, in full form, the sorted-index entry and usage count at
    // that position. Each text read takes the slot it was stored in (in
    // compact form idle). A damaged block raises CArchiveException and
    // leaves the pool empty; a full-form index that does not list every slot
    // once in sorted order is rebuilt.
    void Serialize(CArchive& ar) override;

    // Writes a listing of the slots (text, usage, sorted-index entry) to an
    // open text file.
    void Dump(CStdioFile& file) const;

    // 1 when two slots hold equal texts, which only a damaged block gives:
    // the sorted index puts them side by side.
    BOOL HasRepeatedTexts() const;

    // Sets the usage counts from a holder's recount (one entry per slot).
    // Used by a table after reading, when the stored counts are not trusted.
    void SetUsageCounts(const std::vector<DWORD>& usage);

private:
    // Orders slots by their texts in strcmp order, and slots against texts.
    struct TextOrder {
        using is_transparent = void;
        bool operator()(DWORD a, DWORD b) const;
        bool operator()(DWORD slot, const char* text) const;
        bool operator()(const char* text, DWORD slot) const;
        const CStringTable* pool;
    };

    // The probe walk of FindInsertPos over the first count positions.
    DWORD SearchSorted(const char* text, DWORD count) const;
    // Merges the waiting new texts into the sorted index.
    void SettleIndex() const;
    // Replaces the sorted index by one sorted with less; logs the outcome in
    // validate mode.
    template <class Less>
    void SortIndex(Less less);
    // Every slot listed once, in ascending order; strict tells whether no
    // two neighbours are equal.
    bool IndexIsSound(bool& strict) const;
    bool IndexIsStrictlyAscending() const;
    void Grow(DWORD capacity);

    DWORD m_bCompact = 0;
    DWORD m_nCount = 0;
    DWORD m_nCapacity = 0;
    std::vector<CString> m_strings;  // m_nCapacity entries, m_nCount in use
    std::vector<DWORD> m_usage;
    // The first m_nCount - m_pending.size() entries are merged; the rest
    // wait in m_pending until SettleIndex.
    mutable std::vector<DWORD> m_sorted;
    DWORD m_bValidate = 0;
    // Slots of new texts not yet in the sorted index, in text order. Its
    // nodes come from blocks that are freed together when the set empties,
    // so that a run of adds leaves no trail of small freed blocks between
    // the texts (strings made later would fill them in scattered order).
    mutable std::pmr::monotonic_buffer_resource m_pendingMemory;
    mutable std::pmr::set<DWORD, TextOrder> m_pending{TextOrder{this}, &m_pendingMemory};
    // The sorted index is in strictly ascending strcmp order, so that where a
    // new text goes follows from the texts alone and the merge gives what
    // inserting one text at a time gives. Otherwise (an index sorted
    // right-aligned, a damaged block that repeats a text) each new text is
    // inserted into the index at once, where the probe walk puts it.
    bool m_bPlainOrder = true;
};
