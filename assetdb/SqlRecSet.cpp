/*
 * Reads columns in two steps: a getter fetches the cell of the current row into a CDBVariant, then
 * a free function converts it by the type the driver reported, not by the type the caller expects.
 * A type without a conversion yields 0, an empty text or time 0 rather than an error, so a NULL
 * looks like a real zero or blank.
 */
#include "assetdb/SqlRecSet.h"

#include <cstdlib>

CSqlRecSet::CSqlRecSet(CDatabase* database, LPCTSTR sql) : CRecordset(database)
{
    // Without a statement the set stays closed, and the caller must open it before reading.
    if (sql)
        Open(CRecordset::forwardOnly, sql, CRecordset::none);
}

int CSqlRecSet::GetColInt(short column)
{
    CDBVariant value;
    GetFieldValue(column, value);
    return SqlValueToInt(value);
}

CString CSqlRecSet::GetColStr(short column)
{
    CDBVariant value;
    GetFieldValue(column, value);
    return SqlValueToString(value);
}

CTime CSqlRecSet::GetColTime(short column)
{
    CDBVariant value;
    GetFieldValue(column, value);
    return SqlValueToTime(value);
}

int SqlValueToInt(const CDBVariant& value)
{
    switch (value.m_dwType) {
    case DBVT_BOOL:
        return value.m_boolVal ? 1 : 0;
    case DBVT_SHORT:
        return value.m_iVal;
    case DBVT_LONG:
        return int(value.m_lVal);
    case DBVT_SINGLE:
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return int(value.m_fltVal);
    case DBVT_DOUBLE:
        return int(value.m_dblVal);
    // The leading number of the text, as atoi reads it; a 64-bit count keeps
    // its low 32 bits.
    case DBVT_STRING:
        return int(std::strtoll(value.m_pstring->GetString(), nullptr, 10));
    default:
        return 0;  // NULL, unsigned byte, date-time, binary
    }
}

CString SqlValueToString(const CDBVariant& value)
{
    CString text;
    switch (value.m_dwType) {
    case DBVT_BOOL:
        text = value.m_boolVal ? "TRUE" : "FALSE";
        break;
    case DBVT_SHORT:
        text.Format("%d", int(value.m_iVal));
        break;
    case DBVT_LONG:
        text.Format("%ld", long(value.m_lVal));
        break;
    case DBVT_SINGLE:
        // Width 10 pads with blanks on the left: 3.5 becomes six blanks and "3.50".
        text.Format("%10.2f", double(value.m_fltVal));
        break;
    case DBVT_DOUBLE:
        text.Format("%10.2f", value.m_dblVal);
        break;
    case DBVT_DATE:
        // Day first, without leading zeros and without the time of day: 5 March 2024 gives
        // "5/3/2024".
        text.Format("%d/%d/%d", int(value.m_pdate->day), int(value.m_pdate->month), int(value.m_pdate->year));
        break;
    case DBVT_STRING:
        text = *value.m_pstring;
        break;
    default:
        break;  // NULL, unsigned byte, binary
    }
    return text;
}

CTime SqlValueToTime(const CDBVariant& value)
{
    if (value.m_dwType != DBVT_DATE)
        return CTime(0);
    const TIMESTAMP_STRUCT& d = *value.m_pdate;
    // The -1 leaves it to the runtime to decide whether daylight saving time applies on that date.
    return CTime(d.year, d.month, d.day, d.hour, d.minute, d.second, -1);
}
