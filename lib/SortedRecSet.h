// A record set walked in the order of one column. Opening builds a sort
// index of the matching rows; moves step through the index, a value is
// sought by binary search, and rows added through the set are inserted in
// order.
//
// String columns sort in byte order; when every non-empty text starts with
// a digit or "-" the column counts as numeric and its texts compare
// right-aligned in a field of blanks (so 9 sorts before 10). The searches
// compare the way the index was sorted. Integer and date/time columns sort
// as unsigned 32-bit values.
//
// Each index entry remembers its row's ID: a row deleted after the sort is
// skipped, and when the table is packed (which moves rows) the entries find
// their rows again.
#pragma once

#include <vector>

#include "lib/RecSet.h"

class CSortedRecSet : public CRecSet {
public:
    static const DWORD kGrowthStep = 100;

    explicit CSortedRecSet(CTableDatabase* database);
    // Runs OpenSorted.
    CSortedRecSet(CTableDatabase* database, const char* query, WORD sortColumn);
    ~CSortedRecSet() override;

    // Open, then the index is built and the set is on its first entry.
    // Answers Open's result; a sort column the table does not have fails
    // (closed, no message).
    virtual BOOL OpenSorted(const char* query, WORD sortColumn);
    void Close() override;

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrev() override;

    // AddNew with the value in the sort column, inserted into the index in
    // order; the set is on the new entry. Answers the new row's ID (0 when
    // nothing was added).
    DWORD AddNewInt(DWORD value);
    DWORD AddNewString(const char* text);

    // The first entry equal to the value, or IsEOF when there is none (a
    // following MoveNext then goes to the first entry).
    void SeekInt(DWORD value);
    void SeekString(const char* text);
    // The entry at a position of the index; a position past either end is
    // IsEOF.
    void SeekPos(DWORD position);

    WORD GetSortColumn() const { return m_nSortColumn; }
    DWORD GetSortPos() const { return m_nSortPos; }
    DWORD GetIndexCount() const { return static_cast<DWORD>(m_index.size()); }
    // 1 when a string column sorted right-aligned.
    BOOL IsNumericOrder() const { return m_bNumeric; }

private:
    struct SortEntry {
        DWORD row;
        DWORD id;
    };

    void Sort();
    // Positions on the entry at position, or on the nearest live one in the
    // direction of travel.
    void Land(DWORD position, bool backward);
    bool EntryIsLive(DWORD position) const;
    // Drops the entries whose rows are gone and finds moved rows again by ID;
    // position follows its entry, or moves to the next surviving one (answer
    // false).
    bool Revalidate(DWORD& position);
    // The first entry equal to the value, or the insertion position
    // (insert), or kNoRow.
    DWORD FindIntPos(DWORD value, bool insert);
    DWORD FindStringPos(const char* text, bool insert);
    template <class Compare>
    DWORD FindPos(Compare compare, bool insert);
    void InsertEntry(DWORD position, DWORD row, DWORD id);
    // Orders two texts of the sort column as the index does.
    int CompareTexts(const char* a, const char* b) const;

    WORD m_nSortColumn = 0;
    std::vector<SortEntry> m_index;
    DWORD m_nSortPos = kNoRow;
    DWORD m_bNumeric = 0;
};
