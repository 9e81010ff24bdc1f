#include "lib/DbTable.h"

#include <algorithm>
#include <cstring>

#include "lib/LogFile.h"
#include "mfc/CException.h"

namespace {

// The highest ID a row can have.
const DWORD kMaxID = 0xFFFFFFFF;

// Bytes of the cell block read or written in one piece.
const size_t kCellChunk = 16384;

// Largest power of two not above n (n > 0).
DWORD PowerOfTwoNotAbove(DWORD n)
{
    DWORD step = 1;
    while (step <= n / 2)
        step <<= 1;
    return step;
}

}  // namespace

CDbTable::CDbTable(const char* name) : m_strName(name)
{
    m_nColumns = 1;
    m_columnNames.assign(1, CString("ID"));
    m_columnTypes.assign(1, kColumnInteger);
    m_strings.Add("");
}

CDbTable::CDbTable(const CDbTable& other) : CObject(other)
{
    *this = other;
}

CDbTable& CDbTable::operator=(const CDbTable& other)
{
    if (this == &other)
        return *this;
    Clear();
    m_strName = other.m_strName;
    m_nColumns = other.m_nColumns;
    m_columnNames = other.m_columnNames;
    m_columnTypes = other.m_columnTypes;
    m_nRows = other.m_nRows;
    m_nDeleted = other.m_nDeleted;
    m_nCapacity = other.m_nRows;
    m_cells.assign(other.m_cells.begin(), other.m_cells.begin() + CellIndex(other.m_nRows, 0));
    m_nHighestID = other.m_nHighestID;
    m_strings = other.m_strings;
    m_nChanges = other.m_nChanges;
    m_bCompact = other.m_bCompact;
    if (m_nDeleted != 0)
        Pack();
    return *this;
}

CDbTable::~CDbTable()
{
    Clear();
}

void CDbTable::Clear()
{
    m_nColumns = 0;
    m_columnNames.clear();
    m_columnTypes.clear();
    m_cells = std::vector<DWORD>();
    m_nRows = 0;
    m_nDeleted = 0;
    m_nCapacity = 0;
    m_nHighestID = 0;
    m_strings.RemoveAll();
    m_strings.Add("");
}

WORD CDbTable::AddColumn(const char* name, WORD type)
{
    if (m_nColumns == 0xFFFF)
        return m_nColumns;
    const WORD oldWidth = m_nColumns;
    const WORD newWidth = static_cast<WORD>(oldWidth + 1);
    std::vector<DWORD> cells(static_cast<size_t>(m_nCapacity) * newWidth, 0);
    for (DWORD row = 0; row < m_nCapacity; ++row)
        std::copy_n(m_cells.begin() + static_cast<size_t>(row) * oldWidth, oldWidth,
                    cells.begin() + static_cast<size_t>(row) * newWidth);
    m_cells.swap(cells);
    m_columnNames.emplace_back(name);
    m_columnTypes.push_back(type);
    m_nColumns = newWidth;
    ++m_nChanges;
    return m_nColumns;
}

void CDbTable::RemoveColumn(WORD column)
{
    if (column == 0 || column >= m_nColumns)
        return;
    if (m_columnTypes[column] == kColumnString) {
        for (DWORD row = 0; row < m_nRows; ++row) {
            const DWORD index = GetCell(row, column);
            if (index != 0)
                m_strings.Remove(index);
        }
    }
    const WORD oldWidth = m_nColumns;
    const WORD newWidth = static_cast<WORD>(oldWidth - 1);
    std::vector<DWORD> cells(static_cast<size_t>(m_nCapacity) * newWidth, 0);
    for (DWORD row = 0; row < m_nCapacity; ++row) {
        auto from = m_cells.begin() + static_cast<size_t>(row) * oldWidth;
        auto to = cells.begin() + static_cast<size_t>(row) * newWidth;
        to = std::copy_n(from, column, to);
        std::copy_n(from + column + 1, oldWidth - column - 1, to);
    }
    m_cells.swap(cells);
    m_columnNames.erase(m_columnNames.begin() + column);
    m_columnTypes.erase(m_columnTypes.begin() + column);
    m_nColumns = newWidth;
    ++m_nChanges;
}

WORD CDbTable::FindColumn(const char* name) const
{
    for (WORD column = 0; column < m_nColumns; ++column)
        if (m_columnNames[column] == name)
            return column;
    return kNoColumn;
}

void CDbTable::SetCell(int row, WORD column, DWORD value)
{
    ++m_nChanges;
    m_cells[CellIndex(row, column)] = value;
}

CString CDbTable::GetCellString(int row, WORD column) const
{
    if (m_columnTypes[column] != kColumnString)
        return CString();
    return m_strings.GetAt(GetCell(row, column));
}

