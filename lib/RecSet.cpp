#include "lib/RecSet.h"

#include <cstdlib>

#include "lib/TextUtils.h"
#include "mfc/AfxModule.h"

namespace {

// The verb every query starts with, compared without regard to case.
const char kQueryVerb[] = "select * from ";
const int kQueryVerbLength = sizeof kQueryVerb - 1;

// Equal when ASCII letters are taken without regard to case.
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (!CharEqualNoCase(*a, *b))
            return false;
    return *a == *b;
}

bool StartsWithNoCase(const CString& text, const char* prefix, int length)
{
    if (text.GetLength() < length)
        return false;
    for (int i = 0; i < length; ++i)
        if (!CharEqualNoCase(text[i], prefix[i]))
            return false;
    return true;
}

// The next blank-separated token of a query, removed from its front.
CString NextToken(CString& rest)
{
    return ExtractToken(rest, ' ', 1, 1, 0);
}

const CString& EmptyText()
{
    static const CString empty;
    return empty;
}

}  // namespace

CRecSet::CRecSet(CTableDatabase* database, const char* query) : m_pDatabase(database)
{
    if (query != nullptr)
        Open(query);
}

CRecSet::~CRecSet()
{
    if (m_bOpen)
        CRecSet::Close();
}

BOOL CRecSet::IsEOF() const
{
    return !OnRow();
}

BOOL CRecSet::FailOpen(const CString& message)
{
    ReleaseFilters();
    m_pTable = nullptr;
    m_tableRef.reset();
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

BOOL CRecSet::Open(const char* query)
{
    if (m_bOpen)
        Close();
    m_pTable = nullptr;
    m_tableRef.reset();
    m_filters.RemoveAll();

    const CString text(query ? query : "");
    CString message;
    if (!StartsWithNoCase(text, kQueryVerb, kQueryVerbLength)) {
        message.Format("Unsupported verb in query:\n%s", text.GetString());
        return FailOpen(message);
    }
    CString rest = text.Mid(kQueryVerbLength);

    const CString tableName = NextToken(rest);
    const int tableIndex = m_pDatabase ? m_pDatabase->FindTable(tableName) : -1;
    if (tableIndex < 0) {
        message.Format("Unknown table %s in query:\n%s", tableName.GetString(), text.GetString());
        return FailOpen(message);
    }
    m_pTable = m_pDatabase->GetTableAt(tableIndex);
    m_tableRef = m_pDatabase->GetTableRef(tableIndex);
    CDbTable& table = *m_pTable;

    for (;;) {
        const CString keyword = NextToken(rest);
        if (!EqualNoCase(keyword, "where") && !EqualNoCase(keyword, "and"))
            break;

        const CString columnName = NextToken(rest);
        WORD column = kNoColumn;
        for (WORD c = 0; c < table.GetColumnCount(); ++c) {
            if (EqualNoCase(table.GetColumnName(c), columnName)) {
                column = c;
                break;
            }
        }
        if (column == kNoColumn) {
            message.Format("Invalid filter column name '%s' in query\n'%s'", columnName.GetString(),
                           text.GetString());
            return FailOpen(message);
        }

        const CString op = NextToken(rest);
        CQueryFilter filter;
        filter.m_nColumn = column;
        if (op == "=") {
            filter.m_nOperator = kFilterEqual;
        } else if (op == "!=" || op == "<>") {
            filter.m_nOperator = kFilterNotEqual;
        } else if (op == "<") {
            filter.m_nOperator = kFilterLess;
        } else if (op == ">") {
            filter.m_nOperator = kFilterGreater;
        } else {
            message.Format("Invalid operator '%s' in query\n'%s'", op.GetString(), text.GetString());
            return FailOpen(message);
        }

        switch (table.GetColumnType(column)) {
        case kColumnString:
            filter.m_strText = UnquoteSqlString(rest, 0);
            filter.m_nValue = table.GetStrings().Add(filter.m_strText);
            // The pool may have cut a long text: keep what it holds.
            filter.m_strText = table.GetStrings().GetAt(filter.m_nValue);
            break;
        case kColumnInteger:
        case kColumnDateTime:
            filter.m_nValue = static_cast<DWORD>(std::atoi(NextToken(rest)));
            break;
        default:
            filter.m_nValue = 0;
            break;
        }
        m_filters.Add(filter);
    }

    m_bOpen = 1;
    MoveFirst();
    return 1;
}

void CRecSet::ReleaseFilters()
{
    if (HasTable()) {
        RefreshFilters();
        CStringTable& pool = m_pTable->GetStrings();
        for (int i = 0; i < m_filters.GetSize(); ++i) {
            const CQueryFilter& filter = *m_filters.GetAt(i);
            if (m_pTable->GetColumnType(filter.m_nColumn) == kColumnString)
                pool.Remove(filter.m_nValue);
        }
    }
    m_filters.RemoveAll();
}

void CRecSet::Close()
{
    if (!m_bOpen)
        return;
    ReleaseFilters();
    m_bOpen = 0;
    m_pTable = nullptr;
    m_tableRef.reset();
    m_nCurrentRow = kNoRow;
}

void CRecSet::RefreshFilters()
{
    CStringTable& pool = m_pTable->GetStrings();
    for (int i = 0; i < m_filters.GetSize(); ++i) {
        CQueryFilter& filter = *m_filters.GetAt(i);
        if (m_pTable->GetColumnType(filter.m_nColumn) != kColumnString)
            continue;
        if (filter.m_nValue < pool.GetCount() && pool.GetAt(filter.m_nValue) == filter.m_strText)
            continue;
        // The use the filter holds kept the text in the pool; only its
        // index changed. Should it be gone after all, intern it again.
        const int index = pool.Find(filter.m_strText);
        filter.m_nValue = index >= 0 ? static_cast<DWORD>(index) : pool.Add(filter.m_strText);
    }
}

bool CRecSet::Matches(const CQueryFilter& filter) const
{
    const DWORD cell = m_pTable->GetCell(static_cast<int>(m_nCurrentRow), filter.m_nColumn);
    const DWORD value = filter.m_nValue;
    switch (m_pTable->GetColumnType(filter.m_nColumn)) {
    case kColumnString:
        switch (filter.m_nOperator) {
        case kFilterEqual: return cell == value;
        case kFilterNotEqual: return cell != value;
        case kFilterLess: return m_pTable->GetStrings().GetAt(cell).Compare(filter.m_strText) < 0;
        case kFilterGreater: return m_pTable->GetStrings().GetAt(cell).Compare(filter.m_strText) > 0;
        }
        return false;
    case kColumnInteger:
    case kColumnDateTime:
        switch (filter.m_nOperator) {
        case kFilterEqual: return cell == value;
        case kFilterNotEqual: return cell != value;
        case kFilterLess: return cell < value;
        case kFilterGreater: return cell > value;
        }
        return false;
    default:
        AfxMessageBox("Invalid Column type in CRecSet::CurrentRowMatches", MB_OK);
        return false;
    }
}

bool CRecSet::RowQualifies() const
{
    if (m_pTable->GetCell(static_cast<int>(m_nCurrentRow), 0) == 0)
        return false;
    for (int i = 0; i < m_filters.GetSize(); ++i)
        if (!Matches(*m_filters.GetAt(i)))
            return false;
    return true;
}

BOOL CRecSet::CurrentRowMatches()
{
    if (!OnRow())
        return 0;
    RefreshFilters();
    for (int i = 0; i < m_filters.GetSize(); ++i)
        if (!Matches(*m_filters.GetAt(i)))
            return 0;
    return 1;
}

void CRecSet::MoveFirst()
{
    m_nCurrentRow = kNoRow;
    CRecSet::MoveNext();
}

void CRecSet::MoveNext()
{
    if (!HasTable())
        return;
    RefreshFilters();
    const DWORD rows = m_pTable->GetRowCount();
    do {
        ++m_nCurrentRow;
    } while (m_nCurrentRow < rows && !RowQualifies());
}

void CRecSet::MoveLast()
{
    if (!HasTable())
        return;
    m_nCurrentRow = m_pTable->GetRowCount();
    CRecSet::MovePrev();
}

void CRecSet::MovePrev()
{
    if (!HasTable())
        return;
    RefreshFilters();
    const DWORD rows = m_pTable->GetRowCount();
    do {
        --m_nCurrentRow;
    } while (m_nCurrentRow < rows && !RowQualifies());
}

BOOL CRecSet::FindByID(DWORD id)
{
    if (!HasTable())
        return 0;
    if (id != 0 && OnRow() && GetID() == id)
        return 1;
    const int row = m_pTable->FindRowByID(id);
    m_nCurrentRow = row >= 0 ? static_cast<DWORD>(row) : kNoRow;
    if (OnRow()) {
        RefreshFilters();
        if (!RowQualifies())
            m_nCurrentRow = kNoRow;
    }
    return OnRow();
}

bool CRecSet::OnCell(WORD column) const
{
    return OnRow() && column < m_pTable->GetColumnCount();
}

DWORD CRecSet::GetInt(WORD column) const
{
    return OnCell(column) ? m_pTable->GetCell(static_cast<int>(m_nCurrentRow), column) : 0;
}

const CString& CRecSet::GetString(WORD column) const
{
    if (!OnCell(column))
        return EmptyText();
    return m_pTable->GetStrings().GetAt(m_pTable->GetCell(static_cast<int>(m_nCurrentRow), column));
}

CTime CRecSet::GetTime(WORD column) const
{
    return TimeFromCell(GetInt(column));
}

void CRecSet::SetInt(WORD column, DWORD value)
{
    // A string cell names a slot of the pool and holds one use of it: a
    // number written there would keep that use and name another slot.
    if (!OnCell(column) || m_pTable->GetColumnType(column) == kColumnString)
        return;
    CWriteLock lock(m_pDatabase);
    if (lock.Held())
        m_pTable->SetCell(static_cast<int>(m_nCurrentRow), column, value);
}

void CRecSet::SetString(WORD column, const char* text)
{
    // A number is no string index: releasing it would take a use from the
    // text that has that index, which a pack could then drop from its rows.
    if (!OnCell(column) || m_pTable->GetColumnType(column) != kColumnString)
        return;
    // The text may be the pool's own (a GetString of this table), which
    // interning can move.
    const CString copy(text ? text : "");
    CWriteLock lock(m_pDatabase);
    if (!lock.Held())
        return;
    const int row = static_cast<int>(m_nCurrentRow);
    CStringTable& pool = m_pTable->GetStrings();
    const DWORD old = m_pTable->GetCell(row, column);
    if (old != 0)
        pool.Remove(old);
    m_pTable->SetCell(row, column, pool.Add(copy));
}

void CRecSet::SetTime(WORD column, CTime time)
{
    SetInt(column, CellFromTime(time));
}

DWORD CRecSet::AddNew()
{
    if (!HasTable())
        return 0;
    CWriteLock lock(m_pDatabase);
    if (!lock.Held())
        return 0;
    const int row = m_pTable->AddRow();
    if (row < 0) {
        // At IsEOF, so that the caller's sets that follow change nothing.
        m_nCurrentRow = kNoRow;
        return 0;
    }
    m_nCurrentRow = static_cast<DWORD>(row);
    return m_pTable->GetCell(row, 0);
}

void CRecSet::Delete()
{
    if (!OnRow())
        return;
    CWriteLock lock(m_pDatabase);
    if (!lock.Held())
        return;
    m_pTable->DeleteRow(static_cast<int>(m_nCurrentRow));
    ++m_nCurrentRow;
}

void CRecSet::DeleteAll()
{
    if (!HasTable())
        return;
    CWriteLock lock(m_pDatabase);
    if (!lock.Held())
        return;
    for (MoveFirst(); !IsEOF(); MoveNext())
        m_pTable->DeleteRow(static_cast<int>(m_nCurrentRow));
    m_pTable->Pack();
}