void CDbTable::SetRowCapacity(DWORD n)
{
    DWORD capacity;
    if (n == 0) {
        const DWORD step = m_nCapacity / 10;
        capacity = m_nCapacity + (step > 10 ? step : 10);
    } else if (n > m_nCapacity) {
        capacity = n;
    } else {
        return;
    }
    m_cells.resize(static_cast<size_t>(capacity) * m_nColumns);
    m_nCapacity = capacity;
    for (DWORD row = m_nRows; row < capacity; ++row)
        for (WORD column = 0; column < m_nColumns; ++column)
            SetCell(row, column, 0);
}

int CDbTable::AddRow()
{
    // No ID is left above the highest: the next one would wrap to 0 (a
    // deleted row) and then repeat the IDs from 1. Only a damaged file gives
    // a table such a row.
    if (m_nHighestID == kMaxID)
        return -1;
    ++m_nChanges;
    if (m_nColumns == 0) {
        // A cleared table gets its ID column back before it holds a row.
        m_nColumns = 1;
        m_columnNames.assign(1, CString("ID"));
        m_columnTypes.assign(1, kColumnInteger);
        m_cells.assign(m_nCapacity, 0);
    }
    while (m_nCapacity <= m_nRows)
        SetRowCapacity(0);
    const int row = static_cast<int>(m_nRows);
    std::fill_n(m_cells.begin() + CellIndex(row, 0), m_nColumns, 0);
    m_cells[CellIndex(row, 0)] = ++m_nHighestID;
    ++m_nRows;
    return row;
}

int CDbTable::AddRowWithID(DWORD id)
{
    const int row = AddRow();
    m_cells[CellIndex(row, 0)] = id;
    m_nHighestID = id;
    return row;
}

void CDbTable::DeleteRow(int row)
{
    DWORD& id = m_cells[CellIndex(row, 0)];
    if (id == 0)
        return;
    ++m_nChanges;
    id = 0;
    ++m_nDeleted;
}

void CDbTable::DeleteAllRows()
{
    for (DWORD row = 0; row < m_nRows; ++row)
        SetCell(row, 0, 0);
    m_nDeleted = m_nRows;
    Pack();
    ++m_nChanges;
}

int CDbTable::FindRowByID(DWORD id)
{
    if (m_nDeleted != 0)
        Pack();
    if (m_nRows == 0)
        return -1;
    DWORD step = PowerOfTwoNotAbove(m_nRows);
    LONGLONG position = -1;
    bool forward = true;
    while (step != 0) {
        position += forward ? step : -static_cast<LONGLONG>(step);
        if (position >= static_cast<LONGLONG>(m_nRows)) {
            forward = false;
        } else {
            const DWORD found = GetCell(static_cast<int>(position), 0);
            if (found == id)
                return static_cast<int>(position);
            forward = found < id;
        }
        step >>= 1;
    }
    return -1;
}

void CDbTable::Pack()
{
    if (m_nDeleted == 0)
        return;

    std::vector<WORD> stringColumns;
    for (WORD column = 1; column < m_nColumns; ++column)
        if (m_columnTypes[column] == kColumnString)
            stringColumns.push_back(column);

    DWORD kept = 0;
    for (DWORD row = 0; row < m_nRows; ++row) {
        if (GetCell(row, 0) != 0) {
            ++kept;
            continue;
        }
        for (WORD column : stringColumns) {
            const DWORD index = GetCell(row, column);
            if (index != 0)
                m_strings.Remove(index);
        }
        ++m_nChanges;
    }

    const DWORD oldStrings = m_strings.GetCount();
    std::unique_ptr<DWORD[]> map = m_strings.Compact();
    if (m_strings.GetCount() == 0)
        m_strings.Add("");
    // A kept cell whose string did not survive (a pool that was not counted
    // right) reads as "" rather than as another text.
    LONGLONG emptyIndex = -1;
    auto translate = [&](DWORD index) -> DWORD {
        if (map && index < oldStrings && map[index] != kDroppedString)
            return map[index];
        if (emptyIndex < 0) {
            emptyIndex = m_strings.Find("");
            if (emptyIndex < 0)
                emptyIndex = m_strings.Add("");
        }
        return static_cast<DWORD>(emptyIndex);
    };

    std::vector<DWORD> cells(static_cast<size_t>(kept) * m_nColumns);
    DWORD highest = 0;
    size_t to = 0;
    for (DWORD row = 0; row < m_nRows; ++row) {
        const DWORD id = GetCell(row, 0);
        if (id == 0)
            continue;
        std::copy_n(m_cells.begin() + CellIndex(row, 0), m_nColumns, cells.begin() + to);
        for (WORD column : stringColumns)
            cells[to + column] = translate(cells[to + column]);
        highest = std::max(highest, id);
        to += m_nColumns;
    }
    m_cells.swap(cells);
    m_nRows = kept;
    m_nCapacity = kept;
    m_nHighestID = highest;
    m_nDeleted = 0;
}

int CDbTable::RemoveDuplicates()
{
    // Live rows ordered by their cells after the ID, then by row index: the
    // first row of each run of equal rows is the one that survives.
    std::vector<DWORD> rows;
    rows.reserve(m_nRows);
    for (DWORD row = 0; row < m_nRows; ++row)
        if (GetCell(row, 0) != 0)
            rows.push_back(row);
    const WORD width = m_nColumns;
    auto cellsOf = [this](DWORD row) { return m_cells.data() + CellIndex(row, 1); };
    auto compare = [&](DWORD a, DWORD b) {
        return width > 1 ? std::memcmp(cellsOf(a), cellsOf(b), (width - 1) * sizeof(DWORD)) : 0;
    };
    std::sort(rows.begin(), rows.end(), [&](DWORD a, DWORD b) {
        int order = compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });

    int marked = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (compare(rows[i - 1], rows[i]) == 0) {
            // Equal to the previous row of the run, which is earlier or was
            // itself marked after the first row of the run.
            m_cells[CellIndex(rows[i], 0)] = 0;
            ++m_nDeleted;
            ++m_nChanges;
            ++marked;
        }
    }
    Pack();
    return marked;
}

void CDbTable::SetRebuild()
{
    m_bRebuild = 1;
    m_strings.SetValidate();
}

void CDbTable::CollectColumnStrings(WORD column, CStringTable& out) const
{
    out.RemoveAll();
    for (DWORD row = 0; row < m_nRows; ++row)
        if (GetCell(row, 0) != 0)
            out.Add(GetCellString(row, column));
}

DWORD CDbTable::GetArchiveSize() const
{
    DWORD size = m_strings.GetArchiveSize() + ArchiveStringSize(m_strName) + 6;
    for (WORD column = 0; column < m_nColumns; ++column)
        size += 2 + ArchiveStringSize(m_columnNames[column]);
    return size + 8 + m_nRows * m_nColumns * 4;
}

void CDbTable::WriteCells(CArchive& ar) const
{
    const size_t count = CellIndex(m_nRows, 0);
    BYTE bytes[kCellChunk];
    for (size_t done = 0; done < count;) {
        const size_t step = std::min(count - done, kCellChunk / 4);
        for (size_t i = 0; i < step; ++i) {
            const DWORD value = m_cells[done + i];
            bytes[4 * i] = static_cast<BYTE>(value);
            bytes[4 * i + 1] = static_cast<BYTE>(value >> 8);
            bytes[4 * i + 2] = static_cast<BYTE>(value >> 16);
            bytes[4 * i + 3] = static_cast<BYTE>(value >> 24);
        }
        ar.Write(bytes, static_cast<UINT>(4 * step));
        done += step;
    }
}

void CDbTable::ReadCells(CArchive& ar)
{
    const size_t count = CellIndex(m_nRows, 0);
    m_cells.assign(count, 0);
    BYTE bytes[kCellChunk];
    for (size_t done = 0; done < count;) {
        const size_t step = std::min(count - done, kCellChunk / 4);
        if (ar.Read(bytes, static_cast<UINT>(4 * step)) != 4 * step)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());
        for (size_t i = 0; i < step; ++i)
            m_cells[done + i] = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                                (static_cast<DWORD>(bytes[4 * i + 3]) << 24);
        done += step;
    }
}

void CDbTable::RecountStrings()
{
    if (m_strings.GetCount() == 0)
        m_strings.Add("");
    const DWORD count = m_strings.GetCount();
    const int empty = m_strings.Find("");
    std::vector<DWORD> usage(count, 0);
    for (WORD column = 1; column < m_nColumns; ++column) {
        if (m_columnTypes[column] != kColumnString)
            continue;
        for (DWORD row = 0; row < m_nRows; ++row) {
            DWORD& index = m_cells[CellIndex(row, column)];
            if (index >= count)
                index = empty >= 0 ? static_cast<DWORD>(empty) : 0;
            ++usage[index];
        }
    }
    // "" is never released by a cell, so its count only has to stay above 0;
    // a full-form block keeps the count it stored.
    if (empty >= 0) {
        const DWORD stored = m_strings.IsCompact() ? 0 : m_strings.GetUsage(empty);
        usage[empty] = stored > 0 ? stored : 1;
    }
    m_strings.SetUsageCounts(usage);
}

void CDbTable::ReinternStrings()
{
    CStringTable fresh;
    fresh.SetCompact(m_strings.IsCompact());
    if (m_strings.IsValidating())
        fresh.SetValidate();
    fresh.Add("");
    for (DWORD row = 0; row < m_nRows; ++row)
        for (WORD column = 1; column < m_nColumns; ++column)
            if (m_columnTypes[column] == kColumnString) {
                DWORD& index = m_cells[CellIndex(row, column)];
                index = fresh.Add(m_strings.GetAt(index));
            }
    m_strings = fresh;
}

bool CDbTable::LiveIdsAscend() const
{
    DWORD previous = 0;
    for (DWORD row = 0; row < m_nRows; ++row) {
        const DWORD id = GetCell(static_cast<int>(row), 0);
        if (id == 0)
            continue;
        if (id < previous)
            return false;
        previous = id;
    }
    return true;
}

void CDbTable::SortRowsByID()
{
    std::vector<DWORD> order(m_nRows);
    for (DWORD row = 0; row < m_nRows; ++row)
        order[row] = row;
    std::stable_sort(order.begin(), order.end(),
                     [this](DWORD a, DWORD b) { return GetCell(a, 0) < GetCell(b, 0); });
    std::vector<DWORD> cells(m_cells.size());
    for (DWORD row = 0; row < m_nRows; ++row)
        std::copy_n(m_cells.begin() + CellIndex(order[row], 0), m_nColumns, cells.begin() + CellIndex(row, 0));
    m_cells.swap(cells);
}

void CDbTable::Serialize(CArchive& ar)
{
    CLogFile log(CLogFile::kProgramLog);
    m_strings.SetCompact(m_bCompact);

    if (ar.IsStoring()) {
        Pack();
        log.Printf("Writing Table %s of %d columns and %d rows, total bytes to write is %d", m_strName.GetString(),
                   static_cast<int>(m_nColumns), static_cast<int>(m_nRows), static_cast<int>(GetArchiveSize()));
        ar << m_bCompact;
        m_strings.Serialize(ar);
        ar << m_strName << m_nColumns;
        for (WORD column = 0; column < m_nColumns; ++column)
            ar << m_columnNames[column] << m_columnTypes[column];
        ar << m_nRows << m_nHighestID;
        WriteCells(ar);
    } else {
        Clear();
        ar >> m_bCompact;
        m_strings.SetCompact(m_bCompact);
        m_strings.Serialize(ar);
        ar >> m_strName;
        log.Printf("%s", m_strName.GetString());

        WORD columns = 0;
        ar >> columns;
        CheckArchiveRoom(ar, columns, 3);
        std::vector<CString> names(columns);
        std::vector<WORD> types(columns);
        for (WORD column = 0; column < columns; ++column)
            ar >> names[column] >> types[column];

        DWORD rows = 0, storedHighest = 0;
        ar >> rows >> storedHighest;
        if (columns == 0 && rows != 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
        CheckArchiveRoom(ar, rows, 4ull * columns);

        m_columnNames.swap(names);
        m_columnTypes.swap(types);
        m_nColumns = columns;
        if (m_nColumns == 0) {
            m_nColumns = 1;
            m_columnNames.assign(1, CString("ID"));
            m_columnTypes.assign(1, kColumnInteger);
        }
        m_nRows = rows;
        m_nCapacity = rows;
        try {
            ReadCells(ar);
        } catch (CArchiveException*) {
            // No half-read rows stay behind.
            m_nRows = 0;
            m_nCapacity = 0;
            m_cells.clear();
            throw;
        }

        // The highest ID is that of the rows, whatever the block says. Rows
        // with ID 0 count as deleted, so that the next Pack removes them and
        // the ID search sees ascending IDs.
        m_nHighestID = 0;
        for (DWORD row = 0; row < m_nRows; ++row) {
            const DWORD id = GetCell(row, 0);
            m_nHighestID = std::max(m_nHighestID, id);
            if (id == 0)
                ++m_nDeleted;
        }
        // A pool that holds a text twice (its cells would name two slots,
        // and a filter on the text find the rows of one) or that lacks the
        // empty text at index 0 (which new cells name) is rebuilt from the
        // cells, as a rebuilding read does.
        const bool poolSound = m_strings.GetCount() != 0 && m_strings.GetAt(0).IsEmpty() &&
                               !m_strings.HasRepeatedTexts();
        if (m_bRebuild || !poolSound)
            ReinternStrings();
        else
            RecountStrings();
        // The ID search and every record set's FindByID rely on ascending
        // IDs: rows that damage left out of order are sorted, as a
        // rebuilding read sorts them.
        if (m_bRebuild || !LiveIdsAscend())
            SortRowsByID();
    }
    m_nChanges = 0;
    log.Write("...Complete\n", 0, 1);
}
